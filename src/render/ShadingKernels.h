#pragma once
// The batched steps of shading one point, in two builds of the same code: one for any
// processor and one for AVX2 (ShadingKernelsImpl.h holds the code; SimdLevel picks the
// build). Each lane gives exactly what the scalar step gives for that sample.

#include <cstdint>

#include "render/RayBatch.h"
#include "render/Vec3.h"

namespace vellumo {
struct PixelCamera;
}

namespace vellumo::shadingkernels {

#define VELLUMO_SHADING_KERNELS                                                                   \
    /* Copies count samples (x, y, z tables side by side) into lanes [0, count) of the three */ \
    /* destination arrays and zeroes the lanes after them up to the end of their group of    */ \
    /* eight; whole groups at a time, never reading past the count-th sample.                */ \
    void CopyLanes(const float* x, const float* y, const float* z, int count, float* toX, float* toY, float* toZ); \
    /* Lanes [first, first + count) hold light points S (first a multiple of 8); each becomes */ \
    /* D = Normalize(S - P). Returns the lanes whose D lies in front of the surface:          */ \
    /* !(N . D <= 0).                                                                          */ \
    LaneMask LightRays(RayBatch& rays, int first, int count, Vec3 P, Vec3 N);                    \
    /* Lanes [0, count) hold sky directions K. Returns the lanes with N . K > threshold.      */ \
    LaneMask SkyRays(const RayBatch& rays, int count, Vec3 N, float threshold);                  \
    /* The light sampler's random tables, drawing from the generator state `seed` (advanced   */ \
    /* past the draws): count points L + g * (radius * r4 / 32767) with g the normalised      */ \
    /* cube direction of three draws, and count RandomDirectionInCone(Z axis, cosLimit).     */ \
    /* With out null nothing is written and the state moves on exactly as filling moves it.  */ \
    void FillLightPoints(uint32_t& seed, Vec3 L, float radius, Vec3* out, int count);           \
    void FillSkyDirections(uint32_t& seed, float cosLimit, Vec3* out, int count);                \
    /* The lanes among `lanes` whose rays the disc (CD::Occluded) or the panel               */ \
    /* (Screenshot::Occluded) blocks.                                                         */ \
    LaneMask DiscLanes(const RayBatch& rays, LaneMask lanes, Vec3 normal, Vec3 centre, float radius2, float hole2); \
    LaneMask PanelLanes(const RayBatch& rays, LaneMask lanes, float width, float height);          \
    /* The directions of camera.PrimaryRay(x[i], y[i]) for i in [0, count), count a         */ \
    /* multiple of 8, every array aligned for eight lanes.                                    */ \
    void PrimaryDirections(const PixelCamera& camera, const float* x, const float* y, int count, float* dx, \
                           float* dy, float* dz);

namespace portable {
VELLUMO_SHADING_KERNELS
}  // namespace portable

// Only where the processor supports AVX2.
namespace avx2 {
VELLUMO_SHADING_KERNELS
}  // namespace avx2

#undef VELLUMO_SHADING_KERNELS

}  // namespace vellumo::shadingkernels
