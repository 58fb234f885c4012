#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

#include "document/CoverDocument.h"
#include "render/FloorSampleGrid.h"
#include "render/LightSampler.h"
#include "render/Random.h"
#include "render/World.h"
#include "shapes/ShapeCatalogue.h"
#include "shapes/woMesh.h"

namespace vellumo {
namespace {

constexpr float kOffset = 0.001f;
const Vec3 kUp{0, 0, 1};

// A catalogue shape with its preview samples, the light placed by the document's angles.
struct FloorScene {
    FloorScene(unsigned shape, int lightHorizontal, int lightVertical) {
        SetRandomSeed(7);
        doc->Reset();
        doc->Reset();
        doc->SelectShape(shape, true, false);
        doc->lightHorizontal = lightHorizontal;
        doc->lightVertical = lightVertical;
        sampler.Build(LightPositionFor(lightHorizontal, lightVertical), *doc);
        mesh = doc->shapeInstance ? doc->shapeInstance->TriangleMesh() : nullptr;
        sky.Update(mesh, sampler.previewSkyDirections.data(), LightSampler::kPreviewSkyDirections, kOffset);
        // The light grid waits until the same points come again.
        for (int i = 0; i < 2; ++i)
            light.Update(mesh, sampler.previewLightPoints.data(), LightSampler::kPreviewLightPoints, kOffset);
    }

