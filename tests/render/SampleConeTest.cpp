#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "document/CoverDocument.h"
#include "render/CD.h"
#include "render/LightSampler.h"
#include "render/Random.h"
#include "render/SampleCone.h"
#include "render/Screenshot.h"

#include "support/TwinSamplers.h"

namespace vellumo {
namespace {

// How close the ray from `origin` along the unit `d` comes to `centre`.
float RayDistanceTo(Vec3 origin, Vec3 d, Vec3 centre) {
    const Vec3 v = centre - origin;
    const float along = std::max(0.0f, Dot(v, d));
    return Length(v - d * along);
}

// Every ray the disc or the panel blocks passes through the sphere it gives.
TEST(SampleCone, BlockingSpheresHoldEveryBlockedRay) {
    const CD disc({0.1f, 0.2f, 0.6f}, 0.6f, 0.15f);
    const Screenshot panel(1.2f, 0.9f);
    const WorldObject* objects[] = {&disc, &panel};
    std::mt19937 generator(5);
    std::uniform_real_distribution<float> coordinate(-2.0f, 2.0f), unit(-1.0f, 1.0f);
    for (const WorldObject* object : objects) {
        Vec3 centre;
        float radius = 0;
        ASSERT_TRUE(object->BlockingSphere(centre, radius));
        int blocked = 0;
        for (int i = 0; i < 20000; ++i) {
            const Vec3 origin{coordinate(generator), coordinate(generator), coordinate(generator) + 0.5f};
            // Aimed near the object, so that many rays are blocked.
            const Vec3 target = centre + Vec3{unit(generator), unit(generator), unit(generator)} * (radius * 1.3f);
            const Vec3 d = Normalize(target - origin);
            if (!object->Occluded(MakeRay(origin, d, 0))) continue;
            ++blocked;
            ASSERT_LE(RayDistanceTo(origin, d, centre), radius * 1.0001f) << "ray " << i;
        }
        EXPECT_GT(blocked, 2000);
    }
}

TEST(SampleCone, ClearCasesAroundALight) {
    const Vec3 light{0, -6, 8};
    const Vec3 P{0, 0, 0};
    const SampleCone cone = LightCone(P, light, 2.25f);
    ASSERT_TRUE(cone.valid);
    struct Case {
        Vec3 centre;
        float radius;
        bool misses;
    };
    const Case cases[] = {
        {{0, -3, 4}, 0.5f, false},  // on the way to the light
        {{0, 3, 4}, 0.5f, true},    // behind the point, away from the light
        {{5, 0, 0.5f}, 0.8f, true},  // beside it on the floor
        {{0, 0, 0.3f}, 0.5f, false},  // around the point itself
        {{0, -1.6f, 2.2f}, 0.1f, false},  // inside the cone, close to the edge of the light's sphere
    };
    for (const Case& c : cases) EXPECT_EQ(ConeMissesSphere(cone, P, c.centre, c.radius), c.misses) << c.centre.y;
    // A point inside the light's sphere has no cone.
    EXPECT_FALSE(LightCone({0, -6, 7}, light, 2.25f).valid);
    EXPECT_FALSE(ConeMissesSphere(LightCone({0, -6, 7}, light, 2.25f), P, {9, 9, 9}, 0.1f));
}

TEST(SampleCone, FacingCases) {
    const SampleCone sky = SkyCone(0.4f);
    EXPECT_TRUE(ConeFacesAbove(sky, kZAxis, 0.01f));          // the floor sees the whole sky
    EXPECT_FALSE(ConeFacesAbove(sky, {1, 0, 0}, 0.01f));      // a wall sees half of it
    EXPECT_FALSE(ConeFacesAbove(sky, {0, 0, -1}, 0.01f));
    EXPECT_FALSE(ConeFacesAbove(SkyCone(0.0f), kZAxis, 0.01f));  // a half-space is no cone
    const SampleCone light = LightCone({0, 0, 0}, {0, -6, 8}, 2.25f);
    EXPECT_TRUE(ConeFacesAbove(light, kZAxis, 0.0f));
    EXPECT_FALSE(ConeFacesAbove(light, {0, 1, 0}, 0.0f));
    EXPECT_FALSE(ConeFacesAbove(light, {}, 0.0f));
}

// Whatever the cones settle must hold for every sample the sampler hands out: random
// points, normals and spheres, checked against the light points and sky directions of a
// final table.
TEST(SampleCone, SettledSetsHoldForEverySample) {
    CoverDocument doc;
    doc.shadowBlurFactor = 0.75f;
    auto sampler = std::make_unique<LightSampler>();
    sampler->finalQuality = true;
    SetRandomSeed(3);
    const Vec3 light{-2.5f, -5.5f, 7.7f};
    sampler->Build(light, doc);
    std::mt19937 generator(11);
    std::uniform_real_distribution<float> coordinate(-4.0f, 4.0f), unit(-1.0f, 1.0f), size(0.05f, 1.5f);
    int settledMisses = 0, settledFacing = 0;
    for (int trial = 0; trial < 400; ++trial) {
        const Vec3 P{coordinate(generator), coordinate(generator), std::fabs(coordinate(generator)) * 0.5f};
        const Vec3 N = Normalize({unit(generator), unit(generator), unit(generator) + 0.5f});
        const Vec3 centre{coordinate(generator), coordinate(generator), std::fabs(coordinate(generator))};
        const float radius = size(generator);
        const Vec3 origin = P + N * 0.001f;
        const SampleCone lightCone = LightCone(P, light, sampler->LightSpread());
        const SampleCone skyCone = SkyCone(sampler->SkyMinimumCosine());
        const bool lightMisses = ConeMissesSphere(lightCone, origin, centre, radius);
        const bool skyMisses = ConeMissesSphere(skyCone, origin, centre, radius);
        const bool lightFaces = ConeFacesAbove(lightCone, N, 0.0f);
        const bool skyFaces = ConeFacesAbove(skyCone, N, 0.01f);
        settledMisses += lightMisses + skyMisses;
        settledFacing += lightFaces + skyFaces;
        for (int i = 0; i < LightSampler::kLightPoints; i += 7) {
            const Vec3 d = Normalize(sampler->lightPoints[static_cast<std::size_t>(i)] - P);
            if (lightMisses) ASSERT_GT(RayDistanceTo(origin, d, centre), radius) << "trial " << trial;
            if (lightFaces) ASSERT_GT(Dot(N, d), 0.0f) << "trial " << trial;
        }
        for (int i = 0; i < LightSampler::kSkyDirections; i += 13) {
            const Vec3 d = sampler->skyDirections[static_cast<std::size_t>(i)];
            if (skyMisses) ASSERT_GT(RayDistanceTo(origin, d, centre), radius) << "trial " << trial;
            if (skyFaces) ASSERT_GT(Dot(N, d), 0.01f) << "trial " << trial;
        }
    }
    // The shortcut must actually settle a good share of such points.
    EXPECT_GT(settledMisses, 150);
    EXPECT_GT(settledFacing, 150);
}

// Runs whose samples are never read (settled as a whole) still use up their samples: the
// next run read gives what reading one sample at a time gives at that point.
TEST(SampleCone, UnreadRunsUseUpTheirSamples) {
    CoverDocument doc;
    for (bool finalQuality : {false, true}) {
        TwinSamplers twins(doc, finalQuality, 9);
        LightSampler* one = twins.first.get();
        LightSampler* runs = twins.second.get();
        for (int size : {1, 70, 125, 3, 2967, 0, 64, 9999, 4}) {
            runs->TakeLightRun(size);
            runs->TakeSkyRun(size);
            for (int i = 0; i < size; ++i) {
                one->NextLightPoint();
                one->NextSkyDirection();
            }
            float x[3], y[3], z[3], u[3], v[3], w[3];
            runs->TakeLightPoints(x, y, z, 3);
            runs->TakeSkyDirections(u, v, w, 3);
            for (int i = 0; i < 3; ++i) {
                const Vec3 light = one->NextLightPoint(), sky = one->NextSkyDirection();
                EXPECT_EQ(Vec3(x[i], y[i], z[i]), light) << size << (finalQuality ? " final" : " preview");
                EXPECT_EQ(Vec3(u[i], v[i], w[i]), sky) << size << (finalQuality ? " final" : " preview");
            }
        }
    }
}

// Samples a thread claimed for one picture are never handed out for the next, even by a
// new sampler that happens to live where the old one did.
TEST(SampleCone, EveryPictureStartsAtTheTablesFirstSample) {
    CoverDocument doc;
    for (int picture = 0; picture < 3; ++picture) {
        auto sampler = std::make_unique<LightSampler>();
        sampler->finalQuality = true;
        sampler->Build({1, -2, 8}, doc);
        EXPECT_EQ(sampler->TakeLightRun(70).start, 0) << picture;
        EXPECT_EQ(sampler->TakeSkyRun(125).start, 0) << picture;
        EXPECT_EQ(sampler->TakeLightRun(70).start, 70) << picture;
        sampler->Build({1, -2, 8}, doc);
        EXPECT_EQ(sampler->TakeLightRun(70).start, 0) << picture;
    }
}

// Render threads taking samples at once from a final-quality sampler: until the table comes
// round again, no two runs share a sample.
TEST(SampleCone, ThreadsTakeDisjointRuns) {
    CoverDocument doc;
    auto sampler = std::make_unique<LightSampler>();
    sampler->finalQuality = true;
    sampler->Build({1, -2, 8}, doc);
    constexpr int kRuns = 12, kSize = 70;  // 2 x 12 x 70 and the claims ahead stay below the wrap
    std::vector<int32_t> starts[2];
    std::atomic<int> ready{0};
    auto work = [&](int t) {
        ready.fetch_add(1);
        while (ready.load() < 2) {
        }
        for (int i = 0; i < kRuns; ++i) starts[t].push_back(sampler->TakeLightRun(kSize).start);
    };
    std::thread first(work, 0), second(work, 1);
    first.join();
    second.join();
    std::vector<int32_t> all(starts[0]);
    all.insert(all.end(), starts[1].begin(), starts[1].end());
    std::sort(all.begin(), all.end());
    for (std::size_t i = 1; i < all.size(); ++i) EXPECT_GE(all[i], all[i - 1] + kSize) << "runs overlap";
    EXPECT_LE(all.back() + kSize, LightSampler::kLightWrap);
}

}  // namespace
}  // namespace vellumo
