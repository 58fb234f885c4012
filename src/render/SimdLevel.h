#pragma once
// Which instruction set the batched ray kernels use: AVX2 (with FMA) when the processor
// has it, the portable kernels otherwise. Both give bit-identical results; the choice only
// changes speed. Chosen once from the processor; tests may lower it to exercise the
// portable kernels on an AVX2 machine.

#include <atomic>

namespace vellumo {

enum class SimdLevel : int { Portable = 0, Avx2 = 1 };

// The best level this processor supports.
SimdLevel SupportedSimdLevel();

// Selects a level, capped at the supported one; returns the level now in use. Not for
// use while a render runs.
SimdLevel SetSimdLevel(SimdLevel level);

namespace detail {
// The level in use, or -1 before the first query.
extern std::atomic<int> gSimdLevel;
}  // namespace detail

// The level in use (initially the supported one). Read on every query, so it is cheap.
inline SimdLevel ActiveSimdLevel() {
    const int level = detail::gSimdLevel.load(std::memory_order_relaxed);
    return level >= 0 ? static_cast<SimdLevel>(level) : SupportedSimdLevel();
}

}  // namespace vellumo
