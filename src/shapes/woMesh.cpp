#include "shapes/woMesh.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <numeric>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "render/SimdLevel.h"
#include "shapes/TriangleBoxOverlap.h"
#include "shapes/woMeshKernels.h"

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
    static std::atomic<uint64_t> builds{0};
    buildStamp_ = builds.fetch_add(1, std::memory_order_relaxed) + 1;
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
    BuildLayout();
    bvh_ = BuildBvh(triangles_, nodes_);
    BuildBlockingSphere();
}

void woMesh::BuildBlockingSphere() {
    hasBlockingSphere_ = false;
    if (layout_.nodes.empty()) return;
    const woMeshFlatNode& root = layout_.nodes.front();
    Vec3 lo{root.boxMin[0], root.boxMin[1], root.boxMin[2]};
    Vec3 hi{root.boxMax[0], root.boxMax[1], root.boxMax[2]};
    if (bvh_.usable) {
        lo = Min(lo, bvh_.lo);
        hi = Max(hi, bvh_.hi);
    }
    sphereCentre_ = (lo + hi) * 0.5f;
    sphereRadius_ = Length(hi - lo) * 0.5f;
    hasBlockingSphere_ = std::isfinite(sphereRadius_) && std::isfinite(Dot(sphereCentre_, sphereCentre_));
}

