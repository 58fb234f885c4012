// Every catalogue shape: the quick preview frame (96 x 72, default document and sample
// pictures), and for the mesh shapes the throughput of Intersect and Occluded on rays
// shaped like the final render's: shadow rays from floor and surface points towards the
// area light around the default light position (radius 2.25) and sky rays, origins
// offset 0.001 along the normal, and the closest hits of the quick frame's camera rays.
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
#include "shapes/woMesh.h"

#include "BenchRays.h"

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

// One preview picture of the shape at the given size, preview quality, on one thread.
void PreviewFrame(benchmark::State& state, int width, int height) {
    CatalogueScene& scene = Scene();
    scene.Select(static_cast<unsigned>(state.range(0)));
    state.SetLabel(Catalogue().At(static_cast<std::size_t>(state.range(0))).displayName);
    ViewFractions fractions{static_cast<float>(height) / static_cast<float>(width), 1, 1};
    RenderImage image;
    image.viewFractions = &fractions;
    image.Resize(width, height);
    CameraView view = ComputeView(*scene.doc);
    for (auto _ : state) {
        scene.world->PrepareFrame();
        RenderRows(image, *scene.world, view.eye, view.forward, {});
        benchmark::DoNotOptimize(image.buffer.data());
    }
}

void BM_QuickPreviewFrame(benchmark::State& state) { PreviewFrame(state, 96, 72); }
// The full-size picture the preview thread renders for the main window's preview area.
void BM_FullSizePreviewFrame(benchmark::State& state) { PreviewFrame(state, 694, 498); }

BENCHMARK(BM_QuickPreviewFrame)->DenseRange(0, 15)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullSizePreviewFrame)->Arg(0)->Arg(2)->Arg(13)->Unit(benchmark::kMillisecond);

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
// The closest hits of the quick preview frame's camera rays (96 x 72) with the mesh: ray by
// ray (second argument 0) or sixteen rays of a row at a time, as the renderer asks.
void BM_CameraRayHits(benchmark::State& state) {
    const IShapeInstance& object = MeshInstance(static_cast<unsigned>(state.range(0)));
    state.SetLabel(object.shape.displayName + (state.range(1) ? ", 16 at a time" : ", one at a time"));
    CatalogueScene& scene = Scene();
    constexpr int kWidth = 96, kHeight = 72, kGroup = 16;
    const ViewFractions fractions{static_cast<float>(kHeight) / static_cast<float>(kWidth), 1, 1};
    const CameraView view = ComputeView(*scene.doc);
    const PixelCamera camera(view.eye, view.forward, FieldOfView(scene.doc->cameraPerspective), kWidth, kHeight,
                             fractions);
    std::vector<Ray> rays;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) rays.push_back(camera.PrimaryRay(static_cast<float>(x), static_cast<float>(y)));
    std::vector<RayBatch> groups(rays.size() / kGroup);
    for (std::size_t g = 0; g < groups.size(); ++g) {
        groups[g].origin = view.eye;
        for (int i = 0; i < kGroup; ++i) groups[g].Set(i, rays[g * kGroup + static_cast<std::size_t>(i)].direction);
    }
    const woMesh& mesh = *object.TriangleMesh();
    std::size_t found = 0;
    Hit hits[kGroup];
    for (auto _ : state) {
        if (state.range(1)) {
            for (const RayBatch& group : groups) found += __builtin_popcountll(mesh.IntersectLanes(group, kGroup, hits));
        } else {
            for (const Ray& ray : rays) found += mesh.Intersect(ray, hits[0]);
        }
        benchmark::DoNotOptimize(hits);
    }
    benchmark::DoNotOptimize(found);
}

void MeshShapesOneAndGrouped(benchmark::internal::Benchmark* b) {
    for (int p = 0; p < 15; ++p)
        if (p != 7) b->Args({p, 0})->Args({p, 1});
}

BENCHMARK(BM_MeshOccluded)->Apply(MeshShapes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeshIntersect)->Apply(MeshShapes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CameraRayHits)->Apply(MeshShapesOneAndGrouped)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vellumo
