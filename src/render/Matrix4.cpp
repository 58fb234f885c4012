/*
 * Builds 4 x 4 affine transforms in the row-vector convention: reflections, pivoted rotations and
 * translations, each starting from the identity that Matrix4 default-initialises. Multiply gives
 * their product, which composes transforms in the order they are applied.
 */
#include "render/Matrix4.h"

#include <cmath>

namespace vellumo {

Matrix4 MirrorMatrix(Vec3 n, float d) {
    float nn = Dot(n, n);
    // Dividing both n and d by the normal's length keeps the same plane and makes the 3 x 3 part a
    // true reflection, I - 2nn.
    if (nn != 1.0f) {
        float l = std::sqrt(nn);
        n = n * (1.0f / l);
        d = d / l;
    }
    const float c[3] = {n.x, n.y, n.z};
    Matrix4 M;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) M.m[i * 4 + j] = (i == j ? 1.0f : 0.0f) - 2.0f * c[i] * c[j];
    M.m[12] = 2.0f * d * n.x;
    M.m[13] = 2.0f * d * n.y;
    M.m[14] = 2.0f * d * n.z;
    return M;
}

Matrix4 RotationMatrix(Vec3 a, Vec3 p, float theta) {
    if (Dot(a, a) != 1.0f) a = Normalize(a);
    float g = std::cos(theta), s = std::sin(theta), k = 1.0f - g;
    Matrix4 M;
    float* m = M.m;
    m[0] = g + k * a.x * a.x;        m[1] = k * a.x * a.y + s * a.z;  m[2] = k * a.x * a.z - s * a.y;  m[3] = 0;
    m[4] = k * a.x * a.y - s * a.z;  m[5] = g + k * a.y * a.y;        m[6] = k * a.y * a.z + s * a.x;  m[7] = 0;
    m[8] = k * a.x * a.z + s * a.y;  m[9] = k * a.y * a.z - s * a.x;  m[10] = g + k * a.z * a.z;       m[11] = 0;
    // This runs only after the 3 x 3 part is filled: the translation p - R p makes the pivot map
    // to itself.
    Vec3 r = TransformDirection(M, p);
    m[12] = p.x - r.x;
    m[13] = p.y - r.y;
    m[14] = p.z - r.z;
    m[15] = 1;
    return M;
}

Matrix4 TranslationMatrix(Vec3 t) {
    Matrix4 M;
    M.m[12] = t.x;
    M.m[13] = t.y;
    M.m[14] = t.z;
    return M;
}

Matrix4 Multiply(const Matrix4& a, const Matrix4& b) {
    Matrix4 M;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += a.m[i * 4 + k] * b.m[k * 4 + j];
            M.m[i * 4 + j] = s;
        }
    return M;
}

}  // namespace vellumo
