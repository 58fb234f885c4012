#pragma once
// A flat upright panel: -width/2 <= x <= width/2, y = 0, 0 <= z <= height, facing -y.
// Edges count as inside.

#include "render/WorldObject.h"

namespace vellumo {

class Screenshot : public WorldObject {
public:
    Screenshot(float width, float height) : width_(width), height_(height) {}

    bool Intersect(const Ray& ray, Hit& hit) const override;
    bool Occluded(const Ray& ray) const override;
    LaneMask OccludedLanes(const RayBatch& rays, LaneMask lanes) const override;
    // A ray is blocked only where it crosses the panel.
    bool BlockingSphere(Vec3& centre, float& radius) const override {
        centre = {0, 0, height_ * 0.5f};
        radius = Length(Vec3{width_ * 0.5f, 0, height_ * 0.5f});
        return true;
    }

    float Width() const { return width_; }
    float Height() const { return height_; }

private:
    bool Cross(const Ray& ray, float& t, Vec3& q, float& u, float& v) const;

    float width_;
    float height_;
};

}  // namespace vellumo
