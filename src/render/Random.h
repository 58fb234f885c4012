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
void SeedRandomFromClock();

// A unit vector uniform over the directions whose cosine to the unit axis a exceeds
// cosLimit; candidates on the far side are mirrored back through the plane.
Vec3 RandomDirectionInCone(Vec3 a, float cosLimit);

}  // namespace vellumo
