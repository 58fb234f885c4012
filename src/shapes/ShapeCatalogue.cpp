/*
 * Builds the sixteen catalogue entries in a fixed order and answers which type numbers are
 * interchangeable. For most entries the position equals the type number. The exceptions are the
 * opened book (14), which sits at 12, and the hard and soft stacks (12, 13), which sit at 13 and
 * 14. The scale-only shapes borrow side defaults from the soft cover entry, so that entry must
 * already be in place. Catalogue() keeps one lazily built instance for the whole process.
 */
#include "shapes/ShapeCatalogue.h"

#include "shapes/ShapeBook.h"
#include "shapes/ShapeBox.h"
#include "shapes/ShapeCD.h"
#include "shapes/ShapeDVDBox.h"
#include "shapes/ShapeScaleOnly.h"
#include "shapes/ShapeScreenshot.h"

namespace vellumo {
namespace {

// Position 10 is Soft Cover #1, the eleventh push counting from 0.
constexpr int kSoftCoverPosition = 10;

// Worked example: 5 and 6 both map to 4, so a DVD box and the CD box are compatible. 7 maps to
// itself and matches only 7.
int CompatibilityGroup(int typeId) {
    if (typeId >= 0 && typeId <= 3) return 0;
    if (typeId >= 4 && typeId <= 6) return 4;
    if (typeId >= 8 && typeId <= 11) return 8;
    return typeId;
}

}  // namespace

ShapeCatalogue::ShapeCatalogue() {
    entries_.push_back(std::make_unique<ShapeBox>("simple-box", "Simple Box", 0));
    entries_.push_back(std::make_unique<ShapeBox>("beveled-box", "Beveled Box", 1));
    entries_.push_back(std::make_unique<ShapeBox>("chamfer-box", "Chamfer Box", 2));
    entries_.push_back(std::make_unique<ShapeBox>("vista-box", "Vista Box", 3));
    entries_.push_back(std::make_unique<ShapeDVDBox>("dvd-box", "DVD Box #1", 4));
    entries_.push_back(std::make_unique<ShapeDVDBox>("dvd-box-sep", "DVD Box #2", 5));
    entries_.push_back(std::make_unique<ShapeDVDBox>("cd-box", "CD Box", 6));
    entries_.push_back(std::make_unique<ShapeCD>());
    entries_.push_back(std::make_unique<ShapeBook>("book", "Hard Cover #1", 8));
    entries_.push_back(std::make_unique<ShapeBook>("book-sep", "Hard Cover #2", 9));
    entries_.push_back(std::make_unique<ShapeBook>("thinbook", "Soft Cover #1", 10));
    entries_.push_back(std::make_unique<ShapeBook>("thinbook-sep", "Soft Cover #2", 11));
    // The opened book is created first and pushed first, so it lands at position 12 despite type
    // number 14.
    auto opened = std::make_unique<ShapeScaleOnly>("book-opened", "Opened Book", 14);
    auto hardStack = std::make_unique<ShapeScaleOnly>("book-stack", "Stack: Hard", 12);
    auto softStack = std::make_unique<ShapeScaleOnly>("thinbook-stack", "Stack: Soft", 13);
    // Each scale-only shape keeps a raw pointer into entries_, which owns the soft cover shape for
    // as long as the catalogue lives.
    for (ShapeScaleOnly* s : {opened.get(), hardStack.get(), softStack.get()})
        s->SetSideDefaults(entries_[kSoftCoverPosition].get());
    entries_.push_back(std::move(opened));
    entries_.push_back(std::move(hardStack));
    entries_.push_back(std::move(softStack));
    entries_.push_back(std::make_unique<ShapeScreenshot>());
}

// Entries are taken as given, while Compatible ignores them and looks only at type numbers.
ShapeCatalogue::ShapeCatalogue(std::vector<std::unique_ptr<IShape>> entries) : entries_(std::move(entries)) {}

ShapeCatalogue::~ShapeCatalogue() = default;

bool ShapeCatalogue::Compatible(int typeA, int typeB) { return CompatibilityGroup(typeA) == CompatibilityGroup(typeB); }

const ShapeCatalogue& Catalogue() {
    // A function-local static is built on the first call, and C++ makes that initialisation
    // thread-safe.
    static const ShapeCatalogue catalogue;
    return catalogue;
}

}  // namespace vellumo
