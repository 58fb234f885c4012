#pragma once
// A flat ring standing upright in the plane y = centre.y, facing -y: the compact disc.
// Hits count only strictly inside the 100-unit ray segment, strictly between the hole's
// edge and the rim. The disc's picture is the square around it.

#include "render/WorldObject.h"

namespace vellumo {

class CD : public WorldObject {
public:
    CD(Vec3 centre, float radius, float holeFraction)
        : centre_(centre), radius_(radius), radius2_(radius * radius),
          holeRadius2_((holeFraction * radius) * (holeFraction * radius)) {}

    bool Intersect(const Ray& ray, Hit& hit) const override;
    bool Occluded(const Ray& ray) const override;
    LaneMask OccludedLanes(const RayBatch& rays, LaneMask lanes) const override;
    // A ray is blocked only where it crosses the ring, within the rim.
    bool BlockingSphere(Vec3& centre, float& radius) const override {
        centre = centre_;
        radius = radius_;
        return true;
    }

    Vec3 Centre() const { return centre_; }
    float Radius() const { return radius_; }
    float HoleRadius2() const { return holeRadius2_; }

private:
    // Finds the segment parameter and point where the ray crosses the ring, if it does.
    bool Cross(const Ray& ray, float& t, Vec3& q) const;

    Vec3 centre_;
    Vec3 normal_{0, -1, 0};
    float radius_;
    float radius2_;
    float holeRadius2_;
};

}  // namespace vellumo
