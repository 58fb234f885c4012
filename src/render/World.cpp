#include "render/World.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "document/CoverDocument.h"
#include "render/LightSampler.h"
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

}  // namespace

int World::CountUnblocked(const RayBatch& rays, LaneMask facing) const {
    tTracedRays += static_cast<uint64_t>(CountLanes(facing));
    return CountLanes(facing & ~InShadow(rays, facing));
}

namespace {

// A shading point's samples, taken from the sampler with one access to its shared cursor
// (kSamples at a time): the cursor's cache line moves between render threads once per
// shading point instead of once per batch.
struct Samples {
    static constexpr int kSamples = 256;
    alignas(32) float x[kSamples];
    alignas(32) float y[kSamples];
    alignas(32) float z[kSamples];
};

void CopyBatch(const Samples& samples, int first, int count, RayBatch& rays) {
    const std::size_t bytes = static_cast<std::size_t>(count) * sizeof(float);
    std::memcpy(rays.dx, samples.x + first, bytes);
    std::memcpy(rays.dy, samples.y + first, bytes);
    std::memcpy(rays.dz, samples.z + first, bytes);
}

}  // namespace

// When the shadow samples and the sky samples of a point fit one batch together (always
// in the preview), they are traced as one: sky directions in the first lanes, light
// points from the next group of eight on. The two sample sets come from their own
// cursors, so taking the sky's first changes nothing. Returns false when they do not fit.
bool World::LightAndSkyTogether(Vec3 P, Vec3 N, float& light, float& sky) const {
    if (!document_.lightEnabled || !document_.shadowEnabled || !document_.skylightEnabled) return false;
    const int n = sampler_.LightSamplesPerPoint(), m = sampler_.SkySamplesPerPoint();
    const int lightFirst = (m + 7) & ~7;
    if (n <= 0 || m <= 0 || lightFirst + n > RayBatch::kCapacity) return false;
    const bool avx2 = ActiveSimdLevel() == SimdLevel::Avx2;
    RayBatch rays;
    rays.origin = P + N * kSurfaceOffset;
    sampler_.TakeSkyDirections(rays.dx, rays.dy, rays.dz, m);
    ClearTail(rays, m);
    sampler_.TakeLightPoints(rays.dx + lightFirst, rays.dy + lightFirst, rays.dz + lightFirst, n);
    ClearTail(rays, lightFirst + n);
    const LaneMask skyFacing = avx2 ? shadingkernels::avx2::SkyRays(rays, m, N, kSkyThreshold)
                                    : shadingkernels::portable::SkyRays(rays, m, N, kSkyThreshold);
    const LaneMask lightFacing = avx2 ? shadingkernels::avx2::LightRays(rays, lightFirst, n, P, N)
                                      : shadingkernels::portable::LightRays(rays, lightFirst, n, P, N);
    const LaneMask facing = skyFacing | lightFacing;
    tTracedRays += static_cast<uint64_t>(CountLanes(facing));
    const LaneMask open = facing & ~InShadow(rays, facing);
    light = static_cast<float>(CountLanes(open & lightFacing)) / static_cast<float>(n);
    sky = static_cast<float>(CountLanes(open & skyFacing)) / static_cast<float>(m);
    return true;
}

// Soft shadow: the unblocked fraction of the light samples in front of the surface. The
// samples are taken in the sampler's order and traced a batch at a time.
float World::DirectLight(int entry, Vec3 P, Vec3 N, Vec3 L) const {
    if (!document_.shadowEnabled) return entry == 0 ? 1.0f : std::clamp(Dot(N, L), 0.0f, 1.0f);
    const int n = sampler_.LightSamplesPerPoint();
    const bool avx2 = ActiveSimdLevel() == SimdLevel::Avx2;
    RayBatch rays;
    rays.origin = P + N * kSurfaceOffset;
    auto trace = [&](int k) {
        ClearTail(rays, k);
        const LaneMask facing = avx2 ? shadingkernels::avx2::LightRays(rays, 0, k, P, N)
                                     : shadingkernels::portable::LightRays(rays, 0, k, P, N);
        return CountUnblocked(rays, facing);
    };
    int count = 0;
    if (n <= RayBatch::kCapacity) {
        // One batch (always in the preview): straight into it.
        sampler_.TakeLightPoints(rays.dx, rays.dy, rays.dz, n);
        count = trace(n);
    } else {
        Samples samples;
        for (int taken = 0; taken < n; taken += Samples::kSamples) {
            const int t = std::min(Samples::kSamples, n - taken);
            sampler_.TakeLightPoints(samples.x, samples.y, samples.z, t);
            for (int first = 0; first < t; first += RayBatch::kCapacity) {
                const int k = std::min(RayBatch::kCapacity, t - first);
                CopyBatch(samples, first, k, rays);
                count += trace(k);
            }
        }
    }
    return static_cast<float>(count) / static_cast<float>(n);
}

