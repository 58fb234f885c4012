// The code of the shading kernels, included once by each build (ShadingKernelsPortable.cpp,
// ShadingKernelsAvx2.cpp) after it has chosen its instruction set; internal linkage only.
// Every lane repeats the scalar arithmetic operation for operation: Normalize (length by a
// square root, a zero vector left as it is, otherwise a multiplication by the reciprocal)
// and the dot products summed x, y, z.

#include <algorithm>
#include <cstdint>

#include "render/PixelCamera.h"
#include "render/Random.h"
#include "render/Simd8.h"

namespace vellumo {
namespace {

using simd::F8;
using simd::M8;

// Whole groups of eight written at once: the kernels that read the lanes next load them a
// group at a time, and a load that spans several smaller stores still in flight waits for
// them to reach the cache.
void CopyLanesIn(const float* x, const float* y, const float* z, int count, float* toX, float* toY, float* toZ) {
    for (int first = 0; first < count; first += simd::kLanes) {
        const int n = std::min(simd::kLanes, count - first);
#if defined(VELLUMO_SIMD_AVX2)
        const __m256i take = _mm256_cmpgt_epi32(_mm256_set1_epi32(n), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
        _mm256_storeu_ps(toX + first, _mm256_maskload_ps(x + first, take));
        _mm256_storeu_ps(toY + first, _mm256_maskload_ps(y + first, take));
        _mm256_storeu_ps(toZ + first, _mm256_maskload_ps(z + first, take));
#else
        for (int i = 0; i < simd::kLanes; ++i) {
            toX[first + i] = i < n ? x[first + i] : 0.0f;
            toY[first + i] = i < n ? y[first + i] : 0.0f;
            toZ[first + i] = i < n ? z[first + i] : 0.0f;
        }
#endif
    }
}

// Normalize of each lane (a zero vector stays zero).
inline void NormalizeLanes(F8& x, F8& y, F8& z) {
    const F8 length = simd::Sqrt(x * x + y * y + z * z);
    const M8 degenerate = length == simd::Splat(0.0f);
    const F8 k = simd::Splat(1.0f) / length;
    x = simd::Select(degenerate, x, x * k);
    y = simd::Select(degenerate, y, y * k);
    z = simd::Select(degenerate, z, z * k);
}

LaneMask LightRaysIn(RayBatch& rays, int start, int count, Vec3 P, Vec3 N) {
    const F8 px = simd::Splat(P.x), py = simd::Splat(P.y), pz = simd::Splat(P.z);
    const F8 nx = simd::Splat(N.x), ny = simd::Splat(N.y), nz = simd::Splat(N.z);
    const F8 zero = simd::Splat(0.0f);
    LaneMask facing = 0;
    for (int first = start; first < start + count; first += simd::kLanes) {
        F8 dx = simd::Load(rays.dx + first) - px;
        F8 dy = simd::Load(rays.dy + first) - py;
        F8 dz = simd::Load(rays.dz + first) - pz;
        NormalizeLanes(dx, dy, dz);
        simd::Store(rays.dx + first, dx);
        simd::Store(rays.dy + first, dy);
        simd::Store(rays.dz + first, dz);
        const uint32_t front = simd::Bits(simd::NotLessEqual(nx * dx + ny * dy + nz * dz, zero));
        facing |= static_cast<LaneMask>(front) << first;
    }
    const int end = start + count;
    const LaneMask used = (end >= RayBatch::kCapacity ? ~LaneMask{0} : (LaneMask{1} << end) - 1) &
                          ~((LaneMask{1} << start) - 1);
    return facing & used;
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

// ---- camera rays -----------------------------------------------------------------------

void PrimaryDirectionsIn(const PixelCamera& camera, const float* x, const float* y, int count, float* dx, float* dy,
                         float* dz) {
    const F8 left = simd::Splat(camera.windowLeft), across = simd::Splat(camera.windowRight - camera.windowLeft);
    const F8 top = simd::Splat(camera.windowTop), down = simd::Splat(camera.windowBottom - camera.windowTop);
    const F8 width = simd::Splat(static_cast<float>(camera.width));
    const F8 height = simd::Splat(static_cast<float>(camera.height));
    const Vec3 f = camera.forward, a = camera.sideAxis, u = camera.upAxis;
    for (int first = 0; first < count; first += simd::kLanes) {
        const F8 s = left + across * (simd::Load(x + first) / width);
        const F8 w = top + down * (simd::Load(y + first) / height);
        F8 vx = (simd::Splat(f.x) + simd::Splat(a.x) * s) + simd::Splat(u.x) * w;
        F8 vy = (simd::Splat(f.y) + simd::Splat(a.y) * s) + simd::Splat(u.y) * w;
        F8 vz = (simd::Splat(f.z) + simd::Splat(a.z) * s) + simd::Splat(u.z) * w;
        NormalizeLanes(vx, vy, vz);
        simd::Store(dx + first, vx);
        simd::Store(dy + first, vy);
        simd::Store(dz + first, vz);
    }
}

// ---- the disc and the panel ------------------------------------------------------------------

// Each ray's segment from the common origin, as MakeRay and the objects form it.
struct Segments {
    F8 sx, sy, sz;
};

inline Segments SegmentsOf(const RayBatch& rays, int first, F8 ox, F8 oy, F8 oz) {
    const F8 reach = simd::Splat(kRayReach);
    return {(ox + simd::Load(rays.dx + first) * reach) - ox, (oy + simd::Load(rays.dy + first) * reach) - oy,
            (oz + simd::Load(rays.dz + first) * reach) - oz};
}

// A zero denominator gives an infinite or undefined t, which the range test refuses, as
// the objects' own test refuses it first.
LaneMask DiscLanesIn(const RayBatch& rays, LaneMask lanes, Vec3 n, Vec3 c, float radius2, float hole2) {
    const Vec3 o = rays.origin;
    const F8 ox = simd::Splat(o.x), oy = simd::Splat(o.y), oz = simd::Splat(o.z);
    const F8 nx = simd::Splat(n.x), ny = simd::Splat(n.y), nz = simd::Splat(n.z);
    const F8 cx = simd::Splat(c.x), cy = simd::Splat(c.y), cz = simd::Splat(c.z);
    const F8 zero = simd::Splat(0.0f), one = simd::Splat(1.0f);
    const F8 outer = simd::Splat(radius2), inner = simd::Splat(hole2);
    const F8 reach = simd::Splat(Dot(n, c - o));
    LaneMask blocked = 0;
    for (int first = 0; first < RayBatch::kCapacity && (lanes >> first) != 0; first += simd::kLanes) {
        const uint32_t group = static_cast<uint32_t>(lanes >> first) & simd::kAllLanes;
        if (group == 0) continue;
        const Segments s = SegmentsOf(rays, first, ox, oy, oz);
        const F8 t = reach / (nx * s.sx + ny * s.sy + nz * s.sz);
        const F8 dx = (ox + s.sx * t) - cx, dy = (oy + s.sy * t) - cy, dz = (oz + s.sz * t) - cz;
        const F8 r2 = dx * dx + dy * dy + dz * dz;
        const M8 hit = (t > zero) & (t < one) & (inner < r2) & (r2 < outer);
        blocked |= static_cast<LaneMask>(group & simd::Bits(hit)) << first;
    }
    return blocked;
}

LaneMask PanelLanesIn(const RayBatch& rays, LaneMask lanes, float width, float height) {
    const Vec3 o = rays.origin;
    const F8 ox = simd::Splat(o.x), oy = simd::Splat(o.y), oz = simd::Splat(o.z);
    const F8 zero = simd::Splat(0.0f), one = simd::Splat(1.0f), half = simd::Splat(0.5f);
    const F8 w = simd::Splat(width), h = simd::Splat(height), minusOy = simd::Splat(-o.y);
    LaneMask blocked = 0;
    for (int first = 0; first < RayBatch::kCapacity && (lanes >> first) != 0; first += simd::kLanes) {
        const uint32_t group = static_cast<uint32_t>(lanes >> first) & simd::kAllLanes;
        if (group == 0) continue;
        const Segments s = SegmentsOf(rays, first, ox, oy, oz);
        const F8 t = minusOy / s.sy;
        const F8 v = (oz + s.sz * t) / h, u = (ox + s.sx * t) / w + half;
        const M8 hit = (t > zero) & (t < one) & (v >= zero) & (v <= one) & (u >= zero) & (u <= one);
        blocked |= static_cast<LaneMask>(group & simd::Bits(hit)) << first;
    }
    return blocked;
}

// ---- the random tables -------------------------------------------------------------------

// The generator's state k steps on is A_k s + C_k (mod 2^32).
struct Jump {
    uint32_t a = 1, c = 0;
};

constexpr Jump JumpOf(int steps) {
    Jump j;
    for (int i = 0; i < steps; ++i) j = {j.a * kRandomMultiplier, j.c * kRandomMultiplier + kRandomIncrement};
    return j;
}

constexpr int kDrawBlock = 384;  // draws per round, a multiple of 32, 3 and 4

#if defined(VELLUMO_SIMD_AVX2)
// Every lane's state moved on as the jump j moves it.
inline __m256i Stepped(__m256i v, Jump j) {
    return _mm256_add_epi32(_mm256_mullo_epi32(v, _mm256_set1_epi32(static_cast<int>(j.a))),
                            _mm256_set1_epi32(static_cast<int>(j.c)));
}
#endif

// The next kDrawBlock states of the generator from `seed` (state i after i + 1 steps).
void NextStates(uint32_t seed, uint32_t* states) {
#if defined(VELLUMO_SIMD_AVX2)
    constexpr Jump j1 = JumpOf(1), j2 = JumpOf(2), j3 = JumpOf(3), j4 = JumpOf(4), j5 = JumpOf(5), j6 = JumpOf(6),
                   j7 = JumpOf(7), j8 = JumpOf(8);
    const __m256i a = _mm256_setr_epi32(static_cast<int>(j1.a), static_cast<int>(j2.a), static_cast<int>(j3.a),
                                        static_cast<int>(j4.a), static_cast<int>(j5.a), static_cast<int>(j6.a),
                                        static_cast<int>(j7.a), static_cast<int>(j8.a));
    const __m256i c = _mm256_setr_epi32(static_cast<int>(j1.c), static_cast<int>(j2.c), static_cast<int>(j3.c),
                                        static_cast<int>(j4.c), static_cast<int>(j5.c), static_cast<int>(j6.c),
                                        static_cast<int>(j7.c), static_cast<int>(j8.c));
    // Four runs of eight states, each stepped 32 states on: a multiplication's latency is
    // far longer than its issue, so one run alone would wait on itself.
    const __m256i first = _mm256_add_epi32(_mm256_mullo_epi32(_mm256_set1_epi32(static_cast<int>(seed)), a), c);
    constexpr Jump j16 = JumpOf(16), j24 = JumpOf(24), j32 = JumpOf(32);
    __m256i s0 = first, s1 = Stepped(first, j8), s2 = Stepped(first, j16), s3 = Stepped(first, j24);
    for (int i = 0; i < kDrawBlock; i += 32) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(states + i), s0);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(states + i + 8), s1);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(states + i + 16), s2);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(states + i + 24), s3);
        s0 = Stepped(s0, j32);
        s1 = Stepped(s1, j32);
        s2 = Stepped(s2, j32);
        s3 = Stepped(s3, j32);
    }
