/*
 * Pins the shape catalogue and the shape type names to fixed tables. The tests check the sixteen
 * catalogue entries in gallery order with their type ids, names, family and side names. They also
 * check the pairs Compatible accepts or refuses, and the mapping between type-name strings and
 * numbers in both directions. Gallery order and type ids differ from index 12 to 14. The type
 * names form a vocabulary separate from the resource names, as hard-book against book shows.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shapes/ShapeCatalogue.h"
#include "shapes/ShapeTypeNames.h"

namespace vellumo {
namespace {

struct Entry {
    int typeId;
    const char* displayName;
    const char* resourceName;
    ShapeFamily family;
    std::vector<std::string> sides;
};

// Index 12 holds type id 14, and indices 13 and 14 hold ids 12 and 13, so gallery position and
// typeId must not be mixed up.
const std::vector<Entry>& ExpectedCatalogue() {
    static const std::vector<Entry> entries = {
        {0, "Simple Box", "simple-box", ShapeFamily::Box, {"Front", "Left", "Top", "Back", "Right"}},
        {1, "Beveled Box", "beveled-box", ShapeFamily::Box, {"Front", "Left", "Top", "Back", "Right"}},
        {2, "Chamfer Box", "chamfer-box", ShapeFamily::Box, {"Front", "Left", "Top", "Back", "Right"}},
        {3, "Vista Box", "vista-box", ShapeFamily::Box, {"Front", "Left", "Right && Top", "Back"}},
        {4, "DVD Box #1", "dvd-box", ShapeFamily::DVDBox, {"Cover", "Body"}},
        {5, "DVD Box #2", "dvd-box-sep", ShapeFamily::DVDBox, {"Front", "Side", "Back", "Body"}},
        {6, "CD Box", "cd-box", ShapeFamily::DVDBox, {"Front", "Side", "Back", "Body", "Tag"}},
        {7, "CD", "cd", ShapeFamily::CD, {"Surface"}},
        {8, "Hard Cover #1", "book", ShapeFamily::Book, {"Cover", "Leaves"}},
        {9, "Hard Cover #2", "book-sep", ShapeFamily::Book, {"Front", "Side", "Back", "Leaves"}},
        {10, "Soft Cover #1", "thinbook", ShapeFamily::Book, {"Cover", "Paper", "Leaves"}},
        {11, "Soft Cover #2", "thinbook-sep", ShapeFamily::Book, {"Front", "Side", "Back", "Paper", "Leaves"}},
        {14, "Opened Book", "book-opened", ShapeFamily::ScaleOnly, {"Cover", "Paper", "Leaves"}},
        {12, "Stack: Hard", "book-stack", ShapeFamily::ScaleOnly, {"Cover", "Paper", "Leaves"}},
        {13, "Stack: Soft", "thinbook-stack", ShapeFamily::ScaleOnly, {"Cover", "Paper", "Leaves"}},
        {15, "Screenshot", "screenshot", ShapeFamily::Screenshot, {"Screenshot"}},
    };
    return entries;
}

TEST(ShapeCatalogue, SixteenEntriesInGalleryOrderWithSidesFromTheModels) {
    const ShapeCatalogue& catalogue = Catalogue();
    ASSERT_EQ(catalogue.Size(), 16u);
    const auto& expected = ExpectedCatalogue();
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const IShape& shape = catalogue.At(i);
        const Entry& e = expected[i];
        SCOPED_TRACE(e.displayName);
        EXPECT_EQ(shape.typeId, e.typeId);
        EXPECT_EQ(shape.displayName, e.displayName);
        EXPECT_EQ(shape.GetResourceName(), e.resourceName);
        EXPECT_EQ(shape.Family(), e.family);
        ASSERT_EQ(shape.GetSideCount(), static_cast<int>(e.sides.size()));
        // Side names follow the object names of the model with the same resource, in the same
        // order, including Vista Box's Right && Top.
        for (int s = 0; s < shape.GetSideCount(); ++s) EXPECT_EQ(shape.GetSideName(s), e.sides[static_cast<std::size_t>(s)]);
    }
}

TEST(ShapeCatalogue, CompatibilityGroups) {
    struct Case {
        int a, b;
        bool compatible;
    };
    // Ids in one family pair up (Box 0 and 3, 4 to 6, Book 8 and 11). The ScaleOnly ids 12 and 13
    // do not. Equal ids pass even outside the table, as 17 and 17 do.
    const Case cases[] = {
        {0, 3, true}, {1, 2, true}, {4, 6, true}, {5, 4, true}, {8, 11, true}, {7, 7, true},
        {12, 12, true}, {3, 4, false}, {6, 7, false}, {11, 12, false}, {12, 13, false}, {14, 15, false},
        {16, 0, false}, {17, 17, true}, {0, 8, false},
    };
    for (const Case& c : cases) EXPECT_EQ(ShapeCatalogue::Compatible(c.a, c.b), c.compatible) << c.a << "," << c.b;
}

TEST(ShapeTypeNames, ReadingIsExactWithFallbackToTheSimpleBox) {
    struct Case {
        const char* name;
        unsigned position;
    };
    const Case cases[] = {
        {"simple-box", 0}, {"0", 0}, {"3", 3}, {"vista-box", 3}, {"cd", 7}, {"screenshot", 15},
        {"book-stack", 12}, {"soft-book-stack", 13}, {"hard-book-opened", 14}, {"soft-book-sep", 11},
        {"Simple-Box", 0}, {"CD", 0}, {"tagged-box", 0}, {"sphere", 0}, {"", 0}, {"nonsense", 0},
    };
    // Matching is exact and case-sensitive: cd gives 7 but CD falls back to 0, as do unknown
    // names, the empty string and tagged-box, which has a model but no entry. Digit strings read
    // as their number. Results match the typeId column: book-stack gives 12, the id of Stack: Hard
    // at gallery index 13.
    for (const Case& c : cases) EXPECT_EQ(ShapePositionFromTypeName(c.name, 16), c.position) << c.name;
}

TEST(ShapeTypeNames, WritingTakesTheFirstNameOfThePosition) {
    const char* expected[] = {"simple-box", "beveled-box", "chamfer-box", "vista-box", "dvd-box", "dvd-box-sep",
                              "cd-box", "cd", "hard-book", "hard-book-sep", "soft-book", "soft-book-sep",
                              "book-stack", "soft-book-stack", "hard-book-opened", "screenshot"};
    for (unsigned p = 0; p < 16; ++p) {
        EXPECT_EQ(ShapeTypeName(p), expected[p]);
        // Several strings can read to one number, but writing gives a single name that reads back
        // to the same number.
        EXPECT_EQ(ShapePositionFromTypeName(ShapeTypeName(p), 16), p);  // round trip
    }
    // A number without a name writes as "0", which reads back as the simple box.
    EXPECT_EQ(ShapeTypeName(99), "0");
}

}  // namespace
}  // namespace vellumo
