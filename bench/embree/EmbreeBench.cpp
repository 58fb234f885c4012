// Our mesh queries against Intel Embree 3 on the same built-in models and the same
// seeded rays, in one process and on one thread: woMesh::Occluded and woMesh::Intersect
// against rtcOccluded1 and rtcIntersect1, the latter measured plain and behind a test of
// the mesh's bounding box (the stronger reference, since most of a render's rays pass
// the object by). Embree serves only as a yardstick here: the program never links it.
//
// Models are built through the catalogue at their default parameters (arguments 0..14,
// the catalogue positions), or taken from a rendered document (100: the default
// document's simple box, 104: preset 4's chamfer box). Rays: see BenchRays.h. Counters:
// Mrays/s, the fraction of rays that hit, and the fraction on which Embree and we agree
// (Embree also hits back faces, which our meshes never do).
//
// The same run also renders those documents as the final render does (16 samples per
// pixel, final sample sets) on 1 and 2 threads and counts every traced ray, so that the
// renderer's throughput can be set against Embree's on the same model.
#include <benchmark/benchmark.h>
#include <embree3/rtcore.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "document/CoverDocument.h"
#include "document/Presets.h"
#include "preview/PreviewArea.h"
#include "render/FinalRenderJob.h"
#include "render/Hit.h"
#include "render/LightSampler.h"
#include "render/PixelCamera.h"
#include "render/Random.h"
#include "render/World.h"
#include "shapes/IShape.h"
#include "shapes/IShapeInstance.h"
#include "shapes/ShapeCatalogue.h"
#include "shapes/woMesh.h"

#include "../BenchRays.h"

namespace vellumo {
namespace {

constexpr float kReach = 100.0f;  // the rays' segment length for a unit direction

struct Box {
    Vec3 lo, hi;
};

// A ray prepared for the slab test: the reciprocal direction is precomputed, as our rays
// carry their precomputed moments.
struct SlabRay {
    Vec3 origin;
    Vec3 inverse;
};

inline bool SlabHits(const SlabRay& r, const Box& b) {
    const float x0 = (b.lo.x - r.origin.x) * r.inverse.x, x1 = (b.hi.x - r.origin.x) * r.inverse.x;
    const float y0 = (b.lo.y - r.origin.y) * r.inverse.y, y1 = (b.hi.y - r.origin.y) * r.inverse.y;
    const float z0 = (b.lo.z - r.origin.z) * r.inverse.z, z1 = (b.hi.z - r.origin.z) * r.inverse.z;
    const float tNear = std::max(std::max(std::min(x0, x1), std::min(y0, y1)), std::max(std::min(z0, z1), 0.0f));
    const float tFar = std::min(std::min(std::max(x0, x1), std::max(y0, y1)), std::min(std::max(z0, z1), kReach));
    return tNear <= tFar;
}

class EmbreeScene {
public:
    explicit EmbreeScene(const woMesh& mesh) {
        device_ = rtcNewDevice(nullptr);
        scene_ = rtcNewScene(device_);
        rtcSetSceneBuildQuality(scene_, RTC_BUILD_QUALITY_HIGH);
        // The same triangles as the mesh: the model's positions scaled per axis.
        const Vec3 s = mesh.Scale();
        std::vector<Vec3> vertices;
        std::vector<uint32_t> indices;
        for (const auto& object : mesh.GetModel().objects) {
            if (!object) continue;
            const uint32_t first = static_cast<uint32_t>(vertices.size());
            const std::size_t vertexCount = std::min<std::size_t>(object->vertexCount, object->positions.size());
            for (std::size_t i = 0; i < vertexCount; ++i) {
                const Vec3 p = object->positions[i];
                vertices.push_back({p.x * s.x, p.y * s.y, p.z * s.z});
            }
            const std::size_t triangleCount = std::min<std::size_t>(object->triangleCount, object->triangles.size());
            for (std::size_t t = 0; t < triangleCount; ++t) {
                const auto& tri = object->triangles[t];
                if (tri[0] >= vertexCount || tri[1] >= vertexCount || tri[2] >= vertexCount) continue;
                for (int k = 0; k < 3; ++k) indices.push_back(first + tri[k]);
            }
        }
        RTCGeometry geometry = rtcNewGeometry(device_, RTC_GEOMETRY_TYPE_TRIANGLE);
        auto* v = static_cast<float*>(rtcSetNewGeometryBuffer(geometry, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3,
                                                              3 * sizeof(float), vertices.size()));
        for (std::size_t i = 0; i < vertices.size(); ++i) {
            v[3 * i] = vertices[i].x;
            v[3 * i + 1] = vertices[i].y;
            v[3 * i + 2] = vertices[i].z;
        }
        auto* ix = static_cast<uint32_t*>(rtcSetNewGeometryBuffer(geometry, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3,
                                                                  3 * sizeof(uint32_t), indices.size() / 3));
        std::copy(indices.begin(), indices.end(), ix);
        rtcCommitGeometry(geometry);
        rtcAttachGeometry(scene_, geometry);
        rtcReleaseGeometry(geometry);
        rtcCommitScene(scene_);
        RTCBounds b;
        rtcGetSceneBounds(scene_, &b);
        bounds_ = {{b.lower_x, b.lower_y, b.lower_z}, {b.upper_x, b.upper_y, b.upper_z}};
    }
    ~EmbreeScene() {
        rtcReleaseScene(scene_);
        rtcReleaseDevice(device_);
    }
    EmbreeScene(const EmbreeScene&) = delete;
    EmbreeScene& operator=(const EmbreeScene&) = delete;

