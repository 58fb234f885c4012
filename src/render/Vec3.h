#pragma once
// Points, directions and normals in scene units: z is up, the floor is z = 0 and
// shapes face -y. Single precision throughout.

#include <cmath>

namespace vellumo {

struct Vec3 {
    float x = 0, y = 0, z = 0;
};

inline constexpr Vec3 kXAxis{1, 0, 0};
inline constexpr Vec3 kYAxis{0, 1, 0};
inline constexpr Vec3 kZAxis{0, 0, 1};
inline constexpr Vec3 kOrigin{0, 0, 0};

inline constexpr float kDegreesToRadians = 0.017453292f;

inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator-(Vec3 a) { return {-a.x, -a.y, -a.z}; }
inline Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline Vec3 operator*(float s, Vec3 a) { return a * s; }
inline Vec3& operator+=(Vec3& a, Vec3 b) { return a = a + b; }
inline Vec3& operator-=(Vec3& a, Vec3 b) { return a = a - b; }
inline bool operator==(Vec3 a, Vec3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

inline float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 Cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float Length(Vec3 a) { return std::sqrt(Dot(a, a)); }
inline Vec3 Min(Vec3 a, Vec3 b) { return {std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z)}; }
inline Vec3 Max(Vec3 a, Vec3 b) { return {std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z)}; }

// A zero vector passes through unchanged, so degenerate normals stay zero.
inline Vec3 Normalize(Vec3 a) {
    float l = Length(a);
    if (l == 0.0f) return a;
    float k = 1.0f / l;
    return a * k;
}

// v rotated about the unit axis a by theta radians. Rotating (1, 0, 0) about z by
// +90 degrees gives (0, -1, 0): the camera, light and sky directions rely on this sense.
inline Vec3 Rotate(Vec3 v, Vec3 a, float theta) {
    float c = std::cos(theta), s = std::sin(theta);
    return v * c + Cross(v, a) * s + a * (Dot(a, v) * (1.0f - c));
}

}  // namespace vellumo
