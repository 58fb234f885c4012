#pragma once
// Everything the ray tracer can query: closest hit, any hit (shadows), and the mirror
// turn of a reflecting surface (only the floor reflects).

#include "render/Hit.h"
#include "render/Ray.h"
#include "render/RayBatch.h"

namespace vellumo {

class woMesh;

class WorldObject {
public:
    virtual ~WorldObject() = default;
    virtual bool Intersect(const Ray& ray, Hit& hit) const = 0;
    virtual bool Occluded(const Ray& ray) const = 0;
    virtual void Reflect(Vec3 /*point*/, Vec3& /*direction*/) const {}
    // The triangle mesh this object consists of, if any: the renderer queries it directly
    // with its batched tests instead of one virtual call per ray.
    virtual const woMesh* TriangleMesh() const { return nullptr; }
    // Occluded for the rays of a batch (the shadow or sky rays of one shading point): the
    // lanes among `lanes` whose rays MakeRay(rays.origin, direction, 0) are blocked. The
    // base version asks Occluded ray by ray.
    virtual LaneMask OccludedLanes(const RayBatch& rays, LaneMask lanes) const;
    // A sphere that every ray the object blocks passes through, so that a shading point can
    // tell at once that none of its rays can be blocked; false when the object gives none.
    virtual bool BlockingSphere(Vec3& /*centre*/, float& /*radius*/) const { return false; }
};

}  // namespace vellumo
