// The woMesh queries run on a flat copy of the tree with batched kernels (portable and
// AVX2). They must answer exactly what the plain walk over the MeshNode tree answers: the
// same booleans and, for the closest hit, the same triangle and the same bits in every
// Hit field. The reference here is that plain walk, written out as the tree defines it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "render/RayBatch.h"
#include "render/SimdLevel.h"
#include "shapes/IShape.h"
#include "shapes/IShapeInstance.h"
#include "shapes/RayBoxTest.h"
#include "shapes/ShapeCatalogue.h"
#include "shapes/woMesh.h"
#include "shapes/woMeshBvh.h"
#include "support/SimdLevels.h"

namespace vellumo {
namespace {

// ---- the reference: the tree walk as the tree defines it ------------------------------

template <typename LeafTest>
void ReferenceWalk(const woMesh& mesh, const Ray& ray, LeafTest&& testLeaf) {
    // The stack holds node indices still to visit. Each inner node leaves at most one far child
    // waiting per level, so 16 slots bound the tree depth the walk can serve.
    const auto& nodes = mesh.Nodes();
    int32_t pending[16];
    int count = 0;
    pending[count++] = 0;
    while (count > 0) {
        const MeshNode& node = nodes[static_cast<std::size_t>(pending[--count])];
        // A box the ray misses prunes the whole subtree, leaf or not.
        if (!RayHitsBox(ray, node.boxMin, node.boxMax)) continue;
        if (node.IsLeaf()) {
            // A leaf test returning true ends the entire walk. Occlusion uses this to stop at its
            // first hit, while the closest-hit search always returns false.
            if (testLeaf(node)) return;
            continue;
        }
        int32_t nearChild = node.left, farChild = node.right;
        // The near child is the one on the origin's side of the split plane. The left child counts
        // as near when the origin's signed distance is zero or more. Written as a negated `>=`, a
        // NaN distance also takes the swapped order. The near child is pushed last so that it is
        // popped first.
        if (!(Dot(node.splitNormal, ray.origin) - node.splitOffset >= 0.0f)) std::swap(nearChild, farChild);
        if (farChild != kNoChild) pending[count++] = farChild;
        if (nearChild != kNoChild) pending[count++] = nearChild;
    }
}

bool ReferenceOccluded(const woMesh& mesh, const Ray& ray) {
    const Vec3 segment = ray.farPoint - ray.origin;
    bool blocked = false;
    // The limit of 1.0 accepts hits anywhere along the segment up to the far point. The first
    // triangle found ends the search.
    ReferenceWalk(mesh, ray, [&](const MeshNode& leaf) {
        TriangleHit ignored;
        for (uint32_t index : leaf.triangles) {
            if (HitTriangle(mesh.Triangles()[index], ray.origin, segment, 1.0f, ignored)) {
                blocked = true;
                return true;
            }
        }
        return false;
    });
    return blocked;
}

bool ReferenceIntersect(const woMesh& mesh, const Ray& ray, Hit& hit) {
    // These values are what a miss leaves in the record.
    hit.segmentT = 1.0f;
    hit.u = hit.v = 0.0f;
    hit.triangle = nullptr;
    const Vec3 segment = ray.farPoint - ray.origin;
    const MeshTriangle* nearest = nullptr;
    TriangleHit best;
    best.t = 1.0f;
    ReferenceWalk(mesh, ray, [&](const MeshNode& leaf) {
        for (uint32_t index : leaf.triangles) {
            // `best.t` shrinks with each accepted hit and is passed as the next limit, so only a
            // closer triangle replaces `nearest`. Which of two equal hits wins depends on visiting
            // order, which is why the walk keeps the tree's near-first order.
            if (HitTriangle(mesh.Triangles()[index], ray.origin, segment, best.t, best))
                nearest = &mesh.Triangles()[index];
        }
        return false;
    });
    if (!nearest) return false;
    hit.segmentT = best.t;
    hit.point = best.point;
    // `segmentT` is a fraction of the segment, so it is multiplied by the segment's length to give
    // the distance.
    hit.distance = best.t * Length(segment);
    hit.triangle = nearest;
    hit.weight0 = best.weight0;
    hit.weight2 = best.weight2;
    hit.side = nearest->side;
    // Picture coordinates and the normal are interpolated from the second vertex plus the two
    // weighted deltas. The normal is then renormalised, since a blend of unit vectors is shorter
    // than one.
    hit.u = nearest->t1.u + best.weight0 * nearest->dt0.u + best.weight2 * nearest->dt2.u;
    hit.v = nearest->t1.v + best.weight0 * nearest->dt0.v + best.weight2 * nearest->dt2.v;
    hit.normal = Normalize(nearest->n1 + nearest->dn0 * best.weight0 + nearest->dn2 * best.weight2);
    return true;
}

// Comparing the bit patterns is stricter than `==`: 0.0 and -0.0 differ, and identical NaNs match.
// This enforces the bit-for-bit agreement the kernels must keep.
bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool SameBits(Vec3 a, Vec3 b) { return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z); }

bool SameHit(const Hit& a, const Hit& b) {
    return a.triangle == b.triangle && SameBits(a.distance, b.distance) && SameBits(a.segmentT, b.segmentT) &&
           SameBits(a.point, b.point) && SameBits(a.normal, b.normal) && SameBits(a.u, b.u) && SameBits(a.v, b.v) &&
           SameBits(a.weight0, b.weight0) && SameBits(a.weight2, b.weight2) && a.side == b.side;
}

// ---- rays ---------------------------------------------------------------------------------

// Rays that probe what a fast path could get wrong: origins around, on and inside the
// model; directions at random, along the axes (with zero and negative-zero components),
// through vertices and through the midpoints of edges (where two triangles tie).
std::vector<Ray> ProbeRays(const woMesh& mesh, uint32_t seed, int count) {
    // The seed fixes every draw, so a failing ray index can be reproduced.
    std::mt19937 rng(seed);
    const Vec3 lo = mesh.Root().boxMin, hi = mesh.Root().boxMax;
    const Vec3 centre = (lo + hi) * 0.5f, size = hi - lo;
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_int_distribution<int> pick(0, 7);
    const auto& triangles = mesh.Triangles();
    std::uniform_int_distribution<std::size_t> pickTriangle(0, triangles.empty() ? 0 : triangles.size() - 1);
    auto around = [&](float spread) {
        return centre + Vec3{unit(rng) * size.x, unit(rng) * size.y, unit(rng) * size.z} * spread;
    };
    auto randomUnit = [&] {
        for (;;) {
            Vec3 v{unit(rng), unit(rng), unit(rng)};
            // Rejection keeps points inside the unit ball and away from its centre, so the
            // normalised directions are spread evenly.
            if (Dot(v, v) > 1e-4f && Dot(v, v) <= 1.0f) return Normalize(v);
        }
    };
    std::vector<Ray> rays;
    while (static_cast<int>(rays.size()) < count) {
        const int kind = pick(rng);
        // Kinds 0 to 3 start anywhere within twice the model's size around its centre. The others
        // start within 0.6 of it, which is mostly inside or close to the model.
        const Vec3 origin = around(kind < 4 ? 2.0f : 0.6f);
        Vec3 direction;
        // With no triangles every kind falls back to a random direction, since there is no vertex
        // to aim at. `pickTriangle`'s range is then never used.
        if (kind == 0 || triangles.empty()) {
            direction = randomUnit();
        } else if (kind == 1) {
            static const Vec3 axes[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1},
                                        {-0.0f, 0, 1}, {0, -0.0f, -1}, {0.6f, -0.0f, 0.8f}};
            direction = axes[static_cast<std::size_t>(pick(rng)) % (sizeof axes / sizeof axes[0])];
        } else {
            // Towards a vertex or an edge midpoint of some triangle.
            const MeshTriangle& t = triangles[pickTriangle(rng)];
            // The second vertex is the triangle's base, and the other two are the base plus each
            // edge vector.
            const Vec3 p1 = t.base, p0 = t.base + t.e0, p2 = t.base + t.e2;
            const Vec3 targets[] = {p0, p1, p2, (p0 + p1) * 0.5f, (p1 + p2) * 0.5f, (p2 + p0) * 0.5f};
            direction = Normalize(targets[static_cast<std::size_t>(pick(rng)) % 6] - origin);
        }
        rays.push_back(MakeRay(origin, direction, 0));
    }
    return rays;
}

