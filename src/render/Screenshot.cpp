/*
 * Ray tests for the panel rest on Cross, which meets the ray's segment with the plane y = 0; the
 * batched test hands the same test to the AVX2 or portable kernel.
 */
#include "render/Screenshot.h"

#include "render/ShadingKernels.h"
#include "render/SimdLevel.h"

namespace vellumo {

bool Screenshot::Cross(const Ray& ray, float& t, Vec3& q, float& u, float& v) const {
    Vec3 s = ray.farPoint - ray.origin;
    float k = -s.y;
    // A segment parallel to the plane never crosses it.
    if (k == 0) return false;
    t = -ray.origin.y / s.y;
    // t is the fraction of the segment from origin to farPoint; only crossings strictly between
    // the two count.
    if (!(t > 0 && t < 1)) return false;
    q = ray.origin + s * t;
    v = q.z / height_;
    u = q.x / width_ + 0.5f;
    return v >= 0 && v <= 1 && u >= 0 && u <= 1;
}

LaneMask Screenshot::OccludedLanes(const RayBatch& rays, LaneMask lanes) const {
    return ActiveSimdLevel() == SimdLevel::Avx2 ? shadingkernels::avx2::PanelLanes(rays, lanes, width_, height_)
                                                : shadingkernels::portable::PanelLanes(rays, lanes, width_, height_);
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
