#pragma once
// Running a test once per kernel build: every SIMD level this machine has, and a scope
// that selects one and goes back to the best when it ends.

#include <vector>

#include "render/SimdLevel.h"

namespace vellumo {

inline std::vector<SimdLevel> Levels() {
    std::vector<SimdLevel> levels{SimdLevel::Portable};
    if (SupportedSimdLevel() == SimdLevel::Avx2) levels.push_back(SimdLevel::Avx2);
    return levels;
}

inline const char* Name(SimdLevel level) { return level == SimdLevel::Avx2 ? "avx2" : "portable"; }

class SimdLevelScope {
public:
    explicit SimdLevelScope(SimdLevel level) { SetSimdLevel(level); }
    ~SimdLevelScope() { SetSimdLevel(SupportedSimdLevel()); }
    SimdLevelScope(const SimdLevelScope&) = delete;
    SimdLevelScope& operator=(const SimdLevelScope&) = delete;
};

}  // namespace vellumo
