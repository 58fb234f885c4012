/*
 * Side texture lookup by bicubic sampling at (u, v) scaled to picture pixels, and a
 * reflected-light highlight added equally to blue, green and red.
 */
#include "render/Shading.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "document/SideImage.h"

namespace vellumo {

Color4 SampleSide(const SideImage& side, float u, float v) {
    const Picture& p = side.picture;
    uint8_t b = 0, g = 0, r = 0;
    p.SampleBicubic(static_cast<float>(p.Width()) * u, static_cast<float>(p.Height()) * v, b, g, r);
    const Color4& c = side.color;
    return {c.b * b / 255.0f, c.g * g / 255.0f, c.r * r / 255.0f, c.a};
}

void PrefetchSide(const SideImage& side, float u, float v) {
    const Picture& p = side.picture;
    p.PrefetchBicubic(static_cast<float>(p.Width()) * u, static_cast<float>(p.Height()) * v);
}

void AddSpecular(Color4& colour, Vec3 N, Vec3 L, Vec3 V, float light, float exponent, float factor) {
    float k = Dot(N, L);
    if (k <= 0) return;
    // R mirrors L about N; e.g. N = (0,0,1), L = (1,0,1) gives k = 1 and R = (-1,0,1).
    Vec3 R = N * (2.0f * k) - L;
    // A negative V . R clamps to 0, which adds nothing for a positive exponent.
    float s = std::clamp(Dot(V, R), 0.0f, 1.0f);
    float h = std::pow(s, exponent) * factor * light;
    colour.b += h;
    colour.g += h;
    colour.r += h;
}

}  // namespace vellumo
