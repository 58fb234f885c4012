// Every catalogue shape: the quick preview frame (96 x 72, default document and sample
// pictures), and for the mesh shapes the throughput of Intersect and Occluded on rays
// shaped like the final render's: shadow rays from floor and surface points towards the
// area light around the default light position (radius 2.25) and sky rays, origins
// offset 0.001 along the normal.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "document/CoverDocument.h"
#include "render/LightSampler.h"
#include "render/PixelCamera.h"
#include "render/Random.h"
#include "render/RenderImage.h"
#include "render/RenderRows.h"
#include "render/World.h"
#include "shapes/ShapeCatalogue.h"

namespace vellumo {
namespace {

struct CatalogueScene {
    CatalogueScene() {
        doc = std::make_unique<CoverDocument>(&Catalogue());
        world = std::make_unique<World>(*doc, *sampler);
        SetRandomSeed(1);
        doc->Reset();
        doc->Reset();
    }
    void Select(unsigned position) {
        doc->SelectShape(position, true, false);
        doc->ApplyDefaultSidesIfBlank();
    }
    std::unique_ptr<CoverDocument> doc;
    std::unique_ptr<LightSampler> sampler = std::make_unique<LightSampler>();
    std::unique_ptr<World> world;
};

CatalogueScene& Scene() {
    static CatalogueScene scene;
    return scene;
}

void BM_QuickPreviewFrame(benchmark::State& state) {
    CatalogueScene& scene = Scene();
    scene.Select(static_cast<unsigned>(state.range(0)));
    state.SetLabel(Catalogue().At(static_cast<std::size_t>(state.range(0))).displayName);
    ViewFractions fractions{0.75f, 1, 1};
    RenderImage image;
    image.viewFractions = &fractions;
    image.Resize(96, 72);
    CameraView view = ComputeView(*scene.doc);
    for (auto _ : state) {
        scene.world->PrepareFrame();
        RenderRows(image, *scene.world, view.eye, view.forward, {});
        benchmark::DoNotOptimize(image.buffer.data());
    }
}
BENCHMARK(BM_QuickPreviewFrame)->DenseRange(0, 15)->Unit(benchmark::kMicrosecond);

// Rays like the final render's, aimed from the floor around the object and from points
// on its surface, half shadow rays towards the light, half sky rays.
std::vector<Ray> RendererRays(const WorldObject& object) {
    SetRandomSeed(99);
    auto sampler = std::make_unique<LightSampler>();
    CoverDocument settings;
    settings.shadowBlurFactor = 0.75f;
    settings.renderQuality = 50;
    sampler->finalQuality = true;
    Vec3 light{-0.2243f, -6.4240f, 7.6604f};
    sampler->Build(light, settings);

    std::vector<Ray> rays;
    Vec3 eye{-2.5491f, -3.0379f, 2.6985f};
    for (int i = 0; rays.size() < 200000; ++i) {
        // Shading points: where camera rays through a 2 x 2 area around the object land.
        float u = static_cast<float>(NextRandom()) / 32767.0f * 3 - 1.5f;
        float w = static_cast<float>(NextRandom()) / 32767.0f * 2.5f;
        Ray camera = MakeRay(eye, Normalize(Vec3{u, 0, w} - eye), 0);
        Hit hit;
        Vec3 P, N;
        if (object.Intersect(camera, hit)) {
            P = hit.point;
            N = hit.normal;
        } else {
            if (camera.direction.z >= 0) continue;
            float t = -eye.z / camera.direction.z;
            P = eye + camera.direction * t;
            N = kZAxis;
        }
        Vec3 origin = P + N * 0.001f;
        for (int k = 0; k < 8; ++k) {
            Vec3 d = Normalize(sampler->NextLightPoint() - P);
            if (Dot(N, d) > 0) rays.push_back(MakeRay(origin, d, 0));
            Vec3 s = sampler->NextSkyDirection();
            if (Dot(N, s) > 0.01f) rays.push_back(MakeRay(origin, s, 0));
        }
    }
    return rays;
}

const IShapeInstance& MeshInstance(unsigned position) {
    CatalogueScene& scene = Scene();
    scene.Select(position);
    return *scene.doc->shapeInstance;
}

void BM_MeshOccluded(benchmark::State& state) {
    const IShapeInstance& object = MeshInstance(static_cast<unsigned>(state.range(0)));
    state.SetLabel(object.shape.displayName);
    std::vector<Ray> rays = RendererRays(object);
    std::size_t blocked = 0;
    for (auto _ : state)
        for (const Ray& r : rays) blocked += object.Occluded(r);
    benchmark::DoNotOptimize(blocked);
    state.counters["Mrays/s"] = benchmark::Counter(static_cast<double>(rays.size()) * state.iterations() / 1e6,
                                                  benchmark::Counter::kIsRate);
}

void BM_MeshIntersect(benchmark::State& state) {
    const IShapeInstance& object = MeshInstance(static_cast<unsigned>(state.range(0)));
    state.SetLabel(object.shape.displayName);
    std::vector<Ray> rays = RendererRays(object);
    float sum = 0;
    for (auto _ : state)
        for (const Ray& r : rays) {
            Hit hit;
            if (object.Intersect(r, hit)) sum += hit.distance;
        }
    benchmark::DoNotOptimize(sum);
    state.counters["Mrays/s"] = benchmark::Counter(static_cast<double>(rays.size()) * state.iterations() / 1e6,
                                                  benchmark::Counter::kIsRate);
}

// The mesh shapes: every position but the disc (7) and the panel (15).
void MeshShapes(benchmark::internal::Benchmark* b) {
    for (int p = 0; p < 15; ++p)
        if (p != 7) b->Arg(p);
}
BENCHMARK(BM_MeshOccluded)->Apply(MeshShapes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeshIntersect)->Apply(MeshShapes)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vellumo
