#include "render/World.h"

#include <algorithm>
#include <cmath>

#include "document/CoverDocument.h"
#include "render/LightSampler.h"
#include "render/Shading.h"

namespace vellumo {
namespace {

constexpr float kSurfaceOffset = 0.001f;
constexpr float kSkyThreshold = 0.01f;
constexpr int kMaxReflectionDepth = 4;

thread_local uint64_t tTracedRays = 0;

}  // namespace

uint64_t& TracedRayCounter() { return tTracedRays; }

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

float World::DirectLight(int entry, Vec3 P, Vec3 N, Vec3 L) const {
    if (!document_.shadowEnabled) return entry == 0 ? 1.0f : std::clamp(Dot(N, L), 0.0f, 1.0f);
    // Soft shadow: the unblocked fraction of the light samples in front of the surface.
    int n = sampler_.LightSamplesPerPoint();
    int count = 0;
    Vec3 origin = P + N * kSurfaceOffset;
    for (int i = 0; i < n; ++i) {
        Vec3 D = Normalize(sampler_.NextLightPoint() - P);
        if (Dot(N, D) <= 0) continue;
        ++tTracedRays;
        if (!InShadow(MakeRay(origin, D, 0))) ++count;
    }
    return static_cast<float>(count) / static_cast<float>(n);
}

float World::SkyLight(Vec3 P, Vec3 N) const {
    int m = sampler_.SkySamplesPerPoint();
    if (m <= 0) return 0.0f;
    int count = 0;
    Vec3 origin = P + N * kSurfaceOffset;
    for (int i = 0; i < m; ++i) {
        Vec3 K = sampler_.NextSkyDirection();
        if (!(Dot(N, K) > kSkyThreshold)) continue;
        ++tTracedRays;
        if (!InShadow(MakeRay(origin, K, 0))) ++count;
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

    // 2. Direct light, sky light and ambient.
    float light = 0, sky = 0;
    Vec3 L{};
    if (document_.lightEnabled) {
        L = Normalize(lightPosition_ - P);
        light = DirectLight(nearest, P, N, L);
    }
    if (document_.skylightEnabled) sky = SkyLight(P, N);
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