// ---- checks -------------------------------------------------------------------------------

void ExpectSameAnswers(const woMesh& mesh, const std::vector<Ray>& rays, const std::string& what) {
    int mismatches = 0;
    // Reporting stops after five disagreements, to keep the failure output readable.
    for (std::size_t i = 0; i < rays.size() && mismatches < 5; ++i) {
        const Ray& ray = rays[i];
        if (mesh.Occluded(ray) != ReferenceOccluded(mesh, ray)) {
            ++mismatches;
            ADD_FAILURE() << what << ": Occluded differs for ray " << i;
        }
        Hit fast, reference;
        const bool fastHit = mesh.Intersect(ray, fast);
        const bool referenceHit = ReferenceIntersect(mesh, ray, reference);
        if (fastHit != referenceHit) {
            ++mismatches;
            ADD_FAILURE() << what << ": Intersect differs for ray " << i;
            // If the two queries disagree on whether there is a hit at all, the hit records are
            // not compared.
            continue;
        }
        if (!fastHit) continue;
        if (!SameHit(fast, reference)) {
            ++mismatches;
            ADD_FAILURE() << what << ": Intersect hit differs for ray " << i;
        }
    }
}

// The batch of rays [first, first + kCapacity), which share the origin of the first.
RayBatch BatchFrom(const std::vector<Ray>& rays, std::size_t first) {
    // Only the first ray's origin is used, so callers must pass rays that share it, as
    // `SharedOriginRays` builds. The range `first` to `first + kCapacity` must lie within `rays`.
    RayBatch batch{};
    batch.origin = rays[first].origin;
    for (int lane = 0; lane < RayBatch::kCapacity; ++lane)
        batch.Set(lane, rays[first + static_cast<std::size_t>(lane)].direction);
    return batch;
}

