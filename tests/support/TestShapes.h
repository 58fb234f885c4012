/*
 * Builds a four-entry catalogue of shapes that differ only in name, type id and side names, for
 * document tests. TestShape supplies the side names and default colours and creates TestInstance
 * objects. An instance's only state is an integer size and a count of side-change notifications.
 * It never reports a ray hit or occlusion and reads and writes no XML, so tests see only how the
 * document handles sides and parameters.
 */
#pragma once
// Small hand-made shapes for exercising the document without the built-in models: each
// has fixed side names and an instance with one integer parameter.

#include <memory>
#include <string>
#include <vector>

#include "document/SideImage.h"
#include "shapes/IShape.h"
#include "shapes/IShapeInstance.h"
#include "shapes/ShapeCatalogue.h"

namespace vellumo::testing {

class TestShape;

class TestInstance : public IShapeInstance {
public:
    explicit TestInstance(const IShape& shape) : IShapeInstance(shape) {}
    bool Intersect(const Ray&, Hit&) const override { return false; }
    bool Occluded(const Ray&) const override { return false; }
    void ReadParameters(pugi::xml_node) override {}
    void WriteParameters(pugi::xml_node) override {}
    // The cast presumes `other` also came from a TestShape. Copying an equal size changes nothing:
    // 10 over 10 sets no flags, while 12 over 10 sets both flags.
    void CopyParameters(const IShapeInstance& other) override {
        const auto& o = static_cast<const TestInstance&>(other);
        if (o.size == size) return;
        size = o.size;
        modified = changed = true;
    }
    // Lets a test count how often the document reports side changes.
    void OnSidesChanged() override { ++sidesChangedCalls; }

    int size = 10;
    int sidesChangedCalls = 0;
};

class TestShape : public IShape {
public:
    TestShape(std::string name, int typeId, std::vector<std::string> sides)
        : IShape(std::move(name), typeId), sides_(std::move(sides)) {}
    std::string GetResourceName() const override { return displayName; }
    int GetSideCount() const override { return static_cast<int>(sides_.size()); }
    std::string GetSideName(int i) const override { return sides_[static_cast<std::size_t>(i)]; }
    // Each side gets a colour derived from its index, e.g. index 2 gives 0x000012, so sides can be
    // told apart. Clearing `modified` afterwards keeps a freshly defaulted side from counting as
    // an edit.
    void SetDefaultSide(int index, SideImage& side) const override {
        side.SetColorValue(0x000010 + static_cast<uint32_t>(index));
        side.modified = false;
    }
    std::unique_ptr<IShapeInstance> CreateInstance() const override { return std::make_unique<TestInstance>(*this); }
    // Every test shape reports the box family, whatever its side count.
    ShapeFamily Family() const override { return ShapeFamily::Box; }

private:
    std::vector<std::string> sides_;
};

// Boxes 0 and 1 (compatible, five sides each, one in other letter case), box 2 with four
// sides (compatible, other count) and a book 3 (incompatible).
inline std::unique_ptr<ShapeCatalogue> MakeTestCatalogue() {
    std::vector<std::unique_ptr<IShape>> entries;
    entries.push_back(std::make_unique<TestShape>("A", 0, std::vector<std::string>{"Front", "Left", "Top", "Back", "Right"}));
    entries.push_back(std::make_unique<TestShape>("B", 2, std::vector<std::string>{"front", "Left", "Top", "Back", "Right"}));
    entries.push_back(std::make_unique<TestShape>("C", 3, std::vector<std::string>{"Front", "Left", "Top", "Back"}));
    entries.push_back(std::make_unique<TestShape>("D", 8, std::vector<std::string>{"Cover", "Leaves"}));
    return std::make_unique<ShapeCatalogue>(std::move(entries));
}

}  // namespace vellumo::testing
