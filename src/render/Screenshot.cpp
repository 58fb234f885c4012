#include "render/Screenshot.h"

namespace vellumo {

bool Screenshot::Cross(const Ray& ray, float& t, Vec3& q, float& u, float& v) const {
    Vec3 s = ray.farPoint - ray.origin;
    float k = -s.y;
    if (k == 0) return false;
    t = -ray.origin.y / s.y;
    if (!(t > 0 && t < 1)) return false;
    q = ray.origin + s * t;
    v = q.z / height_;
    u = q.x / width_ + 0.5f;
    return v >= 0 && v <= 1 && u >= 0 && u <= 1;
}

// The same steps as Cross for each ray, from the origin and the segment MakeRay gives.
LaneMask Screenshot::OccludedLanes(const RayBatch& rays, LaneMask lanes) const {
    const Vec3 o = rays.origin;
    LaneMask blocked = 0;
    for (LaneMask rest = lanes; rest != 0; rest &= rest - 1) {
        const int lane = __builtin_ctzll(rest);
        const Vec3 s = (o + rays.Direction(lane) * kRayReach) - o;
        if (-s.y == 0) continue;
        const float t = -o.y / s.y;
        if (!(t > 0 && t < 1)) continue;
        const Vec3 q = o + s * t;
        const float v = q.z / height_, u = q.x / width_ + 0.5f;
        if (v >= 0 && v <= 1 && u >= 0 && u <= 1) blocked |= LaneMask{1} << lane;
    }
    return blocked;
}

bool Screenshot::Occluded(const Ray& ray) const {
    float t, u, v;
    Vec3 q;
    return Cross(ray, t, q, u, v);
}

bool Screenshot::Intersect(const Ray& ray, Hit& hit) const {
    float t, u, v;
    Vec3 q;
    if (!Cross(ray, t, q, u, v)) return false;
    hit.point = q;
    hit.normal = {0, -1, 0};
    hit.distance = Length((ray.farPoint - ray.origin) * t);
    hit.side = 0;
    hit.u = u;
    hit.v = v;
    return true;
}

}  // namespace vellumo
