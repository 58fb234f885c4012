#pragma once
// The query kernels of woMesh over its flat layout, in two builds of the same code: one
// for any processor and one for AVX2 (woMeshKernelsImpl.h holds the code). They answer
// exactly what the tree walk of MeshNode records answers, triangle for triangle and bit
// for bit; woMesh picks the build at run time (SimdLevel).

#include <cstdint>

#include "render/Ray.h"
#include "render/RayBatch.h"
#include "render/Vec3.h"
#include "shapes/woMeshBvh.h"
#include "shapes/woMeshLayout.h"

namespace vellumo {

// The nearest accepted triangle of a closest-hit walk.
struct woMeshSegmentHit {
    float t = 1.0f;  // along origin -> farPoint
    float weight0 = 0, weight2 = 0;
    Vec3 point;
    uint32_t triangle = 0;
};

namespace meshkernels {

// The rays a closest-hit walk takes at once.
inline constexpr int kLanesPerWalk = 8;

// One build of the kernels; both answer identically.
// rootMet: the caller has found that the ray meets the tree's root box.
#define VELLUMO_MESH_KERNELS                                                                             \
    bool Occluded(const woMeshLayout& layout, const woMeshBvh& bvh, const Ray& ray, bool rootMet);       \
    bool Intersect(const woMeshLayout& layout, const woMeshBvh& bvh, const Ray& ray, woMeshSegmentHit& hit, \
                   bool rootMet);                                                                         \
    /* The lanes among `lanes` whose rays some triangle blocks. */                                       \
    LaneMask OccludedLanes(const woMeshLayout& layout, const woMeshBvh& bvh, const RayBatch& rays, LaneMask lanes); \
    /* Intersect for the rays of lanes first + [0, count) of a batch, count <= kLanesPerWalk: */ \
    /* bit i set when lane first + i has a hit, found in hits[i]. */                                \
    uint32_t IntersectLanes(const woMeshLayout& layout, const woMeshBvh& bvh, const RayBatch& rays, int first, \
                            int count, woMeshSegmentHit* hits);

namespace portable {
VELLUMO_MESH_KERNELS
}  // namespace portable

// Only where the processor supports AVX2.
namespace avx2 {
VELLUMO_MESH_KERNELS
}  // namespace avx2

#undef VELLUMO_MESH_KERNELS

}  // namespace meshkernels
}  // namespace vellumo
