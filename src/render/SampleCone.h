#pragma once
// A cone holding every direction a shading point's light or sky samples can take, so that
// a whole set of samples can be settled at once: when every direction of the cone faces
// the surface and no ray of the cone can meet an object, each sample is unblocked without
// tracing it. Both tests leave a wide margin (a hundredth of a radian, a percent of a
// sphere's radius) over the rounding of the samples and of the ray tests; where they
// cannot tell, they answer false and the rays are traced.

#include "render/Vec3.h"

namespace vellumo {

struct SampleCone {
    bool valid = false;  // false when no cone narrower than a half-space holds the directions
    Vec3 axis;           // any length
    double cosHalfAngle = 1, sinHalfAngle = 0;
};

// The directions from the point P towards light samples lying within `spread` of the light.
SampleCone LightCone(Vec3 P, Vec3 light, float spread);
// Directions whose cosine to the zenith is above `minimumCosine`.
SampleCone SkyCone(float minimumCosine);

// Whether dot(normal, d) > threshold for every unit direction d of the cone.
bool ConeFacesAbove(const SampleCone& cone, Vec3 normal, float threshold);
// Whether every ray from `origin` along a direction of the cone passes outside the sphere.
bool ConeMissesSphere(const SampleCone& cone, Vec3 origin, Vec3 centre, float radius);

}  // namespace vellumo