bool woMesh::BlockingSphere(Vec3& centre, float& radius) const {
    if (!hasBlockingSphere_) return false;
    centre = sphereCentre_;
    radius = sphereRadius_;
    return true;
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

namespace {

bool UseAvx2() { return ActiveSimdLevel() == SimdLevel::Avx2; }

constexpr uint32_t kSignBit = 0x80000000u;

// The root box per direction class (see woMeshRootTest).
void SetRootTest(woMeshRootTest& test, const Vec3& lo, const Vec3& hi) {
    const float mins[3] = {lo.x, lo.y, lo.z}, maxs[3] = {hi.x, hi.y, hi.z};
    const int pAxis[4] = {0, 0, 1, 1}, qAxis[4] = {1, 2, 2, 2}, oAxis[4] = {0, 1, 2, 2};
    for (int c = 0; c < 8; ++c) {
        const bool positive[3] = {(c & 4) != 0, (c & 2) != 0, (c & 1) != 0};
        woMeshRootTest::Class& k = test.classes[c];
        for (int lane = 0; lane < 4; ++lane) {
            const int p = pAxis[lane], q = qAxis[lane], o = oAxis[lane];
            k.pLo[lane] = positive[p] ? maxs[p] : mins[p];
            k.pHi[lane] = positive[p] ? mins[p] : maxs[p];
            k.qLo[lane] = positive[q] ? maxs[q] : mins[q];
            k.qHi[lane] = positive[q] ? mins[q] : maxs[q];
            k.flip[lane] = positive[p] != positive[q] ? kSignBit : 0u;
            k.bound[lane] = positive[o] ? maxs[o] : -mins[o];
            k.originSign[lane] = positive[o] ? 0u : kSignBit;
        }
    }
}

// RayHitsBox for the root, false when the ray certainly misses it: one class lookup and a
// handful of four-lane operations, the same products, sums and comparisons as the class
// switch of RayHitsBox. Every x86-64 processor has these instructions.
inline bool MissesRoot(const woMeshRootTest& test, const Ray& ray) {
#if defined(__SSE2__)
    const uint32_t directionClass = static_cast<uint32_t>(ray.directionClass);
    const woMeshRootTest::Class& k = test.classes[directionClass < 7u ? directionClass : 7u];
    // Origin, direction and (class word, moments) straight from the ray record.
    const __m128 o = _mm_loadu_ps(&ray.origin.x);
    const __m128 d = _mm_loadu_ps(&ray.direction.x);
    const __m128 cm = _mm_loadu_ps(reinterpret_cast<const float*>(&ray.directionClass));
    const __m128 dp = _mm_shuffle_ps(d, d, _MM_SHUFFLE(1, 1, 0, 0));
    const __m128 dq = _mm_shuffle_ps(d, d, _MM_SHUFFLE(2, 2, 2, 1));
    const __m128 m = _mm_shuffle_ps(cm, cm, _MM_SHUFFLE(3, 3, 2, 1));
    const __m128 origin = _mm_shuffle_ps(o, o, _MM_SHUFFLE(2, 2, 1, 0));
    const __m128 flip = _mm_load_ps(reinterpret_cast<const float*>(k.flip));
    const __m128 first = _mm_xor_ps(
        _mm_add_ps(_mm_sub_ps(_mm_mul_ps(dp, _mm_load_ps(k.qLo)), _mm_mul_ps(dq, _mm_load_ps(k.pHi))), m), flip);
    const __m128 second = _mm_xor_ps(
        _mm_add_ps(_mm_sub_ps(_mm_mul_ps(dp, _mm_load_ps(k.qHi)), _mm_mul_ps(dq, _mm_load_ps(k.pLo))), m), flip);
    const __m128 signedOrigin = _mm_xor_ps(origin, _mm_load_ps(reinterpret_cast<const float*>(k.originSign)));
    const __m128 zero = _mm_setzero_ps();
    const __m128 rejected = _mm_or_ps(_mm_or_ps(_mm_cmplt_ps(first, zero), _mm_cmpgt_ps(second, zero)),
                                      _mm_cmpgt_ps(signedOrigin, _mm_load_ps(k.bound)));
    return _mm_movemask_ps(rejected) != 0;
#else
    (void)test;
    (void)ray;
    return false;
#endif
}

// Whether a ray that MissesRoot lets through has met the root's box.
#if defined(__SSE2__)
constexpr bool kRootMetPastQuickTest = true;
#else
constexpr bool kRootMetPastQuickTest = false;
#endif

// Box [lo, hi] into lanes first..first+3 of the pair arrangement; lane first+3 stays 0.
void SetBoxLanes(woMeshBoxPair& pair, int first, const Vec3& lo, const Vec3& hi) {
    const float pMin[3] = {lo.x, lo.x, lo.y}, pMax[3] = {hi.x, hi.x, hi.y};
    const float qMin[3] = {lo.y, lo.z, lo.z}, qMax[3] = {hi.y, hi.z, hi.z};
    const float l[3] = {lo.x, lo.y, lo.z}, h[3] = {hi.x, hi.y, hi.z};
    for (int k = 0; k < 3; ++k) {
        pair.pMin[first + k] = pMin[k];
        pair.pMax[first + k] = pMax[k];
        pair.qMin[first + k] = qMin[k];
        pair.qMax[first + k] = qMax[k];
        pair.lo[first + k] = l[k];
        pair.hi[first + k] = h[k];
    }
}

}  // namespace

// The flat copy of the tree: node i of the layout is node i of the tree.
void woMesh::BuildLayout() {
    layout_.nodes.assign(nodes_.size(), woMeshFlatNode{});
    layout_.blocks.clear();
    layout_.root = woMeshBoxPair{};
    SetBoxLanes(layout_.root, 0, nodes_.front().boxMin, nodes_.front().boxMax);
    SetRootTest(layout_.rootTest, nodes_.front().boxMin, nodes_.front().boxMax);
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
        const MeshNode& node = nodes_[i];
        woMeshFlatNode& flat = layout_.nodes[i];
        flat.boxMin[0] = node.boxMin.x;
        flat.boxMin[1] = node.boxMin.y;
        flat.boxMin[2] = node.boxMin.z;
        flat.boxMax[0] = node.boxMax.x;
        flat.boxMax[1] = node.boxMax.y;
        flat.boxMax[2] = node.boxMax.z;
        flat.splitNormal[0] = node.splitNormal.x;
        flat.splitNormal[1] = node.splitNormal.y;
        flat.splitNormal[2] = node.splitNormal.z;
        flat.splitOffset = node.splitOffset;
        flat.leaf = node.IsLeaf();
        flat.child[0] = node.left;
        flat.child[1] = node.right;
        for (int side = 0; side < 2; ++side) {
            if (flat.child[side] == kNoChild) continue;
            const MeshNode& child = nodes_[static_cast<std::size_t>(flat.child[side])];
            SetBoxLanes(flat.children, side * 4, child.boxMin, child.boxMax);
            flat.childLanes |= side == 0 ? 0x0Fu : 0xF0u;
        }
        if (!flat.leaf) continue;
        flat.firstBlock = static_cast<int32_t>(layout_.blocks.size());
        for (std::size_t k = 0; k < node.triangles.size(); ++k) {
            if (k % 8 == 0) layout_.blocks.emplace_back();
            const uint32_t index = node.triangles[k];
            SetTriangleLane(layout_.blocks.back(), static_cast<int>(k % 8), triangles_[index], index);
        }
        flat.blockCount = static_cast<int32_t>(layout_.blocks.size()) - flat.firstBlock;
    }
}

