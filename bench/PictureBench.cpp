// Side-picture reads as the renderer does them, and the compositions behind the preview
// and the exported picture.

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "document/Picture.h"
#include "preview/Compose.h"
#include "preview/ImageWriter.h"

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

}  // namespace
