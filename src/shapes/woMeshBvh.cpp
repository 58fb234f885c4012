#include "shapes/woMeshBvh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numeric>

namespace vellumo {
namespace {

constexpr double kUnitRoundoff = 5.9604644775390625e-08;  // 2^-24
// How far an accepted hit point may lie from its triangle for the triangle to count as
// precise: inside the tree's box padding (1/1024 = 9.8e-4), with room for the distance
// of the hit point from the ray (below 4e-5 for the rays allowed) and the rounding of the
// tree's box test (below 3e-5).
constexpr double kPreciseTolerance = 7.0e-4;
// Added around every acceptance region: covers the distance between the computed hit
// point and the ray, and the rounding of the hierarchy's own box test.
constexpr double kBoxMargin = 2.0e-4;
constexpr int kBins = 24;
// Six triangles per leaf (of the eight lanes of a block) box them more tightly than eight;
// measured best on the larger built-in models.
constexpr std::size_t kLeafSize = 6;

using Vec3d = std::array<double, 3>;

Vec3d ToDouble(Vec3 v) { return {v.x, v.y, v.z}; }
double DotD(const Vec3d& a, const Vec3d& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec3d CrossD(const Vec3d& a, const Vec3d& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double NormD(const Vec3d& a) { return std::sqrt(DotD(a, a)); }
double NormMax(const Vec3d& a) { return std::max({std::fabs(a[0]), std::fabs(a[1]), std::fabs(a[2])}); }

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

TriangleAcceptance Unbounded() {
    TriangleAcceptance a;
    a.possible = true;
    return a;
}

}  // namespace

// The error analysis behind the region, for a ray with |origin| <= kBvhMaxOrigin per axis,
// |direction| <= 1 and a hit accepted with 0 < t < 1 (u is the unit roundoff 2^-24):
// 1. From the float hit point X, w = X - P1, a = w.E2, b = w.E0, w0 = c02 a - c22 b and
//    w2 = c02 b - c00 a are computed with errors of at most err0 = 8u (|c02| A2 + |c22| A0)
//    and err2 = 8u (|c02| A0 + |c00| A2), where A0 = sum |w_i| |E0_i| and A2 likewise (u
//    added to each for good measure). So the exact values (exact arithmetic on the stored
//    coefficients) of an accepted point satisfy -err0 <= w0 <= 1 + err0, w2 >= -err2 and
//    w0 + w2 <= 1 + err0 + err2 + 2u: a quadrilateral of the (w0, w2) plane.
// 2. (w0, w2) is a linear map M of the point's coordinates (alpha, beta) in the edge
//    frame w = alpha E0 + beta E2 + gamma n, M computed here in double precision from the
//    stored coefficients; its inverse gives the three corners of the region in the plane.
//    M is close to the identity unless the coefficients are coarse (slivers).
// 3. The hit point is computed on the ray at t = num / den; it lies within
//    sqrt(3) u (6 |P1| + 1248) of the plane N.(X - P1) = 0 (the rounding of num, den, t
//    and the point, with |segment| <= 101 and |X| <= 165 per axis), which bounds gamma.
// A0 and A2 depend on the size of the region itself, so the bound is iterated.
TriangleAcceptance AcceptanceRegion(const MeshTriangle& tri) {
    TriangleAcceptance result;
    if (tri.normal.x == 0.0f && tri.normal.y == 0.0f && tri.normal.z == 0.0f) return result;  // never hit
    if (!Finite(tri.normal) || !Finite(tri.base) || !Finite(tri.e0) || !Finite(tri.e2) || !std::isfinite(tri.c00) ||
        !std::isfinite(tri.c02) || !std::isfinite(tri.c22))
        return Unbounded();

    const double u = kUnitRoundoff;
    const Vec3d B = ToDouble(tri.base), E0 = ToDouble(tri.e0), E2 = ToDouble(tri.e2), N = ToDouble(tri.normal);
    const double c00 = tri.c00, c02 = tri.c02, c22 = tri.c22;
    const double d00 = DotD(E0, E0), d02 = DotD(E0, E2), d22 = DotD(E2, E2);
    const double m00 = c02 * d02 - c22 * d00, m01 = c02 * d22 - c22 * d02;
    const double m10 = c02 * d00 - c00 * d02, m11 = c02 * d02 - c00 * d22;
    const double det = m00 * m11 - m01 * m10;
    if (!(det > 0.25 && det < 4.0)) return Unbounded();

    const Vec3d axis = CrossD(E0, E2);
    const double axisLength = NormD(axis), normalLength = NormD(N);
    if (!(axisLength > 0.0) || !(normalLength > 0.0)) return Unbounded();
    const Vec3d n{axis[0] / axisLength, axis[1] / axisLength, axis[2] / axisLength};
    const Vec3d nHat{N[0] / normalLength, N[1] / normalLength, N[2] / normalLength};
    const double tilt = std::fabs(DotD(n, nHat));
    if (!(tilt > 0.5)) return Unbounded();

    const double planeSlab = std::sqrt(3.0) * u * (6.0 * NormMax(B) + 1248.0);

    // Per axis, a bound on |X - P1| over the region; the rounding errors grow with it.
    Vec3d reachBound;
    for (int i = 0; i < 3; ++i)
        reachBound[i] = 2.0 * std::max({std::fabs(E0[i]), std::fabs(E2[i]), std::fabs(E0[i] - E2[i])}) + 1e-3;
    constexpr int kCorners = 4;
    std::array<Vec3d, kCorners> corners{};
    double gamma = 0;
    bool converged = false;
    for (int iteration = 0; iteration < 8 && !converged; ++iteration) {
        double A0 = 0, A2 = 0;
        for (int i = 0; i < 3; ++i) {
            A0 += reachBound[i] * std::fabs(E0[i]);
            A2 += reachBound[i] * std::fabs(E2[i]);
        }
        const double err0 = 8.0 * u * (std::fabs(c02) * A2 + std::fabs(c22) * A0) + u;
        const double err2 = 8.0 * u * (std::fabs(c02) * A0 + std::fabs(c00) * A2) + u;
        const double sum = err0 + err2 + 2.0 * u;
        // w0 in [-err0, 1 + err0], w2 >= -err2, w0 + w2 <= 1 + sum: a quadrilateral.
        const double w[kCorners][2] = {
            {-err0, -err2}, {1.0 + err0, -err2}, {1.0 + err0, sum - err0}, {-err0, 1.0 + sum + err0}};
        double offPlane = 0;
        for (int k = 0; k < kCorners; ++k) {
            const double alpha = (m11 * w[k][0] - m01 * w[k][1]) / det;
            const double beta = (-m10 * w[k][0] + m00 * w[k][1]) / det;
            for (int i = 0; i < 3; ++i) corners[k][i] = alpha * E0[i] + beta * E2[i];
            offPlane = std::max(offPlane, std::fabs(DotD(nHat, corners[k])));
        }
        gamma = (planeSlab + offPlane) / tilt;
        converged = true;
        Vec3d reach{0, 0, 0};
        for (int i = 0; i < 3; ++i) {
            for (int k = 0; k < kCorners; ++k) reach[i] = std::max(reach[i], std::fabs(corners[k][i]));
            reach[i] += gamma * std::fabs(n[i]);
            if (reach[i] > reachBound[i]) converged = false;
        }
        if (!converged)
            for (int i = 0; i < 3; ++i) reachBound[i] = std::max(reachBound[i], reach[i] * 1.25);
    }
    if (!converged) return Unbounded();

    // Each corner against the point of the true triangle it stands for.
    const std::array<Vec3d, kCorners> trueCorners{Vec3d{0, 0, 0}, E0, E0, E2};
    double deviation = 0;
    for (int k = 0; k < kCorners; ++k) {
        const Vec3d d{corners[k][0] - trueCorners[k][0], corners[k][1] - trueCorners[k][1],
                      corners[k][2] - trueCorners[k][2]};
        deviation = std::max(deviation, NormD(d));
    }

    double lo[3], hi[3];
    for (int i = 0; i < 3; ++i) {
        const double spread = gamma * std::fabs(n[i]) + kBoxMargin + 1e-6 * std::fabs(B[i]);
        lo[i] = B[i] + std::min({corners[0][i], corners[1][i], corners[2][i], corners[3][i]}) - spread;
        hi[i] = B[i] + std::max({corners[0][i], corners[1][i], corners[2][i], corners[3][i]}) + spread;
        result.spread[i] = spread;
        for (int k = 0; k < kCorners; ++k) result.quad[k][i] = B[i] + corners[k][i];
    }
    result.possible = true;
    result.bounded = true;
    result.precise = deviation + gamma <= kPreciseTolerance;
    // Rounded outwards, so that the float box still contains the double one.
    const float inf = std::numeric_limits<float>::infinity();
    result.lo = {std::nextafter(static_cast<float>(lo[0]), -inf), std::nextafter(static_cast<float>(lo[1]), -inf),
                 std::nextafter(static_cast<float>(lo[2]), -inf)};
    result.hi = {std::nextafter(static_cast<float>(hi[0]), inf), std::nextafter(static_cast<float>(hi[1]), inf),
                 std::nextafter(static_cast<float>(hi[2]), inf)};
    return result;
}

namespace {

struct Item {
    uint32_t triangle;
    Vec3 lo, hi, centre;
    bool precise;
};

struct Bounds {
    Vec3 lo{kEmptyBoxMin, kEmptyBoxMin, kEmptyBoxMin};
    Vec3 hi{kEmptyBoxMax, kEmptyBoxMax, kEmptyBoxMax};
    void Grow(const Vec3& l, const Vec3& h) {
        lo = Min(lo, l);
        hi = Max(hi, h);
    }
    double Area() const {
        const double x = hi.x - lo.x, y = hi.y - lo.y, z = hi.z - lo.z;
        if (!(x >= 0 && y >= 0 && z >= 0)) return 0;
        return x * y + y * z + z * x;
    }
};

Bounds BoundsOf(const Item* items, std::size_t count) {
    Bounds b;
    for (std::size_t i = 0; i < count; ++i) b.Grow(items[i].lo, items[i].hi);
    return b;
}

double Blocks(std::size_t count) { return static_cast<double>((count + kLeafSize - 1) / kLeafSize); }

// Splits items[0, count) in two by the surface area heuristic over centroid bins along
// the longest centroid axis; returns the size of the first part (0 < size < count).
float Component(const Vec3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

// Splits items[0, count) in two by the surface area heuristic over centroid bins along
// each axis; returns the size of the first part (0 < size < count).
std::size_t Split(Item* items, std::size_t count) {
    Bounds centres;
    for (std::size_t i = 0; i < count; ++i) centres.Grow(items[i].centre, items[i].centre);
    const Vec3 extent = centres.hi - centres.lo;
    double bestCost = std::numeric_limits<double>::infinity();
    int bestAxis = -1, bestBin = -1;
    for (int axis = 0; axis < 3; ++axis) {
        const float lo = Component(centres.lo, axis), size = Component(extent, axis);
        if (!(size > 0.0f)) continue;
        Bounds binBounds[kBins];
        std::size_t binCount[kBins] = {};
        for (std::size_t i = 0; i < count; ++i) {
            const int b = std::clamp(
                static_cast<int>(static_cast<float>(kBins) * (Component(items[i].centre, axis) - lo) / size), 0, kBins - 1);
            binBounds[b].Grow(items[i].lo, items[i].hi);
            ++binCount[b];
        }
        // Areas and counts of every prefix and suffix of the bins.
        double leftArea[kBins], rightArea[kBins];
        std::size_t leftCount[kBins], rightCount[kBins];
        Bounds grow;
        std::size_t n = 0;
        for (int b = 0; b < kBins; ++b) {
            if (binCount[b]) grow.Grow(binBounds[b].lo, binBounds[b].hi);
            n += binCount[b];
            leftArea[b] = grow.Area();
            leftCount[b] = n;
        }
        grow = Bounds{};
        n = 0;
        for (int b = kBins - 1; b >= 0; --b) {
            if (binCount[b]) grow.Grow(binBounds[b].lo, binBounds[b].hi);
            n += binCount[b];
            rightArea[b] = grow.Area();
            rightCount[b] = n;
        }
        for (int split = 1; split < kBins; ++split) {
            const std::size_t nLeft = leftCount[split - 1], nRight = rightCount[split];
            if (nLeft == 0 || nRight == 0) continue;
            const double cost = leftArea[split - 1] * Blocks(nLeft) + rightArea[split] * Blocks(nRight);
            if (cost < bestCost) {
                bestCost = cost;
                bestAxis = axis;
                bestBin = split;
            }
        }
    }
    if (bestAxis < 0) return count / 2;
    const float lo = Component(centres.lo, bestAxis), size = Component(extent, bestAxis);
    Item* middle = std::partition(items, items + count, [&](const Item& item) {
        const int b = std::clamp(
            static_cast<int>(static_cast<float>(kBins) * (Component(item.centre, bestAxis) - lo) / size), 0, kBins - 1);
        return b < bestBin;
    });
    const std::size_t first = static_cast<std::size_t>(middle - items);
    return first == 0 || first == count ? count / 2 : first;
}

struct Builder {
    const std::vector<MeshTriangle>& triangles;
    woMeshBvh& bvh;
    bool tooDeep = false;

    int32_t Leaf(const Item* items, std::size_t count) {
        const int32_t index = static_cast<int32_t>(bvh.blocks.size());
        bvh.blocks.emplace_back();
        bvh.impreciseLanes.push_back(0);
        woMeshTriangleBlock& block = bvh.blocks.back();
        for (std::size_t k = 0; k < count; ++k) {
            SetTriangleLane(block, static_cast<int>(k), triangles[items[k].triangle], items[k].triangle);
            if (!items[k].precise) bvh.impreciseLanes.back() |= static_cast<uint8_t>(1u << k);
        }
        return ~index;
    }

    // A node over items[0, count): split in two, then keep
    // splitting the part with the largest box until there are eight parts or every part
    // fits one leaf.
    int32_t Node(Item* items, std::size_t count, int depth) {
        if (depth > woMeshBvh::kMaxDepth) tooDeep = true;
        struct Part {
            Item* items;
            std::size_t count;
        };
        std::vector<Part> parts{{items, count}};
        while (parts.size() < 8) {
            int widest = -1;
            double widestArea = -1;
            for (std::size_t p = 0; p < parts.size(); ++p) {
                if (parts[p].count <= kLeafSize) continue;
                const double area = BoundsOf(parts[p].items, parts[p].count).Area();
                if (area > widestArea) {
                    widestArea = area;
                    widest = static_cast<int>(p);
                }
            }
            if (widest < 0) break;
            const Part part = parts[static_cast<std::size_t>(widest)];
            const std::size_t first = Split(part.items, part.count);
            parts[static_cast<std::size_t>(widest)] = {part.items, first};
            parts.push_back({part.items + first, part.count - first});
        }
        const int32_t index = static_cast<int32_t>(bvh.nodes.size());
        bvh.nodes.emplace_back();
        for (int axis = 0; axis < 3; ++axis) {
            for (int k = 0; k < 8; ++k) {
                // Empty slots hold a box no ray meets; the child count masks them anyway.
                bvh.nodes[static_cast<std::size_t>(index)].lo[axis][k] = 1e30f;
                bvh.nodes[static_cast<std::size_t>(index)].hi[axis][k] = -1e30f;
            }
        }
        for (std::size_t p = 0; p < parts.size(); ++p) {
            const Bounds b = BoundsOf(parts[p].items, parts[p].count);
            const int32_t child = parts[p].count <= kLeafSize ? Leaf(parts[p].items, parts[p].count)
                                                             : Node(parts[p].items, parts[p].count, depth + 1);
            woMeshBvhNode& node = bvh.nodes[static_cast<std::size_t>(index)];
            node.lo[0][p] = b.lo.x;
            node.lo[1][p] = b.lo.y;
            node.lo[2][p] = b.lo.z;
            node.hi[0][p] = b.hi.x;
            node.hi[1][p] = b.hi.y;
            node.hi[2][p] = b.hi.z;
            node.child[p] = child;
            if (child < 0) node.leafLanes |= 1u << p;
        }
        bvh.nodes[static_cast<std::size_t>(index)].childLanes = (1u << parts.size()) - 1u;
        return index;
    }
};

// Every chain of tree nodes from the root down to a leaf holding the triangle.
void CollectChains(const std::vector<MeshNode>& tree, int32_t node, uint32_t triangle, std::vector<int32_t>& path,
                   std::vector<std::vector<int32_t>>& chains) {
    const MeshNode& n = tree[static_cast<std::size_t>(node)];
    path.push_back(node);
    if (n.IsLeaf()) {
        if (std::find(n.triangles.begin(), n.triangles.end(), triangle) != n.triangles.end()) chains.push_back(path);
    } else {
        if (n.left != kNoChild) CollectChains(tree, n.left, triangle, path, chains);
        if (n.right != kNoChild) CollectChains(tree, n.right, triangle, path, chains);
    }
    path.pop_back();
}

bool WithinModelLimit(const Vec3& v) {
    return std::fabs(v.x) <= kBvhMaxModelCoordinate && std::fabs(v.y) <= kBvhMaxModelCoordinate &&
           std::fabs(v.z) <= kBvhMaxModelCoordinate;
}

}  // namespace

void SetTriangleLane(woMeshTriangleBlock& block, int lane, const MeshTriangle& tri, uint32_t index) {
    block.nx[lane] = tri.normal.x;
    block.ny[lane] = tri.normal.y;
    block.nz[lane] = tri.normal.z;
    block.bx[lane] = tri.base.x;
    block.by[lane] = tri.base.y;
    block.bz[lane] = tri.base.z;
    block.e0x[lane] = tri.e0.x;
    block.e0y[lane] = tri.e0.y;
    block.e0z[lane] = tri.e0.z;
    block.e2x[lane] = tri.e2.x;
    block.e2y[lane] = tri.e2.y;
    block.e2z[lane] = tri.e2.z;
    block.c00[lane] = tri.c00;
    block.c02[lane] = tri.c02;
    block.c22[lane] = tri.c22;
    block.triangle[lane] = index;
}

woMeshBvh BuildBvh(const std::vector<MeshTriangle>& triangles, const std::vector<MeshNode>& tree) {
    woMeshBvh bvh;
    if (tree.empty()) return bvh;
    const MeshNode& root = tree.front();
    // The argument needs the tree's boxes and the hit points within reach of the model.
    if (!WithinModelLimit(root.boxMin) || !WithinModelLimit(root.boxMax)) return bvh;

    std::vector<Item> items;
    std::vector<uint32_t> unbounded;
    std::vector<uint32_t> imprecise;
    for (uint32_t t = 0; t < triangles.size(); ++t) {
        const TriangleAcceptance a = AcceptanceRegion(triangles[t]);
        if (!a.possible) continue;
        if (!a.precise) imprecise.push_back(t);
        if (!a.bounded) {
            unbounded.push_back(t);
            continue;
        }
        items.push_back({t, a.lo, a.hi, (a.lo + a.hi) * 0.5f, a.precise});
        bvh.regions.push_back({a, t});
    }
    Builder builder{triangles, bvh};
    // Unbounded triangles are found anywhere in the tree's root box.
    Bounds overall = unbounded.empty() ? BoundsOf(items.data(), items.size()) : Bounds{};
    if (!unbounded.empty()) overall.Grow(root.boxMin - Vec3{1, 1, 1}, root.boxMax + Vec3{1, 1, 1});
    for (const Item& item : items) overall.Grow(item.lo, item.hi);
    bvh.lo = overall.lo;
    bvh.hi = overall.hi;
    if (!items.empty()) {
        bvh.nodes.reserve(items.size() / 4 + 2);
        builder.Node(items.data(), items.size(), 1);
        if (builder.tooDeep) return woMeshBvh{};
    }
    // Triangles without a bounded region are rare: blocks of their own, tested for every
    // ray that meets the tree's root.
    for (std::size_t first = 0; first < unbounded.size(); first += kLeafSize) {
        const std::size_t count = std::min(kLeafSize, unbounded.size() - first);
        bvh.unboundedBlocks.emplace_back();
        for (std::size_t k = 0; k < count; ++k) {
            const uint32_t t = unbounded[first + k];
            SetTriangleLane(bvh.unboundedBlocks.back(), static_cast<int>(k), triangles[t], t);
        }
    }
    // A hit on an imprecise triangle counts only through a leaf of the tree that holds it.
    for (uint32_t t : imprecise) {
        woMeshBvh::Chains chains;
        chains.triangle = t;
        std::vector<int32_t> path;
        CollectChains(tree, 0, t, path, chains.chains);
        bvh.impreciseChains.push_back(std::move(chains));
    }
    bvh.usable = true;
    return bvh;
}

}  // namespace vellumo
