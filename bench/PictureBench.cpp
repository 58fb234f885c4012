// Side-picture reads as the renderer does them, and the compositions behind the preview
// and the exported picture.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "document/CoverDocument.h"
#include "document/Picture.h"
#include "preview/Compose.h"
#include "preview/ImageWriter.h"
#include "render/LightSampler.h"
#include "render/PixelCamera.h"
#include "render/Random.h"
#include "render/RenderImage.h"
#include "render/RenderRows.h"
#include "render/World.h"
#include "shapes/ShapeCatalogue.h"

namespace {

using namespace vellumo;

Picture NoisePicture(int width, int height, bool withAlpha) {
    std::mt19937 random(17);
    Picture picture(width, height);
    for (int y = 0; y < height; ++y) {
        uint8_t* p = picture.Row(y);
        for (int x = 0; x < width; ++x, p += 4) {
            p[0] = static_cast<uint8_t>(random());
            p[1] = static_cast<uint8_t>(random());
            p[2] = static_cast<uint8_t>(random());
            p[3] = withAlpha ? static_cast<uint8_t>(random()) : 255;
        }
    }
    return picture;
}

void BM_SampleBicubic(benchmark::State& state) {
    const Picture picture = NoisePicture(1024, 768, false);
    std::mt19937 random(3);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<std::pair<float, float>> points(4096);
    for (auto& p : points) p = {unit(random) * 1024, unit(random) * 768};
    std::size_t i = 0;
    for (auto _ : state) {
        uint8_t b, g, r;
        const auto& p = points[i++ & 4095];
        picture.SampleBicubic(p.first, p.second, b, g, r);
        benchmark::DoNotOptimize(b + g + r);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SampleBicubic);

// Neighbouring reads, as consecutive pixels of one side land on nearby picture points.
void BM_SampleBicubicCoherent(benchmark::State& state) {
    const Picture picture = NoisePicture(1024, 768, false);
    float x = 0.37f, y = 100.61f;
    for (auto _ : state) {
        uint8_t b, g, r;
        picture.SampleBicubic(x, y, b, g, r);
        benchmark::DoNotOptimize(b + g + r);
        x += 0.73f;
        if (x > 1024.0f) {
            x -= 1024.0f;
            y += 0.91f;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SampleBicubicCoherent);

// The preview: a 96-pixel-wide render enlarged over the checkerboard at the client size.
void BM_ComposeScreenEnlarged(benchmark::State& state) {
    const Picture render = NoisePicture(96, 70, true);
    ComposeOptions options;
    options.target = ComposeTarget::Screen;
    options.frame = ComputeOutputFrame(694, 498, 320, 240);
    options.dimOutsideFrame = true;
    Picture out;
    for (auto _ : state) {
        Compose(render, {kBackgroundTransparent, {1, 1, 1, 0}, nullptr}, options, 694, 498, out);
        benchmark::DoNotOptimize(out.Row(0));
    }
}
BENCHMARK(BM_ComposeScreenEnlarged)->Unit(benchmark::kMillisecond);

// A quick frame as the preview shows it: a 96 x 72 render of an opaque shape with soft
// edges on a transparent background, enlarged to the main window's preview.
Picture ShapePicture(int width, int height) {
    Picture picture = NoisePicture(width, height, false);
    for (int y = 0; y < height; ++y) {
        uint8_t* p = picture.Row(y);
        for (int x = 0; x < width; ++x, p += 4) {
            const float dx = x + 0.5f - width * 0.5f, dy = y + 0.5f - height * 0.5f;
            const float inside = 0.4f * static_cast<float>(height) - std::sqrt(dx * dx + dy * dy);
            p[3] = inside >= 1 ? 255 : inside > 0 ? static_cast<uint8_t>(inside * 255) : 0;
        }
    }
    return picture;
}

ComposeOptions PreviewOptions() {
    ComposeOptions options;
    options.target = ComposeTarget::Screen;
    options.frame = ComputeOutputFrame(694, 498, 640, 480);
    options.dimOutsideFrame = true;
    return options;
}

// Arguments: background mode (0 checkerboard, 1 colour, 2 tinted 1920 x 1080 image).
// The screen keeps one Composer, so the stretched image is made once, not every frame.
void BM_ComposeQuickFrame(benchmark::State& state) {
    const Picture render = ShapePicture(96, 72);
    const Picture tinted = NoisePicture(1920, 1080, false);
    const int mode = static_cast<int>(state.range(0));
    const ComposeBackground background{mode, {0.9f, 0.7f, 0.5f, 0}, mode == kBackgroundImage ? &tinted : nullptr, 1};
    const ComposeOptions options = PreviewOptions();
    Composer composer;
    Picture out;
    for (auto _ : state) {
        composer.Compose(render, background, options, 694, 498, out);
        benchmark::DoNotOptimize(out.Row(0));
    }
}
BENCHMARK(BM_ComposeQuickFrame)->Arg(kBackgroundTransparent)->Arg(kBackgroundSolidColor)->Arg(kBackgroundImage)
    ->Unit(benchmark::kMillisecond);

// The final render dialog showing a 4000 x 3000 render at 800 x 600: the whole picture
// (when it opens) and one tick's update, the rows reached by a 32nd of the render's rows.
const Picture& LargeRender() {
    static const Picture render = NoisePicture(4000, 3000, true);
    return render;
}

void BM_ComposeDialogWhole(benchmark::State& state) {
    ComposeOptions options;
    options.target = ComposeTarget::Screen;
    options.frame = ComputeOutputFrame(800, 600, 4000, 3000);
    Composer composer;
    Picture out;
    for (auto _ : state) {
        composer.Compose(LargeRender(), {kBackgroundTransparent, {1, 1, 1, 0}, nullptr}, options, 800, 600, out);
        benchmark::DoNotOptimize(out.Row(0));
    }
}
BENCHMARK(BM_ComposeDialogWhole)->Unit(benchmark::kMillisecond);

void BM_ComposeDialogTick(benchmark::State& state) {
    ComposeOptions options;
    options.target = ComposeTarget::Screen;
    options.frame = ComputeOutputFrame(800, 600, 4000, 3000);
    const ComposeBackground background{kBackgroundTransparent, {1, 1, 1, 0}, nullptr};
    Composer composer;
    Picture out;
    composer.Compose(LargeRender(), background, options, 800, 600, out);
    int first = 0;
    for (auto _ : state) {
        const RowRange rows = ComposedRowsReached(3000, 600, first, first + 3000 / 32);
        composer.ComposeRows(LargeRender(), background, options, rows.first, rows.end, out);
        benchmark::DoNotOptimize(out.Row(0));
        first = (first + 3000 / 32) % (3000 - 3000 / 32);
    }
}
BENCHMARK(BM_ComposeDialogTick)->Unit(benchmark::kMillisecond);

// The final render dialog: a 1600 x 1200 picture reduced into its window.
void BM_ComposeScreenReduced(benchmark::State& state) {
    const Picture render = NoisePicture(1600, 1200, true);
    ComposeOptions options;
    options.target = ComposeTarget::Screen;
    Picture out;
    for (auto _ : state) {
        Compose(render, {kBackgroundSolidColor, {1, 1, 1, 0}, nullptr}, options, 800, 600, out);
        benchmark::DoNotOptimize(out.Row(0));
    }
}
BENCHMARK(BM_ComposeScreenReduced)->Unit(benchmark::kMillisecond);

// Export of a 4000 x 3000 render over a 1920 x 1080 tinted image stretched to fit.
void BM_ComposeExportImageBackground(benchmark::State& state) {
    const Picture render = NoisePicture(4000, 3000, true);
    const Picture tinted = NoisePicture(1920, 1080, false);
    Picture out;
    for (auto _ : state) {
        BuildExportPicture(render, {kBackgroundImage, {1, 1, 1, 0}, &tinted}, out);
        benchmark::DoNotOptimize(out.Row(0));
    }
}
BENCHMARK(BM_ComposeExportImageBackground)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_EncodePng(benchmark::State& state) {
    const Picture picture = NoisePicture(800, 600, true);
    std::vector<uint8_t> bytes;
    std::string error;
    for (auto _ : state) {
        EncodeImage(picture, {ImageFormat::Png, true, 75}, bytes, error);
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(BM_EncodePng)->Unit(benchmark::kMillisecond);

// The new document with its sample pictures, rendered at preview quality and composed over
// white as "Save Image..." exports it: shaded surfaces, soft shadows and flat background,
// which compress quite unlike noise.
Picture RenderedExportPicture(int width, int height) {
    CoverDocument doc(&Catalogue());
    LightSampler sampler;
    World world(doc, sampler);
    SetRandomSeed(1);
    doc.Reset();
    doc.SelectShape(0, true, false);
    doc.ApplyDefaultSidesIfBlank();
    ViewFractions fractions{static_cast<float>(height) / static_cast<float>(width), 1, 1};
    RenderImage image;
    image.viewFractions = &fractions;
    image.Resize(width, height);
    const CameraView view = ComputeView(doc);
    world.PrepareFrame();
    RenderRows(image, world, view.eye, view.forward, {});
    Picture render(width, height);
    std::copy(image.buffer.begin(), image.buffer.end(), render.Row(0));
    Picture exported;
    BuildExportPicture(render, ComposeBackground{kBackgroundSolidColor, Color4{1, 1, 1, 1}}, exported);
    return exported;
}

void BM_EncodeRenderedPng(benchmark::State& state) {
    const Picture picture = RenderedExportPicture(1000, 1000);
    std::vector<uint8_t> bytes;
    std::string error;
    for (auto _ : state) {
        EncodeImage(picture, {ImageFormat::Png, false, 75}, bytes, error);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_EncodeRenderedPng)->Unit(benchmark::kMillisecond);

}  // namespace
