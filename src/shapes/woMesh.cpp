#include "shapes/woMesh.h"

#include <algorithm>
#include <cstddef>
#include <numeric>
#include <utility>

#include "shapes/RayBoxTest.h"
#include "shapes/TriangleBoxOverlap.h"

namespace vellumo {
namespace {

constexpr int kDepthBudget = 6;
// A node smaller than this fraction of the model's diagonal is not worth splitting.
constexpr float kEpsilonFraction = 0.001953125f;  // 1/512
// Node boxes are padded so that rays grazing a face still enter the node.
constexpr float kNodeBoxPadding = 0.0009765625f;  // 1/1024
// A split that leaves both children within this many triangles of their parent
// separates nothing worth a box test.
constexpr std::size_t kCollapseSlack = 2;
// Each level of the walk leaves at most one far child waiting.
constexpr int kWalkStackSize = kDepthBudget + 2;

Vec3 ScaleComponents(Vec3 v, Vec3 s) { return {v.x * s.x, v.y * s.y, v.z * s.z}; }

float Component(const Vec3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

void SetComponent(Vec3& v, int axis, float value) {
    if (axis == 0) v.x = value;
    else if (axis == 1) v.y = value;
    else v.z = value;
}

bool IsProperBox(const Vec3& lo, const Vec3& hi) { return hi.x > lo.x && hi.y > lo.y && hi.z > lo.z; }

// Ties go to x before y before z.
int LongestAxis(const Vec3& half) {
    if (half.y <= half.x && half.z <= half.x) return 0;
    if (half.z <= half.y) return 1;
    return 2;
}

Vec3 UnitAxis(int axis) { return axis == 0 ? kXAxis : axis == 1 ? kYAxis : kZAxis; }

template <typename T>
bool IndicesBelow(const std::array<uint16_t, 3>& indices, const std::vector<T>& values) {
    return indices[0] < values.size() && indices[1] < values.size() && indices[2] < values.size();
}

MeshTriangle MakeTriangle(const std::array<Vec3, 3>& p, int32_t side) {
    MeshTriangle tri;
    tri.side = side;
    tri.boxMin = Min(Min(p[0], p[1]), p[2]);
    tri.boxMax = Max(Max(p[0], p[1]), p[2]);
    tri.base = p[1];
    tri.e0 = p[0] - p[1];
    tri.e2 = p[2] - p[1];
    tri.normal = Cross(tri.e0, tri.e2);
    float d00 = Dot(tri.e0, tri.e0);
    float d02 = Dot(tri.e0, tri.e2);
    float d22 = Dot(tri.e2, tri.e2);
    // A degenerate triangle divides by zero here; its zero normal keeps it from ever
    // being hit, so the coefficients are never read.
    float k = 1.0f / (d02 * d02 - d00 * d22);
    tri.c00 = d00 * k;
    tri.c02 = d02 * k;
    tri.c22 = d22 * k;
    return tri;
}

void SetTexture(MeshTriangle& tri, const std::array<uint16_t, 3>& i, const std::vector<TexCoord>& uv) {
    tri.t1 = uv[i[1]];
    tri.dt0 = {uv[i[0]].u - uv[i[1]].u, uv[i[0]].v - uv[i[1]].v};
    tri.dt2 = {uv[i[2]].u - uv[i[1]].u, uv[i[2]].v - uv[i[1]].v};
}

void SetNormals(MeshTriangle& tri, const std::array<uint16_t, 3>& i, const std::vector<Vec3>& normals) {
    tri.n1 = normals[i[1]];
    tri.dn0 = normals[i[0]] - normals[i[1]];
    tri.dn2 = normals[i[2]] - normals[i[1]];
}

}  // namespace

woMesh::woMesh(const Model& model) : model_(model), nodes_(1) {}

void woMesh::Build(float scaleX, float scaleY, float scaleZ) {
    const Vec3 scale{scaleX, scaleY, scaleZ};
    scale_ = scale;

    // 1. Triangles in model order, with their scaled corners for the overlap test.
    std::vector<Corners> corners;
    BuildTriangles(scale, corners);

    // 2. The scaled model box sets the root's region and the smallest node worth splitting.
    const Vec3 boxMin = ScaleComponents(model_.boxMin, scale);
    const Vec3 boxMax = ScaleComponents(model_.boxMax, scale);
    const Vec3 extent = IsProperBox(boxMin, boxMax) ? boxMax - boxMin : Vec3{};
    epsilon_ = Length(extent) * kEpsilonFraction;

    // 3. The tree over all triangles.
    std::vector<uint32_t> all(triangles_.size());
    std::iota(all.begin(), all.end(), 0u);
    std::vector<MeshNode> nodes;
    BuildNode(boxMin, boxMax, all, kDepthBudget, corners, nodes);
    nodes_ = Compact(std::move(nodes));
}

// Triangles whose indices fall outside the object's vertices are left out. Objects
// without normals shade with the face normal, objects without texture coordinates at
// (0, 0).
void woMesh::BuildTriangles(Vec3 scale, std::vector<Corners>& corners) {
    std::size_t declared = 0;
    for (const auto& object : model_.objects) {
        if (object) declared += std::min<std::size_t>(object->triangleCount, object->triangles.size());
    }
    triangles_.clear();
    triangles_.reserve(declared);
    corners.clear();
    corners.reserve(declared);

    std::vector<Vec3> scaled;
    for (std::size_t side = 0; side < model_.objects.size(); ++side) {
        const ModelObject* object = model_.objects[side].get();
        if (!object) continue;
        const std::size_t vertexCount = std::min<std::size_t>(object->vertexCount, object->positions.size());
        scaled.resize(vertexCount);
        for (std::size_t i = 0; i < vertexCount; ++i) scaled[i] = ScaleComponents(object->positions[i], scale);

        const std::vector<TexCoord>& uv = object->texCoords[0];
        const std::size_t triangleCount = std::min<std::size_t>(object->triangleCount, object->triangles.size());
        for (std::size_t t = 0; t < triangleCount; ++t) {
            const std::array<uint16_t, 3>& indices = object->triangles[t];
            if (!IndicesBelow(indices, scaled)) continue;
            const Corners p{scaled[indices[0]], scaled[indices[1]], scaled[indices[2]]};
            MeshTriangle tri = MakeTriangle(p, static_cast<int32_t>(side));
            if (IndicesBelow(indices, uv)) SetTexture(tri, indices, uv);
            if (IndicesBelow(indices, object->normals)) {
                SetNormals(tri, indices, object->normals);
            } else {
                tri.n1 = Normalize(tri.normal);
            }
            triangles_.push_back(tri);
            corners.push_back(p);
        }
    }
}

// Builds one node and its subtree at the end of nodes; returns the node's index.
int32_t woMesh::BuildNode(const Vec3& givenMin, const Vec3& givenMax, const std::vector<uint32_t>& parentTriangles,
                          int depthBudget, const std::vector<Corners>& corners, std::vector<MeshNode>& nodes) const {
    const int32_t index = static_cast<int32_t>(nodes.size());
    nodes.emplace_back();

    // 1. Keep the parent's triangles that reach into the given region.
    std::vector<uint32_t> inside;
    for (uint32_t t : parentTriangles) {
        if (TriangleOverlapsBox(corners[t], givenMin, givenMax)) inside.push_back(t);
    }

    // 2. Tight box: what those triangles cover of the region, padded.
    Vec3 lo{kEmptyBoxMin, kEmptyBoxMin, kEmptyBoxMin};
    Vec3 hi{kEmptyBoxMax, kEmptyBoxMax, kEmptyBoxMax};
    for (uint32_t t : inside) {
        lo = Min(lo, triangles_[t].boxMin);
        hi = Max(hi, triangles_[t].boxMax);
    }
    lo = Max(lo, givenMin);
    hi = Min(hi, givenMax);
    const Vec3 padding{kNodeBoxPadding, kNodeBoxPadding, kNodeBoxPadding};
    lo -= padding;
    hi += padding;
    const Vec3 centre = (lo + hi) * 0.5f;
    const Vec3 half = IsProperBox(lo, hi) ? (hi - lo) * 0.5f : Vec3{};
    {
        MeshNode& node = nodes[index];
        node.boxMin = lo;
        node.boxMax = hi;
        node.centre = centre;
        node.halfExtent = half;
    }

    // 3. Leaves: too few triangles, too small, or out of depth.
    const bool split = inside.size() >= 2 && Length(half) > epsilon_ && depthBudget > 0;
    if (split) {
        // 4. Halve the tight box across its longest axis; the upper half goes left.
        const int axis = LongestAxis(half);
        const Vec3 normal = UnitAxis(axis);
        Vec3 upperMin = lo;
        SetComponent(upperMin, axis, Component(centre, axis));
        Vec3 lowerMax = hi;
        SetComponent(lowerMax, axis, Component(centre, axis));
        const int32_t left = BuildNode(upperMin, hi, inside, depthBudget - 1, corners, nodes);
        const int32_t right = BuildNode(lo, lowerMax, inside, depthBudget - 1, corners, nodes);

        // 5. A split that separates almost nothing is undone; its subtrees were built
        // last, so they are the tail of the array.
        const std::size_t leftCount = nodes[left].triangles.size();
        const std::size_t rightCount = nodes[right].triangles.size();
        const bool collapse =
            inside.size() - leftCount <= kCollapseSlack && inside.size() - rightCount <= kCollapseSlack;
        MeshNode& node = nodes[index];
        if (collapse) {
            nodes.resize(static_cast<std::size_t>(index) + 1);
        } else {
            // 6. An empty half is dropped; its orphaned entry goes with the compaction.
            node.splitNormal = normal;
            node.splitOffset = Dot(normal, centre);
            node.splitAxis = axis;
            node.left = leftCount > 0 ? left : kNoChild;
            node.right = rightCount > 0 ? right : kNoChild;
        }
    }
    nodes[index].triangles = std::move(inside);
    return index;
}

// Lays the reachable nodes out depth first, root at 0, each node before its subtrees.
std::vector<MeshNode> woMesh::Compact(std::vector<MeshNode> nodes) {
    std::vector<MeshNode> out;
    out.reserve(nodes.size());
    auto place = [&](auto& self, int32_t from) -> int32_t {
        const int32_t to = static_cast<int32_t>(out.size());
        const int32_t left = nodes[from].left;
        const int32_t right = nodes[from].right;
        out.push_back(std::move(nodes[from]));
        if (left != kNoChild) {
            const int32_t placed = self(self, left);
            out[to].left = placed;
        }
        if (right != kNoChild) {
            const int32_t placed = self(self, right);
            out[to].right = placed;
        }
        return to;
    };
    place(place, 0);
    return out;
}

// Depth-first walk over the nodes whose boxes the ray meets, the child on the origin's
// side of the split first. testLeaf returns true to end the walk.
template <typename LeafTest>
void woMesh::Walk(const Ray& ray, LeafTest&& testLeaf) const {
    int32_t pending[kWalkStackSize];
    int count = 0;
    pending[count++] = 0;
    while (count > 0) {
        const MeshNode& node = nodes_[pending[--count]];
        if (!RayHitsBox(ray, node.boxMin, node.boxMax)) continue;
        if (node.IsLeaf()) {
            if (testLeaf(node)) return;
            continue;
        }
        int32_t nearChild = node.left;
        int32_t farChild = node.right;
        if (!(Dot(node.splitNormal, ray.origin) - node.splitOffset >= 0.0f)) std::swap(nearChild, farChild);
        if (farChild != kNoChild) pending[count++] = farChild;
        if (nearChild != kNoChild) pending[count++] = nearChild;
    }
}

bool woMesh::Intersect(const Ray& ray, Hit& hit) const {
    hit.segmentT = 1.0f;
    hit.u = 0.0f;
    hit.v = 0.0f;
    hit.triangle = nullptr;

    const Vec3 origin = ray.origin;
    const Vec3 segment = ray.farPoint - ray.origin;
    const MeshTriangle* triangles = triangles_.data();
    const MeshTriangle* nearest = nullptr;
    TriangleHit best;
    best.t = 1.0f;
    Walk(ray, [&](const MeshNode& leaf) {
        // A later triangle must be strictly nearer, so on a shared edge the first one found keeps the hit.
        for (uint32_t index : leaf.triangles) {
            if (HitTriangle(triangles[index], origin, segment, best.t, best)) nearest = &triangles[index];
        }
        return false;
    });
    if (!nearest) return false;

    hit.segmentT = best.t;
    hit.point = best.point;
    hit.distance = best.t * Length(segment);
    hit.triangle = nearest;
    hit.weight0 = best.weight0;
    hit.weight2 = best.weight2;
    hit.side = nearest->side;
    hit.u = nearest->t1.u + best.weight0 * nearest->dt0.u + best.weight2 * nearest->dt2.u;
    hit.v = nearest->t1.v + best.weight0 * nearest->dt0.v + best.weight2 * nearest->dt2.v;
    hit.normal = Normalize(nearest->n1 + nearest->dn0 * best.weight0 + nearest->dn2 * best.weight2);
    return true;
}

bool woMesh::Occluded(const Ray& ray) const {
    const Vec3 origin = ray.origin;
    const Vec3 segment = ray.farPoint - ray.origin;
    const MeshTriangle* triangles = triangles_.data();
    bool blocked = false;
    Walk(ray, [&](const MeshNode& leaf) {
        TriangleHit ignored;
        for (uint32_t index : leaf.triangles) {
            if (HitTriangle(triangles[index], origin, segment, 1.0f, ignored)) {
                blocked = true;
                return true;
            }
        }
        return false;
    });
    return blocked;
}

}  // namespace vellumo
