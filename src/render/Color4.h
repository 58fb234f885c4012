#pragma once
// A colour with coverage: blue, green, red, alpha, the byte order of an output pixel.
// Channels are nominally 0..1; highlights may push them above 1 until a pixel is written.

namespace vellumo {

struct Color4 {
    float b = 0, g = 0, r = 0, a = 0;
};

inline Color4 operator+(Color4 p, Color4 q) { return {p.b + q.b, p.g + q.g, p.r + q.r, p.a + q.a}; }
inline Color4 operator-(Color4 p, Color4 q) { return {p.b - q.b, p.g - q.g, p.r - q.r, p.a - q.a}; }
inline Color4 operator*(Color4 p, float s) { return {p.b * s, p.g * s, p.r * s, p.a * s}; }
inline bool operator==(Color4 p, Color4 q) { return p.b == q.b && p.g == q.g && p.r == q.r && p.a == q.a; }

}  // namespace vellumo
