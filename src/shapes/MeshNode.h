#pragma once
// A node of a woMesh's space-partitioning tree, in scaled model space. Nodes live in one
// array owned by the mesh; children are indices into it (kNoChild when absent). Every
// node keeps the triangles that overlap its region, but only leaves are read by queries.

#include <cstdint>
#include <vector>

#include "render/Vec3.h"
#include "shapes/Model.h"

namespace vellumo {

inline constexpr int32_t kNoChild = -1;

struct MeshNode {
    Vec3 boxMin{kEmptyBoxMin, kEmptyBoxMin, kEmptyBoxMin};  // tight box, empty until built
    Vec3 boxMax{kEmptyBoxMax, kEmptyBoxMax, kEmptyBoxMax};
    Vec3 centre;
    Vec3 halfExtent;
    Vec3 splitNormal;         // unit axis; meaningful only with children
    float splitOffset = 0;    // splitNormal . centre
    int32_t splitAxis = 0;    // 0 = x, 1 = y, 2 = z: the axis of splitNormal
    int32_t left = kNoChild;  // upper half along the split axis
    int32_t right = kNoChild; // lower half
    std::vector<uint32_t> triangles;  // indices into the mesh's triangle array

    bool IsLeaf() const { return left == kNoChild && right == kNoChild; }
};

}  // namespace vellumo
