#pragma once
// A 4 x 4 affine transform in the row-vector convention: a point p maps to
// (x, y, z, 1) * M, so m12, m13, m14 hold the translation.

#include "render/Vec3.h"

namespace vellumo {

struct Matrix4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

inline Vec3 TransformPoint(const Matrix4& M, Vec3 p) {
    const float* m = M.m;
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12],
            m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

inline Vec3 TransformDirection(const Matrix4& M, Vec3 v) {
    const float* m = M.m;
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z,
            m[1] * v.x + m[5] * v.y + m[9] * v.z,
            m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

// Reflection in the plane n.p + d = 0 (the floor is n = z, d = 0).
Matrix4 MirrorMatrix(Vec3 n, float d);

// Rotation by theta radians about the axis a through the pivot p.
Matrix4 RotationMatrix(Vec3 a, Vec3 p, float theta);

Matrix4 TranslationMatrix(Vec3 t);

// a then b: TransformPoint(Multiply(a, b), p) == TransformPoint(b, TransformPoint(a, p)).
Matrix4 Multiply(const Matrix4& a, const Matrix4& b);

}  // namespace vellumo
