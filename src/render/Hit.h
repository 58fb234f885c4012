#pragma once
// What a closest-hit test found. The floor fills only distance, normal and point.

#include <cstdint>

#include "render/Vec3.h"

namespace vellumo {

struct MeshTriangle;

struct Hit {
    float distance = 0;
    Vec3 normal;
    Vec3 point;
    float u = 0, v = 0;
    float segmentT = 1;
    int32_t side = 0;
    float weight0 = 0, weight2 = 0;
    const MeshTriangle* triangle = nullptr;
};

}  // namespace vellumo
