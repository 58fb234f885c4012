// The quick preview frame of every catalogue shape under a few lighting settings, compared
// with checksums recorded from the renderer's plain first version (the tree walk and one
// ray at a time), so that the preview's fast paths keep every pixel. Run under each SIMD
// level the processor offers. The final render has its own golden pictures
// (GoldenPictureTest); one of them is rendered here again with the portable kernels.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "document/CoverDocument.h"
#include "document/SideImage.h"
#include "render/FinalRenderJob.h"
#include "render/LightSampler.h"
#include "render/PixelCamera.h"
#include "render/Random.h"
#include "render/RenderImage.h"
#include "render/RenderRows.h"
#include "render/SceneLock.h"
#include "render/SimdLevel.h"
#include "render/World.h"
#include "shapes/ShapeCatalogue.h"
#include "support/SimdLevels.h"

namespace vellumo {
namespace {

uint64_t Fnv1a(const uint8_t* bytes, std::size_t size) {
    uint64_t h = 1469598103934665603ull;
    for (std::size_t i = 0; i < size; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
    return h;
}

std::string Hex(uint64_t v) {
    std::ostringstream s;
    s << std::hex << v;
    return s.str();
}

std::map<std::string, std::string> ReadChecksums(const char* file) {
    std::map<std::string, std::string> sums;
    std::ifstream in(file);
    std::string name, sum;
    while (in >> name >> sum) sums[name] = sum;
    return sums;
}

struct Setting {
    const char* name;
    std::function<void(CoverDocument&)> apply;
};

const Setting kSettings[] = {
    {"defaults", [](CoverDocument&) {}},
    {"specular-no-shadow", [](CoverDocument& d) { d.SetSpecular(true, 80, 70); d.SetShadow(false, 75); }},
    {"no-sky", [](CoverDocument& d) { d.SetSkylight(false, 50, 25); }},
    {"no-light", [](CoverDocument& d) { d.SetLight(false, 92, 50, 50); }},
};

// The 96 x 72 frame of a 640 x 480 preview area, as the preview tick renders it.
uint64_t PreviewChecksum(unsigned shape, const Setting& setting) {
    auto doc = std::make_unique<CoverDocument>(&Catalogue());
    auto sampler = std::make_unique<LightSampler>();
    World world(*doc, *sampler);
    SetRandomSeed(20261213);
    doc->Reset();
    doc->Reset();
    doc->SelectShape(shape, true, false);
    doc->ApplyDefaultSidesIfBlank();
    setting.apply(*doc);
    ViewFractions fractions{0.75f, 1, 1};
    RenderImage image;
    image.viewFractions = &fractions;
    image.Resize(640, 480);
    const CameraView view = ComputeView(*doc);
    world.PrepareFrame();
    RenderRows(image, world, view.eye, view.forward, RenderRequest{-1, nullptr, true, nullptr});
    return Fnv1a(image.reducedBuffer.data(), image.reducedBuffer.size());
}

TEST(PreviewGolden, EveryShapeAsTheFirstRenderer) {
    OverrideExecutableFolder(VELLUMO_BIN_DIR);
    const auto recorded = ReadChecksums(VELLUMO_SOURCE_DIR "/tests/golden/preview_checksums.txt");
    ASSERT_EQ(recorded.size(), Catalogue().Size() * (sizeof kSettings / sizeof kSettings[0]));
    for (SimdLevel level : Levels()) {
        SimdLevelScope scope(level);
        for (unsigned shape = 0; shape < Catalogue().Size(); ++shape) {
            for (const Setting& setting : kSettings) {
                const std::string name = std::to_string(shape) + "-" + setting.name;
                const auto it = recorded.find(name);
                ASSERT_NE(it, recorded.end()) << name;
                EXPECT_EQ(Hex(PreviewChecksum(shape, setting)), it->second)
                    << name << (level == SimdLevel::Avx2 ? " (avx2)" : " (portable)");
            }
        }
    }
    OverrideExecutableFolder("");
}

// One of the final render's golden pictures (the hard cover book, specular highlights on),
// rendered as GoldenPictureTest renders it but with the portable kernels.
TEST(PreviewGolden, FinalGoldenPictureWithPortableKernels) {
    const auto recorded = ReadChecksums(VELLUMO_SOURCE_DIR "/tests/golden/render_checksums.txt");
    ASSERT_TRUE(recorded.count("hard-book"));
    SimdLevelScope scope(SimdLevel::Portable);
    OverrideExecutableFolder(VELLUMO_BIN_DIR);
    CoverDocument doc(&Catalogue());
    auto sampler = std::make_unique<LightSampler>();
    World world(doc, *sampler);
    SetRandomSeed(20261213);
    doc.Reset();
    doc.Reset();
    doc.SelectShape(8, true, false);
    doc.ApplyDefaultSidesIfBlank();
    doc.SetRenderSettings(96, 72, 20, false);
    doc.SetSpecular(true, 50, 50);
    std::vector<uint8_t> pixels;
    {
        std::lock_guard<std::recursive_mutex> lock(SceneLock());
        sampler->finalQuality = true;
        const CameraView view = ComputeView(doc);
        FinalRenderJob job(world, view.eye, view.forward, {0.75f, 1, 1}, doc.renderWidth, doc.renderHeight);
        job.Start(1);
        job.WaitUntilFinished();
        job.Stop();
        pixels = job.Image().buffer;
    }
    OverrideExecutableFolder("");
    EXPECT_EQ(Hex(Fnv1a(pixels.data(), pixels.size())), recorded.at("hard-book"));
}

}  // namespace
}  // namespace vellumo
