// Frame times of the renderer on the disc scene at the default camera and light: the
// quick preview frame (96 x 72, one sample, preview sample sets) and a small final-quality
// frame (16 samples, final sample sets), with traced rays per second.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "document/CoverDocument.h"
#include "render/LightSampler.h"
#include "render/PixelCamera.h"
#include "render/Random.h"
#include "render/RenderImage.h"
#include "render/RenderRows.h"
#include "render/SimdLevel.h"
#include "render/World.h"
#include "shapes/ShapeCD.h"
#include "shapes/ShapeCatalogue.h"

namespace vellumo {
namespace {

// Builds a one-shape catalogue holding only the disc, a document using it and a world over the
// document and the sampler, then fixes the camera view for every frame.
struct DiscBenchScene {
    DiscBenchScene() {
        std::vector<std::unique_ptr<IShape>> entries;
        entries.push_back(std::make_unique<ShapeCD>());
        catalogue = std::make_unique<ShapeCatalogue>(std::move(entries));
        doc = std::make_unique<CoverDocument>(catalogue.get());
        // The sampler already exists here, because members are initialised in declaration order
        // before the constructor body runs.
        world = std::make_unique<World>(*doc, *sampler);
        // Seeding before the resets makes every scene start from the same random state, so frames
        // are comparable across runs.
        SetRandomSeed(1);
        doc->Reset();
        doc->Reset();
        view = ComputeView(*doc);
    }
    std::unique_ptr<ShapeCatalogue> catalogue;
    std::unique_ptr<CoverDocument> doc;
    std::unique_ptr<LightSampler> sampler = std::make_unique<LightSampler>();
    std::unique_ptr<World> world;
    CameraView view;
};

void RenderFrame(benchmark::State& state, bool finalQuality, int width, int height) {
    DiscBenchScene scene;
    scene.sampler->finalQuality = finalQuality;
    ViewFractions fractions{static_cast<float>(height) / static_cast<float>(width), 1, 1};
    RenderImage image;
    image.viewFractions = &fractions;
    image.Resize(width, height);
    // The counter is read after the scene is built, so rays/s and rays/frame count only the rays
    // traced in the timed loop.
    uint64_t& rays = TracedRayCounter();
    uint64_t before = rays;
    for (auto _ : state) {
        // Each timed frame includes the per-frame preparation, as a real render frame does.
        scene.world->PrepareFrame();
        RenderRows(image, *scene.world, scene.view.eye, scene.view.forward, {});
        benchmark::DoNotOptimize(image.buffer.data());
    }
    // kIsRate divides the total by the elapsed time, giving rays per second.
    state.counters["rays/s"] = benchmark::Counter(static_cast<double>(rays - before), benchmark::Counter::kIsRate);
    state.counters["rays/frame"] = static_cast<double>(rays - before) / static_cast<double>(state.iterations());
}

void BM_DiscQuickPreviewFrame(benchmark::State& state) { RenderFrame(state, false, 96, 72); }
void BM_DiscFinalFrame160x120(benchmark::State& state) { RenderFrame(state, true, 160, 120); }

// The sample tables every frame starts with (argument: 0 portable kernels, 1 AVX2).
void BM_SampleTables(benchmark::State& state) {
    // Asking for AVX2 on a CPU without it reports an error instead of silently timing the portable
    // path.
    if (state.range(0) == 1 && SupportedSimdLevel() != SimdLevel::Avx2) {
        state.SkipWithError("no AVX2");
        return;
    }
    // The previous level is put back after the loop, so benchmarks that run later use the level
    // they would have found.
    const SimdLevel previous = ActiveSimdLevel();
    SetSimdLevel(state.range(0) == 1 ? SimdLevel::Avx2 : SimdLevel::Portable);
    DiscBenchScene scene;
    for (auto _ : state) {
        scene.world->PrepareFrame();
        benchmark::DoNotOptimize(scene.sampler->skyDirections.data());
    }
    SetSimdLevel(previous);
}

BENCHMARK(BM_SampleTables)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DiscQuickPreviewFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DiscFinalFrame160x120)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vellumo