// Rays of one origin in batches, some lanes left out, against Occluded of each ray.
void ExpectSameBatchAnswers(const woMesh& mesh, const std::vector<Ray>& rays, uint32_t seed, const std::string& what) {
    std::mt19937 rng(seed);
    int mismatches = 0;
    for (std::size_t first = 0; first + RayBatch::kCapacity <= rays.size() && mismatches < 5;
         first += RayBatch::kCapacity) {
        const RayBatch batch = BatchFrom(rays, first);
        LaneMask expected = 0;
        // Two 32-bit draws fill a wide random mask, and OR-ing with 1 keeps lane 0 active so that
        // no batch is empty. Lanes outside the mask must report no occlusion.
        const LaneMask lanes = (static_cast<LaneMask>(rng()) << 32 | rng()) | 1u;
        for (int lane = 0; lane < RayBatch::kCapacity; ++lane) {
            if ((lanes >> lane & 1u) && ReferenceOccluded(mesh, MakeRay(batch.origin, batch.Direction(lane), 0)))
                expected |= LaneMask{1} << lane;
        }
        const LaneMask got = mesh.OccludedLanes(batch, lanes);
        if (got != expected) {
            ++mismatches;
            ADD_FAILURE() << what << ": batch from ray " << first << " blocks lanes " << std::hex << got
                          << " instead of " << expected;
        }
    }
}