// Directions at or below the threshold count as blocked.
float World::SkyLight(Vec3 P, Vec3 N) const {
    const int m = sampler_.SkySamplesPerPoint();
    if (m <= 0) return 0.0f;
    const bool avx2 = ActiveSimdLevel() == SimdLevel::Avx2;
    RayBatch rays;
    rays.origin = P + N * kSurfaceOffset;
    auto trace = [&](int k) {
        ClearTail(rays, k);
        const LaneMask facing = avx2 ? shadingkernels::avx2::SkyRays(rays, k, N, kSkyThreshold)
                                     : shadingkernels::portable::SkyRays(rays, k, N, kSkyThreshold);
        return CountUnblocked(rays, facing);
    };
    int count = 0;
    if (m <= RayBatch::kCapacity) {
        sampler_.TakeSkyDirections(rays.dx, rays.dy, rays.dz, m);
        count = trace(m);
    } else {
        Samples samples;
        for (int taken = 0; taken < m; taken += Samples::kSamples) {
            const int t = std::min(Samples::kSamples, m - taken);
            sampler_.TakeSkyDirections(samples.x, samples.y, samples.z, t);
            for (int first = 0; first < t; first += RayBatch::kCapacity) {
                const int k = std::min(RayBatch::kCapacity, t - first);
                CopyBatch(samples, first, k, rays);
                count += trace(k);
            }
        }
    }
    return static_cast<float>(count) / static_cast<float>(m);
}

Color4 World::ShadeObject(const Ray& ray, const Hit& hit, Vec3 L, float light, float intensity) const {
    const auto& sides = document_.sides;
    Color4 base{1, 1, 1, 1};
    if (hit.side >= 0 && static_cast<std::size_t>(hit.side) < sides.size()) {
        const SideImage& side = *sides[static_cast<std::size_t>(hit.side)];
        base = side.picture.Empty() ? side.color : SampleSide(side, hit.u, hit.v);
    }
    Color4 colour = base * intensity;
    if (document_.lightEnabled && document_.specularEnabled) {
        Vec3 V = Normalize(ray.origin - hit.point);
        AddSpecular(colour, hit.normal, L, V, light, document_.specularExponent, document_.specularFactor);
    }
    colour.a = 1.0f;
    return colour;
}

bool World::Trace(const Ray& ray, Color4& colour, Hit* hitOut) const {
    ++tTracedRays;
    // 1. Nearest object; ties go to the lower entry, the floor first.
    std::array<Hit, kMaxEntries> hits;
    int nearest = -1;
    for (int i = 0; i < entryCount_; ++i) {
        const WorldObject* o = entries_[i].object;
        if (!o || !o->Intersect(ray, hits[i])) continue;
        if (nearest < 0 || hits[i].distance < hits[nearest].distance) nearest = i;
    }
    if (nearest < 0) {
        colour = {0, 0, 0, 0};
        return false;
    }
    const Hit& hit = hits[nearest];
    Vec3 P = hit.point, N = hit.normal;
    // The light and sky samples below start from the cursors every render thread moves:
    // fetch their cache line now, while this thread still has other work to do.
    sampler_.PrefetchCursors();

    // 2. Direct light, sky light and ambient.
    float light = 0, sky = 0;
    Vec3 L{};
    if (document_.lightEnabled) L = Normalize(lightPosition_ - P);
    if (!LightAndSkyTogether(P, N, light, sky)) {
        if (document_.lightEnabled) light = DirectLight(nearest, P, N, L);
        if (document_.skylightEnabled) sky = SkyLight(P, N);
    }
    float I = document_.lightWeight * light + document_.ambientWeight + document_.skylightWeight * sky;

    // 3. The floor has no colour of its own: its alpha is how much it is darkened.
    colour = nearest == 0 ? Color4{0, 0, 0, 1.0f - I} : ShadeObject(ray, hit, L, light, I);

    // 4. The mirror image on the floor, fading with the height of what it reflects.
    if (entries_[nearest].mirror && document_.reflectionEnabled && document_.reflectionStartFactor > 0 &&
        ray.depth < kMaxReflectionDepth) {
        Vec3 R = ray.direction;
        entries_[nearest].object->Reflect(P, R);
        Color4 reflected;
        Hit q;
        if (Trace(MakeRay(P, R, ray.depth + 1), reflected, &q)) {
            float w = 0;
            if (document_.reflectionDistanceFactor > 0) {
                float f = std::clamp(std::fabs(P.z - q.point.z) / (2.0f * document_.reflectionDistanceFactor), 0.0f, 1.0f);
                w = (1.0f - f) * document_.reflectionStartFactor;
            }
            colour = colour + (reflected - colour) * w;
        }
    }
    if (hitOut) *hitOut = hit;
    return true;
}

}  // namespace vellumo
