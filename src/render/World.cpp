#include "render/World.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "document/CoverDocument.h"
#include "render/LightSampler.h"
#include "render/SampleCone.h"
#include "render/Shading.h"
#include "render/ShadingKernels.h"
#include "render/SimdLevel.h"
#include "shapes/woMesh.h"

namespace vellumo {
namespace {

constexpr float kSurfaceOffset = 0.001f;
constexpr float kSkyThreshold = 0.01f;
constexpr int kMaxReflectionDepth = 4;

thread_local uint64_t tTracedRays = 0;
std::atomic<uint64_t> gTotalTracedRays{0};

}  // namespace

uint64_t& TracedRayCounter() { return tTracedRays; }

uint64_t TotalTracedRays() { return gTotalTracedRays.load(std::memory_order_relaxed); }

void AddToTotalTracedRays(uint64_t rays) { gTotalTracedRays.fetch_add(rays, std::memory_order_relaxed); }

Vec3 LightPositionFor(int lightHorizontal, int lightVertical) {
    Vec3 p{10, 0, 0};
    p = Rotate(p, kYAxis, static_cast<float>(lightVertical) * kDegreesToRadians);
    return Rotate(p, kZAxis, static_cast<float>(lightHorizontal) * kDegreesToRadians);
}

World::World(CoverDocument& document, LightSampler& sampler)
    : document_(document), sampler_(sampler), floor_(kZAxis, 0) {
    document_.AddCoverListener(this);
    entries_[0] = {&floor_, true};
    entryCount_ = 1;
}

World::~World() {
    document_.RemoveCoverListener(this);
    entryCount_ = 0;
}

void World::OnCoverChanged() {
    entryCount_ = 1;
    entries_[1] = {document_.shapeInstance.get(), false};
    entryCount_ = 2;
}

void World::PrepareFrame() {
    lightPosition_ = LightPositionFor(document_.lightHorizontal, document_.lightVertical);
    sampler_.Build(lightPosition_, document_);
    if (sampler_.finalQuality) return;
    // The grids answer for a model made of one mesh.
    const WorldObject* object = entryCount_ == 2 ? entries_[1].object : nullptr;
    const woMesh* mesh = object ? object->TriangleMesh() : nullptr;
    skyGrid_.Update(mesh, sampler_.previewSkyDirections.data(), LightSampler::kPreviewSkyDirections, kSurfaceOffset);
    lightGrid_.Update(mesh, sampler_.previewLightPoints.data(), LightSampler::kPreviewLightPoints, kSurfaceOffset);
}

bool World::InShadow(const Ray& ray) const {
    for (int i = 1; i < entryCount_; ++i) {
        const WorldObject* o = entries_[i].object;
        if (o && o->Occluded(ray)) return true;
    }
    return false;
}

LaneMask World::InShadow(const RayBatch& rays, LaneMask lanes) const {
    LaneMask blocked = 0;
    for (int i = 1; i < entryCount_; ++i) {
        const WorldObject* o = entries_[i].object;
        const LaneMask open = lanes & ~blocked;
        if (!o || open == 0) continue;
        // A mesh is asked directly, without the virtual calls of its shape.
        const woMesh* mesh = o->TriangleMesh();
        blocked |= mesh ? mesh->woMesh::OccludedLanes(rays, open) : o->OccludedLanes(rays, open);
    }
    return blocked;
}

namespace {

// Without the popcnt instruction in the baseline instruction set, the builtin is a call.
int CountLanes(LaneMask m) {
    m = m - ((m >> 1) & 0x5555555555555555ull);
    m = (m & 0x3333333333333333ull) + ((m >> 2) & 0x3333333333333333ull);
    m = (m + (m >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    return static_cast<int>((m * 0x0101010101010101ull) >> 56);
}

// Lanes past the last sample, up to the end of their group of eight, are traced along
// with it (and ignored): zero keeps them harmless.
void ClearTail(RayBatch& rays, int count) {
    for (int i = count; i < RayBatch::kCapacity && (i & 7) != 0; ++i) rays.Set(i, Vec3{});
}

// Samples [first, first + count) of a run into lanes [lane, lane + count) of the batch,
// the lanes after them up to the end of their group of eight zeroed (lane a multiple of 8).
void CopyRun(const LightSampler::Run& run, int first, int count, RayBatch& rays, int lane, bool avx2) {
    int at = run.start + first;
    if (at >= run.wrap) at %= run.wrap;
    if (at + count > run.wrap) {
        run.CopyTo(first, count, rays.dx + lane, rays.dy + lane, rays.dz + lane);
        ClearTail(rays, lane + count);
        return;
    }
    const auto copy = avx2 ? shadingkernels::avx2::CopyLanes : shadingkernels::portable::CopyLanes;
    copy(run.x + at, run.y + at, run.z + at, count, rays.dx + lane, rays.dy + lane, rays.dz + lane);
}

}  // namespace

int World::CountUnblocked(const RayBatch& rays, LaneMask facing, bool clear) const {
    tTracedRays += static_cast<uint64_t>(CountLanes(facing));
    return clear ? CountLanes(facing) : CountLanes(facing & ~InShadow(rays, facing));
}

bool World::ConeIsClear(const SampleCone& cone, Vec3 origin) const {
    for (int i = 1; i < entryCount_; ++i) {
        const WorldObject* o = entries_[i].object;
        if (!o) continue;
        if (const woMesh* mesh = o->TriangleMesh()) o = mesh;
        Vec3 centre;
        float radius = 0;
        if (!o->BlockingSphere(centre, radius) || !ConeMissesSphere(cone, origin, centre, radius)) return false;
    }
    return true;
}

// What the cones of a shading point's samples settle before any ray is traced. The cone
// tests cost about as much as tracing a few dozen rays that miss, so small sample sets
// (the preview's) are traced as they are.
constexpr int kSettledSetSize = 32;

World::SampleOutlook World::LightOutlook(Vec3 P, Vec3 N, Vec3 origin, int samples) const {
    if (samples < kSettledSetSize) return {};
    const SampleCone cone = LightCone(P, lightPosition_, sampler_.LightSpread());
    const bool clear = ConeIsClear(cone, origin);
    return {clear, clear && ConeFacesAbove(cone, N, 0.0f)};
}

World::SampleOutlook World::SkyOutlook(Vec3 N, Vec3 origin, int samples) const {
    if (samples < kSettledSetSize) return {};
    const SampleCone cone = SkyCone(sampler_.SkyMinimumCosine());
    const bool clear = ConeIsClear(cone, origin);
    return {clear, clear && ConeFacesAbove(cone, N, kSkyThreshold)};
}

namespace {

// The sky lanes of the last shading point this thread traced with its light samples. In
// the preview every point takes the same run of the sky table, and neighbouring points
// share their normal, so the lanes, and which of them face the surface, are mostly what
// they were: they are kept from point to point rather than copied and tested again.
struct SkyLanes {
    RayBatch rays;  // the sky lanes at the front; the other lanes are the last point's
    uint32_t build = 0;  // the sampler's tables they come from (0: none yet)
    const float* table = nullptr;
    int32_t start = -1;
    int count = 0;
    Vec3 normal;
    LaneMask facing = 0;

    bool Hold(const LightSampler& sampler, const LightSampler::Run& run, int m) const {
        return build == sampler.BuildNumber() && table == run.x && start == run.start && count == m;
    }
};

thread_local SkyLanes tSkyLanes;

bool SameBits(Vec3 a, Vec3 b) { return std::memcmp(&a, &b, sizeof(Vec3)) == 0; }

}  // namespace

bool World::LightAndSkyFitTogether(int n, int m) const {
    return document_.lightEnabled && document_.shadowEnabled && document_.skylightEnabled && n > 0 && m > 0 &&
           ((m + 7) & ~7) + n <= RayBatch::kCapacity;
}

// When the shadow samples and the sky samples of a point fit one batch together (always
// in the preview), they are traced as one: sky directions in the first lanes, light
// points from the next group of eight on. The two sample sets come from their own
// cursors, so taking the sky's first changes nothing. Returns false when they do not fit.
bool World::LightAndSkyTogether(Vec3 P, Vec3 N, bool onFloor, float& light, float& sky) const {
    const int n = sampler_.LightSamplesPerPoint(), m = sampler_.SkySamplesPerPoint();
    if (!LightAndSkyFitTogether(n, m)) return false;
    const int lightFirst = (m + 7) & ~7;
    const Vec3 origin = P + N * kSurfaceOffset;
    const SampleOutlook lightOutlook = LightOutlook(P, N, origin, n), skyOutlook = SkyOutlook(N, origin, m);
    const LightSampler::Run skyRun = sampler_.TakeSkyRun(m);
    const LightSampler::Run lightRun = sampler_.TakeLightRun(n);
    if (lightOutlook.allUnblocked && skyOutlook.allUnblocked) {
        tTracedRays += static_cast<uint64_t>(n + m);
        light = sky = 1.0f;
        return true;
    }
    const bool avx2 = ActiveSimdLevel() == SimdLevel::Avx2;
    SkyLanes& kept = tSkyLanes;
    RayBatch& rays = kept.rays;
    rays.origin = origin;
    const bool held = kept.Hold(sampler_, skyRun, m);
    if (!held) {
        CopyRun(skyRun, 0, m, rays, 0, avx2);
        kept.build = sampler_.BuildNumber();
        kept.table = skyRun.x;
        kept.start = skyRun.start;
        kept.count = m;
    }
    if (!held || !SameBits(N, kept.normal)) {
        kept.normal = N;
        kept.facing = avx2 ? shadingkernels::avx2::SkyRays(rays, m, N, kSkyThreshold)
                           : shadingkernels::portable::SkyRays(rays, m, N, kSkyThreshold);
    }
    CopyRun(lightRun, 0, n, rays, lightFirst, avx2);
    const LaneMask skyFacing = kept.facing;
    const LaneMask lightFacing = avx2 ? shadingkernels::avx2::LightRays(rays, lightFirst, n, P, N)
                                      : shadingkernels::portable::LightRays(rays, lightFirst, n, P, N);
    const LaneMask facing = skyFacing | lightFacing;
    tTracedRays += static_cast<uint64_t>(CountLanes(facing));
    LaneMask blockable = (skyOutlook.clear ? 0 : skyFacing) | (lightOutlook.clear ? 0 : lightFacing);
    // The preview's runs hold every sample once, in order.
    LaneMask settledBlocked = 0;
    if (onFloor && blockable != 0 && !sampler_.finalQuality && skyRun.start == 0 && lightRun.start == 0 &&
        m == LightSampler::kPreviewSkyDirections && n == LightSampler::kPreviewLightPoints) {
        const FloorSampleGrid::Settled skySettled = skyGrid_.Settle(origin, N), lightSettled = lightGrid_.Settle(origin, N);
        const LaneMask clear = skySettled.clear | static_cast<LaneMask>(lightSettled.clear) << lightFirst;
        settledBlocked = blockable & (skySettled.blocked | static_cast<LaneMask>(lightSettled.blocked) << lightFirst);
        blockable &= ~(clear | settledBlocked);
    }
    const LaneMask open = facing & ~((blockable != 0 ? InShadow(rays, blockable) : LaneMask{0}) | settledBlocked);
    light = static_cast<float>(CountLanes(open & lightFacing)) / static_cast<float>(n);
    sky = static_cast<float>(CountLanes(open & skyFacing)) / static_cast<float>(m);
    return true;
}

namespace {

// The fraction of a run of `count` samples from `origin` that is unblocked: at once when
// the cones settle it, else traced a batch at a time. facingOf(rays, k) gives the lanes of
// a batch of k samples that face the surface, unblockedOf(rays, facing) how many of those
// reach the light or the sky.
template <typename FacingOf, typename UnblockedOf>
float UnblockedFraction(const LightSampler::Run& run, int count, Vec3 origin, bool allUnblocked, FacingOf&& facingOf,
                        UnblockedOf&& unblockedOf) {
    if (allUnblocked) {
        tTracedRays += static_cast<uint64_t>(count);
        return 1.0f;
    }
    RayBatch rays;
    rays.origin = origin;
    int open = 0;
    for (int first = 0; first < count; first += RayBatch::kCapacity) {
        const int k = std::min(RayBatch::kCapacity, count - first);
        CopyRun(run, first, k, rays, 0, ActiveSimdLevel() == SimdLevel::Avx2);
        open += unblockedOf(rays, facingOf(rays, k));
    }
    return static_cast<float>(open) / static_cast<float>(count);
}

}  // namespace

// Soft shadow: the unblocked fraction of the light samples in front of the surface. The
// samples are taken in the sampler's order and traced a batch at a time.
float World::DirectLight(int entry, Vec3 P, Vec3 N) const {
    if (!document_.shadowEnabled)
        return entry == 0 ? 1.0f : std::clamp(Dot(N, Normalize(lightPosition_ - P)), 0.0f, 1.0f);
    const int n = sampler_.LightSamplesPerPoint();
    const Vec3 origin = P + N * kSurfaceOffset;
    const SampleOutlook outlook = LightOutlook(P, N, origin, n);
    const bool avx2 = ActiveSimdLevel() == SimdLevel::Avx2;
    return UnblockedFraction(
        sampler_.TakeLightRun(n), n, origin, outlook.allUnblocked,
        [&](RayBatch& rays, int k) {
            return avx2 ? shadingkernels::avx2::LightRays(rays, 0, k, P, N)
                        : shadingkernels::portable::LightRays(rays, 0, k, P, N);
        },
        [&](const RayBatch& rays, LaneMask facing) { return CountUnblocked(rays, facing, outlook.clear); });
}

// Directions at or below the threshold count as blocked.
float World::SkyLight(Vec3 P, Vec3 N) const {
    const int m = sampler_.SkySamplesPerPoint();
    if (m <= 0) return 0.0f;
    const Vec3 origin = P + N * kSurfaceOffset;
    const SampleOutlook outlook = SkyOutlook(N, origin, m);
    const bool avx2 = ActiveSimdLevel() == SimdLevel::Avx2;
    return UnblockedFraction(
        sampler_.TakeSkyRun(m), m, origin, outlook.allUnblocked,
        [&](const RayBatch& rays, int k) {
            return avx2 ? shadingkernels::avx2::SkyRays(rays, k, N, kSkyThreshold)
                        : shadingkernels::portable::SkyRays(rays, k, N, kSkyThreshold);
        },
        [&](const RayBatch& rays, LaneMask facing) { return CountUnblocked(rays, facing, outlook.clear); });
}

const SideImage* World::SideOf(int entry, const Hit& hit) const {
    const auto& sides = document_.sides;
    if (entry == 0 || hit.side < 0 || static_cast<std::size_t>(hit.side) >= sides.size()) return nullptr;
    return sides[static_cast<std::size_t>(hit.side)].get();
}

Color4 World::ShadeObject(const Ray& ray, const Hit& hit, const SideImage* side, float light, float intensity) const {
    Color4 base{1, 1, 1, 1};
    if (side) base = side->picture.Empty() ? side->color : SampleSide(*side, hit.u, hit.v);
    Color4 colour = base * intensity;
    if (document_.lightEnabled && document_.specularEnabled) {
        Vec3 L = Normalize(lightPosition_ - hit.point);
        Vec3 V = Normalize(ray.origin - hit.point);
        AddSpecular(colour, hit.normal, L, V, light, document_.specularExponent, document_.specularFactor);
    }
    colour.a = 1.0f;
    return colour;
}

bool World::Trace(const Ray& ray, Color4& colour, Hit* hitOut) const {
    Hit hit;
    const int nearest = Nearest(ray, hit);
    if (!TraceFound(ray, hit, nearest, colour)) return false;
    if (hitOut) *hitOut = hit;
    return true;
}

bool World::TraceFound(const Ray& ray, const Hit& hit, int nearest, Color4& colour) const {
    ++tTracedRays;
    if (nearest < 0) {
        colour = {0, 0, 0, 0};
        return false;
    }
    Shade(ray, hit, nearest, colour);
    return true;
}

// Ties go to the lower entry, the floor first. `hit` comes in as a fresh record.
int World::Nearest(const Ray& ray, Hit& hit) const {
    // The objects are asked first, the first hit found in place and a nearer one copied
    // over it; the floor, entry 0, is asked last (without a virtual call) and is written
    // over the object's hit only when it wins, ties included. Asked first, the floor's hit
    // would be read back right after it is written whenever an object lies in front,
    // which waits for the stores.
    int nearest = -1;
    for (int i = 1; i < entryCount_; ++i) {
        const WorldObject* o = entries_[i].object;
        if (!o) continue;
        if (nearest < 0) {
            if (o->Intersect(ray, hit)) nearest = i;
            else hit = Hit{};  // an object may fill some fields before it finds no hit
            continue;
        }
        Hit candidate;
        if (o->Intersect(ray, candidate) && candidate.distance < hit.distance) {
            hit = candidate;
            nearest = i;
        }
    }
    MeetFloor(ray, hit, nearest);
    return nearest;
}

void World::MeetFloor(const Ray& ray, Hit& hit, int& nearest) const {
    float t = 0;
    if (entries_[0].object && floor_.Meets(ray, t) && (nearest < 0 || !(hit.distance < t))) {
        if (nearest >= 0) hit = Hit{};
        floor_.Fill(ray, t, hit);
        nearest = 0;
    }
}

namespace {

// A mesh takes the rays together; other objects one at a time.
LaneMask IntersectLanesOf(const WorldObject& o, const RayBatch& batch, const Ray* rays, int count, Hit* hits) {
    if (const woMesh* mesh = o.TriangleMesh()) return mesh->IntersectLanes(batch, count, hits);
    LaneMask found = 0;
    for (int lane = 0; lane < count; ++lane)
        if (o.Intersect(rays[lane], hits[lane])) found |= LaneMask{1} << lane;
    return found;
}

}  // namespace

// Nearest lane by lane, each object asked for all rays at once.
void World::NearestOfBatch(const RayBatch& batch, const Ray* rays, int count, Hit* hits, int* nearest) const {
    for (int lane = 0; lane < count; ++lane) nearest[lane] = -1;
    bool asked = false;
    for (int i = 1; i < entryCount_; ++i) {
        const WorldObject* o = entries_[i].object;
        if (!o) continue;
        if (!asked) {
            asked = true;
            const LaneMask found = IntersectLanesOf(*o, batch, rays, count, hits);
            for (int lane = 0; lane < count; ++lane) {
                if ((found >> lane) & 1u) nearest[lane] = i;
                else hits[lane] = Hit{};  // an object may fill some fields before it finds no hit
            }
            continue;
        }
        Hit candidates[RayBatch::kCapacity];
        const LaneMask found = IntersectLanesOf(*o, batch, rays, count, candidates);
        for (LaneMask rest = found; rest != 0; rest &= rest - 1) {
            const int lane = __builtin_ctzll(rest);
            if (nearest[lane] < 0 || candidates[lane].distance < hits[lane].distance) {
                hits[lane] = candidates[lane];
                nearest[lane] = i;
            }
        }
    }
    for (int lane = 0; lane < count; ++lane) {
        if (!asked) hits[lane] = Hit{};
        MeetFloor(rays[lane], hits[lane], nearest[lane]);
    }
}

void World::Shade(const Ray& ray, const Hit& hit, int entry, Color4& colour) const {
    const Vec3 P = hit.point, N = hit.normal;

    const SideImage* side = SideOf(entry, hit);
    if (side) PrefetchSide(*side, hit.u, hit.v);

    // 1. Direct light, sky light and ambient.
    float light = 0, sky = 0;
    if (!LightAndSkyTogether(P, N, entry == 0, light, sky)) {
        if (document_.lightEnabled) light = DirectLight(entry, P, N);
        if (document_.skylightEnabled) sky = SkyLight(P, N);
    }
    float I = document_.lightWeight * light + document_.ambientWeight + document_.skylightWeight * sky;

    // 2. The floor has no colour of its own: its alpha is how much it is darkened.
    colour = entry == 0 ? Color4{0, 0, 0, 1.0f - I} : ShadeObject(ray, hit, side, light, I);

    // 3. The mirror image on the floor, fading with the height of what it reflects.
    if (!entries_[entry].mirror || !document_.reflectionEnabled || !(document_.reflectionStartFactor > 0) ||
        ray.depth >= kMaxReflectionDepth)
        return;
    Vec3 R = ray.direction;
    if (entry == 0) floor_.Plane::Reflect(P, R);
    else entries_[entry].object->Reflect(P, R);
    const Ray mirrored = MakeRay(P, R, ray.depth + 1);
    ++tTracedRays;
    Hit q;
    const int seen = Nearest(mirrored, q);
    if (seen < 0) return;
    float w = 0;
    if (document_.reflectionDistanceFactor > 0) {
        float f = std::clamp(std::fabs(P.z - q.point.z) / (2.0f * document_.reflectionDistanceFactor), 0.0f, 1.0f);
        w = (1.0f - f) * document_.reflectionStartFactor;
    }
    // A point reflected with weight 0 leaves the colour as it is, so it is not shaded; its
    // samples are still taken, so that every later point gets the samples it always got.
    // (A mirror seen in the mirror would reflect further and is shaded as usual.)
    if (w == 0.0f && !entries_[seen].mirror) {
        TakeShadingSamples();
        return;
    }
    Color4 reflected;
    Shade(mirrored, q, seen, reflected);
    colour = colour + (reflected - colour) * w;
}

// The samples that step 1 of Shade takes, in the same runs.
void World::TakeShadingSamples() const {
    const int n = sampler_.LightSamplesPerPoint(), m = sampler_.SkySamplesPerPoint();
    if (LightAndSkyFitTogether(n, m)) {
        sampler_.TakeSkyRun(m);
        sampler_.TakeLightRun(n);
        return;
    }
    if (document_.lightEnabled && document_.shadowEnabled) sampler_.TakeLightRun(n);
    if (document_.skylightEnabled && m > 0) sampler_.TakeSkyRun(m);
}

}  // namespace vellumo