// Rays of one origin, a random number of lanes at a time, against the closest hit of each
// ray: the same hits bit for bit, and the records of lanes without one left alone.
void ExpectSameBatchHits(const woMesh& mesh, const std::vector<Ray>& rays, uint32_t seed, const std::string& what) {
    std::mt19937 rng(seed);
    int mismatches = 0;
    for (std::size_t first = 0; first + RayBatch::kCapacity <= rays.size() && mismatches < 5;
         first += RayBatch::kCapacity) {
        const RayBatch batch = BatchFrom(rays, first);
        // Between 1 and `kCapacity` lanes are active. Every record is pre-filled with distance -7
        // as a marker, so a write to a lane without a hit shows up in the bit comparison.
        const int count = 1 + static_cast<int>(rng() % RayBatch::kCapacity);
        Hit untouched;
        untouched.distance = -7.0f;
        std::vector<Hit> hits(RayBatch::kCapacity, untouched);
        const LaneMask found = mesh.IntersectLanes(batch, count, hits.data());
        for (int lane = 0; lane < RayBatch::kCapacity; ++lane) {
            Hit reference;
            const bool expected =
                lane < count && ReferenceIntersect(mesh, MakeRay(batch.origin, batch.Direction(lane), 0), reference);
            const bool got = ((found >> lane) & 1u) != 0;
            // A lane past `count`, or one with no hit, must still hold the marker record
            // unchanged.
            if (got != expected || !SameHit(hits[static_cast<std::size_t>(lane)], got ? reference : untouched)) {
                ++mismatches;
                ADD_FAILURE() << what << ": batch from ray " << first << ", lane " << lane << " of " << count
                              << (got != expected ? ": hit found or missed" : ": hit record differs");
                // Only the first bad lane of a batch is reported.
                break;
            }
        }
    }
}

// A batch of rays sharing origins: every ray of a probe set gets one of a few origins.
std::vector<Ray> SharedOriginRays(const woMesh& mesh, uint32_t seed) {
    std::vector<Ray> probes = ProbeRays(mesh, seed, 64 * 40);
    std::vector<Ray> rays;
    for (std::size_t i = 0; i < probes.size(); ++i) {
        // Each ray takes the origin of the first ray in its group of `kCapacity`, so every batch
        // cut on those boundaries shares one origin. The directions keep their variety.
        const Vec3 origin = probes[i - i % RayBatch::kCapacity].origin;
        rays.push_back(MakeRay(origin, probes[i].direction, 0));
    }
    return rays;
}

TEST(woMeshKernels, EveryCatalogueModelAnswersAsTheTreeWalk) {
    for (std::size_t position = 0; position < Catalogue().Size(); ++position) {
        std::unique_ptr<IShapeInstance> instance = Catalogue().At(position).CreateInstance();
        const woMesh* mesh = instance->TriangleMesh();
        // Shapes without a triangle mesh are skipped.
        if (!mesh) continue;
        const std::vector<Ray> rays = ProbeRays(*mesh, 1000 + static_cast<uint32_t>(position), 6000);
        const std::vector<Ray> shared = SharedOriginRays(*mesh, 2000 + static_cast<uint32_t>(position));
        // Each instruction level runs under its own scope, so the same rays are checked against
        // every kernel variant.
        for (SimdLevel level : Levels()) {
            SimdLevelScope scope(level);
            const std::string what = Catalogue().At(position).displayName + " " + Name(level);
            ExpectSameAnswers(*mesh, rays, what);
            ExpectSameBatchAnswers(*mesh, shared, 7, what);
            ExpectSameBatchHits(*mesh, shared, 8, what);
        }
    }
}

