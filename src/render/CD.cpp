/*
 * Intersects rays with the disc's ring. Cross finds where the segment from origin to farPoint
 * meets the plane and tests the two radii. Intersect, Occluded and OccludedLanes build on that
 * test, the last through the AVX2 or the portable kernel chosen at run time.
 */
#include "render/CD.h"

#include "render/ShadingKernels.h"
#include "render/SimdLevel.h"

namespace vellumo {

bool CD::Cross(const Ray& ray, float& t, Vec3& q) const {
    Vec3 s = ray.farPoint - ray.origin;
    float k = Dot(normal_, s);
    // A segment parallel to the plane never crosses it.
    if (k == 0) return false;
    t = Dot(normal_, centre_ - ray.origin) / k;
    // t is a fraction of the segment, so only crossings strictly between its ends count; the
    // negated test also rejects NaN.
    if (!(t > 0 && t < 1)) return false;
    q = ray.origin + s * t;
    Vec3 d = q - centre_;
    float r2 = Dot(d, d);
    return holeRadius2_ < r2 && r2 < radius2_;
}

LaneMask CD::OccludedLanes(const RayBatch& rays, LaneMask lanes) const {
    return ActiveSimdLevel() == SimdLevel::Avx2
               ? shadingkernels::avx2::DiscLanes(rays, lanes, normal_, centre_, radius2_, holeRadius2_)
               : shadingkernels::portable::DiscLanes(rays, lanes, normal_, centre_, radius2_, holeRadius2_);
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
    // u and v map x and z over the square of side 2 × radius onto 0..1: a point at centre.x +
    // radius gets u = 1.
    hit.u = (q.x - centre_.x) / radius_ * 0.5f + 0.5f;
    hit.v = (q.z - centre_.z) / radius_ * 0.5f + 0.5f;
    return true;
}

}  // namespace vellumo