    RTCScene Handle() const { return scene_; }
    const Box& Bounds() const { return bounds_; }

private:
    RTCDevice device_;
    RTCScene scene_;
    Box bounds_;
};

struct Fixture {
    std::string name;
    std::unique_ptr<IShapeInstance> instance;
    const woMesh* mesh = nullptr;
    std::vector<Ray> rays;
    std::vector<RTCRay> embreeRays;
    std::vector<SlabRay> slabRays;
    std::unique_ptr<EmbreeScene> embree;
    std::vector<uint8_t> ourOccluded;  // per ray, for the agreement counter
};

RTCRay ToEmbree(const Ray& r) {
    RTCRay e{};
    e.org_x = r.origin.x;
    e.org_y = r.origin.y;
    e.org_z = r.origin.z;
    e.tnear = 0.0f;
    e.dir_x = r.direction.x;
    e.dir_y = r.direction.y;
    e.dir_z = r.direction.z;
    e.time = 0.0f;
    e.tfar = kReach;
    e.mask = 0xFFFFFFFFu;
    e.flags = 0;
    return e;
}

// A document as the command-line renderer prepares it: new, then the preset (0: none),
// blank sides given the shape's pictures.
struct DocumentScene {
    explicit DocumentScene(int preset) {
        SetRandomSeed(1);
        doc = std::make_unique<CoverDocument>(&Catalogue());
        doc->Reset();
        doc->Reset();
        if (preset > 0) LoadPreset(*doc, preset - 1);
        doc->ApplyDefaultSidesIfBlank();
        world = std::make_unique<World>(*doc, *sampler);
        world->OnCoverChanged();
    }
    std::unique_ptr<LightSampler> sampler = std::make_unique<LightSampler>();
    std::unique_ptr<CoverDocument> doc;
    std::unique_ptr<World> world;
};

DocumentScene& Document(int preset) {
    static std::map<int, std::unique_ptr<DocumentScene>> scenes;
    auto& slot = scenes[preset];
    if (!slot) slot = std::make_unique<DocumentScene>(preset);
    return *slot;
}

constexpr int kDocumentFixtures = 100;  // fixture 100 + p: the model of preset p's document

const Fixture& GetFixture(int position) {
    static std::map<int, std::unique_ptr<Fixture>> fixtures;
    auto& slot = fixtures[position];
    if (slot) return *slot;
    auto f = std::make_unique<Fixture>();
    const WorldObject* object = nullptr;
    if (position >= kDocumentFixtures) {
        const int preset = position - kDocumentFixtures;
        const CoverDocument& doc = *Document(preset).doc;
        f->name = preset ? "preset " + std::to_string(preset) + ": " + doc.shapeInstance->shape.displayName
                         : "default document: " + doc.shapeInstance->shape.displayName;
        object = doc.shapeInstance.get();
    } else {
        const IShape& shape = Catalogue().At(static_cast<std::size_t>(position));
        f->name = shape.displayName;
        f->instance = shape.CreateInstance();
        object = f->instance.get();
    }
    f->mesh = object->TriangleMesh();
    f->rays = RendererRays(*object);
    for (const Ray& r : f->rays) {
        f->embreeRays.push_back(ToEmbree(r));
        f->slabRays.push_back({r.origin, {1.0f / r.direction.x, 1.0f / r.direction.y, 1.0f / r.direction.z}});
        f->ourOccluded.push_back(f->mesh->Occluded(r) ? 1 : 0);
    }
    f->embree = std::make_unique<EmbreeScene>(*f->mesh);
    slot = std::move(f);
    return *slot;
}

void Report(benchmark::State& state, const Fixture& f, std::size_t hits, std::size_t agree) {
    const double n = static_cast<double>(f.rays.size());
    state.SetLabel(f.name);
    state.counters["Mrays/s"] =
        benchmark::Counter(n * static_cast<double>(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
    state.counters["hit"] = static_cast<double>(hits) / n;
    if (agree != SIZE_MAX) state.counters["agree"] = static_cast<double>(agree) / n;
}

void BM_OursOccluded(benchmark::State& state) {
    const Fixture& f = GetFixture(static_cast<int>(state.range(0)));
    const woMesh& mesh = *f.mesh;
    std::size_t hits = 0;
    for (auto _ : state) {
        hits = 0;
        for (const Ray& r : f.rays) hits += mesh.Occluded(r) ? 1 : 0;
        benchmark::DoNotOptimize(hits);
    }
    Report(state, f, hits, SIZE_MAX);
}

void BM_OursIntersect(benchmark::State& state) {
    const Fixture& f = GetFixture(static_cast<int>(state.range(0)));
    const woMesh& mesh = *f.mesh;
    std::size_t hits = 0;
    float sum = 0;
    // One record for all rays, as the Embree loops below fill theirs only for the rays
    // that pass the box test: a fresh record per ray would cost more stores than the test
    // that turns most rays away.
    Hit hit;
    for (auto _ : state) {
        hits = 0;
        for (const Ray& r : f.rays) {
            if (mesh.Intersect(r, hit)) {
                ++hits;
                sum += hit.distance;
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    Report(state, f, hits, SIZE_MAX);
}

template <bool BoxTest>
void EmbreeOccluded(benchmark::State& state) {
    const Fixture& f = GetFixture(static_cast<int>(state.range(0)));
    RTCScene scene = f.embree->Handle();
    const Box box = f.embree->Bounds();
    RTCIntersectContext context;
    rtcInitIntersectContext(&context);
    std::size_t hits = 0, agree = 0;
    for (auto _ : state) {
        hits = 0;
        agree = 0;
        for (std::size_t i = 0; i < f.embreeRays.size(); ++i) {
            bool blocked = false;
            if (!BoxTest || SlabHits(f.slabRays[i], box)) {
                RTCRay ray = f.embreeRays[i];
                rtcOccluded1(scene, &context, &ray);
                blocked = ray.tfar < 0.0f;
            }
            hits += blocked ? 1 : 0;
            agree += blocked == (f.ourOccluded[i] != 0) ? 1 : 0;
        }
        benchmark::DoNotOptimize(hits);
    }
    Report(state, f, hits, agree);
}

template <bool BoxTest>
void EmbreeIntersect(benchmark::State& state) {
    const Fixture& f = GetFixture(static_cast<int>(state.range(0)));
    RTCScene scene = f.embree->Handle();
    const Box box = f.embree->Bounds();
    RTCIntersectContext context;
    rtcInitIntersectContext(&context);
    std::size_t hits = 0;
    float sum = 0;
    for (auto _ : state) {
        hits = 0;
        for (std::size_t i = 0; i < f.embreeRays.size(); ++i) {
            if (BoxTest && !SlabHits(f.slabRays[i], box)) continue;
            RTCRayHit rayHit;
            rayHit.ray = f.embreeRays[i];
            rayHit.hit.geomID = RTC_INVALID_GEOMETRY_ID;
            rayHit.hit.instID[0] = RTC_INVALID_GEOMETRY_ID;
            rtcIntersect1(scene, &context, &rayHit);
            if (rayHit.hit.geomID != RTC_INVALID_GEOMETRY_ID) {
                ++hits;
                sum += rayHit.ray.tfar;
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    Report(state, f, hits, SIZE_MAX);
}

void BM_EmbreeOccluded(benchmark::State& state) { EmbreeOccluded<false>(state); }
void BM_EmbreeOccludedBoxTest(benchmark::State& state) { EmbreeOccluded<true>(state); }
void BM_EmbreeIntersect(benchmark::State& state) { EmbreeIntersect<false>(state); }
void BM_EmbreeIntersectBoxTest(benchmark::State& state) { EmbreeIntersect<true>(state); }

// Every mesh shape of the catalogue: all positions but the disc (7) and the panel (15);
// then the models of the rendered documents.
void MeshShapes(benchmark::internal::Benchmark* b) {
    for (int p = 0; p < 15; ++p)
        if (p != 7) b->Arg(p);
    b->Arg(kDocumentFixtures);
    b->Arg(kDocumentFixtures + 4);
}

// The final render of a document (argument 0: the default document, p: preset p) at the
// given size on the given number of threads, with every traced ray counted.
void FinalRender(benchmark::State& state, int width, int height) {
    const int preset = static_cast<int>(state.range(0));
    const int threads = static_cast<int>(state.range(1));
    DocumentScene& scene = Document(preset);
    const CameraView view = ComputeView(*scene.doc);
    uint64_t rays = 0;
    for (auto _ : state) {
        scene.sampler->finalQuality = true;
        const uint64_t before = TotalTracedRays();
        FinalRenderJob job(*scene.world, view.eye, view.forward, FinalRenderFractions(width, height), width, height);
        job.Start(threads);
        job.WaitUntilFinished();
        job.Stop();
        rays += TotalTracedRays() - before;
        scene.sampler->finalQuality = false;
    }
    state.SetLabel((preset ? "preset " + std::to_string(preset) : std::string("default document")) + ", " +
                   std::to_string(width) + "x" + std::to_string(height) + ", " + std::to_string(threads) +
                   (threads == 1 ? " thread" : " threads"));
    state.counters["Mrays/s"] = benchmark::Counter(static_cast<double>(rays) / 1e6, benchmark::Counter::kIsRate);
    state.counters["rays/frame"] = static_cast<double>(rays) / static_cast<double>(state.iterations());
}
// Argument 2: the width; the picture is width x width * 3 / 4.
void BM_FinalRender(benchmark::State& state) {
    const int width = static_cast<int>(state.range(2));
    FinalRender(state, width, width * 3 / 4);
}
// Argument 2: the side of a square picture (a large render takes one iteration).
void BM_FinalRenderSquare(benchmark::State& state) {
    const int side = static_cast<int>(state.range(2));
    FinalRender(state, side, side);
}
BENCHMARK(BM_FinalRender)
    ->ArgsProduct({{0, 4}, {1, 2}, {320}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();
BENCHMARK(BM_FinalRenderSquare)
    ->ArgsProduct({{0, 4}, {1, 2}, {2000}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

BENCHMARK(BM_OursOccluded)->Apply(MeshShapes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmbreeOccluded)->Apply(MeshShapes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmbreeOccludedBoxTest)->Apply(MeshShapes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OursIntersect)->Apply(MeshShapes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmbreeIntersect)->Apply(MeshShapes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmbreeIntersectBoxTest)->Apply(MeshShapes)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vellumo
