// The code of the woMesh query kernels, included once by each kernel build
// (woMeshKernelsPortable.cpp, woMeshKernelsAvx2.cpp) after it has chosen its instruction
// set. Everything here has internal linkage, so the builds never share a function.
//
// Exactness: every value a decision depends on is computed by the same IEEE operations in
// the same order as the scalar tree walk (RayHitsBox, HitTriangle, MakeRay), only several
// lanes at a time, so each ray gets the same answer from the same triangle:
// - a node's box is tested for a ray before anything below it, and a leaf's triangles
//   are tested only for rays that met every box on the way down;
// - the closest hit keeps, among accepted triangles, the smallest t, and among equal t the
//   first in walk order (near child first, then list order), which is what accepting
//   only strictly nearer hits one after another keeps;
// - for the batch of one shading point the origin is common, so N . (P1 - O) is computed
//   once per triangle; a triangle whose value is not negative is skipped for the whole
//   batch, since t = num / den with den < 0 is then never positive.

#include <cstdint>

#include "render/Simd8.h"

namespace vellumo {
namespace {

using simd::F8;
using simd::M8;

constexpr int kStackSize = 16;  // the tree is at most 7 levels deep

// ---- one ray ------------------------------------------------------------------------

// A ray arranged for the eight-lane test of two boxes: lanes (x,y | x,z | y,z | 0) of
// both halves, o as (x, y, z, 0).
struct BoxLanes {
    F8 dp, dq, m, o;
    M8 pPositive, qPositive, flip, oPositive;
};

// The sign masks of the box test for each direction class: bit 2 of the class is x, bit 1
// y, bit 0 z (set when the component is not negative).
struct ClassMasks {
    alignas(32) uint32_t pPositive[8], qPositive[8], flip[8], oPositive[8];
};

constexpr uint32_t LaneBit(uint32_t on) { return on ? 0xFFFFFFFFu : 0u; }

constexpr ClassMasks MakeClassMasks(uint32_t directionClass) {
    const uint32_t px = (directionClass >> 2) & 1u, py = (directionClass >> 1) & 1u, pz = directionClass & 1u;
    const uint32_t p[4] = {px, px, py, 0}, q[4] = {py, pz, pz, 0}, o[4] = {px, py, pz, 0};
    ClassMasks c{};
    for (int i = 0; i < 8; ++i) {
        c.pPositive[i] = LaneBit(p[i % 4]);
        c.qPositive[i] = LaneBit(q[i % 4]);
        c.flip[i] = LaneBit(p[i % 4] ^ q[i % 4]);
        c.oPositive[i] = LaneBit(o[i % 4]);
    }
    return c;
}

constexpr ClassMasks kClassMasks[8] = {MakeClassMasks(0), MakeClassMasks(1), MakeClassMasks(2), MakeClassMasks(3),
                                       MakeClassMasks(4), MakeClassMasks(5), MakeClassMasks(6), MakeClassMasks(7)};

#if defined(VELLUMO_SIMD_AVX2)

inline M8 LoadMask(const uint32_t* lanes) {
    return {_mm256_castsi256_ps(_mm256_load_si256(reinterpret_cast<const __m256i*>(lanes)))};
}

inline F8 BothHalves(__m128 v) { return {_mm256_insertf128_ps(_mm256_castps128_ps256(v), v, 1)}; }

// Loads straight from the ray record: origin, direction, then the class word followed by
// the three moments; lane 3 of every group is cleared.
inline void LoadRayLanes(const Ray& ray, BoxLanes& r) {
    const __m128 zero = _mm_setzero_ps();
    const __m128 o = _mm_blend_ps(_mm_loadu_ps(&ray.origin.x), zero, 0x8);
    const __m128 d = _mm_blend_ps(_mm_loadu_ps(&ray.direction.x), zero, 0x8);
    const __m128 cm = _mm_loadu_ps(reinterpret_cast<const float*>(&ray.directionClass));
    r.dp = BothHalves(_mm_shuffle_ps(d, d, _MM_SHUFFLE(3, 1, 0, 0)));
    r.dq = BothHalves(_mm_shuffle_ps(d, d, _MM_SHUFFLE(3, 2, 2, 1)));
    r.m = BothHalves(_mm_blend_ps(_mm_shuffle_ps(cm, cm, _MM_SHUFFLE(0, 3, 2, 1)), zero, 0x8));
    r.o = BothHalves(o);
}

#else

inline M8 LoadMask(const uint32_t* lanes) {
    uint32_t bits = 0;
    for (int i = 0; i < simd::kLanes; ++i) bits |= (lanes[i] & 1u) << i;
    return {bits};
}

inline void LoadRayLanes(const Ray& ray, BoxLanes& r) {
    const Vec3& d = ray.direction;
    const Vec3& o = ray.origin;
    const float dp[4] = {d.x, d.x, d.y, 0}, dq[4] = {d.y, d.z, d.z, 0};
    const float m[4] = {ray.mXY, ray.mXZ, ray.mYZ, 0}, ov[4] = {o.x, o.y, o.z, 0};
    for (int i = 0; i < simd::kLanes; ++i) {
        r.dp.v[i] = dp[i % 4];
        r.dq.v[i] = dq[i % 4];
        r.m.v[i] = m[i % 4];
        r.o.v[i] = ov[i % 4];
    }
}

#endif

inline BoxLanes PrepareBoxLanes(const Ray& ray) {
    BoxLanes r;
    LoadRayLanes(ray, r);
    // Like the class switch of RayHitsBox: 0..6 as they are, anything else as 7.
    const uint32_t directionClass = static_cast<uint32_t>(ray.directionClass);
    const ClassMasks& masks = kClassMasks[directionClass < 7u ? directionClass : 7u];
    r.pPositive = LoadMask(masks.pPositive);
    r.qPositive = LoadMask(masks.qPositive);
    r.flip = LoadMask(masks.flip);
    r.oPositive = LoadMask(masks.oPositive);
    return r;
}

// The lanes of a box pair that reject the ray: RayHitsBox for both boxes at once.
inline uint32_t RejectingLanes(const BoxLanes& r, const woMeshBoxPair& b) {
    const F8 zero = simd::Splat(0.0f);
    const F8 pMin = simd::Load(b.pMin), pMax = simd::Load(b.pMax);
    const F8 qMin = simd::Load(b.qMin), qMax = simd::Load(b.qMax);
    const F8 pLo = simd::Select(r.pPositive, pMax, pMin), pHi = simd::Select(r.pPositive, pMin, pMax);
    const F8 qLo = simd::Select(r.qPositive, qMax, qMin), qHi = simd::Select(r.qPositive, qMin, qMax);
    const F8 first = simd::NegateWhere(r.flip, r.dp * qLo - r.dq * pHi + r.m);
    const F8 second = simd::NegateWhere(r.flip, r.dp * qHi - r.dq * pLo + r.m);
    const M8 beyond = simd::Select(r.oPositive, r.o > simd::Load(b.hi), r.o < simd::Load(b.lo));
    return simd::Bits((first < zero) | (second > zero) | beyond);
}

// The ray's segment in every lane, for eight triangles at once.
struct SegmentLanes {
    F8 ox, oy, oz;  // origin
    F8 sx, sy, sz;  // farPoint - origin
};

SegmentLanes PrepareSegmentLanes(const Ray& ray) {
    const Vec3 segment = ray.farPoint - ray.origin;
    return {simd::Splat(ray.origin.x), simd::Splat(ray.origin.y), simd::Splat(ray.origin.z),
            simd::Splat(segment.x),    simd::Splat(segment.y),    simd::Splat(segment.z)};
}

// HitTriangle for the eight triangles of a block: the lanes that accept a hit with
// 0 < t < limit, and the lane values the closest hit needs.
struct BlockHits {
    uint32_t lanes = 0;
    F8 t, w0, w2, px, py, pz;

    void SetValues(F8 tLanes, F8 w0Lanes, F8 w2Lanes, F8 pxLanes, F8 pyLanes, F8 pzLanes) {
        t = tLanes;
        w0 = w0Lanes;
        w2 = w2Lanes;
        px = pxLanes;
        py = pyLanes;
        pz = pzLanes;
    }
};

// The values of a closest-hit test, lane by lane.
struct HitLaneValues {
    alignas(32) float t[8], w0[8], w2[8], px[8], py[8], pz[8];

