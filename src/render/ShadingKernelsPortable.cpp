// The shading kernels for any processor.
#include <algorithm>
#include <cstdint>

#include "render/Random.h"
#include "render/RayBatch.h"
#include "render/ShadingKernels.h"
#include "render/Vec3.h"

#include "render/ShadingKernelsImpl.h"

namespace vellumo::shadingkernels::portable {

LaneMask LightRays(RayBatch& rays, int count, Vec3 P, Vec3 N) { return LightRaysIn(rays, count, P, N); }
LaneMask SkyRays(const RayBatch& rays, int count, Vec3 N, float threshold) {
    return SkyRaysIn(rays, count, N, threshold);
}
void CopyToLanes(const Vec3* from, int count, float* x, float* y, float* z) { CopyToLanesIn(from, count, x, y, z); }
void FillLightPoints(uint32_t& seed, Vec3 L, float radius, Vec3* out, int count) {
    FillLightPointsIn(seed, L, radius, out, count);
}
void FillSkyDirections(uint32_t& seed, float cosLimit, Vec3* out, int count) {
    FillSkyDirectionsIn(seed, cosLimit, out, count);
}

}  // namespace vellumo::shadingkernels::portable
