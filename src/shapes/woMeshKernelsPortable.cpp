// The woMesh query kernels for any processor.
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

#include "shapes/woMeshKernelsImpl.h"

namespace vellumo::meshkernels {

namespace portable {

// Portable entry points for the woMesh query kernels. Each function passes its layout, tree, ray
// or batch and flags unchanged to the matching kernel included from woMeshKernelsImpl.h, and
// returns that kernel's result, so this build adds no logic of its own.
bool Occluded(const woMeshLayout& layout, const woMeshBvh& bvh, const Ray& ray, bool rootMet) {
    return OccludedRay(layout, bvh, ray, rootMet);
}
bool Intersect(const woMeshLayout& layout, const woMeshBvh& bvh, const Ray& ray, woMeshSegmentHit& hit,
               bool rootMet) {
    return IntersectRay(layout, bvh, ray, hit, rootMet);
}
// The lane mask goes in and comes back unchanged in type; OccludedBatch decides which lanes it
// tests and reports.
LaneMask OccludedLanes(const woMeshLayout& layout, const woMeshBvh& bvh, const RayBatch& rays, LaneMask lanes) {
    return OccludedBatch(layout, bvh, rays, lanes);
}
// first, count and hits reach IntersectGroup as given, and its uint32_t result is returned
// unchanged.
uint32_t IntersectLanes(const woMeshLayout& layout, const woMeshBvh& bvh, const RayBatch& rays, int first, int count,
                        woMeshSegmentHit* hits) {
    return IntersectGroup(layout, bvh, rays, first, count, hits);
}

}  // namespace portable

}  // namespace vellumo::meshkernels
