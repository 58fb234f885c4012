/*
 * Keeps the generator state in one global, stepped mod 2^32 through unsigned wraparound, and
 * samples cone directions from it.
 */
#include "render/Random.h"

#include <ctime>

namespace vellumo {
namespace {
uint32_t gSeed = static_cast<uint32_t>(std::time(nullptr));

// 0 maps to -1 and 32767 maps to 1.
float Signed(int r) { return 2.0f * static_cast<float>(r) / 32767.0f - 1.0f; }
}  // namespace

int NextRandom() {
    gSeed = gSeed * kRandomMultiplier + kRandomIncrement;
    return static_cast<int>(RandomDrawOf(gSeed));
}

void SetRandomSeed(uint32_t seed) { gSeed = seed; }

uint32_t RandomSeed() { return gSeed; }

void SeedRandomFromClock() { gSeed = static_cast<uint32_t>(std::time(nullptr)); }

Vec3 RandomDirectionInCone(Vec3 a, float cosLimit) {
    for (;;) {
        int r1 = NextRandom();
        int r2 = NextRandom();
        int r3 = NextRandom();
        Vec3 v{Signed(r3), Signed(r2), Signed(r1)};
        // Rejection in the unit ball makes directions uniform; far-side candidates are mirrored to
        // dot -k, and others are redrawn.
        if (Dot(v, v) > 1.0f) continue;
        v = Normalize(v);
        float k = Dot(v, a);
        if (k > cosLimit) return v;
        if (k < -cosLimit) return v - a * (2.0f * k);
    }
}

}  // namespace vellumo
