#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "render/PixelCamera.h"
#include "render/RenderImage.h"
#include "render/RenderRows.h"
#include "shapes/ShapeScreenshot.h"
#include "support/DiscScene.h"

namespace vellumo {
namespace {

using testing::DiscScene;

TEST(RenderImage, ReducedHeightFollowsTheAspect) {
    struct Case {
        int w, h, reducedH;
    };
    for (const Case& c : {Case{640, 480, 72}, Case{500, 333, 63}, Case{96, 10, 10}}) {
        RenderImage image;
        image.Resize(c.w, c.h);
        EXPECT_EQ(image.reducedWidth, 96);
        EXPECT_EQ(image.reducedHeight, c.reducedH);
        EXPECT_EQ(image.buffer.size(), static_cast<std::size_t>(c.w * c.h * 4));
        EXPECT_EQ(image.reducedBuffer.size(), static_cast<std::size_t>(96 * c.reducedH * 4));
    }
}

// The disc at final quality, lit by ambient light only, pure red: every pixel is either
// empty floor (all zero) or red with a coverage that is a whole number of sixteenths.
TEST(RenderRows, FinalQualityDiscPixelFacts) {
    DiscScene scene;
    scene.AmbientOnly();
    scene.doc.sides[0]->SetColorValue(0x0000FF);
    scene.sampler->finalQuality = true;
    scene.world.PrepareFrame();
    CameraView view = ComputeView(scene.doc);
    RenderImage image;
    ViewFractions fractions{0.75f, 1, 1};
    image.viewFractions = &fractions;
    image.Resize(64, 48);
    ASSERT_TRUE(RenderRows(image, scene.world, view.eye, view.forward, {}));

    std::set<int> alphas;
    int covered = 0;
    for (std::size_t i = 0; i < image.buffer.size(); i += 4) {
        const uint8_t* p = &image.buffer[i];
        alphas.insert(p[3]);
        if (p[3] == 0) {
            EXPECT_EQ(p[0] | p[1] | p[2], 0);
            continue;
        }
        ++covered;
        EXPECT_EQ(p[0], 0);
        EXPECT_EQ(p[1], 0);
        EXPECT_EQ(p[2], 255);
    }
    for (int a : alphas) {
        bool sixteenth = false;
        for (int k = 0; k <= 16; ++k) sixteenth |= a == static_cast<int>(k / 16.0f * 255.0f);
        EXPECT_TRUE(sixteenth) << a;
    }
    EXPECT_TRUE(alphas.count(255));
    EXPECT_GT(alphas.size(), 3u);  // partly covered edge pixels
    EXPECT_GT(covered, 64 * 48 / 20);
    EXPECT_LT(covered, 64 * 48 / 2);
}

TEST(RenderRows, ResolveDividesColoursByCoverage) {
    // One pixel whose 4 x 4 sample grid straddles the rim of a huge red disc: the two
    // left columns miss (floor in full light), the two right ones hit.
    DiscScene scene;
    scene.AmbientOnly();
    static_cast<ShapeCDInstance&>(*scene.doc.shapeInstance).RebuildDisc(15, 500);  // radius 10, centre z 10
    scene.doc.sides[0]->SetColorValue(0x0000FF);
    scene.doc.cameraPerspective = 0;  // 20 degrees
    scene.sampler->finalQuality = true;
    scene.world.PrepareFrame();
    RenderImage image;
    ViewFractions fractions{1.0f, 1, 1};
    image.viewFractions = &fractions;
    image.Resize(1, 1);
    // Sample columns land 3 units away at x offsets -0.53, -0.26, 0 and +0.26.
    ASSERT_TRUE(RenderRows(image, scene.world, {-9.87f, -3, 10}, {0, 1, 0}, {}));
    const uint8_t* p = image.buffer.data();
    EXPECT_EQ(p[0], 0);
    EXPECT_EQ(p[2], 255);
    EXPECT_EQ(p[3], 127);
}

// A 100-unit panel fills the whole view of a camera looking straight at it.
struct FilledView {
    FilledView() {
        scene.AmbientOnly();
        scene.doc.SelectShape(1, true, false);
        static_cast<ShapeScreenshotInstance&>(*scene.doc.shapeInstance).RebuildPanel(5000);
        scene.doc.SetCamera(90, 0, 0, 0, 0, 0);
        scene.sampler->finalQuality = true;
        scene.world.PrepareFrame();
        view = ComputeView(scene.doc);
        image.viewFractions = &fractions;
        image.Resize(320, 240);
    }
    int AlphaAt(int row, int column) {
        std::vector<uint8_t> out(320 * 4);
        RenderRows(image, scene.world, view.eye, view.forward, {row, out.data(), false, nullptr});
        return out[static_cast<std::size_t>(column) * 4 + 3];
    }
    DiscScene scene;
    CameraView view;
    ViewFractions fractions{0.75f, 1, 1};
    RenderImage image;
};

TEST(RenderRows, SafeBorderFadesRowsAndColumns) {
    FilledView v;
    EXPECT_EQ(v.AlphaAt(120, 160), 255);  // border off
    v.scene.doc.SetRenderSettings(320, 240, 50, true);
    struct Case {
        int row, column, alpha;
    };
    const Case cases[] = {
        {0, 160, 0}, {8, 160, 127}, {239, 160, 15}, {120, 160, 255}, {120, 0, 0}, {120, 4, 63}, {8, 8, 63},
    };
    for (const Case& c : cases) EXPECT_EQ(v.AlphaAt(c.row, c.column), c.alpha) << c.row << "," << c.column;
}

TEST(RenderRows, WholePictureRendersNeverFade) {
    FilledView v;
    v.scene.doc.SetRenderSettings(320, 240, 50, true);
    v.scene.sampler->finalQuality = false;
    ASSERT_TRUE(RenderRows(v.image, v.scene.world, v.view.eye, v.view.forward, {}));
    EXPECT_EQ(v.image.buffer[3], 255);
    EXPECT_EQ(v.image.currentWidth, 320);
    ASSERT_TRUE(RenderRows(v.image, v.scene.world, v.view.eye, v.view.forward, {-1, nullptr, true, nullptr}));
    EXPECT_EQ(v.image.currentWidth, 96);
    EXPECT_EQ(v.image.currentHeight, 72);
    EXPECT_TRUE(v.image.reduced);
    EXPECT_EQ(v.image.reducedBuffer[3], 255);
}

TEST(RenderRows, StopFlagEndsBetweenPixels) {
    FilledView v;
    std::atomic<bool> stop{true};
    std::vector<uint8_t> out(320 * 4, 7);
    EXPECT_FALSE(RenderRows(v.image, v.scene.world, v.view.eye, v.view.forward, {5, out.data(), false, &stop}));
    EXPECT_EQ(out[3], 7);  // nothing written
}

}  // namespace
}  // namespace vellumo
