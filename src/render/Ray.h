#pragma once
// A ray with its 100-unit test segment and the values the mesh's box test reads:
// the direction class (which octant the direction points into) and the Pluecker moments.

#include <cstdint>

#include "render/Vec3.h"

namespace vellumo {

inline constexpr float kRayReach = 100.0f;

struct Ray {
    Vec3 origin;
    Vec3 direction;
    Vec3 farPoint;
    int32_t depth = 0;
    int32_t directionClass = 0;  // 4*(dx >= 0) + 2*(dy >= 0) + (dz >= 0)
    float mXY = 0, mXZ = 0, mYZ = 0;
};

inline Ray MakeRay(Vec3 origin, Vec3 direction, int32_t depth) {
    Ray r;
    r.origin = origin;
    r.direction = direction;
    r.farPoint = origin + direction * kRayReach;
    r.depth = depth;
    r.mXY = origin.x * direction.y - direction.x * origin.y;
    r.mXZ = origin.x * direction.z - direction.x * origin.z;
    r.mYZ = origin.y * direction.z - direction.y * origin.z;
    // -0 compares equal to 0, so it counts as non-negative.
    r.directionClass = (direction.x >= 0.0f ? 4 : 0) | (direction.y >= 0.0f ? 2 : 0) | (direction.z >= 0.0f ? 1 : 0);
    return r;
}

}  // namespace vellumo
