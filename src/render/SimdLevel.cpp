/*
 * Detects the processor's instruction set once and records the kernel level in use in a shared
 * atomic. The first SupportedSimdLevel call writes the detected level only while the atomic still
 * holds -1, so an earlier SetSimdLevel choice survives. SetSimdLevel caps requests at the
 * supported level.
 */
#include "render/SimdLevel.h"

namespace vellumo {
namespace detail {
std::atomic<int> gSimdLevel{-1};
}  // namespace detail

namespace {

SimdLevel DetectSimdLevel() {
#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
    __builtin_cpu_init();
    // The AVX2 kernels also use fused multiply-add where rounding does not decide a result.
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")) return SimdLevel::Avx2;
#endif
    return SimdLevel::Portable;
}

}  // namespace

SimdLevel SupportedSimdLevel() {
    static const SimdLevel supported = [] {
        const SimdLevel level = DetectSimdLevel();
        int unset = -1;
        detail::gSimdLevel.compare_exchange_strong(unset, static_cast<int>(level), std::memory_order_relaxed);
        return level;
    }();
    return supported;
}

SimdLevel SetSimdLevel(SimdLevel level) {
    // Portable needs no check; only an AVX2 request consults detection.
    if (level == SimdLevel::Avx2 && SupportedSimdLevel() != SimdLevel::Avx2) level = SimdLevel::Portable;
    detail::gSimdLevel.store(static_cast<int>(level), std::memory_order_relaxed);
    return level;
}

}  // namespace vellumo
