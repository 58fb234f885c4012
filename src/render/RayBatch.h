#pragma once
// The shadow or sky rays of one shading point: one origin and up to kCapacity unit
// directions, in structure-of-arrays form so that batched kernels read eight at a time.
// Each lane stands for the ray MakeRay(origin, direction, 0) and is tested exactly as
// that ray would be.

#include <cstdint>

#include "render/Vec3.h"

namespace vellumo {

struct alignas(32) RayBatch {
    static constexpr int kCapacity = 64;

    Vec3 origin;
    alignas(32) float dx[kCapacity];
    alignas(32) float dy[kCapacity];
    alignas(32) float dz[kCapacity];

    void Set(int lane, Vec3 d) {
        dx[lane] = d.x;
        dy[lane] = d.y;
        dz[lane] = d.z;
    }
    Vec3 Direction(int lane) const { return {dx[lane], dy[lane], dz[lane]}; }
};

// Lane masks of a RayBatch: bit i stands for lane i.
using LaneMask = uint64_t;

}  // namespace vellumo
