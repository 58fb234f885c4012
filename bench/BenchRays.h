#pragma once
// Seeded rays shaped like the final render's, shared by the benchmarks that compare mesh
// queries: shadow rays from floor and surface points towards points of the area light
// around the default light position (radius 2.25) and sky rays into the cone above the
// floor, origins offset 0.001 along the normal.

#include <cstddef>
#include <vector>

#include "render/Ray.h"
#include "render/WorldObject.h"

namespace vellumo {

inline constexpr std::size_t kRendererRayCount = 200000;

// The same rays for the same object on every call (the process-wide seed is reset).
std::vector<Ray> RendererRays(const WorldObject& object, std::size_t count = kRendererRayCount);

}  // namespace vellumo
