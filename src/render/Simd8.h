#pragma once
// Eight single-precision lanes and their masks, for the renderer's batched ray kernels.
// Two implementations with the same operations: AVX2 registers when the including file
// defines VELLUMO_SIMD_AVX2 (and compiles its kernels for AVX2), otherwise plain arrays
// that any compiler turns into whatever vector code the target allows.
//
// Every operation is one correctly rounded IEEE operation per lane (no fused multiply-add,
// no approximations), so a kernel written with these types gives in every lane exactly the
// value that the same expression gives in scalar code. Everything lives in an unnamed
// namespace: each kernel file gets its own copy, compiled for its own instruction set.

#include <cstdint>

#if defined(VELLUMO_SIMD_AVX2)
#include <immintrin.h>
#endif

namespace vellumo {
namespace simd {
namespace {

inline constexpr int kLanes = 8;
inline constexpr uint32_t kAllLanes = 0xFFu;

#if defined(VELLUMO_SIMD_AVX2)

struct F8 {
    __m256 v;
};
struct M8 {
    __m256 v;
};

inline F8 Load(const float* p) { return {_mm256_load_ps(p)}; }
inline F8 LoadUnaligned(const float* p) { return {_mm256_loadu_ps(p)}; }
inline void Store(float* p, F8 a) { _mm256_store_ps(p, a.v); }
inline F8 Splat(float s) { return {_mm256_set1_ps(s)}; }
inline F8 Splat(const float* p) { return {_mm256_broadcast_ss(p)}; }

inline F8 operator+(F8 a, F8 b) { return {_mm256_add_ps(a.v, b.v)}; }
inline F8 operator-(F8 a, F8 b) { return {_mm256_sub_ps(a.v, b.v)}; }
inline F8 operator*(F8 a, F8 b) { return {_mm256_mul_ps(a.v, b.v)}; }
inline F8 operator/(F8 a, F8 b) { return {_mm256_div_ps(a.v, b.v)}; }
inline F8 Sqrt(F8 a) { return {_mm256_sqrt_ps(a.v)}; }
inline F8 Min(F8 a, F8 b) { return {_mm256_min_ps(a.v, b.v)}; }
inline F8 Max(F8 a, F8 b) { return {_mm256_max_ps(a.v, b.v)}; }
inline F8 Abs(F8 a) { return {_mm256_andnot_ps(_mm256_set1_ps(-0.0f), a.v)}; }

// Ordered comparisons: false in a lane that holds a NaN, as in scalar code.
inline M8 operator<(F8 a, F8 b) { return {_mm256_cmp_ps(a.v, b.v, _CMP_LT_OQ)}; }
inline M8 operator<=(F8 a, F8 b) { return {_mm256_cmp_ps(a.v, b.v, _CMP_LE_OQ)}; }
inline M8 operator>(F8 a, F8 b) { return {_mm256_cmp_ps(a.v, b.v, _CMP_GT_OQ)}; }
inline M8 operator>=(F8 a, F8 b) { return {_mm256_cmp_ps(a.v, b.v, _CMP_GE_OQ)}; }
inline M8 operator==(F8 a, F8 b) { return {_mm256_cmp_ps(a.v, b.v, _CMP_EQ_OQ)}; }
// !(a <= b): true for NaN lanes, like the negated scalar test.
inline M8 NotLessEqual(F8 a, F8 b) { return {_mm256_cmp_ps(a.v, b.v, _CMP_NLE_UQ)}; }

inline M8 operator&(M8 a, M8 b) { return {_mm256_and_ps(a.v, b.v)}; }
inline M8 operator|(M8 a, M8 b) { return {_mm256_or_ps(a.v, b.v)}; }
inline M8 operator^(M8 a, M8 b) { return {_mm256_xor_ps(a.v, b.v)}; }
inline uint32_t Bits(M8 m) { return static_cast<uint32_t>(_mm256_movemask_ps(m.v)); }
inline M8 MaskFromBits(uint32_t bits) {
    const __m256i lane = _mm256_setr_epi32(1, 2, 4, 8, 16, 32, 64, 128);
    const __m256i set = _mm256_and_si256(_mm256_set1_epi32(static_cast<int>(bits)), lane);
    return {_mm256_castsi256_ps(_mm256_cmpeq_epi32(set, lane))};
}

// a where the mask is set, b elsewhere.
inline F8 Select(M8 m, F8 a, F8 b) { return {_mm256_blendv_ps(b.v, a.v, m.v)}; }
inline M8 Select(M8 m, M8 a, M8 b) { return {_mm256_blendv_ps(b.v, a.v, m.v)}; }
// -a where the mask is set: flips the sign bit only, which is exact.
inline F8 NegateWhere(M8 m, F8 a) { return {_mm256_xor_ps(a.v, _mm256_and_ps(m.v, _mm256_set1_ps(-0.0f)))}; }
// The smallest of the eight lanes (of numbers, not NaN).
inline float SmallestLane(F8 a) {
    __m128 m = _mm_min_ps(_mm256_castps256_ps128(a.v), _mm256_extractf128_ps(a.v, 1));
    m = _mm_min_ps(m, _mm_movehl_ps(m, m));
    m = _mm_min_ss(m, _mm_shuffle_ps(m, m, 1));
    return _mm_cvtss_f32(m);
}

#else

struct F8 {
    float v[kLanes];
};
struct M8 {
    uint32_t bits;
};

inline F8 Load(const float* p) {
    F8 r;
    for (int i = 0; i < kLanes; ++i) r.v[i] = p[i];
    return r;
}
inline F8 LoadUnaligned(const float* p) { return Load(p); }
inline void Store(float* p, F8 a) {
    for (int i = 0; i < kLanes; ++i) p[i] = a.v[i];
}
inline F8 Splat(float s) {
    F8 r;
    for (int i = 0; i < kLanes; ++i) r.v[i] = s;
    return r;
}
inline F8 Splat(const float* p) { return Splat(*p); }

#define VELLUMO_SIMD_LANEWISE(op)                                 \
    inline F8 operator op(F8 a, F8 b) {                           \
        F8 r;                                                     \
        for (int i = 0; i < kLanes; ++i) r.v[i] = a.v[i] op b.v[i]; \
        return r;                                                 \
    }
VELLUMO_SIMD_LANEWISE(+)
VELLUMO_SIMD_LANEWISE(-)
VELLUMO_SIMD_LANEWISE(*)
VELLUMO_SIMD_LANEWISE(/)
#undef VELLUMO_SIMD_LANEWISE

inline F8 Sqrt(F8 a) {
    F8 r;
    for (int i = 0; i < kLanes; ++i) r.v[i] = __builtin_sqrtf(a.v[i]);
    return r;
}
// As the AVX instructions: the second operand when the first is not smaller (or larger).
inline F8 Min(F8 a, F8 b) {
    F8 r;
    for (int i = 0; i < kLanes; ++i) r.v[i] = a.v[i] < b.v[i] ? a.v[i] : b.v[i];
    return r;
}
inline F8 Max(F8 a, F8 b) {
    F8 r;
    for (int i = 0; i < kLanes; ++i) r.v[i] = a.v[i] > b.v[i] ? a.v[i] : b.v[i];
    return r;
}
inline F8 Abs(F8 a) {
    F8 r;
    for (int i = 0; i < kLanes; ++i) r.v[i] = __builtin_fabsf(a.v[i]);
    return r;
}

#define VELLUMO_SIMD_COMPARE(op)                                                \
    inline M8 operator op(F8 a, F8 b) {                                         \
        uint32_t bits = 0;                                                      \
        for (int i = 0; i < kLanes; ++i) bits |= (a.v[i] op b.v[i] ? 1u : 0u) << i; \
        return {bits};                                                          \
    }
VELLUMO_SIMD_COMPARE(<)
VELLUMO_SIMD_COMPARE(<=)
VELLUMO_SIMD_COMPARE(>)
VELLUMO_SIMD_COMPARE(>=)
VELLUMO_SIMD_COMPARE(==)
#undef VELLUMO_SIMD_COMPARE

inline M8 NotLessEqual(F8 a, F8 b) {
    uint32_t bits = 0;
    for (int i = 0; i < kLanes; ++i) bits |= (!(a.v[i] <= b.v[i]) ? 1u : 0u) << i;
    return {bits};
}

inline M8 operator&(M8 a, M8 b) { return {a.bits & b.bits}; }
inline M8 operator|(M8 a, M8 b) { return {a.bits | b.bits}; }
inline M8 operator^(M8 a, M8 b) { return {a.bits ^ b.bits}; }
inline uint32_t Bits(M8 m) { return m.bits; }
inline M8 MaskFromBits(uint32_t bits) { return {bits & kAllLanes}; }

inline F8 Select(M8 m, F8 a, F8 b) {
    F8 r;
    for (int i = 0; i < kLanes; ++i) r.v[i] = (m.bits >> i) & 1u ? a.v[i] : b.v[i];
    return r;
}
inline M8 Select(M8 m, M8 a, M8 b) { return {(m.bits & a.bits) | (~m.bits & b.bits)}; }
inline F8 NegateWhere(M8 m, F8 a) {
    F8 r;
    for (int i = 0; i < kLanes; ++i) r.v[i] = (m.bits >> i) & 1u ? -a.v[i] : a.v[i];
    return r;
}

inline float SmallestLane(F8 a) {
    float r = a.v[0];
    for (int i = 1; i < kLanes; ++i) r = a.v[i] < r ? a.v[i] : r;
    return r;
}

#endif

inline bool Any(M8 m) { return Bits(m) != 0; }

}  // namespace
}  // namespace simd
}  // namespace vellumo
