// Project files may hold any number in any field: negative or zero sizes and scales,
// radii of zero, angles and levels far outside their pages' ranges, absurd qualities.
// Such a project loads and renders a preview and a final row without undefined
// behaviour (the sanitizer builds check that), and the final render's sample counts stay
// within what the highest quality asks for.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/CoverDocument.h"
#include "document/ProjectFile.h"
#include "document/ProjectTestSupport.h"
#include "render/LightSampler.h"
#include "render/PixelCamera.h"
#include "render/RenderImage.h"
#include "render/RenderRows.h"
#include "render/SceneLock.h"
#include "render/World.h"

namespace vellumo {
namespace {

using testing::BuiltInDocument;
using testing::TempFolder;
using testing::WriteTextFile;

struct Case {
    const char* name;
    const char* elements;  // inside the root `cover`
};

const Case kCases[] = {
    {"box of negative, zero and huge sizes",
     R"(<cover type="simple-box" width="-5" height="0" depth="2147483647"/>)"},
    {"box of the most negative sizes", R"(<cover type="chamfer-box" width="-2147483648" height="-1" depth="-2147483648"/>)"},
    {"disc of radius 0 and a negative hole", R"(<cover type="cd" radius="0" hole="-100"/>)"},
    {"disc with a hole wider than itself", R"(<cover type="cd" radius="2147483647" hole="2147483647"/>)"},
    {"screenshot of scale 0", R"(<cover type="screenshot" scale="0"/>)"},
    {"book stack of the most negative scale", R"(<cover type="soft-book-stack" scale="-2147483648"/>)"},
    {"opened book of a huge scale", R"(<cover type="hard-book-opened" scale="2147483647"/>)"},
    {"book of zero and negative size", R"(<cover type="hard-book" width="0" height="-1" stand="0"/>)"},
    {"lying DVD box", R"(<cover type="dvd-box-sep" stand="0"/>)"},
    {"camera far outside its ranges",
     R"(<cover type="simple-box"/><camera horizontal="2147483647" vertical="-2147483648" perspective="1000")"
     R"( distance="-50" offset-h="99999" offset-v="-99999"/>)"},
    {"camera at the other extremes",
     R"(<cover type="cd-box"/><camera horizontal="-2147483648" vertical="2147483647" perspective="-2147483648")"
     R"( distance="2147483647" offset-h="-2147483648" offset-v="2147483647"/>)"},
    {"light, shadow and highlight beyond their ranges",
     R"(<cover type="vista-box"/><light enabled="-1" horizontal="-720" vertical="400" level="-10"/>)"
     R"(<shadow enabled="-1" blur="1000"/><specular enabled="-1" specular="2147483647" glossiness="2147483647"/>)"},
    {"negative blur, reflection and levels",
     R"(<cover type="beveled-box"/><shadow enabled="-1" blur="-100"/><reflection enabled="-1" start="-5" dist="0"/>)"
     R"(<ambient skylight-enabled="-1" skylight-level="-2147483648" ambient-level="-2147483648"/>)"},
    {"light weights that add up to zero",
     R"(<light enabled="-1" level="50"/><ambient skylight-enabled="0" skylight-level="0" ambient-level="-50"/>)"},
    {"no light of any kind", R"(<light enabled="0"/><ambient skylight-enabled="0" skylight-level="0" ambient-level="0"/>)"},
    {"render settings out of range", R"(<render width="0" height="99999" border="-1" quality="2147483647"/>)"},
    {"negative render settings", R"(<render width="-5" height="-2147483648" border="-1" quality="-2147483648"/>)"},
    {"background of an unknown mode", R"(<background mode="7" color="-1" image=""/>)"},
};

class HostileValuesRender : public ::testing::Test {
protected:
    // Renders the quick preview picture and one final-quality row of a small picture.
    void RenderPreviewAndFinalRow(CoverDocument& doc) {
        auto samplerOwner = std::make_unique<LightSampler>();  // large tables: not on the stack
        LightSampler& sampler = *samplerOwner;
        World world(doc, sampler);
        world.OnCoverChanged();
        std::lock_guard<std::recursive_mutex> lock(SceneLock());
        const CameraView view = ComputeView(doc);
        ViewFractions fractions{0.75f, 1, 1};

        RenderImage preview;
        preview.viewFractions = &fractions;
        preview.Resize(128, 96);
        world.PrepareFrame();
        ASSERT_TRUE(RenderRows(preview, world, view.eye, view.forward, {-1, nullptr, true, nullptr}));
        EXPECT_EQ(preview.currentWidth, 96);
        EXPECT_EQ(preview.currentHeight, 72);

        sampler.finalQuality = true;
        world.PrepareFrame();
        // The highest quality asks for at most 2.5 times the base counts (100 light, 96 sky).
        EXPECT_GE(sampler.LightSamplesPerPoint(), 1);
        EXPECT_LE(sampler.LightSamplesPerPoint(), 250);
        EXPECT_GE(sampler.SkySamplesPerPoint(), 0);
        EXPECT_LE(sampler.SkySamplesPerPoint(), 240);
        RenderImage final;
        final.viewFractions = &fractions;
        final.Resize(32, 24);
        std::vector<uint8_t> row(32 * 4);
        ASSERT_TRUE(RenderRows(final, world, view.eye, view.forward, {12, row.data(), false, nullptr}));
        sampler.finalQuality = false;
    }

    BuiltInDocument fixture;
    TempFolder folder;
};

TEST_F(HostileValuesRender, EveryCaseLoadsAndRendersWithoutFault) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.File("hostile.vlmx");
        WriteTextFile(path, std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<cover>") + c.elements +
                                "</cover>\r\n");
        CoverDocument& doc = fixture.document;
        const FileResult loaded = LoadProject(doc, path);
        ASSERT_TRUE(loaded.ok) << loaded.message;
        doc.ApplyDefaultSidesIfBlank();
        RenderPreviewAndFinalRow(doc);
    }
}

// The quality factor follows the page's 1..100 and holds its ends beyond them, so that
// no count overflows and no render runs for ever.
TEST(HostileQuality, QualityFactorHoldsItsEndsOutsideOneToHundred) {
    EXPECT_FLOAT_EQ(QualityFactor(0), QualityFactor(1));
    EXPECT_FLOAT_EQ(QualityFactor(-2147483647 - 1), QualityFactor(1));
    EXPECT_FLOAT_EQ(QualityFactor(101), QualityFactor(100));
    EXPECT_FLOAT_EQ(QualityFactor(2147483647), QualityFactor(100));
    EXPECT_LT(QualityFactor(99), QualityFactor(100));
    EXPECT_GT(QualityFactor(2), QualityFactor(1));
}

}  // namespace
}  // namespace vellumo