#else
    for (int i = 0; i < kDrawBlock; ++i) states[i] = seed = seed * kRandomMultiplier + kRandomIncrement;
#endif
}

inline F8 DrawsAsFloat(const uint32_t* states, int stride, int offset, int first) {
    alignas(32) float v[8];
    for (int i = 0; i < 8; ++i) v[i] = static_cast<float>(RandomDrawOf(states[(first + i) * stride + offset]));
    return simd::Load(v);
}

// 2 r / 32767 - 1, as the scalar code forms it.
inline F8 SignedDraw(F8 r) { return simd::Splat(2.0f) * r / simd::Splat(32767.0f) - simd::Splat(1.0f); }

// The generator's state `steps` steps on, by composing the step with itself.
uint32_t StepsOn(uint32_t seed, uint32_t steps) {
    Jump power{kRandomMultiplier, kRandomIncrement}, total;
    for (; steps != 0; steps >>= 1) {
        if (steps & 1u) total = {total.a * power.a, total.c * power.a + power.c};
        power = {power.a * power.a, power.c * power.a + power.c};
    }
    return total.a * seed + total.c;
}

void FillLightPointsIn(uint32_t& seed, Vec3 L, float radius, Vec3* out, int count) {
    if (out == nullptr) {
        seed = StepsOn(seed, 4u * static_cast<uint32_t>(count));
        return;
    }
    alignas(32) uint32_t states[kDrawBlock];
    const F8 r = simd::Splat(radius), lx = simd::Splat(L.x), ly = simd::Splat(L.y), lz = simd::Splat(L.z);
    int done = 0;
    while (done < count) {
        NextStates(seed, states);
        const int points = std::min(kDrawBlock / 4, count - done);
        for (int first = 0; first < points; first += 8) {
            // Per point the draws r1, r2, r3, r4; the cube direction is (r3, r2, r1).
            F8 gx = SignedDraw(DrawsAsFloat(states, 4, 2, first));
            F8 gy = SignedDraw(DrawsAsFloat(states, 4, 1, first));
            F8 gz = SignedDraw(DrawsAsFloat(states, 4, 0, first));
            NormalizeLanes(gx, gy, gz);
            const F8 s = r * (DrawsAsFloat(states, 4, 3, first) / simd::Splat(32767.0f));
            alignas(32) float px[8], py[8], pz[8];
            simd::Store(px, lx + gx * s);
            simd::Store(py, ly + gy * s);
            simd::Store(pz, lz + gz * s);
            for (int i = 0; i < 8 && first + i < points; ++i) out[done + first + i] = {px[i], py[i], pz[i]};
        }
        seed = states[points * 4 - 1];
        done += points;
    }
}

