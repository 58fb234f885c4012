#pragma once
// The process-wide pseudo-random generator (a linear congruential generator with the
// classic 214013 / 2531011 constants) and the cone sampler built on it. Only scene
// preparation draws from it, on one thread under the scene lock.

#include <cstdint>

#include "render/Vec3.h"

namespace vellumo {

// Next value in 0..32767.
int NextRandom();

// Seeds the generator; the program seeds it from the calendar time at start-up.
void SetRandomSeed(uint32_t seed);
// The generator's state (the seed after the draws so far).
uint32_t RandomSeed();

// The generator's recurrence, and its state after k steps from a given one.
inline constexpr uint32_t kRandomMultiplier = 214013u;
inline constexpr uint32_t kRandomIncrement = 2531011u;
inline uint32_t RandomDrawOf(uint32_t state) { return (state >> 16) & 0x7FFFu; }
void SeedRandomFromClock();

// A unit vector uniform over the directions whose cosine to the unit axis a exceeds
// cosLimit; candidates on the far side are mirrored back through the plane.
Vec3 RandomDirectionInCone(Vec3 a, float cosLimit);

}  // namespace vellumo
