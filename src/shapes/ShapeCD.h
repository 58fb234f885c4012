/*
 * The CD shape and its instance. The shape is a one-sided entry named CD with type number 7. Its
 * instances forward every ray query to a CD disc object, including batched occlusion and the
 * blocking sphere. The instance's radius_ and hole_ record the values the disc was last built
 * from.
 */
#pragma once
// The compact disc: an upright ring standing on the floor. Radius in fiftieths of a model
// unit (25 is a disc 1.0 across), hole in percent of the radius.

#include <memory>

#include "render/CD.h"
#include "shapes/IShape.h"
#include "shapes/IShapeInstance.h"

namespace vellumo {

class ShapeCD : public IShape {
public:
    // Type number 7 matches the table entry for cd and this shape's catalogue position.
    ShapeCD() : IShape("CD", 7) {}
    std::string GetResourceName() const override { return "cd"; }
    int GetSideCount() const override { return 1; }
    std::string GetSideName(int) const override { return "Surface"; }
    void SetDefaultSide(int index, SideImage& side) const override;
    std::unique_ptr<IShapeInstance> CreateInstance() const override;
    ShapeFamily Family() const override { return ShapeFamily::CD; }
};

class ShapeCDInstance : public IShapeInstance {
public:
    explicit ShapeCDInstance(const ShapeCD& shape);

    bool Intersect(const Ray& ray, Hit& hit) const override { return disc_->Intersect(ray, hit); }
    bool Occluded(const Ray& ray) const override { return disc_->Occluded(ray); }
    // Unlike the mesh-based instances, this one lets the disc answer batched occlusion and the
    // blocking sphere itself.
    LaneMask OccludedLanes(const RayBatch& rays, LaneMask lanes) const override {
        return disc_->OccludedLanes(rays, lanes);
    }
    bool BlockingSphere(Vec3& centre, float& radius) const override { return disc_->BlockingSphere(centre, radius); }
    void ReadParameters(pugi::xml_node element) override;
    void WriteParameters(pugi::xml_node element) override;
    // Copying from another instance does nothing, so radius and hole are not carried over.
    void CopyParameters(const IShapeInstance&) override {}
    void RebuildDisc(int hole, int radius);

    // Disc, like the ray methods, dereferences disc_, which the constructor always sets.
    const CD& Disc() const { return *disc_; }
    int Radius() const { return radius_; }
    int Hole() const { return hole_; }

private:
    // These defaults match the constructor's RebuildDisc(15, 25), which assigns them again.
    int radius_ = 25;
    int hole_ = 15;
    std::unique_ptr<CD> disc_;
};

}  // namespace vellumo
