#include "render/CD.h"

namespace vellumo {

bool CD::Cross(const Ray& ray, float& t, Vec3& q) const {
    Vec3 s = ray.farPoint - ray.origin;
    float k = Dot(normal_, s);
    if (k == 0) return false;
    t = Dot(normal_, centre_ - ray.origin) / k;
    if (!(t > 0 && t < 1)) return false;
    q = ray.origin + s * t;
    Vec3 d = q - centre_;
    float r2 = Dot(d, d);
    return holeRadius2_ < r2 && r2 < radius2_;
}

// The same steps as Cross for each ray, from the origin and the segment MakeRay gives.
LaneMask CD::OccludedLanes(const RayBatch& rays, LaneMask lanes) const {
    const Vec3 o = rays.origin;
    const float reach = Dot(normal_, centre_ - o);
    LaneMask blocked = 0;
    for (LaneMask rest = lanes; rest != 0; rest &= rest - 1) {
        const int lane = __builtin_ctzll(rest);
        const Vec3 s = (o + rays.Direction(lane) * kRayReach) - o;
        const float k = Dot(normal_, s);
        if (k == 0) continue;
        const float t = reach / k;
        if (!(t > 0 && t < 1)) continue;
        const Vec3 d = (o + s * t) - centre_;
        const float r2 = Dot(d, d);
        if (holeRadius2_ < r2 && r2 < radius2_) blocked |= LaneMask{1} << lane;
    }
    return blocked;
}

bool CD::Occluded(const Ray& ray) const {
    float t;
    Vec3 q;
    return Cross(ray, t, q);
}

bool CD::Intersect(const Ray& ray, Hit& hit) const {
    float t;
    Vec3 q;
    if (!Cross(ray, t, q)) return false;
    hit.point = q;
    hit.normal = normal_;
    hit.distance = Length((ray.farPoint - ray.origin) * t);
    hit.side = 0;
    hit.u = (q.x - centre_.x) / radius_ * 0.5f + 0.5f;
    hit.v = (q.z - centre_.z) / radius_ * 0.5f + 0.5f;
    return true;
}

}  // namespace vellumo