    HitLaneValues(F8 tLanes, F8 w0Lanes, F8 w2Lanes, F8 pxLanes, F8 pyLanes, F8 pzLanes) {
        simd::Store(t, tLanes);
        simd::Store(w0, w0Lanes);
        simd::Store(w2, w2Lanes);
        simd::Store(px, pxLanes);
        simd::Store(py, pyLanes);
        simd::Store(pz, pzLanes);
    }
};

// Always inlined: as a call it passes its eight-lane arguments through memory.
template <bool NeedValues>
__attribute__((always_inline)) inline BlockHits TestBlock(const SegmentLanes& r, const woMeshTriangleBlock& b,
                                                          F8 limit) {
    BlockHits h;
    const F8 zero = simd::Splat(0.0f), one = simd::Splat(1.0f);
    const F8 nx = simd::Load(b.nx), ny = simd::Load(b.ny), nz = simd::Load(b.nz);
    const F8 den = nx * r.sx + ny * r.sy + nz * r.sz;
    M8 m = den < zero;
    if (!simd::Any(m)) return h;
    const F8 bx = simd::Load(b.bx), by = simd::Load(b.by), bz = simd::Load(b.bz);
    const F8 num = nx * (bx - r.ox) + ny * (by - r.oy) + nz * (bz - r.oz);
    const F8 t = num / den;
    m = m & (t > zero) & (t < limit);
    if (!simd::Any(m)) return h;
    const F8 px = r.ox + r.sx * t, py = r.oy + r.sy * t, pz = r.oz + r.sz * t;
    const F8 wx = px - bx, wy = py - by, wz = pz - bz;
    const F8 a = wx * simd::Load(b.e2x) + wy * simd::Load(b.e2y) + wz * simd::Load(b.e2z);
    const F8 bb = wx * simd::Load(b.e0x) + wy * simd::Load(b.e0y) + wz * simd::Load(b.e0z);
    const F8 c02 = simd::Load(b.c02);
    const F8 w0 = c02 * a - simd::Load(b.c22) * bb;
    m = m & (w0 >= zero) & (w0 <= one);
    const F8 w2 = c02 * bb - simd::Load(b.c00) * a;
    m = m & (w2 >= zero) & (w0 + w2 <= one);
    h.lanes = simd::Bits(m);
    if constexpr (NeedValues) h.SetValues(t, w0, w2, px, py, pz);
    return h;
}

bool NearIsLeft(const woMeshFlatNode& node, const Vec3& origin) {
    const Vec3 n{node.splitNormal[0], node.splitNormal[1], node.splitNormal[2]};
    return Dot(n, origin) - node.splitOffset >= 0.0f;
}

// Depth-first below the root (whose box the ray meets) over the nodes whose boxes the ray
// meets, near child first; visitLeaf returns true to end the walk.
template <typename VisitLeaf>
void WalkBelowRoot(const woMeshLayout& layout, const Ray& ray, const BoxLanes& r, VisitLeaf&& visitLeaf) {
    int32_t pending[kStackSize];
    int count = 0;
    pending[count++] = 0;
    while (count > 0) {
        const woMeshFlatNode& node = layout.nodes[static_cast<std::size_t>(pending[--count])];
        if (node.leaf) {
            if (visitLeaf(node)) return;
            continue;
        }
        const uint32_t rejected = RejectingLanes(r, node.children);
        const bool left = (node.childLanes & 0x0Fu) != 0 && (rejected & 0x0Fu) == 0;
        const bool right = (node.childLanes & 0xF0u) != 0 && (rejected & 0xF0u) == 0;
        if (NearIsLeft(node, ray.origin)) {
            if (right) pending[count++] = node.child[1];
            if (left) pending[count++] = node.child[0];
        } else {
            if (left) pending[count++] = node.child[0];
            if (right) pending[count++] = node.child[1];
        }
    }
}

// Most rays pass the object by: the root's box settles them before anything else is set up.
inline bool MissesRoot(const woMeshLayout& layout, const BoxLanes& r) {
    return layout.nodes.empty() || (RejectingLanes(r, layout.root) & 0x0Fu) != 0;
}

__attribute__((noinline)) bool OccludedBelowRoot(const woMeshLayout& layout, const Ray& ray, const BoxLanes& r) {
    const SegmentLanes s = PrepareSegmentLanes(ray);
    const F8 limit = simd::Splat(1.0f);
    bool blocked = false;
    WalkBelowRoot(layout, ray, r, [&](const woMeshFlatNode& leaf) {
        const woMeshTriangleBlock* block = layout.blocks.data() + leaf.firstBlock;
        for (int i = 0; i < leaf.blockCount; ++i) {
            if (TestBlock<false>(s, block[i], limit).lanes != 0) {
                blocked = true;
                return true;
            }
        }
        return false;
    });
    return blocked;
}

__attribute__((noinline)) bool IntersectBelowRoot(const woMeshLayout& layout, const Ray& ray, const BoxLanes& r,
                                                  woMeshSegmentHit& best) {
    const SegmentLanes s = PrepareSegmentLanes(ray);
    bool found = false;
    WalkBelowRoot(layout, ray, r, [&](const woMeshFlatNode& leaf) {
        const woMeshTriangleBlock* block = layout.blocks.data() + leaf.firstBlock;
        for (int i = 0; i < leaf.blockCount; ++i) {
            const BlockHits h = TestBlock<true>(s, block[i], simd::Splat(best.t));
            if (h.lanes == 0) continue;
            // Every accepted lane is nearer than the best so far; of these the nearest,
            // and of equally near ones the first in the leaf's list, keeps the hit.
            alignas(32) float t[8];
            simd::Store(t, h.t);
            int winner = -1;
            for (uint32_t bits = h.lanes; bits != 0; bits &= bits - 1) {
                const int lane = __builtin_ctz(bits);
                if (winner < 0 || t[lane] < t[winner]) winner = lane;
            }
            alignas(32) float w0[8], w2[8], px[8], py[8], pz[8];
            simd::Store(w0, h.w0);
            simd::Store(w2, h.w2);
            simd::Store(px, h.px);
            simd::Store(py, h.py);
            simd::Store(pz, h.pz);
            best.t = t[winner];
            best.weight0 = w0[winner];
            best.weight2 = w2[winner];
            best.point = {px[winner], py[winner], pz[winner]};
            best.triangle = block[i].triangle[winner];
            found = true;
        }
        return false;
    });
    return found;
}

// ---- eight rays of one shading point --------------------------------------------------

// Eight rays from one origin, each as MakeRay(origin, direction, 0) makes it.
struct LanePacket {
    F8 dx, dy, dz;
    F8 sx, sy, sz;  // segment farPoint - origin
    F8 ox, oy, oz;
    Vec3 origin;
    alignas(32) float segmentX[8], segmentY[8], segmentZ[8];  // sx, sy, sz lane by lane
};

// Inlined, so that a walk keeps the packet in registers where it can.
__attribute__((always_inline)) inline LanePacket PreparePacket(const RayBatch& rays, int first) {
    LanePacket p;
    const Vec3 o = rays.origin;
    p.origin = o;
    p.ox = simd::Splat(o.x);
    p.oy = simd::Splat(o.y);
    p.oz = simd::Splat(o.z);
    p.dx = simd::Load(rays.dx + first);
    p.dy = simd::Load(rays.dy + first);
    p.dz = simd::Load(rays.dz + first);
    const F8 reach = simd::Splat(kRayReach);
    p.sx = (p.ox + p.dx * reach) - p.ox;
    p.sy = (p.oy + p.dy * reach) - p.oy;
    p.sz = (p.oz + p.dz * reach) - p.oz;
    simd::Store(p.segmentX, p.sx);
    simd::Store(p.segmentY, p.sy);
    simd::Store(p.segmentZ, p.sz);
    return p;
}

// A packet for the tree's own box test, which also needs the rays' moments and direction
// signs.
struct TreePacket : LanePacket {
    F8 mxy, mxz, myz;  // moments
    M8 px, py, pz;     // direction component not negative
    M8 flipXY, flipXZ, flipYZ;
};

TreePacket PrepareTreePacket(const RayBatch& rays, int first) {
    TreePacket p;
    static_cast<LanePacket&>(p) = PreparePacket(rays, first);
    p.mxy = p.ox * p.dy - p.dx * p.oy;
    p.mxz = p.ox * p.dz - p.dx * p.oz;
    p.myz = p.oy * p.dz - p.dy * p.oz;
    const F8 zero = simd::Splat(0.0f);
    p.px = p.dx >= zero;
    p.py = p.dy >= zero;
    p.pz = p.dz >= zero;
    p.flipXY = p.px ^ p.py;
    p.flipXZ = p.px ^ p.pz;
    p.flipYZ = p.py ^ p.pz;
    return p;
}

M8 Constant(bool value) { return simd::MaskFromBits(value ? simd::kAllLanes : 0u); }

// The lanes whose rays miss the box [lo, hi]: RayHitsBox for eight rays.
uint32_t RejectingLanes(const TreePacket& p, const float lo[3], const float hi[3]) {
    const F8 zero = simd::Splat(0.0f);
    const F8 minX = simd::Splat(lo[0]), minY = simd::Splat(lo[1]), minZ = simd::Splat(lo[2]);
    const F8 maxX = simd::Splat(hi[0]), maxY = simd::Splat(hi[1]), maxZ = simd::Splat(hi[2]);
    // Per axis the corner the ray meets first (Lo) and last (Hi) in the mirrored frame.
    const F8 xLo = simd::Select(p.px, maxX, minX), xHi = simd::Select(p.px, minX, maxX);
    const F8 yLo = simd::Select(p.py, maxY, minY), yHi = simd::Select(p.py, minY, maxY);
    const F8 zLo = simd::Select(p.pz, maxZ, minZ), zHi = simd::Select(p.pz, minZ, maxZ);
    const F8 f1 = simd::NegateWhere(p.flipXY, p.dx * yLo - p.dy * xHi + p.mxy);
    const F8 s1 = simd::NegateWhere(p.flipXY, p.dx * yHi - p.dy * xLo + p.mxy);
    const F8 f2 = simd::NegateWhere(p.flipXZ, p.dx * zLo - p.dz * xHi + p.mxz);
    const F8 s2 = simd::NegateWhere(p.flipXZ, p.dx * zHi - p.dz * xLo + p.mxz);
    const F8 f3 = simd::NegateWhere(p.flipYZ, p.dy * zLo - p.dz * yHi + p.myz);
    const F8 s3 = simd::NegateWhere(p.flipYZ, p.dy * zHi - p.dz * yLo + p.myz);
    const Vec3& o = p.origin;
    const M8 beyond = simd::Select(p.px, Constant(o.x > hi[0]), Constant(o.x < lo[0])) |
                      simd::Select(p.py, Constant(o.y > hi[1]), Constant(o.y < lo[1])) |
                      simd::Select(p.pz, Constant(o.z > hi[2]), Constant(o.z < lo[2]));
    const M8 rejected = (f1 < zero) | (s1 > zero) | (f2 < zero) | (s2 > zero) | (f3 < zero) | (s3 > zero) | beyond;
    return simd::Bits(rejected);
}

// The box of child `side` (0 left, 1 right) from its parent's box pair.
void ChildBox(const woMeshBoxPair& pair, int side, float lo[3], float hi[3]) {
    const int k = side * 4;
    lo[0] = pair.lo[k];
    lo[1] = pair.lo[k + 1];
    lo[2] = pair.lo[k + 2];
    hi[0] = pair.hi[k];
    hi[1] = pair.hi[k + 1];
    hi[2] = pair.hi[k + 2];
}

// Triangle j of the block for the rays of `alive` of a packet, given its numerator
// N . (P1 - O) for the packet's origin: the lanes that accept a hit with 0 < t and
// withinLimit(t), computed as TestBlock computes them, and with NeedValues the hits' values.
template <bool NeedValues, typename Packet, typename WithinLimit>
__attribute__((always_inline)) inline uint32_t TriangleTest(const woMeshTriangleBlock& b, int j, float num,
                                                             const Packet& p, uint32_t alive, WithinLimit&& withinLimit,
                                                             BlockHits& h) {
    const F8 zero = simd::Splat(0.0f), one = simd::Splat(1.0f);
    const F8 den = simd::Splat(&b.nx[j]) * p.sx + simd::Splat(&b.ny[j]) * p.sy + simd::Splat(&b.nz[j]) * p.sz;
    M8 m = simd::MaskFromBits(alive) & (den < zero);
    if (!simd::Any(m)) return 0;
    const F8 t = simd::Splat(num) / den;
    m = m & (t > zero) & withinLimit(t);
    if (!simd::Any(m)) return 0;
    const F8 bx = simd::Splat(&b.bx[j]), by = simd::Splat(&b.by[j]), bz = simd::Splat(&b.bz[j]);
    const F8 px = p.ox + p.sx * t, py = p.oy + p.sy * t, pz = p.oz + p.sz * t;
    const F8 wx = px - bx, wy = py - by, wz = pz - bz;
    const F8 a = wx * simd::Splat(&b.e2x[j]) + wy * simd::Splat(&b.e2y[j]) + wz * simd::Splat(&b.e2z[j]);
    const F8 bb = wx * simd::Splat(&b.e0x[j]) + wy * simd::Splat(&b.e0y[j]) + wz * simd::Splat(&b.e0z[j]);
    const F8 c02 = simd::Splat(&b.c02[j]);
    const F8 w0 = c02 * a - simd::Splat(&b.c22[j]) * bb;
    m = m & (w0 >= zero) & (w0 <= one);
    const F8 w2 = c02 * bb - simd::Splat(&b.c00[j]) * a;
    m = m & (w2 >= zero) & (w0 + w2 <= one);
    if constexpr (NeedValues) h.SetValues(t, w0, w2, px, py, pz);
    return simd::Bits(m);
}

// The lanes among `alive` whose rays triangle j of the block accepts (0 < t < 1).
template <typename Packet>
__attribute__((always_inline)) inline uint32_t AcceptedByTriangle(const woMeshTriangleBlock& b, int j, float num,
                                                                   const Packet& p, uint32_t alive) {
    BlockHits unused;
    return TriangleTest<false>(b, j, num, p, alive, [](F8 t) { return t < simd::Splat(1.0f); }, unused);
}

// N . (P1 - O) of the eight triangles of a block for the origin (ox, oy, oz): the
// numerator of t for every ray from it.
inline F8 Numerators(const woMeshTriangleBlock& b, F8 ox, F8 oy, F8 oz) {
    return simd::Load(b.nx) * (simd::Load(b.bx) - ox) + simd::Load(b.ny) * (simd::Load(b.by) - oy) +
           simd::Load(b.nz) * (simd::Load(b.bz) - oz);
}

// The lanes among `alive` whose rays some triangle of the block blocks. counting(j, lanes)
// returns which of the rays that triangle j accepts do count.
template <typename Counting>
uint32_t BlockedByBlock(const woMeshTriangleBlock& b, const LanePacket& p, uint32_t alive, Counting&& counting) {
    const F8 num = Numerators(b, p.ox, p.oy, p.oz);
    uint32_t candidates = simd::Bits(num < simd::Splat(0.0f));
    if (candidates == 0) return 0;
    alignas(32) float nums[8];
    simd::Store(nums, num);
    uint32_t blocked = 0;
    for (; candidates != 0; candidates &= candidates - 1) {
        const int j = __builtin_ctz(candidates);
        const uint32_t accepted = AcceptedByTriangle(b, j, nums[j], p, alive);
        if (accepted == 0) continue;
        const uint32_t counted = counting(j, accepted);
        blocked |= counted;
        alive &= ~counted;
        if (alive == 0) return blocked;
    }
    return blocked;
}

// The lanes among `alive` that some triangle of the leaf blocks.
uint32_t OccludedInLeaf(const woMeshLayout& layout, const woMeshFlatNode& leaf, const LanePacket& p,
                        uint32_t alive) {
    uint32_t blocked = 0;
    const woMeshTriangleBlock* block = layout.blocks.data() + leaf.firstBlock;
    for (int i = 0; i < leaf.blockCount && alive != 0; ++i) {
        const uint32_t b = BlockedByBlock(block[i], p, alive, [](int, uint32_t lanes) { return lanes; });
        blocked |= b;
        alive &= ~b;
    }
    return blocked;
}

uint32_t OccludedPacket(const woMeshLayout& layout, const TreePacket& p, uint32_t lanes) {
    const woMeshBoxPair& root = layout.root;
    float lo[3], hi[3];
    ChildBox(root, 0, lo, hi);
    const uint32_t alive = lanes & ~RejectingLanes(p, lo, hi);
    if (alive == 0) return 0;
    struct Pending {
        int32_t node;
        uint32_t lanes;
    };
    Pending pending[kStackSize];
    int count = 0;
    pending[count++] = {0, alive};
    uint32_t blocked = 0;
    while (count > 0) {
        const Pending top = pending[--count];
        const uint32_t active = top.lanes & ~blocked;
        if (active == 0) continue;
        const woMeshFlatNode& node = layout.nodes[static_cast<std::size_t>(top.node)];
        if (node.leaf) {
            blocked |= OccludedInLeaf(layout, node, p, active);
            if ((alive & ~blocked) == 0) break;
            continue;
        }
        uint32_t childLanes[2] = {0, 0};
        for (int side = 0; side < 2; ++side) {
            if (node.child[side] < 0) continue;
            ChildBox(node.children, side, lo, hi);
            childLanes[side] = active & ~RejectingLanes(p, lo, hi);
        }
        const int nearSide = NearIsLeft(node, p.origin) ? 0 : 1;
        if (childLanes[1 - nearSide] != 0) pending[count++] = {node.child[1 - nearSide], childLanes[1 - nearSide]};
        if (childLanes[nearSide] != 0) pending[count++] = {node.child[nearSide], childLanes[nearSide]};
    }
    return blocked & lanes;
}

LaneMask OccludedBatchByTree(const woMeshLayout& layout, const RayBatch& rays, LaneMask lanes) {
    if (layout.nodes.empty()) return 0;
    LaneMask blocked = 0;
    for (int first = 0; first < RayBatch::kCapacity && (lanes >> first) != 0; first += simd::kLanes) {
        const uint32_t group = static_cast<uint32_t>(lanes >> first) & simd::kAllLanes;
        if (group == 0) continue;
        const TreePacket packet = PrepareTreePacket(rays, first);
        blocked |= static_cast<LaneMask>(OccludedPacket(layout, packet, group)) << first;
    }
    return blocked;
}

// ---- the hierarchy (see woMeshBvh.h) ---------------------------------------------------

// Farther along the direction than any accepted hit can lie: 100 units and the rounding
// of the segment.
constexpr float kReachBound = 100.02f;
constexpr int kBvhStackSize = 8 * woMeshBvh::kMaxDepth + 8;

// Whether the hierarchy's argument covers the ray (see woMeshBvh.h).
inline bool BvhServes(const woMeshBvh& bvh, const Vec3& o, const Vec3& d) {
    const float dd = d.x * d.x + d.y * d.y + d.z * d.z;
    return bvh.usable && o.x <= kBvhMaxOrigin && o.x >= -kBvhMaxOrigin && o.y <= kBvhMaxOrigin &&
           o.y >= -kBvhMaxOrigin && o.z <= kBvhMaxOrigin && o.z >= -kBvhMaxOrigin && dd >= 0.98f && dd <= 1.02f;
}

// The ray for the slab test of eight boxes at once: the hierarchy's boxes have margins
// far above this test's rounding, so it only has to be close.
struct SlabLanes {
    F8 ox, oy, oz;
    F8 ix, iy, iz;  // reciprocal direction
    F8 oix, oiy, oiz;  // origin times reciprocal
    // Byte offsets within a node of the side of each axis the ray meets first and last.
    std::size_t nearX, nearY, nearZ, farX, farY, farZ;
};

inline float Reciprocal(float c) {
    // A zero component would give infinities; a tiny one keeps every product finite and
    // moves the ray by far less than the boxes' margins.
    if (!(c >= 1e-20f || c <= -1e-20f)) c = 1e-20f;
    return 1.0f / c;
}

// Per direction class, the byte offsets of the sides a ray meets first and last (a zero
// component counts as positive, as in the class and in Reciprocal).
struct SlabSides {
    std::size_t nearX, nearY, nearZ, farX, farY, farZ;
};

constexpr SlabSides MakeSlabSides(int directionClass) {
    constexpr std::size_t lo = offsetof(woMeshBvhNode, lo), hi = offsetof(woMeshBvhNode, hi);
    constexpr std::size_t axis = sizeof(float) * 8;
    const bool px = (directionClass & 4) != 0, py = (directionClass & 2) != 0, pz = (directionClass & 1) != 0;
    return {px ? lo : hi,        (py ? lo : hi) + axis, (pz ? lo : hi) + 2 * axis,
            px ? hi : lo,        (py ? hi : lo) + axis, (pz ? hi : lo) + 2 * axis};
}

constexpr SlabSides kSlabSides[8] = {MakeSlabSides(0), MakeSlabSides(1), MakeSlabSides(2), MakeSlabSides(3),
                                     MakeSlabSides(4), MakeSlabSides(5), MakeSlabSides(6), MakeSlabSides(7)};

SlabLanes PrepareSlab(const Vec3& o, const Vec3& d) {
    SlabLanes s;
    s.ox = simd::Splat(o.x);
    s.oy = simd::Splat(o.y);
    s.oz = simd::Splat(o.z);
#if defined(VELLUMO_SIMD_AVX2)
    // All three reciprocals in one division.
    const __m128 dv = _mm_setr_ps(d.x, d.y, d.z, 1.0f);
    const __m128 tiny = _mm_set1_ps(1e-20f);
    const __m128 small = _mm_andnot_ps(_mm_or_ps(_mm_cmpge_ps(dv, tiny), _mm_cmple_ps(dv, _mm_set1_ps(-1e-20f))),
                                       _mm_castsi128_ps(_mm_set1_epi32(-1)));
    const __m128 inv = _mm_div_ps(_mm_set1_ps(1.0f), _mm_blendv_ps(dv, tiny, small));
    alignas(16) float iv[4];
    _mm_store_ps(iv, inv);
    const float ix = iv[0], iy = iv[1], iz = iv[2];
#else
    const float ix = Reciprocal(d.x), iy = Reciprocal(d.y), iz = Reciprocal(d.z);
#endif
    s.ix = simd::Splat(ix);
    s.iy = simd::Splat(iy);
    s.iz = simd::Splat(iz);
    s.oix = simd::Splat(o.x * ix);
    s.oiy = simd::Splat(o.y * iy);
    s.oiz = simd::Splat(o.z * iz);
    const SlabSides& sides = kSlabSides[(ix >= 0.0f ? 4 : 0) | (iy >= 0.0f ? 2 : 0) | (iz >= 0.0f ? 1 : 0)];
    s.nearX = sides.nearX;
    s.nearY = sides.nearY;
    s.nearZ = sides.nearZ;
    s.farX = sides.farX;
    s.farY = sides.farY;
    s.farZ = sides.farZ;
    return s;
}

// The children of a node whose boxes the ray meets between 0 and tmax, with the entry
// distances.
inline uint32_t HitChildren(const woMeshBvhNode& n, const SlabLanes& s, F8 tmax, F8& tNear) {
    const char* base = reinterpret_cast<const char*>(&n);
    auto plane = [base](std::size_t offset) { return simd::Load(reinterpret_cast<const float*>(base + offset)); };
#if defined(VELLUMO_SIMD_AVX2)
    // (p - o) / d as p / d - o / d, one fused step per side: its rounding, like that of the
    // plain form, moves a box side by far less than the margins.
    auto t = [&](std::size_t offset, F8 inv, F8 oi) { return F8{_mm256_fmsub_ps(plane(offset).v, inv.v, oi.v)}; };
    const F8 tnx = t(s.nearX, s.ix, s.oix), tfx = t(s.farX, s.ix, s.oix);
    const F8 tny = t(s.nearY, s.iy, s.oiy), tfy = t(s.farY, s.iy, s.oiy);
    const F8 tnz = t(s.nearZ, s.iz, s.oiz), tfz = t(s.farZ, s.iz, s.oiz);
#else
    const F8 tnx = (plane(s.nearX) - s.ox) * s.ix;
    const F8 tfx = (plane(s.farX) - s.ox) * s.ix;
    const F8 tny = (plane(s.nearY) - s.oy) * s.iy;
    const F8 tfy = (plane(s.farY) - s.oy) * s.iy;
    const F8 tnz = (plane(s.nearZ) - s.oz) * s.iz;
    const F8 tfz = (plane(s.farZ) - s.oz) * s.iz;
#endif
    tNear = simd::Max(simd::Max(tnx, tny), simd::Max(tnz, simd::Splat(0.0f)));
    const F8 tFar = simd::Min(simd::Min(tfx, tfy), simd::Min(tfz, tmax));
    return simd::Bits(tNear <= tFar) & n.childLanes;
}

// Whether the tree would have tested the triangle for the ray: some leaf holding it is
// reached, every box on its way down met.
bool ReachedInTree(const woMeshLayout& layout, const woMeshBvh& bvh, uint32_t triangle, const Ray& ray) {
    const auto found = std::lower_bound(bvh.impreciseChains.begin(), bvh.impreciseChains.end(), triangle,
                                        [](const woMeshBvh::Chains& c, uint32_t t) { return c.triangle < t; });
    if (found == bvh.impreciseChains.end() || found->triangle != triangle) return false;
    for (const std::vector<int32_t>& chain : found->chains) {
        bool reached = true;
        for (int32_t index : chain) {
            const woMeshFlatNode& node = layout.nodes[static_cast<std::size_t>(index)];
            const Vec3 lo{node.boxMin[0], node.boxMin[1], node.boxMin[2]};
            const Vec3 hi{node.boxMax[0], node.boxMax[1], node.boxMax[2]};
            if (!RayHitsBox(ray, lo, hi)) {
                reached = false;
                break;
            }
        }
        if (reached) return true;
    }
    return false;
}

// The accepted lanes of a block that count: imprecise triangles only where the tree
// would have reached them.
inline uint32_t CountingLanes(const woMeshLayout& layout, const woMeshBvh& bvh, const woMeshTriangleBlock& block,
                              uint32_t accepted, uint32_t imprecise, const Ray& ray) {
    for (uint32_t check = accepted & imprecise; check != 0; check &= check - 1) {
        const int lane = __builtin_ctz(check);
        if (!ReachedInTree(layout, bvh, block.triangle[lane], ray)) accepted &= ~(1u << lane);
    }
    return accepted;
}

// Accepted lanes of imprecise triangles, checked against the tree after the walk.
struct Deferred {
    static constexpr int kCapacity = 8;
    int32_t block[kCapacity];
    uint32_t lanes[kCapacity];
    int count = 0;
};

__attribute__((noinline)) bool AnyDeferredCounts(const woMeshLayout& layout, const woMeshBvh& bvh,
                                                 const Deferred& deferred, const Ray& ray) {
    for (int i = 0; i < deferred.count; ++i) {
        const woMeshTriangleBlock& block = bvh.blocks[static_cast<std::size_t>(deferred.block[i])];
        if (CountingLanes(layout, bvh, block, deferred.lanes[i], deferred.lanes[i], ray) != 0) return true;
    }
    return false;
}

// One ray of the hierarchy walk: its lanes for the box and the triangle tests.
struct BvhRay {
    SegmentLanes seg;
    SlabLanes slab;
};

// rayOf() gives the ray itself, needed only to check imprecise triangles against the tree.
template <typename RayOf>
bool OccludedInBvh(const woMeshLayout& layout, const woMeshBvh& bvh, const BvhRay& r, RayOf&& rayOf) {
    const SegmentLanes& seg = r.seg;
    const SlabLanes& slab = r.slab;
    const F8 one = simd::Splat(1.0f), reach = simd::Splat(kReachBound);
    int32_t pending[kBvhStackSize];
    int count = 0;
    Deferred deferred;
    int32_t next = bvh.nodes.empty() ? -1 : 0;
    while (next >= 0) {
        const woMeshBvhNode& node = bvh.nodes[static_cast<std::size_t>(next)];
        F8 tNear;
        const uint32_t hits = HitChildren(node, slab, reach, tNear);
        // The walk goes on into the first inner child met, without a round trip through the
        // stack, and keeps the others for later.
        uint32_t inner = hits & ~node.leafLanes;
        if (inner != 0) {
            next = node.child[__builtin_ctz(inner)];
            for (inner &= inner - 1; inner != 0; inner &= inner - 1)
                pending[count++] = node.child[__builtin_ctz(inner)];
        } else {
            next = count > 0 ? pending[--count] : -1;
        }
        for (uint32_t leaves = hits & node.leafLanes; leaves != 0; leaves &= leaves - 1) {
            const std::size_t b = static_cast<std::size_t>(~node.child[__builtin_ctz(leaves)]);
            const uint32_t accepted = TestBlock<false>(seg, bvh.blocks[b], one).lanes;
            if (accepted == 0) continue;
            if ((accepted & ~bvh.impreciseLanes[b]) != 0) return true;
            // Only imprecise triangles: whether they count is settled after the walk, out
            // of the way of the common case.
            if (deferred.count < Deferred::kCapacity) {
                deferred.block[deferred.count] = static_cast<int32_t>(b);
                deferred.lanes[deferred.count++] = accepted;
            } else if (CountingLanes(layout, bvh, bvh.blocks[b], accepted, accepted, rayOf()) != 0) {
                return true;
            }
        }
    }
    if (deferred.count > 0 && AnyDeferredCounts(layout, bvh, deferred, rayOf())) return true;
    for (const woMeshTriangleBlock& block : bvh.unboundedBlocks) {
        const uint32_t accepted = TestBlock<false>(seg, block, one).lanes;
        if (accepted != 0 && CountingLanes(layout, bvh, block, accepted, simd::kAllLanes, rayOf()) != 0) return true;
    }
    return false;
}

bool OccludedInBvh(const woMeshLayout& layout, const woMeshBvh& bvh, const Ray& ray) {
    const BvhRay r{PrepareSegmentLanes(ray), PrepareSlab(ray.origin, ray.direction)};
    return OccludedInBvh(layout, bvh, r, [&ray]() -> const Ray& { return ray; });
}

inline float NextFloatUp(float positive) {
    uint32_t bits;
    __builtin_memcpy(&bits, &positive, sizeof bits);
    ++bits;
    float next;
    __builtin_memcpy(&next, &bits, sizeof next);
    return next;
}

// The closest hit among the counting triangles; `tie` when another triangle is accepted at
// the same t as the nearest (the tree's walk order then decides).
bool IntersectInBvh(const woMeshLayout& layout, const woMeshBvh& bvh, const Ray& ray, woMeshSegmentHit& best,
                    bool& tie) {
    const SegmentLanes seg = PrepareSegmentLanes(ray);
    const SlabLanes slab = PrepareSlab(ray.origin, ray.direction);
    bool found = false;
    tie = false;
    best.t = 1.0f;
    // t < 1 before anything is found, t <= best.t after: equal t must be seen to find ties.
    float limit = 1.0f;
    float cull = kReachBound;
    struct Pending {
        int32_t node;
        float tNear;
    };
    Pending pending[kBvhStackSize];
    int count = 0;
    if (!bvh.nodes.empty()) pending[count++] = {0, 0.0f};

    auto takeBlock = [&](const woMeshTriangleBlock& block, uint32_t imprecise) {
        const BlockHits h = TestBlock<true>(seg, block, simd::Splat(limit));
        if (h.lanes == 0) return;
        const uint32_t lanes = CountingLanes(layout, bvh, block, h.lanes, imprecise, ray);
        if (lanes == 0) return;
        const HitLaneValues v(h.t, h.w0, h.w2, h.px, h.py, h.pz);
        for (uint32_t bits = lanes; bits != 0; bits &= bits - 1) {
            const int lane = __builtin_ctz(bits);
            if (found && v.t[lane] == best.t) {
                tie = true;
                continue;
            }
            if (found && !(v.t[lane] < best.t)) continue;
            found = true;
            tie = false;
            best.t = v.t[lane];
            best.weight0 = v.w0[lane];
            best.weight2 = v.w2[lane];
            best.point = {v.px[lane], v.py[lane], v.pz[lane]};
            best.triangle = block.triangle[lane];
        }
        limit = NextFloatUp(best.t);
        // An accepted hit at t lies no farther along the direction than 100 t and the
        // rounding of the segment; boxes entered beyond that hold nothing nearer.
        cull = best.t * 100.0f * 1.0001f + 1e-3f;
    };

    while (count > 0) {
        const Pending top = pending[--count];
        if (top.tNear > cull) continue;
        const woMeshBvhNode& node = bvh.nodes[static_cast<std::size_t>(top.node)];
        F8 tNearLanes;
        uint32_t hits = HitChildren(node, slab, simd::Splat(cull), tNearLanes);
        alignas(32) float tNear[8];
        simd::Store(tNear, tNearLanes);
        // Leaves at once, nearest first; inner nodes pushed with their entry distances, the
        // nearest last so that it is entered first and a hit found in it culls the farther
        // ones, and those entered beyond the nearest hit found meanwhile are skipped.
        const int firstPushed = count;
        for (uint32_t rest = hits & ~node.leafLanes; rest != 0; rest &= rest - 1) {
            const int k = __builtin_ctz(rest);
            const Pending entry{node.child[k], tNear[k]};
            int at = count++;
            for (; at > firstPushed && pending[at - 1].tNear < entry.tNear; --at) pending[at] = pending[at - 1];
            pending[at] = entry;
        }
        uint32_t leaves = hits & node.leafLanes;
        while (leaves != 0) {
            int k = __builtin_ctz(leaves);
            for (uint32_t rest = leaves & (leaves - 1); rest != 0; rest &= rest - 1) {
                const int j = __builtin_ctz(rest);
                if (tNear[j] < tNear[k]) k = j;
            }
            leaves &= ~(1u << k);
            if (tNear[k] > cull) continue;
            const std::size_t b = static_cast<std::size_t>(~node.child[k]);
            takeBlock(bvh.blocks[b], bvh.impreciseLanes[b]);
        }
    }
    for (const woMeshTriangleBlock& block : bvh.unboundedBlocks) takeBlock(block, simd::kAllLanes);
    return found;
}

bool OccludedRay(const woMeshLayout& layout, const woMeshBvh& bvh, const Ray& ray, bool rootMet) {
    if (layout.nodes.empty()) return false;
    const bool served = BvhServes(bvh, ray.origin, ray.direction);
    if (rootMet && served) return OccludedInBvh(layout, bvh, ray);
    const BoxLanes r = PrepareBoxLanes(ray);
    if (!rootMet && MissesRoot(layout, r)) return false;
    return served ? OccludedInBvh(layout, bvh, ray) : OccludedBelowRoot(layout, ray, r);
}

bool IntersectRay(const woMeshLayout& layout, const woMeshBvh& bvh, const Ray& ray, woMeshSegmentHit& best,
                  bool rootMet) {
    best.t = 1.0f;
    if (layout.nodes.empty()) return false;
    if (!rootMet && MissesRoot(layout, PrepareBoxLanes(ray))) return false;
    if (BvhServes(bvh, ray.origin, ray.direction)) {
        bool tie = false;
        const bool found = IntersectInBvh(layout, bvh, ray, best, tie);
        if (!tie) return found;
        best = woMeshSegmentHit{};
    }
    return IntersectBelowRoot(layout, ray, PrepareBoxLanes(ray), best);
}

// The lanes of a packet (reciprocal directions ix, iy, iz) whose rays meet child k of a
// node between 0 and the reach.
inline uint32_t PacketHitsChild(const woMeshBvhNode& n, int k, const LanePacket& p, F8 ix, F8 iy, F8 iz) {
    const Vec3& o = p.origin;
    const F8 x0 = simd::Splat(n.lo[0][k] - o.x) * ix, x1 = simd::Splat(n.hi[0][k] - o.x) * ix;
    const F8 y0 = simd::Splat(n.lo[1][k] - o.y) * iy, y1 = simd::Splat(n.hi[1][k] - o.y) * iy;
    const F8 z0 = simd::Splat(n.lo[2][k] - o.z) * iz, z1 = simd::Splat(n.hi[2][k] - o.z) * iz;
    const F8 tNear = simd::Max(simd::Max(simd::Min(x0, x1), simd::Min(y0, y1)), simd::Max(simd::Min(z0, z1), simd::Splat(0.0f)));
    const F8 tFar = simd::Min(simd::Min(simd::Max(x0, x1), simd::Max(y0, y1)), simd::Min(simd::Max(z0, z1), simd::Splat(kReachBound)));
    return simd::Bits(tNear <= tFar);
}

// Transposes an 8 x 8 bit matrix held in a word, row r in bits 8r..8r+7.
inline uint64_t TransposeBits8(uint64_t x) {
    uint64_t t = (x ^ (x >> 7)) & 0x00AA00AA00AA00AAull;
    x ^= t ^ (t << 7);
    t = (x ^ (x >> 14)) & 0x0000CCCC0000CCCCull;
    x ^= t ^ (t << 14);
    t = (x ^ (x >> 28)) & 0x00000000F0F0F0F0ull;
    x ^= t ^ (t << 28);
    return x;
}

// Bit k set where byte k of x is not zero.
inline uint32_t NonZeroBytes(uint64_t x) {
    constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
    const uint64_t high = (((x & kLow7) + kLow7) | x) & ~kLow7;  // bit 7 of each byte: not zero
    // The eight bits 7, 15, ..., 63 land on bits 56..63, each product term on a bit of
    // its own, so no carry disturbs them.
    return static_cast<uint32_t>((high * 0x0002040810204081ull) >> 56);
}

// Byte k of a child-by-lane matrix: the lanes of child k.
inline uint32_t Row(uint64_t matrix, int k) { return static_cast<uint32_t>(matrix >> (8 * k)) & 0xFFu; }

// For each child k of a node, the lanes among `active` whose rays meet its box, in byte k.
// With few rays, each ray tests all eight boxes at once; with few children, each box all
// rays.
inline uint64_t PacketHitsChildren(const woMeshBvhNode& n, const LanePacket& p, F8 ix, F8 iy, F8 iz,
                                   uint32_t active) {
    const int children = __builtin_popcount(n.childLanes), rays = __builtin_popcount(active);
    uint64_t matrix = 0;
    if (children * 3 <= rays * 2 + 2) {
        for (uint32_t slots = n.childLanes; slots != 0; slots &= slots - 1) {
            const int k = __builtin_ctz(slots);
            matrix |= static_cast<uint64_t>(active & PacketHitsChild(n, k, p, ix, iy, iz)) << (8 * k);
        }
        return matrix;
    }
    const Vec3& o = p.origin;
    const F8 loX = simd::Load(n.lo[0]) - simd::Splat(o.x), hiX = simd::Load(n.hi[0]) - simd::Splat(o.x);
    const F8 loY = simd::Load(n.lo[1]) - simd::Splat(o.y), hiY = simd::Load(n.hi[1]) - simd::Splat(o.y);
    const F8 loZ = simd::Load(n.lo[2]) - simd::Splat(o.z), hiZ = simd::Load(n.hi[2]) - simd::Splat(o.z);
    alignas(32) float invX[8], invY[8], invZ[8];
    simd::Store(invX, ix);
    simd::Store(invY, iy);
    simd::Store(invZ, iz);
    const F8 zero = simd::Splat(0.0f), reach = simd::Splat(kReachBound);
    for (uint32_t rest = active; rest != 0; rest &= rest - 1) {
        const int lane = __builtin_ctz(rest);
        const F8 rx = simd::Splat(&invX[lane]), ry = simd::Splat(&invY[lane]), rz = simd::Splat(&invZ[lane]);
        const F8 x0 = loX * rx, x1 = hiX * rx, y0 = loY * ry, y1 = hiY * ry, z0 = loZ * rz, z1 = hiZ * rz;
        const F8 tNear = simd::Max(simd::Max(simd::Min(x0, x1), simd::Min(y0, y1)), simd::Max(simd::Min(z0, z1), zero));
        const F8 tFar = simd::Min(simd::Min(simd::Max(x0, x1), simd::Max(y0, y1)), simd::Min(simd::Max(z0, z1), reach));
        matrix |= static_cast<uint64_t>(simd::Bits(tNear <= tFar) & n.childLanes) << (8 * lane);
    }
    return TransposeBits8(matrix);
}

// Up to this many rays test a block one at a time (eight triangles at once each): a
// packet pays for every triangle whatever the number of its rays.
constexpr int kRayByRayBlock = 4;

// The lanes among `alive` that the block blocks, ray by ray.
uint32_t BlockedRayByRay(const woMeshLayout& layout, const woMeshBvh& bvh, const woMeshTriangleBlock& block,
                         uint32_t imprecise, const LanePacket& p, uint32_t alive, const RayBatch& rays, int first) {
    const F8 one = simd::Splat(1.0f);
    uint32_t blocked = 0;
    for (; alive != 0; alive &= alive - 1) {
        const int lane = __builtin_ctz(alive);
        const SegmentLanes s{p.ox, p.oy, p.oz, simd::Splat(&p.segmentX[lane]), simd::Splat(&p.segmentY[lane]),
                             simd::Splat(&p.segmentZ[lane])};
        const uint32_t accepted = TestBlock<false>(s, block, one).lanes;
        if (accepted == 0) continue;
        if ((accepted & ~imprecise) != 0 ||
            CountingLanes(layout, bvh, block, accepted, imprecise, MakeRay(rays.origin, rays.Direction(first + lane), 0)) != 0)
            blocked |= 1u << lane;
    }
    return blocked;
}

// The hierarchy's walk for eight rays of one origin at once: the lanes among `lanes` that
// are blocked. The rays of the lanes are rays.Direction(first + lane).
uint32_t OccludedPacketInBvh(const woMeshLayout& layout, const woMeshBvh& bvh, const LanePacket& p, F8 ix, F8 iy,
                             F8 iz, uint32_t lanes, const RayBatch& rays, int first) {
    // Imprecise triangles count only for the rays the tree would have tested them with.
    auto countingIn = [&](const woMeshTriangleBlock& block, uint32_t imprecise) {
        return [&layout, &bvh, &block, imprecise, &rays, first](int j, uint32_t accepted) {
            if (((imprecise >> j) & 1u) == 0) return accepted;
            uint32_t counted = 0;
            for (uint32_t rest = accepted; rest != 0; rest &= rest - 1) {
                const int lane = __builtin_ctz(rest);
                const Ray ray = MakeRay(rays.origin, rays.Direction(first + lane), 0);
                if (ReachedInTree(layout, bvh, block.triangle[j], ray)) counted |= 1u << lane;
            }
            return counted;
        };
    };
    struct Pending {
        int32_t node;
        uint32_t lanes;
    };
    Pending pending[kBvhStackSize];
    int count = 0;
    uint32_t blocked = 0;
    // The walk goes on into the first inner child met, without a round trip through the
    // stack, and keeps the others for later.
    auto takePending = [&]() { return count > 0 ? pending[--count] : Pending{-1, 0}; };
    Pending next{bvh.nodes.empty() ? -1 : 0, lanes};
    while (next.node >= 0) {
        const Pending top = next;
        next.node = -1;
        const uint32_t active = top.lanes & ~blocked;
        if (active == 0) {
            next = takePending();
            continue;
        }
        const woMeshBvhNode& node = bvh.nodes[static_cast<std::size_t>(top.node)];
        const uint64_t childHits = PacketHitsChildren(node, p, ix, iy, iz, active);
        const uint32_t entered = NonZeroBytes(childHits);
        // The leaves first, so that the inner children are kept only for the rays they leave.
        for (uint32_t leaves = entered & node.leafLanes; leaves != 0; leaves &= leaves - 1) {
            const int k = __builtin_ctz(leaves);
            const uint32_t hits = Row(childHits, k) & ~blocked;
            const std::size_t b = static_cast<std::size_t>(~node.child[k]);
            if (__builtin_popcount(hits) <= kRayByRayBlock) {
                blocked |= BlockedRayByRay(layout, bvh, bvh.blocks[b], bvh.impreciseLanes[b], p, hits, rays, first);
            } else {
                blocked |= BlockedByBlock(bvh.blocks[b], p, hits, countingIn(bvh.blocks[b], bvh.impreciseLanes[b]));
            }
            if ((lanes & ~blocked) == 0) return blocked;
        }
        // Children left without rays are dropped when they are taken up.
        uint32_t inner = entered & ~node.leafLanes;
        if (inner != 0) {
            next = {node.child[__builtin_ctz(inner)], Row(childHits, __builtin_ctz(inner))};
            for (inner &= inner - 1; inner != 0; inner &= inner - 1)
                pending[count++] = {node.child[__builtin_ctz(inner)], Row(childHits, __builtin_ctz(inner))};
        } else {
            next = takePending();
        }
    }
    for (const woMeshTriangleBlock& block : bvh.unboundedBlocks) {
        const uint32_t alive = lanes & ~blocked;
        if (alive == 0) break;
        blocked |= BlockedByBlock(block, p, alive, countingIn(block, simd::kAllLanes));
    }
    return blocked;
}

// A box seen from a ray origin, for a test of many rays from there that needs no division:
// a ray meets the box when its line passes the three separating axes d x e_i and it does
// not run away from a slab the origin lies outside of. The box is widened far beyond the
// rounding of the test and of the difference between a direction and its segment.
struct BoxFromOrigin {
    F8 cx, cy, cz;  // centre - origin
    F8 ex, ey, ez;  // half extents, widened
    F8 slack;
    uint32_t outsideX, outsideY, outsideZ;  // all lanes set when the origin lies outside that slab
    bool withinReach;  // the whole box lies within every segment's reach
};

inline BoxFromOrigin PrepareBoxFromOrigin(const Vec3& lo, const Vec3& hi, const Vec3& o) {
    const Vec3 c = (lo + hi) * 0.5f - o;
    const Vec3 e = (hi - lo) * 0.5f;
    const float size = std::fabs(c.x) + std::fabs(c.y) + std::fabs(c.z) + e.x + e.y + e.z + 1.0f;
    const float widen = 1e-5f * size;
    BoxFromOrigin b;
    b.cx = simd::Splat(c.x);
    b.cy = simd::Splat(c.y);
    b.cz = simd::Splat(c.z);
    b.ex = simd::Splat(e.x + widen);
    b.ey = simd::Splat(e.y + widen);
    b.ez = simd::Splat(e.z + widen);
    b.slack = simd::Splat(widen);
    b.outsideX = std::fabs(c.x) > e.x + widen ? simd::kAllLanes : 0u;
    b.outsideY = std::fabs(c.y) > e.y + widen ? simd::kAllLanes : 0u;
    b.outsideZ = std::fabs(c.z) > e.z + widen ? simd::kAllLanes : 0u;
    // Directions are at least 0.98 long (BvhServes), so every segment reaches 98 units.
    b.withinReach = size < 90.0f;
    return b;
}

// The lanes whose rays (directions dx, dy, dz from the box's origin) may meet the box.
inline uint32_t RaysReachingBox(const BoxFromOrigin& b, F8 dx, F8 dy, F8 dz) {
    if (!b.withinReach) return simd::kAllLanes;
    const F8 zero = simd::Splat(0.0f);
    const F8 ax = simd::Abs(dx), ay = simd::Abs(dy), az = simd::Abs(dz);
    const M8 apart = (simd::Abs(dy * b.cz - dz * b.cy) > b.ey * az + b.ez * ay + b.slack) |
                     (simd::Abs(dz * b.cx - dx * b.cz) > b.ex * az + b.ez * ax + b.slack) |
                     (simd::Abs(dx * b.cy - dy * b.cx) > b.ex * ay + b.ey * ax + b.slack);
    // Outside a slab and not heading into it: the box lies behind the origin.
    const uint32_t away = (b.outsideX & simd::Bits(dx * b.cx <= zero)) | (b.outsideY & simd::Bits(dy * b.cy <= zero)) |
                          (b.outsideZ & simd::Bits(dz * b.cz <= zero));
    return ~(simd::Bits(apart) | away) & simd::kAllLanes;
}

// 1 / c lane by lane, with components too small for a finite reciprocal taken as 1e-20.
inline F8 Reciprocals(F8 c) {
    const M8 small = simd::NotLessEqual(c, simd::Splat(-1e-20f)) & (c < simd::Splat(1e-20f));
    return simd::Splat(1.0f) / simd::Select(small, simd::Splat(1e-20f), c);
}

// The triangles an origin lies in front of: only they can block a ray from it, as a
// triangle is hit from its front only. From a point on a convex part of the model there
// are few, and testing them directly costs less than any walk.
struct FacingTriangles {
    static constexpr int kCapacity = 12;
    int count = 0;
    const woMeshTriangleBlock* block[kCapacity];
    int lane[kCapacity];
    float num[kCapacity];  // N . (P1 - O)
    bool imprecise[kCapacity];
};

constexpr std::size_t kFacingSearchBlocks = 32;

// False when there are more than the set holds.
bool FindFacingTriangles(const woMeshBvh& bvh, const Vec3& o, FacingTriangles& facing) {
    const F8 ox = simd::Splat(o.x), oy = simd::Splat(o.y), oz = simd::Splat(o.z), zero = simd::Splat(0.0f);
    auto scan = [&](const woMeshTriangleBlock& block, uint32_t imprecise) {
        const F8 num = Numerators(block, ox, oy, oz);
        uint32_t lanes = simd::Bits(num < zero);
        if (lanes == 0) return true;
        if (facing.count + __builtin_popcount(lanes) > FacingTriangles::kCapacity) return false;
        alignas(32) float nums[8];
        simd::Store(nums, num);
        for (; lanes != 0; lanes &= lanes - 1) {
            const int j = __builtin_ctz(lanes);
            facing.block[facing.count] = &block;
            facing.lane[facing.count] = j;
            facing.num[facing.count] = nums[j];
            facing.imprecise[facing.count++] = ((imprecise >> j) & 1u) != 0;
        }
        return true;
    };
    for (std::size_t b = 0; b < bvh.blocks.size(); ++b)
        if (!scan(bvh.blocks[b], bvh.impreciseLanes[b])) return false;
    for (const woMeshTriangleBlock& block : bvh.unboundedBlocks)
        if (!scan(block, simd::kAllLanes)) return false;
    return true;
}

// Eight rays of one origin as the triangle test reads them.
struct SegmentPacket {
    F8 ox, oy, oz;
    F8 sx, sy, sz;
};

// The lanes among `alive` that one of the facing triangles blocks.
uint32_t BlockedByFacing(const woMeshLayout& layout, const woMeshBvh& bvh, const FacingTriangles& facing,
                         const SegmentPacket& p, uint32_t alive, const RayBatch& rays, int first) {
    uint32_t blocked = 0;
    for (int i = 0; i < facing.count && alive != 0; ++i) {
        const woMeshTriangleBlock& block = *facing.block[i];
        uint32_t accepted = AcceptedByTriangle(block, facing.lane[i], facing.num[i], p, alive);
        if (accepted == 0) continue;
        if (facing.imprecise[i]) {
            for (uint32_t rest = accepted; rest != 0; rest &= rest - 1) {
                const int lane = __builtin_ctz(rest);
                const Ray ray = MakeRay(rays.origin, rays.Direction(first + lane), 0);
                if (!ReachedInTree(layout, bvh, block.triangle[facing.lane[i]], ray)) accepted &= ~(1u << lane);
            }
        }
        blocked |= accepted;
        alive &= ~accepted;
    }
    return blocked;
}

constexpr int kLoneRays = 1;

// The hierarchy's walk for the lanes of a batch whose rays it serves: a slab test of eight
// rays against the hierarchy's overall box first, then the walk of the eight together.
LaneMask OccludedBatch(const woMeshLayout& layout, const woMeshBvh& bvh, const RayBatch& rays, LaneMask lanes) {
    if (layout.nodes.empty()) return 0;
    const Vec3 o = rays.origin;
    if (!BvhServes(bvh, o, kZAxis)) return OccludedBatchByTree(layout, rays, lanes);
    const F8 reach = simd::Splat(kRayReach);
    // Seen from the origin, the sphere around that box fills a cone of directions; a ray
    // outside it meets nothing. The cone is widened far beyond the rounding of this test
    // and for directions up to 1% short of unit length.
    // With v from the origin to the centre: d . v >= |v| cos(theta) = sqrt(|v|^2 - r^2).
    const Vec3 toCentre = (bvh.lo + bvh.hi) * 0.5f - o;
    const Vec3 diagonal = bvh.hi - bvh.lo;
    const float distance2 = Dot(toCentre, toCentre), radius2 = Dot(diagonal, diagonal) * 0.2503f + 1e-6f;
    const bool cone = distance2 > radius2 * 1.01f;
    const F8 axisX = simd::Splat(toCentre.x), axisY = simd::Splat(toCentre.y), axisZ = simd::Splat(toCentre.z);
    // Widened by 1.5% and by 1e-3 |v| (|v| <= the sum of |v_i|).
    const float slack = 1e-3f * (std::fabs(toCentre.x) + std::fabs(toCentre.y) + std::fabs(toCentre.z));
    const F8 coneCos = simd::Splat(cone ? std::sqrt(distance2 - radius2) * 0.985f - slack : -1e30f);
    // The cone settles most rays (from the floor, nearly all of them) before the box is set
    // up: the rays within it, then of these the rays that can meet the model's box.
    LaneMask blocked = 0, inCone = 0;
    for (int first = 0; first < RayBatch::kCapacity && (lanes >> first) != 0; first += simd::kLanes) {
        const uint32_t group = static_cast<uint32_t>(lanes >> first) & simd::kAllLanes;
        if (group == 0) continue;
        const F8 dx = simd::Load(rays.dx + first), dy = simd::Load(rays.dy + first), dz = simd::Load(rays.dz + first);
        const F8 dd = dx * dx + dy * dy + dz * dz;
        const uint32_t unit = simd::Bits((dd >= simd::Splat(0.98f)) & (dd <= simd::Splat(1.02f)));
        // Rays the hierarchy's argument does not cover take the tree walk.
        for (uint32_t other = group & ~unit; other != 0; other &= other - 1) {
            const int lane = first + __builtin_ctz(other);
            if (OccludedRay(layout, bvh, MakeRay(o, rays.Direction(lane), 0), false)) blocked |= LaneMask{1} << lane;
        }
        inCone |= static_cast<LaneMask>(group & unit & simd::Bits(dx * axisX + dy * axisY + dz * axisZ >= coneCos)) << first;
    }
    if (inCone == 0) return blocked;
    const BoxFromOrigin box = PrepareBoxFromOrigin(bvh.lo, bvh.hi, o);
    LaneMask pending = 0;
    for (int first = 0; first < RayBatch::kCapacity && (inCone >> first) != 0; first += simd::kLanes) {
        const uint32_t group = static_cast<uint32_t>(inCone >> first) & simd::kAllLanes;
        if (group == 0) continue;
        const F8 dx = simd::Load(rays.dx + first), dy = simd::Load(rays.dy + first), dz = simd::Load(rays.dz + first);
        pending |= static_cast<LaneMask>(group & RaysReachingBox(box, dx, dy, dz)) << first;
    }
    if (pending == 0) return blocked;
    // The triangles in front of the origin are only worth looking for from the model's own
    // surface (from outside its box an origin lies in front of a good part of the model),
    // and in models small enough to look through at once.
    const bool originInside = o.x >= bvh.lo.x && o.x <= bvh.hi.x && o.y >= bvh.lo.y && o.y <= bvh.hi.y &&
                              o.z >= bvh.lo.z && o.z <= bvh.hi.z && bvh.blocks.size() <= kFacingSearchBlocks;
    FacingTriangles facing;
    const bool fewFacing = originInside && FindFacingTriangles(bvh, o, facing);
    RayBatch packed;
    packed.origin = o;
    while (pending != 0) {
        int taken[simd::kLanes];
        int count = 0;
        for (; count < simd::kLanes && pending != 0; pending &= pending - 1) {
            const int lane = __builtin_ctzll(pending);
            taken[count] = lane;
            packed.Set(count++, rays.Direction(lane));
        }
        // A few rays walk on their own: a packet pays for every child box it tests.
        if (count <= kLoneRays && !fewFacing) {
            for (int i = 0; i < count; ++i)
                if (OccludedInBvh(layout, bvh, MakeRay(o, rays.Direction(taken[i]), 0))) blocked |= LaneMask{1} << taken[i];
            continue;
        }
        for (int i = count; i < simd::kLanes; ++i) packed.Set(i, Vec3{});
        const uint32_t alive = (1u << count) - 1;
        uint32_t hit = 0;
        if (fewFacing) {
            const F8 dx = simd::Load(packed.dx), dy = simd::Load(packed.dy), dz = simd::Load(packed.dz);
            const SegmentPacket packet{simd::Splat(o.x), simd::Splat(o.y), simd::Splat(o.z),
                                       (simd::Splat(o.x) + dx * reach) - simd::Splat(o.x),
                                       (simd::Splat(o.y) + dy * reach) - simd::Splat(o.y),
                                       (simd::Splat(o.z) + dz * reach) - simd::Splat(o.z)};
            hit = BlockedByFacing(layout, bvh, facing, packet, alive, packed, 0);
        } else {
            const LanePacket packet = PreparePacket(packed, 0);
            const F8 ix = Reciprocals(packet.dx), iy = Reciprocals(packet.dy), iz = Reciprocals(packet.dz);
            hit = OccludedPacketInBvh(layout, bvh, packet, ix, iy, iz, alive, packed, 0);
        }
        for (; hit != 0; hit &= hit - 1) blocked |= LaneMask{1} << taken[__builtin_ctz(hit)];
    }
    return blocked;
}

// ---- closest hits of rays from one origin ----------------------------------------------

// The nearest counting hit of each lane of a packet walk so far, and whether another
// triangle ties with it there (the tree's walk order then decides, so that lane's ray is
// walked again on its own). A lane without a hit holds t = 1: hits count below it.
struct PacketNearest {
    F8 t = simd::Splat(1.0f), w0 = simd::Splat(0.0f), w2 = simd::Splat(0.0f);
    F8 px = simd::Splat(0.0f), py = simd::Splat(0.0f), pz = simd::Splat(0.0f);
    uint32_t found = 0, tie = 0;
    uint32_t triangle[8] = {};

