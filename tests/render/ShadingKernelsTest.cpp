// The batched steps of shading must give, lane by lane, exactly what the one-sample-at-a-
// time steps give: the same samples in the same order from the sampler, the same ray
// directions bit for bit, the same facing decisions and the same shadow answers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "document/CoverDocument.h"
#include "render/LightSampler.h"
#include "render/PixelCamera.h"
#include "render/Random.h"
#include "render/RayBatch.h"
#include "render/ShadingKernels.h"
#include "render/SimdLevel.h"
#include "render/World.h"
#include "shapes/ShapeCatalogue.h"
#include "support/SimdLevels.h"
#include "support/TwinSamplers.h"

namespace vellumo {
namespace {

// Compares bit patterns, so -0 and +0 differ and equal NaNs match, unlike ==.
bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Runs the kernel of the active SIMD level, so the SimdLevelScope of the calling test decides
// which one is checked.
LaneMask LightRays(RayBatch& rays, int count, Vec3 P, Vec3 N) {
    return ActiveSimdLevel() == SimdLevel::Avx2 ? shadingkernels::avx2::LightRays(rays, 0, count, P, N)
                                                : shadingkernels::portable::LightRays(rays, 0, count, P, N);
}

// Same dispatch for the sky kernel; threshold is the dot product a direction must exceed.
LaneMask SkyRays(const RayBatch& rays, int count, Vec3 N, float threshold) {
    return ActiveSimdLevel() == SimdLevel::Avx2 ? shadingkernels::avx2::SkyRays(rays, count, N, threshold)
                                                : shadingkernels::portable::SkyRays(rays, count, N, threshold);
}

TEST(ShadingKernels, TakingSamplesInBatchesFollowsTheCursorsOneByOne) {
    CoverDocument doc;
    doc.shadowBlurFactor = 0.6f;
    doc.renderQuality = 70;
    for (SimdLevel level : Levels()) {
        SimdLevelScope scope(level);
        for (bool finalQuality : {false, true}) {
            // Both samplers come from seed 5; the first is read one sample at a time, the second
            // in batches, and every sample must match bit for bit.
            TwinSamplers twins(doc, finalQuality, 5);
            LightSampler* one = twins.first.get();
            LightSampler* batched = twins.second.get();
            // Batch sizes that cross the wrap points, from cursors left anywhere.
            const int sizes[] = {1, 7, 8, 9, 64, 29, 125, 3, 2967, 64, 5000};
            for (int size : sizes) {
                // y(x) and the rest copy x, so all six arrays are size floats long and start at
                // zero.
                std::vector<float> x(static_cast<std::size_t>(size)), y(x), z(x), u(x), v(x), w(x);
                batched->TakeLightPoints(x.data(), y.data(), z.data(), size);
                batched->TakeSkyDirections(u.data(), v.data(), w.data(), size);
                for (int i = 0; i < size; ++i) {
                    const Vec3 light = one->NextLightPoint(), sky = one->NextSkyDirection();
                    ASSERT_TRUE(SameBits(x[i], light.x) && SameBits(y[i], light.y) && SameBits(z[i], light.z))
                        << "light sample " << i << " of " << size;
                    ASSERT_TRUE(SameBits(u[i], sky.x) && SameBits(v[i], sky.y) && SameBits(w[i], sky.z))
                        << "sky sample " << i << " of " << size;
                }
                // The final render's threads claim samples ahead of use; the preview's
                // cursors move sample by sample.
                if (!finalQuality) {
                    // Only the preview's cursors are compared, after every batch.
                    EXPECT_EQ(batched->lightCursor.load(), one->lightCursor.load());
                    EXPECT_EQ(batched->skyCursor.load(), one->skyCursor.load());
                }
            }
        }
    }
}

// The tables drawn eight at a time must be the ones drawn one by one, and leave the
// generator where drawing one by one leaves it (later pictures depend on it).
TEST(ShadingKernels, CopiedLanesHoldTheSamplesThenZerosToTheEndOfTheirGroup) {
    for (SimdLevel level : Levels()) {
        for (int count : {1, 4, 7, 8, 9, 12, 63, 64}) {
            // The source ends right after its last sample, so a read past it would show
            // under the address sanitizer.
            std::vector<float> x(static_cast<std::size_t>(count)), y(x), z(x);
            for (int i = 0; i < count; ++i) {
                x[i] = 1.5f + static_cast<float>(i);
                y[i] = -2.0f * static_cast<float>(i) - 0.25f;
                z[i] = 1e-3f * static_cast<float>(i + 1);
            }
            RayBatch rays;
            // Every lane starts at (7, 7, 7), a marker for lanes the copy must leave alone.
            for (int i = 0; i < RayBatch::kCapacity; ++i) rays.Set(i, {7, 7, 7});
            const auto copy = level == SimdLevel::Avx2 ? shadingkernels::avx2::CopyLanes : shadingkernels::portable::CopyLanes;
            copy(x.data(), y.data(), z.data(), count, rays.dx, rays.dy, rays.dz);
            // Rounds count up to a multiple of 8: 1 gives 8, 8 gives 8, 9 gives 16; lanes from
            // count up to groupEnd must be zero, and lanes beyond still (7, 7, 7).
            const int groupEnd = (count + 7) / 8 * 8;
            for (int i = 0; i < RayBatch::kCapacity; ++i) {
                const Vec3 expected = i < count ? Vec3{x[i], y[i], z[i]} : i < groupEnd ? Vec3{} : Vec3{7, 7, 7};
                ASSERT_TRUE(rays.Direction(i) == expected) << Name(level) << ", " << count << " samples, lane " << i;
            }
        }
    }
}

TEST(ShadingKernels, SampleTablesAreDrawnAsOneByOne) {
    // Includes 0 and the all-ones value, the ends of the 32-bit seed range.
    const uint32_t seeds[] = {0, 1, 20261213, 0xFFFFFFFFu, 777};
    for (SimdLevel level : Levels()) {
        SimdLevelScope scope(level);
        for (uint32_t seed : seeds) {
            // A radius of 0 puts every light point exactly on L.
            for (float radius : {0.75f, 2.25f, 0.0f}) {
                const Vec3 L{-0.2243f, -6.4240f, 7.6604f};
                SetRandomSeed(seed);
                std::vector<Vec3> points, directions;
                for (int i = 0; i < LightSampler::kLightPoints; ++i) {
                    // The reference draw: three values mapped by 2r / 32767 - 1 (0 gives -1, 32767
                    // gives 1), taken as z, y, x in reverse order, then a fourth that scales the
                    // radius; the kernels must use the generator in this same order.
                    const int r1 = NextRandom(), r2 = NextRandom(), r3 = NextRandom();
                    auto signedDraw = [](int r) { return 2.0f * static_cast<float>(r) / 32767.0f - 1.0f; };
                    const Vec3 g = Normalize({signedDraw(r3), signedDraw(r2), signedDraw(r1)});
                    const int r4 = NextRandom();
                    points.push_back(L + g * (radius * (static_cast<float>(r4) / 32767.0f)));
                }
                for (int i = 0; i < LightSampler::kSkyDirections; ++i) directions.push_back(RandomDirectionInCone(kZAxis, 0.4f));
                // The generator's state after both tables: the target every fill must reach.
                const uint32_t after = RandomSeed();

                SetRandomSeed(seed);
                // state is advanced in place by the fills, so each fill continues where the
                // previous one left it.
                uint32_t state = RandomSeed();
                std::vector<Vec3> fastPoints(points.size()), fastDirections(directions.size());
                const bool avx2 = level == SimdLevel::Avx2;
                if (avx2) shadingkernels::avx2::FillLightPoints(state, L, radius, fastPoints.data(), LightSampler::kLightPoints);
                else shadingkernels::portable::FillLightPoints(state, L, radius, fastPoints.data(), LightSampler::kLightPoints);
                if (avx2) shadingkernels::avx2::FillSkyDirections(state, 0.4f, fastDirections.data(), LightSampler::kSkyDirections);
                else shadingkernels::portable::FillSkyDirections(state, 0.4f, fastDirections.data(), LightSampler::kSkyDirections);
                EXPECT_EQ(state, after) << seed;
                // Moving on without the tables leaves the generator in the same place.
                SetRandomSeed(seed);
                uint32_t skipped = RandomSeed();
                // A null output only advances the state, and must advance it just as far.
                if (avx2) shadingkernels::avx2::FillLightPoints(skipped, L, radius, nullptr, LightSampler::kLightPoints);
                else shadingkernels::portable::FillLightPoints(skipped, L, radius, nullptr, LightSampler::kLightPoints);
                if (avx2) shadingkernels::avx2::FillSkyDirections(skipped, 0.4f, nullptr, LightSampler::kSkyDirections);
                else shadingkernels::portable::FillSkyDirections(skipped, 0.4f, nullptr, LightSampler::kSkyDirections);
                EXPECT_EQ(skipped, after) << seed;
                for (std::size_t i = 0; i < points.size(); ++i)
                    ASSERT_TRUE(SameBits(points[i].x, fastPoints[i].x) && SameBits(points[i].y, fastPoints[i].y) &&
                                SameBits(points[i].z, fastPoints[i].z))
                        << "light point " << i << " seed " << seed;
                for (std::size_t i = 0; i < directions.size(); ++i)
                    ASSERT_TRUE(SameBits(directions[i].x, fastDirections[i].x) &&
                                SameBits(directions[i].y, fastDirections[i].y) &&
                                SameBits(directions[i].z, fastDirections[i].z))
                        << "sky direction " << i << " seed " << seed;
            }
        }
    }
}

TEST(ShadingKernels, LightAndSkyRaysMatchTheScalarSteps) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    for (SimdLevel level : Levels()) {
        SimdLevelScope scope(level);
        for (int trial = 0; trial < 200; ++trial) {
            // P lies above the floor; every third trial uses the floor's normal, others a random
            // one.
            const Vec3 P{unit(rng) * 2, unit(rng) * 2, std::fabs(unit(rng))};
            const Vec3 N = trial % 3 == 0 ? kZAxis : Normalize({unit(rng), unit(rng), unit(rng)});
            // count runs from 1 up to the batch's capacity.
            const int count = 1 + trial % RayBatch::kCapacity;
            RayBatch rays{};
            std::vector<Vec3> points;
            for (int i = 0; i < count; ++i) {
                // Now and then the light point is the shading point itself: a zero direction.
                const Vec3 S = i % 17 == 5 ? P : Vec3{unit(rng) * 3, unit(rng) * 3 - 6, unit(rng) * 3 + 7};
                points.push_back(S);
                rays.Set(i, S);
            }
            const LaneMask facing = LightRays(rays, count, P, N);
            for (int i = 0; i < count; ++i) {
                const Vec3 D = Normalize(points[static_cast<std::size_t>(i)] - P);
                const Vec3 got = rays.Direction(i);
                ASSERT_TRUE(SameBits(got.x, D.x) && SameBits(got.y, D.y) && SameBits(got.z, D.z)) << i;
                // The negated form differs from Dot > 0 only when the dot product is NaN, where it
                // sets the bit.
                EXPECT_EQ((facing >> i) & 1u, !(Dot(N, D) <= 0) ? 1u : 0u) << i;
            }
            // Lanes past count must stay clear; at full capacity there are none to check.
            if (count < RayBatch::kCapacity) EXPECT_EQ(facing >> count, 0u);

            RayBatch sky{};
            for (int i = 0; i < count; ++i) sky.Set(i, Normalize({unit(rng), unit(rng), unit(rng)}));
            const LaneMask up = SkyRays(sky, count, N, 0.01f);
            // The sky needs strictly more than the threshold 0.01.
            for (int i = 0; i < count; ++i)
                EXPECT_EQ((up >> i) & 1u, Dot(N, sky.Direction(i)) > 0.01f ? 1u : 0u) << i;
        }
    }
}

// The batched shadow test of the World against its one-ray test, for a mesh shape (the
// simple box), a shape that is no mesh (the disc) and the panel.
TEST(ShadingKernels, BatchedShadowTestsAnswerAsOneRayAtATime) {
    std::mt19937 rng(23);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    for (unsigned shape : {0u, 13u, 7u, 15u}) {
        auto doc = std::make_unique<CoverDocument>(&Catalogue());
        auto sampler = std::make_unique<LightSampler>();
        World world(*doc, *sampler);
        // The document is reset before the shape is chosen.
        doc->Reset();
        doc->SelectShape(shape, true, false);
        for (SimdLevel level : Levels()) {
            SimdLevelScope scope(level);
            for (int trial = 0; trial < 300; ++trial) {
                RayBatch rays{};
                rays.origin = {unit(rng) * 1.5f, unit(rng) * 1.5f, std::fabs(unit(rng)) * 1.5f};
                for (int i = 0; i < RayBatch::kCapacity; ++i) rays.Set(i, Normalize({unit(rng), unit(rng), unit(rng)}));
                // Two 32-bit draws make a 64-bit mask, so any subset of lanes can be asked about.
                const LaneMask lanes = (static_cast<LaneMask>(rng()) << 32) | rng();
                LaneMask expected = 0;
                for (int i = 0; i < RayBatch::kCapacity; ++i)
                    if ((lanes >> i & 1u) && world.InShadow(MakeRay(rays.origin, rays.Direction(i), 0)))
                        expected |= LaneMask{1} << i;
                // The batched answer must set exactly the asked lanes whose single ray is
                // shadowed, and no others.
                ASSERT_EQ(world.InShadow(rays, lanes), expected) << "shape " << shape << " trial " << trial;
            }
        }
    }
}

TEST(ShadingKernels, CameraDirectionsMatchPrimaryRays) {
    // Cameras looking down, level and up, with a wide and a narrow field, framed pictures
    // and odd sizes; positions on and between pixels and on the far edges.
    struct Case {
        Vec3 eye, forward;
        float fov;
        int width, height;
        ViewFractions fractions;
    };
    // Each first fraction is height over width, as in 498 / 694.
    const Case cases[] = {{{6, -4, 3}, {-6, 4, -2.5f}, 20, 96, 72, {0.75f, 1, 1}},
                          {{0, -9, 0.5f}, {0, 1, 0}, 90, 694, 498, {498.0f / 694.0f, 0.8f, 0.9f}},
                          {{2, 2, 0.1f}, {-1, -1, 1.5f}, 47, 17, 3, {3.0f / 17.0f, 1, 1}}};
    for (SimdLevel level : Levels()) {
        SimdLevelScope scope(level);
        for (const Case& c : cases) {
            const PixelCamera camera(c.eye, c.forward, c.fov, c.width, c.height, c.fractions);
            // Aligned to 32 bytes, the width of eight floats in an AVX2 register.
            alignas(32) float x[32], y[32], dx[32], dy[32], dz[32];
            // The step is height / 5 and at least 1; for height 3 it is 1, so rows 0 to 3 are
            // visited, the last on the far edge.
            for (int row = 0; row <= c.height; row += std::max(1, c.height / 5)) {
                for (int i = 0; i < 32; ++i) {
                    // x takes values 0 to width through the modulus, plus quarter-pixel offsets; y
                    // adds 0.25 for each group of eight lanes.
                    x[i] = static_cast<float>((row * 7 + i * 13) % (c.width + 1)) + static_cast<float>(i % 4) * 0.25f;
                    y[i] = static_cast<float>(row) + static_cast<float>(i / 8) * 0.25f;
                }
                if (level == SimdLevel::Avx2) shadingkernels::avx2::PrimaryDirections(camera, x, y, 32, dx, dy, dz);
                else shadingkernels::portable::PrimaryDirections(camera, x, y, 32, dx, dy, dz);
                for (int i = 0; i < 32; ++i) {
                    // The one-ray camera gives the reference for each position.
                    const Vec3 d = camera.PrimaryRay(x[i], y[i]).direction;
                    ASSERT_TRUE(SameBits(dx[i], d.x) && SameBits(dy[i], d.y) && SameBits(dz[i], d.z))
                        << Name(level) << " at (" << x[i] << ", " << y[i] << ") of " << c.width << " x " << c.height;
                }
            }
        }
    }
}

}  // namespace
}  // namespace vellumo
