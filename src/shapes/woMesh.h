#pragma once
// A shape model made ray-traceable: the model stretched per axis, one precomputed
// triangle per model triangle and a binary space-partitioning tree over them. Scaled
// model space (z up, standing on z = 0, fronts facing -y). The side of a hit is the
// position of the model object its triangle came from.
//
// The model is shared and not owned; it must outlive the mesh. Build before the first
// query; queries only read and may run on many threads at once.

#include <array>
#include <cstdint>
#include <vector>

#include "render/RayBatch.h"
#include "render/WorldObject.h"
#include "shapes/MeshNode.h"
#include "shapes/MeshTriangle.h"
#include "shapes/Model.h"
#include "shapes/woMeshBvh.h"
#include "shapes/woMeshLayout.h"

namespace vellumo {

struct woMeshSegmentHit;

class woMesh final : public WorldObject {
public:
    explicit woMesh(const Model& model);

    // (Re)computes the triangles and the tree, each model position (x, y, z) becoming
    // (x * scaleX, y * scaleY, z * scaleZ). Factors are positive.
    void Build(float scaleX, float scaleY, float scaleZ);

    // Closest front-face hit strictly between the ray's origin and its far point. Without
    // one the record is left as it was.
    bool Intersect(const Ray& ray, Hit& hit) const override;
    // Whether any front face is hit strictly between the origin and the far point.
    bool Occluded(const Ray& ray) const override;
    const woMesh* TriangleMesh() const override { return this; }

    // Occluded for many rays from one origin at once (the shadow or sky rays of one
    // shading point): the lanes among `lanes` whose rays are blocked, each exactly as
    // Occluded(MakeRay(rays.origin, direction, 0)) answers.
    LaneMask OccludedLanes(const RayBatch& rays, LaneMask lanes) const override;
    // Intersect for the rays of lanes [0, count) of a batch (camera rays, which share the
    // eye), walked eight at a time: the lanes with a hit, each hit filled in hits[lane]
    // exactly as Intersect(MakeRay(rays.origin, direction, 0)) fills it. The records of
    // the other lanes are left as they were.
    LaneMask IntersectLanes(const RayBatch& rays, int count, Hit* hits) const;
    // Around the boxes of both the tree's root and the hierarchy: a blocking hit is only
    // accepted for a ray that meets one of them.
    bool BlockingSphere(Vec3& centre, float& radius) const override;

    const Model& GetModel() const { return model_; }
    float Epsilon() const { return epsilon_; }
    // The per-axis factors of the last Build.
    Vec3 Scale() const { return scale_; }
    const std::vector<MeshTriangle>& Triangles() const { return triangles_; }
    // The tree as one array: the root first, children referred to by index.
    const std::vector<MeshNode>& Nodes() const { return nodes_; }
    const MeshNode& Root() const { return nodes_.front(); }
    const woMeshBvh& Hierarchy() const { return bvh_; }
    // Different after every Build, over all meshes.
    uint64_t BuildStamp() const { return buildStamp_; }

private:
    using Corners = std::array<Vec3, 3>;

    void BuildTriangles(Vec3 scale, std::vector<Corners>& corners);
    int32_t BuildNode(const Vec3& givenMin, const Vec3& givenMax, const std::vector<uint32_t>& parentTriangles,
                      int depthBudget, const std::vector<Corners>& corners, std::vector<MeshNode>& nodes) const;
    static std::vector<MeshNode> Compact(std::vector<MeshNode> nodes);
    void BuildLayout();
    void BuildBlockingSphere();
    // Intersect for a ray that passes the quick test of the root's box.
    __attribute__((noinline)) bool IntersectPastRoot(const Ray& ray, Hit& hit) const;
    // The record of a closest hit the kernels found.
    void FillHit(const Ray& ray, const woMeshSegmentHit& best, Hit& hit) const;

    const Model& model_;
    float epsilon_ = 0;
    Vec3 scale_{1, 1, 1};
    std::vector<MeshNode> nodes_;  // never empty: nodes_[0] is the root
    std::vector<MeshTriangle> triangles_;
    // The same tree and triangles arranged for the query kernels, and the hierarchy that
    // answers the same queries faster (woMeshBvh.h).
    woMeshLayout layout_;
    woMeshBvh bvh_;
    uint64_t buildStamp_ = 0;
    bool hasBlockingSphere_ = false;
    Vec3 sphereCentre_;
    float sphereRadius_ = 0;
};

}  // namespace vellumo