    // Boxes entered beyond this hold nothing nearer than the lane's hit, as in the single
    // ray's walk.
    F8 Cull() const {
        return simd::Select(simd::MaskFromBits(found), t * simd::Splat(100.0f) * simd::Splat(1.0001f) + simd::Splat(1e-3f),
                            simd::Splat(kReachBound));
    }
};

// The lanes among `alive` whose rays triangle j of the block accepts with 0 < t below the
// lane's nearest t, or equal to it (a tie), and their values.
__attribute__((always_inline)) inline uint32_t TriangleHitsPacket(const woMeshTriangleBlock& b, int j, float num,
                                                                   const LanePacket& p, uint32_t alive,
                                                                   const PacketNearest& n, BlockHits& h) {
    return TriangleTest<true>(
        b, j, num, p, alive, [&n](F8 t) { return (t < n.t) | (simd::MaskFromBits(n.found) & (t == n.t)); }, h);
}

// The hits of one triangle into the lanes' nearest, by the rules of the single ray's walk:
// a nearer hit replaces the lane's, an equal one marks a tie.
__attribute__((always_inline)) inline void TakeTriangleHits(PacketNearest& n, uint32_t accepted, const BlockHits& h,
                                                             uint32_t triangle) {
    const uint32_t nearer = accepted & simd::Bits(h.t < n.t);
    n.tie = (n.tie & ~nearer) | (accepted & ~nearer);
    if (nearer == 0) return;
    const M8 m = simd::MaskFromBits(nearer);
    n.t = simd::Select(m, h.t, n.t);
    n.w0 = simd::Select(m, h.w0, n.w0);
    n.w2 = simd::Select(m, h.w2, n.w2);
    n.px = simd::Select(m, h.px, n.px);
    n.py = simd::Select(m, h.py, n.py);
    n.pz = simd::Select(m, h.pz, n.pz);
    n.found |= nearer;
    for (uint32_t rest = nearer; rest != 0; rest &= rest - 1) n.triangle[__builtin_ctz(rest)] = triangle;
}

// The block's triangles for the rays of `alive`; imprecise ones count only where the tree
// would have tested them.
void TakeBlockHits(const woMeshLayout& layout, const woMeshBvh& bvh, const woMeshTriangleBlock& block,
                   uint32_t imprecise, const LanePacket& p, uint32_t alive, const RayBatch& rays, int first,
                   PacketNearest& n) {
    const F8 num = Numerators(block, p.ox, p.oy, p.oz);
    uint32_t candidates = simd::Bits(num < simd::Splat(0.0f));
    if (candidates == 0) return;
    alignas(32) float nums[8];
    simd::Store(nums, num);
    for (; candidates != 0; candidates &= candidates - 1) {
        const int j = __builtin_ctz(candidates);
        BlockHits h;
        uint32_t accepted = TriangleHitsPacket(block, j, nums[j], p, alive, n, h);
        if (accepted == 0) continue;
        if (((imprecise >> j) & 1u) != 0) {
            for (uint32_t rest = accepted; rest != 0; rest &= rest - 1) {
                const int lane = __builtin_ctz(rest);
                const Ray ray = MakeRay(rays.origin, rays.Direction(first + lane), 0);
                if (!ReachedInTree(layout, bvh, block.triangle[j], ray)) accepted &= ~(1u << lane);
            }
            if (accepted == 0) continue;
        }
        TakeTriangleHits(n, accepted, h, block.triangle[j]);
    }
}

// The lanes among `active` whose rays meet child k of a node before their cull distance,
// and the nearest entry distance among them (infinity when none does).
inline uint32_t PacketEntersChild(const woMeshBvhNode& nd, int k, const LanePacket& p, F8 ix, F8 iy, F8 iz, F8 cull,
                                  uint32_t active, float& nearest) {
    const Vec3& o = p.origin;
    const F8 x0 = simd::Splat(nd.lo[0][k] - o.x) * ix, x1 = simd::Splat(nd.hi[0][k] - o.x) * ix;
    const F8 y0 = simd::Splat(nd.lo[1][k] - o.y) * iy, y1 = simd::Splat(nd.hi[1][k] - o.y) * iy;
    const F8 z0 = simd::Splat(nd.lo[2][k] - o.z) * iz, z1 = simd::Splat(nd.hi[2][k] - o.z) * iz;
    const F8 tNear = simd::Max(simd::Max(simd::Min(x0, x1), simd::Min(y0, y1)), simd::Max(simd::Min(z0, z1), simd::Splat(0.0f)));
    const F8 tFar = simd::Min(simd::Min(simd::Max(x0, x1), simd::Max(y0, y1)), simd::Min(simd::Max(z0, z1), cull));
    const M8 enters = simd::MaskFromBits(active) & (tNear <= tFar);
    nearest = simd::SmallestLane(simd::Select(enters, tNear, simd::Splat(__builtin_inff())));
    return simd::Bits(enters);
}

// For each child k of a node, the lanes among `active` whose rays meet its box before their
// cull distance (byte k), and the nearest entry distance among them (infinity when none
// does). With few children each box tests all rays, else each ray all eight boxes at once.
inline uint64_t PacketEntersChildren(const woMeshBvhNode& n, const LanePacket& p, F8 ix, F8 iy, F8 iz, F8 cull,
                                     uint32_t active, float nearest[8]) {
    const int children = __builtin_popcount(n.childLanes), rays = __builtin_popcount(active);
    if (children * 3 <= rays * 2 + 2) {
        uint64_t matrix = 0;
        for (uint32_t slots = n.childLanes; slots != 0; slots &= slots - 1) {
            const int k = __builtin_ctz(slots);
            matrix |= static_cast<uint64_t>(PacketEntersChild(n, k, p, ix, iy, iz, cull, active, nearest[k])) << (8 * k);
        }
        return matrix;
    }
    const Vec3& o = p.origin;
    const F8 loX = simd::Load(n.lo[0]) - simd::Splat(o.x), hiX = simd::Load(n.hi[0]) - simd::Splat(o.x);
    const F8 loY = simd::Load(n.lo[1]) - simd::Splat(o.y), hiY = simd::Load(n.hi[1]) - simd::Splat(o.y);
    const F8 loZ = simd::Load(n.lo[2]) - simd::Splat(o.z), hiZ = simd::Load(n.hi[2]) - simd::Splat(o.z);
    alignas(32) float invX[8], invY[8], invZ[8], cullOf[8];
    simd::Store(invX, ix);
    simd::Store(invY, iy);
    simd::Store(invZ, iz);
    simd::Store(cullOf, cull);
    const F8 zero = simd::Splat(0.0f), far = simd::Splat(__builtin_inff());
    F8 closest = far;
    uint64_t matrix = 0;
    for (uint32_t rest = active; rest != 0; rest &= rest - 1) {
        const int lane = __builtin_ctz(rest);
        const F8 rx = simd::Splat(&invX[lane]), ry = simd::Splat(&invY[lane]), rz = simd::Splat(&invZ[lane]);
        const F8 x0 = loX * rx, x1 = hiX * rx, y0 = loY * ry, y1 = hiY * ry, z0 = loZ * rz, z1 = hiZ * rz;
        const F8 tNear = simd::Max(simd::Max(simd::Min(x0, x1), simd::Min(y0, y1)), simd::Max(simd::Min(z0, z1), zero));
        const F8 tFar =
            simd::Min(simd::Min(simd::Max(x0, x1), simd::Max(y0, y1)), simd::Min(simd::Max(z0, z1), simd::Splat(&cullOf[lane])));
        const M8 enters = tNear <= tFar;
        closest = simd::Min(closest, simd::Select(enters, tNear, far));
        matrix |= static_cast<uint64_t>(simd::Bits(enters) & n.childLanes) << (8 * lane);
    }
    simd::Store(nearest, closest);
    return TransposeBits8(matrix);
}

// The hierarchy's closest-hit walk for eight rays of one origin at once (the lanes of
// `lanes`, rays rays.Direction(first + lane)). Like the single ray's walk it tests leaves
// nearest first and enters the nearest inner node first, so that hits found early cull
// the boxes behind them, lane by lane.
void IntersectPacketInBvh(const woMeshLayout& layout, const woMeshBvh& bvh, const LanePacket& p, F8 ix, F8 iy,
                          F8 iz, uint32_t lanes, const RayBatch& rays, int first, PacketNearest& n) {
    struct Pending {
        int32_t node;
        uint32_t lanes;
        float tNear;  // the nearest entry among the lanes
    };
    Pending pending[kBvhStackSize];
    int count = 0;
    if (!bvh.nodes.empty()) pending[count++] = {0, lanes, 0.0f};
    while (count > 0) {
        const Pending top = pending[--count];
        // Lanes whose nearest hit lies before every lane's entry into the box are done here.
        const F8 cull = n.Cull();
        const uint32_t active = top.lanes & ~simd::Bits(simd::Splat(top.tNear) > cull);
        if (active == 0) continue;
        const woMeshBvhNode& node = bvh.nodes[static_cast<std::size_t>(top.node)];
        alignas(32) float nearest[8];
        const uint64_t entered = PacketEntersChildren(node, p, ix, iy, iz, cull, active, nearest);
        Pending leaves[8];
        int leafCount = 0;
        const int firstPushed = count;
        for (uint32_t slots = NonZeroBytes(entered); slots != 0; slots &= slots - 1) {
            const int k = __builtin_ctz(slots);
            // Inner nodes pushed the farthest first; leaves kept nearest first.
            Pending* list = node.child[k] >= 0 ? pending : leaves;
            int at = node.child[k] >= 0 ? count++ : leafCount++;
            const int bottom = node.child[k] >= 0 ? firstPushed : 0;
            const bool nearestLast = node.child[k] >= 0;
            for (; at > bottom && (nearestLast ? list[at - 1].tNear < nearest[k] : list[at - 1].tNear > nearest[k]); --at)
                list[at] = list[at - 1];
            list[at] = {node.child[k], Row(entered, k), nearest[k]};
        }
        for (int i = 0; i < leafCount; ++i) {
            const uint32_t alive = leaves[i].lanes & ~simd::Bits(simd::Splat(leaves[i].tNear) > n.Cull());
            if (alive == 0) continue;
            const std::size_t b = static_cast<std::size_t>(~leaves[i].node);
            TakeBlockHits(layout, bvh, bvh.blocks[b], bvh.impreciseLanes[b], p, alive, rays, first, n);
        }
    }
    for (const woMeshTriangleBlock& block : bvh.unboundedBlocks)
        TakeBlockHits(layout, bvh, block, simd::kAllLanes, p, lanes, rays, first, n);
}

// Closest hits of the rays of lanes first + [0, count) of a batch (count at most eight),
// each as IntersectRay answers MakeRay(rays.origin, direction, 0): bit i set when lane
// first + i has a hit, found in hits[i].
uint32_t IntersectGroup(const woMeshLayout& layout, const woMeshBvh& bvh, const RayBatch& rays, int first, int count,
                        woMeshSegmentHit* hits) {
    if (layout.nodes.empty()) return 0;
    const Vec3 o = rays.origin;
    // Fewer than eight rays, or rays that do not start a group of eight of the batch, are
    // taken from a copy with harmless lanes after their end.
    RayBatch copy;
    const RayBatch* group = &rays;
    int lane0 = first;
    if (count < simd::kLanes || first % simd::kLanes != 0) {
        copy.origin = o;
        for (int i = 0; i < simd::kLanes; ++i) copy.Set(i, i < count ? rays.Direction(first + i) : Vec3{});
        group = &copy;
        lane0 = 0;
    }
    const uint32_t lanes = (1u << count) - 1;
    const F8 dx = simd::Load(group->dx + lane0), dy = simd::Load(group->dy + lane0), dz = simd::Load(group->dz + lane0);
    const F8 dd = dx * dx + dy * dy + dz * dz;
    const uint32_t served = BvhServes(bvh, o, kZAxis) ? lanes & simd::Bits((dd >= simd::Splat(0.98f)) & (dd <= simd::Splat(1.02f))) : 0;
    uint32_t found = 0;
    // Rays the hierarchy's argument does not cover take the tree walk.
    for (uint32_t other = lanes & ~served; other != 0; other &= other - 1) {
        const int i = __builtin_ctz(other);
        if (IntersectRay(layout, bvh, MakeRay(o, rays.Direction(first + i), 0), hits[i], false)) found |= 1u << i;
    }
    // Most camera rays pass by the model: a division-free test of its box settles them.
    const uint32_t walk = served & RaysReachingBox(PrepareBoxFromOrigin(bvh.lo, bvh.hi, o), dx, dy, dz);
    if (walk == 0) return found;
    const LanePacket packet = PreparePacket(*group, lane0);
    const F8 ix = Reciprocals(packet.dx), iy = Reciprocals(packet.dy), iz = Reciprocals(packet.dz);
    PacketNearest nearest;
    IntersectPacketInBvh(layout, bvh, packet, ix, iy, iz, walk, *group, lane0, nearest);
    const HitLaneValues v(nearest.t, nearest.w0, nearest.w2, nearest.px, nearest.py, nearest.pz);
    for (uint32_t rest = walk; rest != 0; rest &= rest - 1) {
        const int lane = __builtin_ctz(rest);
        const uint32_t bit = 1u << lane;
        woMeshSegmentHit& hit = hits[lane];
        if ((nearest.tie & bit) != 0) {
            if (IntersectRay(layout, bvh, MakeRay(o, rays.Direction(first + lane), 0), hit, false)) found |= bit;
            continue;
        }
        if ((nearest.found & bit) == 0) continue;
        hit.t = v.t[lane];
        hit.weight0 = v.w0[lane];
        hit.weight2 = v.w2[lane];
        hit.point = {v.px[lane], v.py[lane], v.pz[lane]};
        hit.triangle = nearest.triangle[lane];
        found |= bit;
    }
    return found;
}

}  // namespace
}  // namespace vellumo
