#pragma once
// Division-free ray / axis-aligned box test after Mahovsky and Wyvill, "Fast ray-axis
// aligned bounding box overlap tests with Pluecker coordinates" (2004), boolean form.
// The ray is a half-line from its origin; its far point plays no part. The ray's
// direction class picks one of eight sign cases; each is the all-negative case mirrored
// on the axes whose direction component is non-negative.

#include "render/Ray.h"
#include "render/Vec3.h"

namespace vellumo {

namespace raybox {

// One silhouette-edge pair of the box for the axis pair (p, q), p before q in x, y, z
// order. In the all-negative case the ray misses when
//   Dp*qMin - Dq*pMax + m < 0   or   Dp*qMax - Dq*pMin + m > 0,
// with m the ray's moment op*dq - dp*oq. Mirroring one axis (x -> -x) swaps its min and
// max and negates the expressions, so both comparisons turn round; mirroring both axes
// swaps both and keeps them.
template <bool PositiveP, bool PositiveQ>
inline bool EdgePairRejects(float dp, float dq, float moment, float pMin, float pMax, float qMin, float qMax) {
    const float pLo = PositiveP ? pMax : pMin;
    const float pHi = PositiveP ? pMin : pMax;
    const float qLo = PositiveQ ? qMax : qMin;
    const float qHi = PositiveQ ? qMin : qMax;
    const float first = dp * qLo - dq * pHi + moment;
    const float second = dp * qHi - dq * pLo + moment;
    if constexpr (PositiveP == PositiveQ) {
        return first < 0.0f || second > 0.0f;
    } else {
        return first > 0.0f || second < 0.0f;
    }
}

template <bool PositiveX, bool PositiveY, bool PositiveZ>
inline bool HitsBoxInClass(const Ray& ray, const Vec3& boxMin, const Vec3& boxMax) {
    const Vec3& o = ray.origin;
    const Vec3& d = ray.direction;
    // An origin beyond the box on a side the ray travels away from can never reach it.
    if (PositiveX ? o.x > boxMax.x : o.x < boxMin.x) return false;
    if (PositiveY ? o.y > boxMax.y : o.y < boxMin.y) return false;
    if (PositiveZ ? o.z > boxMax.z : o.z < boxMin.z) return false;
    if (EdgePairRejects<PositiveX, PositiveY>(d.x, d.y, ray.mXY, boxMin.x, boxMax.x, boxMin.y, boxMax.y)) return false;
    if (EdgePairRejects<PositiveX, PositiveZ>(d.x, d.z, ray.mXZ, boxMin.x, boxMax.x, boxMin.z, boxMax.z)) return false;
    if (EdgePairRejects<PositiveY, PositiveZ>(d.y, d.z, ray.mYZ, boxMin.y, boxMax.y, boxMin.z, boxMax.z)) return false;
    return true;
}

}  // namespace raybox

// True when the half-line of the ray meets the closed box [boxMin, boxMax].
inline bool RayHitsBox(const Ray& ray, const Vec3& boxMin, const Vec3& boxMax) {
    switch (ray.directionClass) {
        case 0: return raybox::HitsBoxInClass<false, false, false>(ray, boxMin, boxMax);
        case 1: return raybox::HitsBoxInClass<false, false, true>(ray, boxMin, boxMax);
        case 2: return raybox::HitsBoxInClass<false, true, false>(ray, boxMin, boxMax);
        case 3: return raybox::HitsBoxInClass<false, true, true>(ray, boxMin, boxMax);
        case 4: return raybox::HitsBoxInClass<true, false, false>(ray, boxMin, boxMax);
        case 5: return raybox::HitsBoxInClass<true, false, true>(ray, boxMin, boxMax);
        case 6: return raybox::HitsBoxInClass<true, true, false>(ray, boxMin, boxMax);
        default: return raybox::HitsBoxInClass<true, true, true>(ray, boxMin, boxMax);
    }
}

}  // namespace vellumo
