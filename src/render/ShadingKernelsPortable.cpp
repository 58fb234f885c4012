// The shading kernels for any processor.
#include <algorithm>
#include <cstdint>

#include "render/Random.h"
#include "render/Ray.h"
#include "render/RayBatch.h"
#include "render/ShadingKernels.h"
#include "render/Vec3.h"

#include "render/ShadingKernelsImpl.h"

namespace vellumo::shadingkernels::portable {

// Each function here only forwards to the matching ...In body from ShadingKernelsImpl.h, so this
// file's build settings decide the instruction set; World.cpp picks these or the avx2 versions by
// ActiveSimdLevel, and the two must give identical bits.
void CopyLanes(const float* x, const float* y, const float* z, int count, float* toX, float* toY, float* toZ) {
    CopyLanesIn(x, y, z, count, toX, toY, toZ);
}
// The light lanes start at first: World passes the group of eight after the sky lanes, so with 12
// sky samples, (12 + 7) & ~7 puts the light at lane 16.
LaneMask LightRays(RayBatch& rays, int first, int count, Vec3 P, Vec3 N) {
    return LightRaysIn(rays, first, count, P, N);
}
LaneMask SkyRays(const RayBatch& rays, int count, Vec3 N, float threshold) {
    return SkyRaysIn(rays, count, N, threshold);
}
void FillLightPoints(uint32_t& seed, Vec3 L, float radius, Vec3* out, int count) {
    FillLightPointsIn(seed, L, radius, out, count);
}
void FillSkyDirections(uint32_t& seed, float cosLimit, Vec3* out, int count) {
    FillSkyDirectionsIn(seed, cosLimit, out, count);
}
LaneMask DiscLanes(const RayBatch& rays, LaneMask lanes, Vec3 normal, Vec3 centre, float radius2, float hole2) {
    return DiscLanesIn(rays, lanes, normal, centre, radius2, hole2);
}
LaneMask PanelLanes(const RayBatch& rays, LaneMask lanes, float width, float height) {
    return PanelLanesIn(rays, lanes, width, height);
}
void PrimaryDirections(const PixelCamera& camera, const float* x, const float* y, int count, float* dx, float* dy,
                       float* dz) {
    PrimaryDirectionsIn(camera, x, y, count, dx, dy, dz);
}

}  // namespace vellumo::shadingkernels::portable
