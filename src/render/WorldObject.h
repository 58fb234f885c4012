#pragma once
// Everything the ray tracer can query: closest hit, any hit (shadows), and the mirror
// turn of a reflecting surface (only the floor reflects).

#include "render/Hit.h"
#include "render/Ray.h"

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
};

}  // namespace vellumo
