#include "render/SampleCone.h"

#include <algorithm>
#include <cmath>

namespace vellumo {
namespace {

constexpr double kAngleMargin = 0.01;  // radians
constexpr double kFacingMargin = 1e-3;

// An angle in [0, pi] held as its cosine and sine, so that sums need no trigonometry.
struct Angle {
    double c = 1, s = 0;
};

// Past pi the sine turns negative; callers treat that as "no answer".
Angle Sum(Angle a, Angle b) { return {a.c * b.c - a.s * b.s, a.s * b.c + a.c * b.s}; }

const Angle kMargin{std::cos(kAngleMargin), std::sin(kAngleMargin)};

double LengthOf(Vec3 v) {
    const double x = v.x, y = v.y, z = v.z;
    return std::sqrt(x * x + y * y + z * z);
}

Angle FromCosine(double c) {
    c = std::clamp(c, -1.0, 1.0);
    return {c, std::sqrt(1.0 - c * c)};
}

// The angle between two vectors of non-zero length.
Angle Between(Vec3 a, Vec3 b, double lengthA, double lengthB) {
    const double dot = static_cast<double>(a.x) * b.x + static_cast<double>(a.y) * b.y + static_cast<double>(a.z) * b.z;
    return FromCosine(dot / (lengthA * lengthB));
}

// The cone's half-angle plus `extra` plus the margin; false when that passes pi.
bool Widened(const SampleCone& cone, Angle extra, Angle& widened) {
    const Angle half{cone.cosHalfAngle, cone.sinHalfAngle};
    const Angle sum = Sum(half, extra);
    if (sum.s < 0) return false;
    widened = Sum(sum, kMargin);
    return widened.s >= 0;
}

bool UsableLength(double length) { return length > 1e-12 && std::isfinite(length); }

}  // namespace

SampleCone LightCone(Vec3 P, Vec3 light, float spread) {
    SampleCone cone;
    cone.axis = light - P;
    const double distance = LengthOf(cone.axis);
    const double reach = static_cast<double>(spread) * 1.001 + 1e-4;
    if (!std::isfinite(distance) || !std::isfinite(reach) || distance <= reach * 1.0001) return cone;
    cone.sinHalfAngle = reach / distance;
    cone.cosHalfAngle = std::sqrt(1.0 - cone.sinHalfAngle * cone.sinHalfAngle);
    cone.valid = true;
    return cone;
}

SampleCone SkyCone(float minimumCosine) {
    SampleCone cone;
    cone.axis = kZAxis;
    const double c = static_cast<double>(minimumCosine) - 1e-4;
    if (!(c > 0) || c > 1) return cone;
    cone.cosHalfAngle = c;
    cone.sinHalfAngle = std::sqrt(1.0 - c * c);
    cone.valid = true;
    return cone;
}

bool ConeFacesAbove(const SampleCone& cone, Vec3 normal, float threshold) {
    if (!cone.valid) return false;
    const double normalLength = LengthOf(normal), axisLength = LengthOf(cone.axis);
    if (!UsableLength(normalLength) || !UsableLength(axisLength)) return false;
    // The direction farthest from the normal lies the half-angle beyond the axis.
    Angle farthest;
    if (!Widened(cone, Between(normal, cone.axis, normalLength, axisLength), farthest)) return false;
    return normalLength * farthest.c > static_cast<double>(threshold) + kFacingMargin;
}

bool ConeMissesSphere(const SampleCone& cone, Vec3 origin, Vec3 centre, float radius) {
    if (!cone.valid) return false;
    const Vec3 toCentre = centre - origin;
    const double distance = LengthOf(toCentre), axisLength = LengthOf(cone.axis);
    const double reach = static_cast<double>(radius) * 1.01 + 1e-3;
    if (!UsableLength(distance) || !UsableLength(axisLength) || !std::isfinite(reach) || distance <= reach * 1.0001)
        return false;
    // Seen from the origin the sphere fills a cone of its own; the two must stay apart.
    const double sinSphere = reach / distance;
    const Angle sphere{std::sqrt(1.0 - sinSphere * sinSphere), sinSphere};
    Angle closest;
    if (!Widened(cone, sphere, closest)) return false;
    return Between(toCentre, cone.axis, distance, axisLength).c < closest.c;
}

}  // namespace vellumo