// Random triangles crossing one another at all angles, many slivers among them, so that
// leaves are crowded and hits come from every side.
std::unique_ptr<Model> MakeSoup(uint32_t seed, int count) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> centre(-1.0f, 1.0f), spread(0.001f, 0.7f), unit(-1.0f, 1.0f);
    auto model = std::make_unique<Model>();
    for (int side = 0; side < 3; ++side) model->objects.push_back(std::make_unique<ModelObject>());
    for (int i = 0; i < count; ++i) {
        // Triangle i goes to object i % 3, giving three sides. Each object gains three vertices
        // per triangle, so its indices stay within `uint16_t` for the counts used.
        ModelObject& object = *model->objects[static_cast<std::size_t>(i % 3)];
        const Vec3 c{centre(rng), centre(rng), centre(rng)};
        // A spread down to 0.001 produces slivers, which crowd leaves and stress the edge tests.
        const float s = spread(rng);
        const uint16_t first = static_cast<uint16_t>(object.positions.size());
        for (int k = 0; k < 3; ++k) {
            const Vec3 p = c + Vec3{unit(rng), unit(rng), unit(rng)} * s;
            object.positions.push_back(p);
            // The vertex normals are random rather than the face normal, so interpolation yields
            // distinct normals for the bit comparison to catch.
            object.normals.push_back(Normalize(Vec3{unit(rng), unit(rng), unit(rng)}));
            object.texCoords[0].push_back({unit(rng), unit(rng)});
            object.boxMin = Min(object.boxMin, p);
            object.boxMax = Max(object.boxMax, p);
        }
        object.triangles.push_back({first, static_cast<uint16_t>(first + 1), static_cast<uint16_t>(first + 2)});
        object.triangleCount = static_cast<uint32_t>(object.triangles.size());
        object.vertexCount = static_cast<uint32_t>(object.positions.size());
    }
    for (const auto& object : model->objects) {
        model->boxMin = Min(model->boxMin, object->boxMin);
        model->boxMax = Max(model->boxMax, object->boxMax);
    }
    return model;
}

TEST(woMeshKernels, TriangleSoupsAnswerAsTheTreeWalk) {
    struct Case {
        uint32_t seed;
        int triangles;
        Vec3 scale;
    };
    const Case cases[] = {{1, 5, {1, 1, 1}}, {2, 40, {2, 0.5f, 1}}, {3, 300, {1, 1, 1}}, {4, 900, {0.3f, 1, 3}}};
    for (const Case& c : cases) {
        auto model = MakeSoup(c.seed, c.triangles);
        woMesh mesh(*model);
        // The unequal scales exercise the build's stretching of the tree as well as its triangles.
        mesh.Build(c.scale.x, c.scale.y, c.scale.z);
        const std::vector<Ray> rays = ProbeRays(mesh, c.seed * 17, 8000);
        const std::vector<Ray> shared = SharedOriginRays(mesh, c.seed * 31);
        for (SimdLevel level : Levels()) {
            SimdLevelScope scope(level);
            const std::string what = "soup " + std::to_string(c.triangles) + " " + Name(level);
            ExpectSameAnswers(mesh, rays, what);
            ExpectSameBatchAnswers(mesh, shared, c.seed, what);
            ExpectSameBatchHits(mesh, shared, c.seed, what);
        }
    }
}

TEST(woMeshKernels, UnbuiltAndEmptyMeshesBlockNothing) {
    Model empty;
    woMesh unbuilt(empty);
    woMesh built(empty);
    built.Build(1, 1, 1);
    RayBatch batch{};
    batch.origin = {0, 0, -1};
    // All lanes point along +z from below the origin. On an empty mesh every lane must still miss,
    // whichever mask or lane count is given.
    for (int lane = 0; lane < RayBatch::kCapacity; ++lane) batch.Set(lane, kZAxis);
    const Ray ray = MakeRay({0, 0, -1}, kZAxis, 0);
    for (SimdLevel level : Levels()) {
        SimdLevelScope scope(level);
        for (const woMesh* mesh : {&unbuilt, &built}) {
            Hit hit;
            EXPECT_FALSE(mesh->Intersect(ray, hit)) << Name(level);
            EXPECT_FALSE(mesh->Occluded(ray)) << Name(level);
            EXPECT_EQ(mesh->OccludedLanes(batch, ~LaneMask{0}), 0u) << Name(level);
            Hit hits[RayBatch::kCapacity];
            EXPECT_EQ(mesh->IntersectLanes(batch, RayBatch::kCapacity, hits), 0u) << Name(level);
        }
    }
}

