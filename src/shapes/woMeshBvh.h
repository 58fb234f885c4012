#pragma once
// A bounding-volume hierarchy over a woMesh's triangles that answers the mesh queries
// exactly as the mesh's own tree does, only faster for the larger models.
//
// Why a second hierarchy can give the same answers. The mesh's tree tests a triangle
// only in the leaves whose boxes, and whose ancestors' boxes, the ray meets. Where the
// triangle test accepts a hit, the hit point lies on (or within rounding of) the triangle;
// the tree's regions cover every triangle and its boxes are padded by 1/1024 around every
// point of their triangles, so the ray meets every box on the way to a leaf that holds
// the triangle: the triangle would have been tested. So the triangles the tree accepts are
// exactly the triangles whose test accepts at all, whatever structure finds them, provided
// that
// - the points where the triangle test can accept lie within a small distance of the
//   triangle ("precise" triangles below; a sliver whose precomputed coefficients are too
//   coarse is not, and keeps the tree's rule: it counts only through a leaf that holds it
//   and whose boxes the ray meets);
// - the ray is one of the renderer's kind: a direction of length at most 1 and an origin
//   within kMaxOrigin units of the model (others take the tree walk);
// - the hierarchy's boxes enclose those points with a margin for rounding.
// The closest hit is the accepted triangle of smallest t; when two triangles tie on t the
// tree's walk order decides, so ties are resolved by the tree walk itself.

#include <cstdint>
#include <vector>

#include "render/Vec3.h"
#include "shapes/MeshNode.h"
#include "shapes/MeshTriangle.h"
#include "shapes/woMeshLayout.h"

namespace vellumo {

// Rays whose origin lies farther out on some axis, or whose direction is longer than
// unit, are answered by the tree walk.
inline constexpr float kBvhMaxOrigin = 64.0f;
inline constexpr float kBvhMaxDirection = 1.0f;
// Models that reach farther out on some axis are answered by the tree walk.
inline constexpr float kBvhMaxModelCoordinate = 32.0f;

// Where HitTriangle can accept a hit for a ray of the kind above.
struct TriangleAcceptance {
    bool possible = false;  // false: the triangle can never accept a hit (zero normal)
    bool bounded = false;   // lo and hi hold a box around every point where a hit can be accepted
    bool precise = false;   // that box lies within a small distance of the triangle
    Vec3 lo, hi;
    // With bounded: such points lie within `spread` (per axis) of the quadrilateral quad,
    // and lo and hi are the box around that.
    double quad[4][3] = {};
    double spread[3] = {};
};

TriangleAcceptance AcceptanceRegion(const MeshTriangle& tri);

// Eight children per node; a child is a node or a leaf block of up to eight triangles.
struct alignas(32) woMeshBvhNode {
    float lo[3][8];  // children's boxes, axis by axis
    float hi[3][8];
    int32_t child[8];      // >= 0: node index; < 0: ~(block index)
    uint32_t childLanes = 0;  // bit k set when slot k holds a child
    uint32_t leafLanes = 0;   // bit k set when that child is a leaf block
};

struct woMeshBvh {
    // Deeper hierarchies (never seen) are not used: the walk's stack has a fixed size.
    static constexpr int kMaxDepth = 24;

    bool usable = false;  // false: every query takes the tree walk
    Vec3 lo, hi;          // around every box of the hierarchy
    std::vector<woMeshBvhNode> nodes;         // the root first; empty when no bounded triangle
    std::vector<woMeshTriangleBlock> blocks;  // lanes past a block's end have a zero normal
    std::vector<uint8_t> impreciseLanes;      // per block: the lanes of imprecise triangles
    // Triangles without a bounded region (never seen in the built-in models), tested for
    // every ray that meets the tree's root; all of them are imprecise.
    std::vector<woMeshTriangleBlock> unboundedBlocks;
    // For each imprecise triangle (by triangle index) the chains of tree nodes from the root
    // down to every leaf that holds it: a hit counts only if the ray meets every box of one
    // chain.
    struct Chains {
        uint32_t triangle = 0;
        std::vector<std::vector<int32_t>> chains;
    };
    std::vector<Chains> impreciseChains;  // sorted by triangle
    // The acceptance regions of the bounded triangles: an accepted hit of a served ray lies
    // in its triangle's region, so a ray that meets none of them is not blocked.
    struct Region {
        TriangleAcceptance acceptance;
        uint32_t triangle;
    };
    std::vector<Region> regions;
};

// Builds the hierarchy for the triangles and the tree of a mesh (nodes as woMesh keeps
// them: the root first).
woMeshBvh BuildBvh(const std::vector<MeshTriangle>& triangles, const std::vector<MeshNode>& tree);

}  // namespace vellumo
