// The woMesh query kernels compiled for AVX2 and FMA; used only where the processor has
// both (SimdLevel). The core is built with -ffp-contract=off, so the only fused
// multiply-adds are the ones the code asks for, in tests whose rounding decides nothing
// (the hierarchy's box test); every triangle test rounds as the scalar code does.
// Every header with inline functions of external linkage is included before the
// instruction set is switched, so no inline function shared with other files is ever
// compiled for AVX2; the kernel code itself has internal linkage, and the four entry
// points below are this file's own.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>
#include <algorithm>

#include "render/Ray.h"
#include "render/RayBatch.h"
#include "render/Vec3.h"
#include "shapes/RayBoxTest.h"
#include "shapes/woMeshBvh.h"
#include "shapes/woMeshKernels.h"
#include "shapes/woMeshLayout.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,fma"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,fma")
#endif

#define VELLUMO_SIMD_AVX2 1
#include "shapes/woMeshKernelsImpl.h"
#undef VELLUMO_SIMD_AVX2

namespace vellumo::meshkernels {

namespace avx2 {

bool Occluded(const woMeshLayout& layout, const woMeshBvh& bvh, const Ray& ray, bool rootMet) {
    return OccludedRay(layout, bvh, ray, rootMet);
}
bool Intersect(const woMeshLayout& layout, const woMeshBvh& bvh, const Ray& ray, woMeshSegmentHit& hit,
               bool rootMet) {
    return IntersectRay(layout, bvh, ray, hit, rootMet);
}
LaneMask OccludedLanes(const woMeshLayout& layout, const woMeshBvh& bvh, const RayBatch& rays, LaneMask lanes) {
    return OccludedBatch(layout, bvh, rays, lanes);
}
uint32_t IntersectLanes(const woMeshLayout& layout, const woMeshBvh& bvh, const RayBatch& rays, int first, int count,
                        woMeshSegmentHit* hits) {
    return IntersectGroup(layout, bvh, rays, first, count, hits);
}

}  // namespace avx2

}  // namespace vellumo::meshkernels

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#else

namespace vellumo::meshkernels {

namespace avx2 {

bool Occluded(const woMeshLayout& layout, const woMeshBvh& bvh, const Ray& ray, bool rootMet) {
    return portable::Occluded(layout, bvh, ray, rootMet);
}
bool Intersect(const woMeshLayout& layout, const woMeshBvh& bvh, const Ray& ray, woMeshSegmentHit& hit,
               bool rootMet) {
    return portable::Intersect(layout, bvh, ray, hit, rootMet);
}
LaneMask OccludedLanes(const woMeshLayout& layout, const woMeshBvh& bvh, const RayBatch& rays, LaneMask lanes) {
    return portable::OccludedLanes(layout, bvh, rays, lanes);
}
uint32_t IntersectLanes(const woMeshLayout& layout, const woMeshBvh& bvh, const RayBatch& rays, int first, int count,
                        woMeshSegmentHit* hits) {
    return portable::IntersectLanes(layout, bvh, rays, first, count, hits);
}

}  // namespace avx2

}  // namespace vellumo::meshkernels

#endif