// When only the number of accepted candidates counts: a candidate inside the ball is
// accepted when its normalised z lies beyond the limit either way, that is when z^2 lies
// beyond limit^2 |v|^2. Compared with a margin far above the rounding of either form, this
// settles all but candidates within a hair of the limit; false when some lane is that close
// (the group is then normalised as when the table is filled).
inline bool CountedWithoutNormalizing(F8 z, F8 dd, M8 inside, F8 limitSquared, uint32_t& accepted) {
    const F8 zz = z * z, bound = dd * limitSquared;
    const M8 beyond = zz > bound * simd::Splat(1.0f + 1e-5f);
    const M8 within = zz < bound * simd::Splat(1.0f - 1e-5f);
    if ((simd::Bits(inside) & ~simd::Bits(beyond | within)) != 0) return false;
    accepted = simd::Bits(inside & beyond);
    return true;
}

void FillSkyDirectionsIn(uint32_t& seed, float cosLimit, Vec3* out, int count) {
    alignas(32) uint32_t states[kDrawBlock];
    const F8 one = simd::Splat(1.0f), limit = simd::Splat(cosLimit), minusLimit = simd::Splat(-cosLimit);
    const F8 limitSquared = simd::Splat(cosLimit * cosLimit);
    int done = 0;
    while (done < count) {
        NextStates(seed, states);
        constexpr int kCandidates = kDrawBlock / 3;
        int last = -1;  // the candidate that filled the table, if it was filled
        for (int first = 0; first < kCandidates && done < count; first += 8) {
            // Per candidate the draws r1, r2, r3 give (r3, r2, r1); inside the unit ball it is
            // normalised, and kept when its z (its cosine to the axis) is beyond the limit
            // either way, mirrored through the floor when below.
            F8 x = SignedDraw(DrawsAsFloat(states, 3, 2, first));
            F8 y = SignedDraw(DrawsAsFloat(states, 3, 1, first));
            F8 z = SignedDraw(DrawsAsFloat(states, 3, 0, first));
            const F8 dd = x * x + y * y + z * z;
            const M8 inside = dd <= one;
            uint32_t accepted = 0, mirrored = 0;
            if (!(out == nullptr && CountedWithoutNormalizing(z, dd, inside, limitSquared, accepted))) {
                NormalizeLanes(x, y, z);
                const M8 below = z < minusLimit;
                accepted = simd::Bits(inside & ((z > limit) | below));
                mirrored = simd::Bits(below);
            }
            if (out == nullptr) {
                // Only where the table would be filled: the candidate that fills it.
                const int taken = __builtin_popcount(accepted);
                if (done + taken < count) {
                    done += taken;
                    continue;
                }
                for (int k = count - done; k > 1; --k) accepted &= accepted - 1;
                last = first + __builtin_ctz(accepted);
                done = count;
                break;
            }
            alignas(32) float vx[8], vy[8], vz[8];
            simd::Store(vx, x);
            simd::Store(vy, y);
            simd::Store(vz, z);
            for (; accepted != 0 && done < count; accepted &= accepted - 1) {
                const int i = __builtin_ctz(accepted);
                out[done++] = {vx[i], vy[i], (mirrored >> i) & 1u ? -vz[i] : vz[i]};
                if (done == count) last = first + i;
            }
        }
        // The generator stops after the candidate that filled the table, or runs on past
        // the whole round.
        seed = states[(last >= 0 ? last + 1 : kCandidates) * 3 - 1];
    }
}

}  // namespace
}  // namespace vellumo
