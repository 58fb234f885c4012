/*
 * Default batched occlusion: each pass takes the lowest set bit of the mask and asks Occluded for
 * that one lane.
 */
#include "render/WorldObject.h"

namespace vellumo {

LaneMask WorldObject::OccludedLanes(const RayBatch& rays, LaneMask lanes) const {
    LaneMask blocked = 0;
    for (LaneMask rest = lanes; rest != 0; rest &= rest - 1) {
        const int lane = __builtin_ctzll(rest);
        if (Occluded(MakeRay(rays.origin, rays.Direction(lane), 0))) blocked |= LaneMask{1} << lane;
    }
    return blocked;
}

}  // namespace vellumo
