#pragma once
// The two surface rules of the renderer: the tinted texture lookup of a side and the
// specular highlight.

#include "render/Color4.h"
#include "render/Vec3.h"

namespace vellumo {

class SideImage;

// The side's picture at (u, v) (v = 0 at the bottom), tinted by the side colour; the
// picture's own alpha is not used.
Color4 SampleSide(const SideImage& side, float u, float v);
// Starts loading what SampleSide(side, u, v) will read.
void PrefetchSide(const SideImage& side, float u, float v);

// Adds the highlight of light direction L seen from V at normal N to blue, green and red.
void AddSpecular(Color4& colour, Vec3 N, Vec3 L, Vec3 V, float light, float exponent, float factor);

}  // namespace vellumo
