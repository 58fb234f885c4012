// Renders a fixed set of scenes with a fixed seed on one thread and compares each picture
// with the checksum recorded when the renderer was first written plainly, so that every
// later speed-up must keep each pixel exactly as it was. Run with VELLUMO_UPDATE_GOLDEN=1
// to record the checksums again (only after a deliberate change of the shading rules).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <sstream>
#include <string>

#include "document/CoverDocument.h"
#include "render/FinalRenderJob.h"
#include "render/LightSampler.h"
#include "render/PixelCamera.h"
#include "render/Random.h"
#include "render/SceneLock.h"
#include "render/World.h"
#include "shapes/ShapeBook.h"
#include "shapes/ShapeCatalogue.h"
#include "shapes/ShapeDVDBox.h"

namespace vellumo {
namespace {

// The macro comes from the build, so checksums are read from and written to the source tree.
const char* kChecksumFile = VELLUMO_SOURCE_DIR "/tests/golden/render_checksums.txt";

// 64-bit FNV-1a over every byte of the picture: each byte is xored in, then multiplied by the
// prime with wrap-around, so a single changed byte almost surely changes the sum.
uint64_t Fnv1a(const std::vector<uint8_t>& bytes) {
    uint64_t h = 1469598103934665603ull;
    for (uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
    return h;
}

// A named scene: the catalogue index of its shape and the document changes applied after the
// default settings.
struct Scene {
    const char* name;
    unsigned shape;
    std::function<void(CoverDocument&)> setUp;
};

// The names are the keys of the checksum file, so renaming a scene needs the sums recorded again.
std::vector<Scene> Scenes() {
    return {
        {"simple-box-defaults", 0, [](CoverDocument&) {}},
        {"chamfer-box-specular", 2, [](CoverDocument& d) { d.SetSpecular(true, 80, 70); }},
        {"vista-box-no-shadow", 3, [](CoverDocument& d) { d.SetShadow(false, 75); }},
        {"dvd-box-lying-sky-only", 4,
         [](CoverDocument& d) {
             d.SetLight(false, 92, 50, 50);
             // The cast takes the shape at catalogue index 4 as a DVD box; Rebuild is called after
             // its field changes.
             auto& dvd = static_cast<ShapeDVDBoxInstance&>(*d.shapeInstance);
             dvd.standing = false;
             dvd.Rebuild();
         }},
        {"cd-box-low-light-border", 6,
         [](CoverDocument& d) {
             d.SetLight(true, 40, 15, 80);
             // Keeps the current size and quality and sets only the last flag.
             d.SetRenderSettings(d.renderWidth, d.renderHeight, d.renderQuality, true);
         }},
        {"cd-disc-strong-reflection", 7, [](CoverDocument& d) { d.SetReflection(true, 90, 60); }},
        {"screenshot-no-reflection-no-sky", 15,
         [](CoverDocument& d) {
             d.SetReflection(false, 30, 20);
             d.SetSkylight(false, 50, 25);
         }},
        {"beveled-box-camera-offsets", 1,
         [](CoverDocument& d) {
             d.SetCamera(200, 60, 70, 40, 30, -20);
             d.SetShadow(true, 10);
         }},
        {"hard-book", 8, [](CoverDocument& d) { d.SetSpecular(true, 50, 50); }},
        {"soft-book-sep-lying", 11,
         [](CoverDocument& d) {
             auto& book = static_cast<ShapeBookInstance&>(*d.shapeInstance);
             book.standing = false;
             book.width = 60;
             book.Rebuild();
         }},
        {"opened-book", 12, [](CoverDocument&) {}},
        {"hard-stack", 13, [](CoverDocument& d) { d.SetCamera(60, 20, 20, 30, 0, 0); }},
    };
}

// Each call builds its own document, sampler and world and reseeds the generator, so each scene
// starts alike whatever ran before.
std::vector<uint8_t> RenderScene(const Scene& scene) {
    // Points the executable folder at the build output while the scene renders.
    OverrideExecutableFolder(VELLUMO_BIN_DIR);
    CoverDocument doc(&Catalogue());
    auto sampler = std::make_unique<LightSampler>();
    World world(doc, *sampler);
    SetRandomSeed(20261213);
    doc.Reset();
    doc.Reset();
    doc.SelectShape(scene.shape, true, false);
    doc.ApplyDefaultSidesIfBlank();
    // Scene set-ups run after this, so they can change these settings.
    doc.SetRenderSettings(96, 72, 20, false);
    scene.setUp(doc);
    // Held until the function returns, covering the sampler flag and the whole render.
    std::lock_guard<std::recursive_mutex> lock(SceneLock());
    sampler->finalQuality = true;
    CameraView view = ComputeView(doc);
    FinalRenderJob job(world, view.eye, view.forward, {0.75f, 1, 1}, doc.renderWidth, doc.renderHeight);
    // Blocks until the picture is finished; Stop follows before the image buffer is read.
    job.Start(1);
    job.WaitUntilFinished();
    job.Stop();
    OverrideExecutableFolder("");
    return job.Image().buffer;
}

// Reads whitespace-separated name and sum pairs; if the file cannot be opened the map is empty and
// every scene fails in compare mode.
std::map<std::string, std::string> ReadChecksums() {
    std::map<std::string, std::string> sums;
    std::ifstream in(kChecksumFile);
    std::string name, sum;
    while (in >> name >> sum) sums[name] = sum;
    return sums;
}

std::string Hex(uint64_t v) {
    std::ostringstream s;
    s << std::hex << v;
    return s.str();
}

TEST(GoldenPictures, EveryPixelAsFirstRecorded) {
    // Only the variable's presence is tested, not its value.
    bool update = std::getenv("VELLUMO_UPDATE_GOLDEN") != nullptr;
    std::map<std::string, std::string> recorded = ReadChecksums();
    std::map<std::string, std::string> now;
    for (const Scene& scene : Scenes()) {
        std::string sum = Hex(Fnv1a(RenderScene(scene)));
        now[scene.name] = sum;
        if (!update) {
            // Stops at the first scene with no recorded sum.
            ASSERT_TRUE(recorded.count(scene.name)) << "no recorded checksum for " << scene.name;
            EXPECT_EQ(sum, recorded[scene.name]) << scene.name;
        }
    }
    if (update) {
        // The whole file is rewritten from the map in name order, dropping names that are no
        // longer rendered.
        std::ofstream out(kChecksumFile);
        for (const auto& [name, sum] : now) out << name << ' ' << sum << '\n';
    }
}

}  // namespace
}  // namespace vellumo
