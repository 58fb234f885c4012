/*
 * The screenshot shape, a one-sided entry with type number 15, and its instance, which forwards
 * every ray query, batched occlusion and the blocking sphere to a Screenshot panel. The instance
 * stores no parameters: reading, writing and copying do nothing. The panel is reshaped only
 * through RebuildPanel or OnSidesChanged.
 */
#pragma once
// The screenshot panel: an upright rectangle whose shorter edge is size / 50 model units
// and whose proportions follow the picture on its one side.

#include <memory>

#include "render/Screenshot.h"
#include "shapes/IShape.h"
#include "shapes/IShapeInstance.h"

namespace vellumo {

class ShapeScreenshot : public IShape {
public:
    // This must equal the shape's position in the catalogue, the sixteenth and last entry, because
    // RebuildPanel compares it with the document's shape index.
    static constexpr unsigned kCataloguePosition = 15;

    // Type number 15 matches the table entry for screenshot.
    ShapeScreenshot() : IShape("Screenshot", 15) {}
    std::string GetResourceName() const override { return "screenshot"; }
    int GetSideCount() const override { return 1; }
    std::string GetSideName(int) const override { return "Screenshot"; }
    void SetDefaultSide(int index, SideImage& side) const override;
    std::unique_ptr<IShapeInstance> CreateInstance() const override;
    ShapeFamily Family() const override { return ShapeFamily::Screenshot; }
};

class ShapeScreenshotInstance : public IShapeInstance {
public:
    explicit ShapeScreenshotInstance(const ShapeScreenshot& shape);

    bool Intersect(const Ray& ray, Hit& hit) const override { return panel_->Intersect(ray, hit); }
    bool Occluded(const Ray& ray) const override { return panel_->Occluded(ray); }
    LaneMask OccludedLanes(const RayBatch& rays, LaneMask lanes) const override {
        return panel_->OccludedLanes(rays, lanes);
    }
    bool BlockingSphere(Vec3& centre, float& radius) const override { return panel_->BlockingSphere(centre, radius); }
    // Size is not among the saved parameters, so loading leaves the panel as the constructor built
    // it.
    void ReadParameters(pugi::xml_node) override {}
    void WriteParameters(pugi::xml_node) override {}
    void CopyParameters(const IShapeInstance&) override {}
    void OnSidesChanged() override;
    void RebuildPanel(int size);

    const Screenshot& Panel() const { return *panel_; }
    int Size() const { return size_; }

private:
    // Set to 0 by OnSidesChanged just before a rebuild, and the rebuild sets it again.
    int size_ = 50;
    std::unique_ptr<Screenshot> panel_;
};

}  // namespace vellumo