// The hierarchy relies on every accepted hit point lying inside the triangle's acceptance
// box, and on precise triangles' boxes hugging the triangle: probe both with rays aimed at
// and just around triangles of every shape, thin ones included, from near and far.
TEST(woMeshKernels, AcceptedHitsLieInTheAcceptanceRegion) {
    std::mt19937 rng(77);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f), spread(-0.2f, 1.2f), far(-60.0f, 60.0f);
    std::vector<MeshTriangle> triangles;
    for (std::size_t position = 0; position < Catalogue().Size(); ++position) {
        std::unique_ptr<IShapeInstance> instance = Catalogue().At(position).CreateInstance();
        if (const woMesh* mesh = instance->TriangleMesh())
            triangles.insert(triangles.end(), mesh->Triangles().begin(), mesh->Triangles().end());
    }
    auto soup = MakeSoup(9, 400);
    woMesh soupMesh(*soup);
    soupMesh.Build(1, 1, 1);
    triangles.insert(triangles.end(), soupMesh.Triangles().begin(), soupMesh.Triangles().end());

    int accepted = 0, precise = 0;
    for (const MeshTriangle& tri : triangles) {
        const TriangleAcceptance region = AcceptanceRegion(tri);
        // Triangles with no acceptance region, or an unbounded one, carry no box promise to check.
        if (!region.possible || !region.bounded) continue;
        precise += region.precise ? 1 : 0;
        for (int k = 0; k < 200; ++k) {
            // Even k starts within 2 of the triangle's base and odd k starts up to 60 away, so
            // both near and far precision are exercised.
            const Vec3 origin = k % 2 ? Vec3{far(rng), far(rng), far(rng)} : tri.base + Vec3{unit(rng), unit(rng), unit(rng)} * 2.0f;
            // Edge factors from -0.2 to 1.2 aim beyond the edges as well as inside them, so rays
            // graze the borders where acceptance is decided.
            const Vec3 target = tri.base + tri.e0 * spread(rng) + tri.e2 * spread(rng);
            const Ray ray = MakeRay(origin, Normalize(target - origin), 0);
            TriangleHit hit;
            if (!HitTriangle(tri, ray.origin, ray.farPoint - ray.origin, 1.0f, hit)) continue;
            ++accepted;
            const Vec3 p = hit.point;
            // Every hit that `HitTriangle` accepts must lie inside the region, because the
            // hierarchy places triangles by that box.
            ASSERT_TRUE(p.x >= region.lo.x && p.y >= region.lo.y && p.z >= region.lo.z && p.x <= region.hi.x &&
                        p.y <= region.hi.y && p.z <= region.hi.z);
            if (region.precise) {
                // Within the precise tolerance (and margins) of the triangle's own box.
                const Vec3 lo = Min(Min(tri.base, tri.base + tri.e0), tri.base + tri.e2);
                const Vec3 hi = Max(Max(tri.base, tri.base + tri.e0), tri.base + tri.e2);
                // For precise triangles the hit may stray at most 2e-3 past the triangle's own
                // vertex box.
                const float slack = 2e-3f;
                ASSERT_TRUE(p.x >= lo.x - slack && p.y >= lo.y - slack && p.z >= lo.z - slack && p.x <= hi.x + slack &&
                            p.y <= hi.y + slack && p.z <= hi.z + slack);
            }
        }
    }
    // These floors make sure enough hits were accepted, and enough triangles precise, for the
    // checks to mean something.
    EXPECT_GT(accepted, 100000);
    EXPECT_GT(precise, static_cast<int>(triangles.size()) / 2);
}

TEST(SimdLevel, CannotRiseAboveWhatTheProcessorSupports) {
    const SimdLevel supported = SupportedSimdLevel();
    EXPECT_EQ(SetSimdLevel(SimdLevel::Portable), SimdLevel::Portable);
    EXPECT_EQ(ActiveSimdLevel(), SimdLevel::Portable);
    // `SetSimdLevel` returns the level actually set. Asking for AVX2 gives whatever the processor
    // supports.
    EXPECT_EQ(SetSimdLevel(SimdLevel::Avx2), supported);
    EXPECT_EQ(ActiveSimdLevel(), supported);
}

}  // namespace
}  // namespace vellumo
