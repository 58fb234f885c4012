#pragma once
// The query-side copy of a woMesh's tree, laid out for the batched kernels: the same
// nodes, boxes, split planes, children and leaf triangle lists as the MeshNode tree, in
// one array of fixed-size records, with each leaf's triangles copied in list order into
// blocks of eight lanes (structure of arrays). Scaled model space.
//
// A node carries its children's boxes as well, arranged so that one eight-lane box test
// checks both children of a node against one ray: lanes 0..3 the left child, lanes 4..7
// the right; lanes 0, 1, 2 of each half are the edge pairs (x, y), (x, z), (y, z) of the
// Pluecker test, lane 3 is unused and holds zeros, which never reject.

#include <cstdint>
#include <vector>

#include "render/Vec3.h"

namespace vellumo {

// Eight triangles of one leaf; lanes past the leaf's end have a zero normal, which no
// ray ever hits (its back-face test rejects them).
struct alignas(32) woMeshTriangleBlock {
    float nx[8], ny[8], nz[8];       // normal E0 x E2
    float bx[8], by[8], bz[8];       // base P1
    float e0x[8], e0y[8], e0z[8];    // P0 - P1
    float e2x[8], e2y[8], e2z[8];    // P2 - P1
    float c00[8], c02[8], c22[8];    // barycentric coefficients
    uint32_t triangle[8];            // index into the mesh's triangle array
};

struct MeshTriangle;

// Copies the ray-test fields of a triangle into one lane of a block.
void SetTriangleLane(woMeshTriangleBlock& block, int lane, const MeshTriangle& tri, uint32_t index);

// One axis-aligned box in the arrangement of the eight-lane test (see above).
struct alignas(32) woMeshBoxPair {
    float pMin[8], pMax[8];  // first axis of each pair: (x, x, y)
    float qMin[8], qMax[8];  // second axis of each pair: (y, z, z)
    float lo[8], hi[8];      // (x, y, z) for the origin test
};

struct alignas(32) woMeshFlatNode {
    woMeshBoxPair children;  // left child in lanes 0..3, right child in lanes 4..7
    float boxMin[3], boxMax[3];  // this node's own box
    float splitNormal[3];
    float splitOffset = 0;
    int32_t child[2] = {-1, -1};  // left (upper half), right (lower half); -1 when absent
    uint32_t childLanes = 0;      // 0x0F when the left child exists, | 0xF0 for the right
    int32_t firstBlock = 0;       // leaves: the leaf's triangle blocks
    int32_t blockCount = 0;
    bool leaf = true;
};

// The root's box arranged once per direction class, so that the test that settles most
// rays needs no selection at all: per class, lanes (x,y | x,z | y,z | y,z) of the corners
// the Pluecker test reads, the sign flips of the mirrored edge pairs, and for the origin
// test per axis (x, y, z, z) the bound the origin must not pass, negated on the axes the
// ray runs down (o < lo is -o > -lo).
struct alignas(16) woMeshRootTest {
    struct Class {
        float pLo[4], pHi[4], qLo[4], qHi[4];
        float bound[4];
        uint32_t flip[4];        // sign bit where the pair's mirrored comparisons turn round
        uint32_t originSign[4];  // sign bit where the origin is negated
    };
    Class classes[8] = {};
};

struct woMeshLayout {
    std::vector<woMeshFlatNode> nodes;       // the root first; empty for an unbuilt mesh
    std::vector<woMeshTriangleBlock> blocks;
    woMeshBoxPair root;                      // the root's box in lanes 0..3
    woMeshRootTest rootTest;                 // the same box, per direction class
};

}  // namespace vellumo
