#pragma once
// An infinite plane normal.p + d = 0; the floor (z = 0) is the only one and the only
// mirror of the scene.

#include <cmath>

#include "render/Matrix4.h"
#include "render/WorldObject.h"

namespace vellumo {

class Plane : public WorldObject {
public:
    Plane(Vec3 normal, float d) : normal_(normal), d_(d), mirror_(MirrorMatrix(normal, d)) {}

    bool Intersect(const Ray& ray, Hit& hit) const override {
        float t = 0;
        if (!Meets(ray, t)) return false;
        Fill(ray, t, hit);
        return true;
    }

    // Intersect in two steps: where the ray meets the plane, and the hit there.
    bool Meets(const Ray& ray, float& t) const {
        float k = Dot(normal_, ray.direction);
        if (k > 0) return false;
        t = -(Dot(normal_, ray.origin) + d_) / k;
        // A ray parallel to the plane would meet it at infinity: no usable hit.
        return t >= 0 && !std::isinf(t);
    }
    void Fill(const Ray& ray, float t, Hit& hit) const {
        hit.distance = t;
        hit.normal = normal_;
        hit.point = ray.origin + ray.direction * t;
    }

    bool Occluded(const Ray& ray) const override {
        float k = Dot(normal_, ray.direction);
        if (k > 0) return false;
        float t = -(Dot(normal_, ray.origin) + d_) / k;
        return t > 0;
    }

    void Reflect(Vec3 /*point*/, Vec3& direction) const override { direction = TransformDirection(mirror_, direction); }

private:
    Vec3 normal_;
    float d_;
    Matrix4 mirror_;
};

}  // namespace vellumo