bool woMesh::Intersect(const Ray& ray, Hit& hit) const {
    // Most rays miss the model's box: the walk and the filling of the record stay out of
    // this function, whose few instructions then need no stack frame.
    if (MissesRoot(layout_.rootTest, ray)) return false;
    return IntersectPastRoot(ray, hit);
}

bool woMesh::IntersectPastRoot(const Ray& ray, Hit& hit) const {
    woMeshSegmentHit best;
    const bool found = UseAvx2() ? meshkernels::avx2::Intersect(layout_, bvh_, ray, best, kRootMetPastQuickTest)
                                 : meshkernels::portable::Intersect(layout_, bvh_, ray, best, kRootMetPastQuickTest);
    if (!found) return false;
    FillHit(ray, best, hit);
    return true;
}

void woMesh::FillHit(const Ray& ray, const woMeshSegmentHit& best, Hit& hit) const {
    const MeshTriangle* nearest = &triangles_[best.triangle];
    const Vec3 segment = ray.farPoint - ray.origin;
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
}

bool woMesh::Occluded(const Ray& ray) const {
    if (MissesRoot(layout_.rootTest, ray)) return false;
    return UseAvx2() ? meshkernels::avx2::Occluded(layout_, bvh_, ray, kRootMetPastQuickTest) : meshkernels::portable::Occluded(layout_, bvh_, ray, kRootMetPastQuickTest);
}

LaneMask woMesh::OccludedLanes(const RayBatch& rays, LaneMask lanes) const {
    return UseAvx2() ? meshkernels::avx2::OccludedLanes(layout_, bvh_, rays, lanes)
                     : meshkernels::portable::OccludedLanes(layout_, bvh_, rays, lanes);
}

LaneMask woMesh::IntersectLanes(const RayBatch& rays, int count, Hit* hits) const {
    LaneMask found = 0;
    for (int first = 0; first < count; first += meshkernels::kLanesPerWalk) {
        const int lanes = std::min(meshkernels::kLanesPerWalk, count - first);
        woMeshSegmentHit best[meshkernels::kLanesPerWalk];
        const uint32_t hit = UseAvx2() ? meshkernels::avx2::IntersectLanes(layout_, bvh_, rays, first, lanes, best)
                                       : meshkernels::portable::IntersectLanes(layout_, bvh_, rays, first, lanes, best);
        for (uint32_t rest = hit; rest != 0; rest &= rest - 1) {
            const int lane = __builtin_ctz(rest);
            FillHit(MakeRay(rays.origin, rays.Direction(first + lane), 0), best[lane], hits[first + lane]);
        }
        found |= static_cast<LaneMask>(hit) << first;
    }
    return found;
}

}  // namespace vellumo