    std::unique_ptr<CoverDocument> doc = std::make_unique<CoverDocument>(&Catalogue());
    LightSampler sampler;
    const woMesh* mesh = nullptr;
    FloorSampleGrid sky{FloorSampleGrid::Samples::SkyDirections};
    FloorSampleGrid light{FloorSampleGrid::Samples::LightPoints};
};

// Every ray the grids settle is settled as the mesh answers it, for floor points near and
// far from every mesh shape, with the light in several places; and the grids settle most of
// the unblocked rays that pass near the model, and some of the blocked ones.
TEST(FloorSampleGrid, SettlesRaysAsTheMeshAnswersThem) {
    struct Light {
        int horizontal, vertical;
    };
    int totalBlocked = 0, totalSettledBlocked = 0;
    for (unsigned shape = 0; shape < Catalogue().Size(); ++shape) {
        for (const Light l : {Light{30, 45}, Light{-120, 20}, Light{90, 80}}) {
            FloorScene scene(shape, l.horizontal, l.vertical);
            if (!scene.mesh) continue;
            const std::string where = Catalogue().At(shape).displayName + " light " + std::to_string(l.horizontal);
            const Vec3 lo = scene.mesh->Root().boxMin, hi = scene.mesh->Root().boxMax;
            std::mt19937 random(shape * 31u + static_cast<unsigned>(l.vertical));
            std::uniform_real_distribution<float> nearX(lo.x - 1.5f, hi.x + 1.5f), nearY(lo.y - 1.5f, hi.y + 1.5f);
            std::uniform_real_distribution<float> far(-20.0f, 20.0f), height(-5e-5f, 5e-5f);
            int settled = 0, blocked = 0, nearUnblocked = 0, nearSettled = 0, settledBlocked = 0;
            for (int i = 0; i < 1500; ++i) {
                const bool nearModel = i % 4 != 0;
                const Vec3 P{nearModel ? nearX(random) : far(random), nearModel ? nearY(random) : far(random),
                             i % 3 == 0 ? height(random) : 0.0f};
                const Vec3 origin = P + kUp * kOffset;
                const FloorSampleGrid::Settled sky = scene.sky.Settle(origin, kUp);
                const FloorSampleGrid::Settled light = scene.light.Settle(origin, kUp);
                for (int k = 0; k < LightSampler::kPreviewSkyDirections + LightSampler::kPreviewLightPoints; ++k) {
                    const bool isSky = k < LightSampler::kPreviewSkyDirections;
                    const int j = isSky ? k : k - LightSampler::kPreviewSkyDirections;
                    const Vec3 d = isSky ? scene.sampler.previewSkyDirections[static_cast<std::size_t>(j)]
                                         : Normalize(scene.sampler.previewLightPoints[static_cast<std::size_t>(j)] - P);
                const bool clear = (((isSky ? sky.clear : light.clear) >> j) & 1u) != 0;
                    const bool sureBlocked = (((isSky ? sky.blocked : light.blocked) >> j) & 1u) != 0;
                    const bool isBlocked = scene.mesh->Occluded(MakeRay(origin, d, 0));
                    ASSERT_FALSE(clear && isBlocked) << where << " point " << P.x << ", " << P.y << " sample " << k;
                    ASSERT_FALSE(sureBlocked && !isBlocked) << where << " point " << P.x << ", " << P.y << " sample " << k;
                    settled += clear;
                    settledBlocked += sureBlocked;
                    blocked += isBlocked;
                    if (nearModel && !isBlocked) {
                        ++nearUnblocked;
                        nearSettled += clear;
                    }
                }
            }
            EXPECT_GT(blocked, 0) << where;
            EXPECT_GT(settled, 0) << where;
            EXPECT_GT(nearSettled * 2, nearUnblocked) << where;
            totalBlocked += blocked;
            totalSettledBlocked += settledBlocked;
        }
    }
    EXPECT_GT(totalSettledBlocked * 5, totalBlocked);
}

TEST(FloorSampleGrid, SettlesNothingOffTheFloorOrWithoutAMesh) {
    FloorScene scene(13, 30, 45);
    const Vec3 farAway{40, 40, kOffset};
    EXPECT_EQ(scene.sky.Settle(farAway, kUp).clear, 0xFFu);
    EXPECT_EQ(scene.light.Settle(farAway, kUp).clear, 0x0Fu);
    // Origins above the floor, a normal that is not the floor's, and points beyond the
    // argument's reach are left to the tracer.
    EXPECT_EQ(scene.sky.Settle({40, 40, 0.5f}, kUp).clear, 0u);
    EXPECT_EQ(scene.sky.Settle(farAway, Normalize({0.01f, 0, 1})).clear, 0u);
    EXPECT_EQ(scene.sky.Settle({70, 0, kOffset}, kUp).clear, 0u);

    FloorSampleGrid none(FloorSampleGrid::Samples::SkyDirections);
    none.Update(nullptr, scene.sampler.previewSkyDirections.data(), LightSampler::kPreviewSkyDirections, kOffset);
    EXPECT_EQ(none.Settle(farAway, kUp).clear, 0u);
}

// While the light moves its grid is not built; it is once the same points come again, and
// again after the mesh is rebuilt.
TEST(FloorSampleGrid, LightGridWaitsForTheLightToStay) {
    FloorScene scene(13, 30, 45);
    const Vec3 farAway{40, 40, kOffset};
    FloorSampleGrid light(FloorSampleGrid::Samples::LightPoints);
    const Vec3* points = scene.sampler.previewLightPoints.data();
    light.Update(scene.mesh, points, LightSampler::kPreviewLightPoints, kOffset);
    EXPECT_EQ(light.Settle(farAway, kUp).clear, 0u);
    light.Update(scene.mesh, points, LightSampler::kPreviewLightPoints, kOffset);
    EXPECT_EQ(light.Settle(farAway, kUp).clear, 0x0Fu);

    scene.doc->SelectShape(0, true, false);  // another mesh
    const woMesh* box = scene.doc->shapeInstance->TriangleMesh();
    ASSERT_NE(box, nullptr);
    light.Update(box, points, LightSampler::kPreviewLightPoints, kOffset);
    EXPECT_EQ(light.Settle(farAway, kUp).clear, 0u);
    light.Update(box, points, LightSampler::kPreviewLightPoints, kOffset);
    EXPECT_EQ(light.Settle(farAway, kUp).clear, 0x0Fu);
}

}  // namespace
}  // namespace vellumo
