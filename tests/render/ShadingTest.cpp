#include <gtest/gtest.h>

#include <thread>

#include "render/Random.h"
#include "render/Shading.h"
#include "support/DiscScene.h"

namespace vellumo {
namespace {

using testing::DiscScene;

// A ray from in front of the disc straight at its ring, and one at the floor far away.
Ray AtDisc() { return MakeRay({0.3f, -3, 0.5f}, {0, 1, 0}, 0); }
Ray AtFarFloor() { return MakeRay({20, -20, 2}, Normalize({0, -1, -1}), 0); }
Ray AtFloorBesideDisc() { return MakeRay({0.2f, -0.05f, 3}, {0, 0, -1}, 0); }

class ShadingTest : public ::testing::Test {
protected:
    void SetUp() override { scene.world.PrepareFrame(); }
    DiscScene scene;
};

TEST_F(ShadingTest, MissIsTransparentBlack) {
    Color4 c{1, 1, 1, 1};
    EXPECT_FALSE(scene.world.Trace(MakeRay({0, 0, 1}, {0, 0, 1}, 0), c));
    EXPECT_EQ(c, (Color4{0, 0, 0, 0}));
}

TEST_F(ShadingTest, AmbientOnlyShowsTheSideColourAndAClearFloor) {
    scene.AmbientOnly();
    scene.doc.sides[0]->SetColorValue(0x0000FF);  // pure red
    Color4 c;
    Hit hit;
    ASSERT_TRUE(scene.world.Trace(AtDisc(), c, &hit));
    EXPECT_EQ(c, (Color4{0, 0, 1, 1}));
    EXPECT_FLOAT_EQ(hit.distance, 3.0f);
    ASSERT_TRUE(scene.world.Trace(AtFarFloor(), c));
    EXPECT_EQ(c, (Color4{0, 0, 0, 0}));
}

TEST_F(ShadingTest, UnshadowedLightLeavesFloorClearAndBackFacesAmbient) {
    scene.doc.SetSkylight(false, 50, 10);
    scene.doc.SetShadow(false, 75);
    scene.doc.SetReflection(false, 30, 20);
    scene.doc.SetLight(true, 270, 10, 50);  // the light behind the disc (+y side)
    scene.world.PrepareFrame();
    Color4 c;
    ASSERT_TRUE(scene.world.Trace(AtFarFloor(), c));
    EXPECT_FLOAT_EQ(c.a, 0.0f);
    ASSERT_TRUE(scene.world.Trace(AtDisc(), c));
    EXPECT_FLOAT_EQ(c.r, scene.doc.ambientWeight);
    EXPECT_FLOAT_EQ(c.a, 1.0f);
}

TEST_F(ShadingTest, SkyDarkensTheFloorOnlyNearTheObject) {
    scene.doc.SetLight(false, 92, 50, 50);
    scene.doc.SetReflection(false, 30, 20);
    Color4 far, near;
    ASSERT_TRUE(scene.world.Trace(AtFarFloor(), far));
    ASSERT_TRUE(scene.world.Trace(AtFloorBesideDisc(), near));
    EXPECT_FLOAT_EQ(far.a, 0.0f);
    EXPECT_GT(near.a, 0.0f);
    EXPECT_EQ(near.r, 0.0f);
}

TEST_F(ShadingTest, ShadowOfTheDiscFallsAwayFromTheLight) {
    scene.doc.SetSkylight(false, 50, 10);
    scene.doc.SetReflection(false, 30, 20);
    scene.doc.SetLight(true, 90, 45, 50);  // light in front (-y), 45 degrees up
    scene.world.PrepareFrame();
    Color4 behind, front;
    ASSERT_TRUE(scene.world.Trace(MakeRay({0.25f, 0.5f, 3}, {0, 0, -1}, 0), behind));
    ASSERT_TRUE(scene.world.Trace(MakeRay({0.25f, -0.5f, 3}, {0, 0, -1}, 0), front));
    EXPECT_NEAR(behind.a, scene.doc.lightWeight, 1e-6f);  // all four samples blocked
    EXPECT_FLOAT_EQ(front.a, 0.0f);
}

TEST_F(ShadingTest, SpecularHighlightMayExceedOne) {
    Color4 c{1, 1, 1, 1};
    AddSpecular(c, {0, -1, 0}, {0, -1, 0}, {0, -1, 0}, 1.0f, 4.5f, 0.5f);
    EXPECT_FLOAT_EQ(c.r, 1.5f);
    EXPECT_FLOAT_EQ(c.a, 1.0f);
    Color4 d{1, 1, 1, 1};
    AddSpecular(d, {0, -1, 0}, {0, 1, 0}, {0, -1, 0}, 1.0f, 4.5f, 0.5f);  // light behind
    EXPECT_FLOAT_EQ(d.r, 1.0f);
}

TEST_F(ShadingTest, ReflectionFadesWithTheHeightOfWhatItMirrors) {
    scene.AmbientOnly();
    scene.doc.SetReflection(true, 40, 20);
    scene.doc.sides[0]->SetColorValue(0x0000FF);
    // Onto the floor just in front of the disc: the mirrored ray climbs to the disc and
    // meets it 1/19 above the floor, so f = (1/19) / 0.4 and w = (1 - f) * 0.4.
    Ray ray = MakeRay({0, -1, 1}, Normalize({0, 0.95f, -1}), 0);
    Color4 c;
    ASSERT_TRUE(scene.world.Trace(ray, c));
    float w = (1.0f - (0.05f / 0.95f) / 0.4f) * 0.4f;
    EXPECT_NEAR(c.r, w, 2e-4f);
    EXPECT_NEAR(c.a, w, 2e-4f);
    EXPECT_FLOAT_EQ(c.g, 0.0f);
    // With a short visible distance the same reflection has faded out completely.
    scene.doc.SetReflection(true, 40, 1);
    ASSERT_TRUE(scene.world.Trace(ray, c));
    EXPECT_FLOAT_EQ(c.r, 0.0f);
    // A distance of 0 gives no reflection rather than a division by zero.
    scene.doc.SetReflection(true, 40, 0);
    ASSERT_TRUE(scene.world.Trace(ray, c));
    EXPECT_FLOAT_EQ(c.r, 0.0f);
}

// A render thread keeps a point's sky rays for the next point that takes the same samples;
// after new sample tables a point must trace the new ones, as a fresh thread does.
TEST_F(ShadingTest, SkyRaysFollowNewSampleTables) {
    scene.doc.SetRenderSettings(96, 72, 1, false);  // few samples: light and sky traced together
    scene.sampler->finalQuality = true;
    auto shadeWithTablesOf = [&](uint32_t seed) {
        SetRandomSeed(seed);
        scene.world.PrepareFrame();
        Color4 c;
        scene.world.Trace(AtFloorBesideDisc(), c);
        return c;
    };
    const Color4 first = shadeWithTablesOf(1);
    const Color4 second = shadeWithTablesOf(2);
    ASSERT_NE(first, second) << "the two seeds' tables must give different shades";
    Color4 fresh;
    std::thread([&] { fresh = shadeWithTablesOf(2); }).join();
    EXPECT_EQ(second, fresh);
}

TEST_F(ShadingTest, SampleSideTintsThePicture) {
    SideImage side("Surface");
    side.picture = Picture(2, 2);  // opaque black
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) {
            uint8_t* p = side.picture.Row(y) + x * 4;
            p[0] = 200, p[1] = 100, p[2] = 50;
        }
    side.color = {0.5f, 1.0f, 1.0f, 1.0f};
    Color4 c = SampleSide(side, 0.5f, 0.5f);
    EXPECT_NEAR(c.b, 0.5f * 200 / 255, 1e-6f);
    EXPECT_NEAR(c.g, 100.0f / 255, 1e-6f);
    EXPECT_NEAR(c.r, 50.0f / 255, 1e-6f);
    EXPECT_FLOAT_EQ(c.a, 1.0f);
}

}  // namespace
}  // namespace vellumo
