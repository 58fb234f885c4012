#pragma once
// Everything the ray tracer can query: closest hit, any hit (shadows), and the mirror
// turn of a reflecting surface (only the floor reflects).

#include "render/Hit.h"
#include "render/Ray.h"

namespace vellumo {

class WorldObject {
public:
    virtual ~WorldObject() = default;
    virtual bool Intersect(const Ray& ray, Hit& hit) const = 0;
    virtual bool Occluded(const Ray& ray) const = 0;
    virtual void Reflect(Vec3 /*point*/, Vec3& /*direction*/) const {}
};

}  // namespace vellumo
