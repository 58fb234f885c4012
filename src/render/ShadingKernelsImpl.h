// The code of the shading kernels, included once by each build (ShadingKernelsPortable.cpp,
// ShadingKernelsAvx2.cpp) after it has chosen its instruction set; internal linkage only.
// Every lane repeats the scalar arithmetic operation for operation: Normalize (length by a
// square root, a zero vector left as it is, otherwise a multiplication by the reciprocal)
// and the dot products summed x, y, z.

#include <cstdint>

#include "render/Simd8.h"

namespace vellumo {
namespace {

using simd::F8;
using simd::M8;

LaneMask LightRaysIn(RayBatch& rays, int count, Vec3 P, Vec3 N) {
    const F8 px = simd::Splat(P.x), py = simd::Splat(P.y), pz = simd::Splat(P.z);
    const F8 nx = simd::Splat(N.x), ny = simd::Splat(N.y), nz = simd::Splat(N.z);
    const F8 zero = simd::Splat(0.0f), one = simd::Splat(1.0f);
    LaneMask facing = 0;
    for (int first = 0; first < count; first += simd::kLanes) {
        const F8 ax = simd::Load(rays.dx + first) - px;
        const F8 ay = simd::Load(rays.dy + first) - py;
        const F8 az = simd::Load(rays.dz + first) - pz;
        const F8 length = simd::Sqrt(ax * ax + ay * ay + az * az);
        const M8 degenerate = length == zero;
        const F8 k = one / length;
        const F8 dx = simd::Select(degenerate, ax, ax * k);
        const F8 dy = simd::Select(degenerate, ay, ay * k);
        const F8 dz = simd::Select(degenerate, az, az * k);
        simd::Store(rays.dx + first, dx);
        simd::Store(rays.dy + first, dy);
        simd::Store(rays.dz + first, dz);
        const uint32_t front = simd::Bits(simd::NotLessEqual(nx * dx + ny * dy + nz * dz, zero));
        facing |= static_cast<LaneMask>(front) << first;
    }
    return count >= RayBatch::kCapacity ? facing : facing & ((LaneMask{1} << count) - 1);
}

LaneMask SkyRaysIn(const RayBatch& rays, int count, Vec3 N, float threshold) {
    const F8 nx = simd::Splat(N.x), ny = simd::Splat(N.y), nz = simd::Splat(N.z);
    const F8 limit = simd::Splat(threshold);
    LaneMask facing = 0;
    for (int first = 0; first < count; first += simd::kLanes) {
        const F8 d = nx * simd::Load(rays.dx + first) + ny * simd::Load(rays.dy + first) + nz * simd::Load(rays.dz + first);
        facing |= static_cast<LaneMask>(simd::Bits(d > limit)) << first;
    }
    return count >= RayBatch::kCapacity ? facing : facing & ((LaneMask{1} << count) - 1);
}

void CopyToLanesIn(const Vec3* from, int count, float* x, float* y, float* z) {
    int i = 0;
#if defined(VELLUMO_SIMD_AVX2)
    // Eight vectors (24 floats) at a time, regrouped by component with shuffles.
    for (; i + 8 <= count; i += 8) {
        const float* p = &from[i].x;
        const __m256 m03 = _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(p)), _mm_loadu_ps(p + 12), 1);
        const __m256 m14 = _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(p + 4)), _mm_loadu_ps(p + 16), 1);
        const __m256 m25 = _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(p + 8)), _mm_loadu_ps(p + 20), 1);
        const __m256 xy = _mm256_shuffle_ps(m14, m25, _MM_SHUFFLE(2, 1, 3, 2));
        const __m256 yz = _mm256_shuffle_ps(m03, m14, _MM_SHUFFLE(1, 0, 2, 1));
        _mm256_storeu_ps(x + i, _mm256_shuffle_ps(m03, xy, _MM_SHUFFLE(2, 0, 3, 0)));
        _mm256_storeu_ps(y + i, _mm256_shuffle_ps(yz, xy, _MM_SHUFFLE(3, 1, 2, 0)));
        _mm256_storeu_ps(z + i, _mm256_shuffle_ps(yz, m25, _MM_SHUFFLE(3, 0, 3, 1)));
    }
#endif
    for (; i < count; ++i) {
        x[i] = from[i].x;
        y[i] = from[i].y;
        z[i] = from[i].z;
    }
}

}  // namespace
}  // namespace vellumo
