// Throughput of woMesh queries on the rays a render spends most of its time on: shadow
// rays from the floor towards the area light and sky rays from the floor into the cone
// above it. Every benchmark traces one fixed, seeded batch of rays per iteration and
// reports rays per second.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "render/Random.h"
#include "render/Ray.h"
#include "render/Vec3.h"
#include "shapes/Model.h"
#include "shapes/woMesh.h"

namespace vellumo {
namespace {

constexpr std::size_t kRaysPerBatch = 4096;
// Far apart: neighbouring seeds of this generator start out almost alike.
constexpr uint32_t kShadowSeed = 20240611;
constexpr uint32_t kSkySeed = 977;
// The default light (horizontal 92, vertical 50 degrees) and the final render's light
// radius for the default blur: 0.75 * 3.
constexpr Vec3 kLightPosition{-0.2243f, -6.4240f, 7.6604f};
constexpr float kLightRadius = 2.25f;
constexpr float kSkyCosLimit = 0.4f;
constexpr float kSurfaceOffset = 0.001f;
constexpr float kFloorHalfWidth = 1.5f;

// ---- hand-made models -------------------------------------------------------------

struct Vertex {
    Vec3 position;
    Vec3 normal;
    TexCoord uv;
};

void AddTriangle(ModelObject& object, const Vertex& a, const Vertex& b, const Vertex& c) {
    const auto first = static_cast<uint16_t>(object.positions.size());
    for (const Vertex* v : {&a, &b, &c}) {
        object.positions.push_back(v->position);
        object.normals.push_back(v->normal);
        object.texCoords[0].push_back(v->uv);
        object.boxMin = Min(object.boxMin, v->position);
        object.boxMax = Max(object.boxMax, v->position);
    }
    object.triangles.push_back({first, static_cast<uint16_t>(first + 1), static_cast<uint16_t>(first + 2)});
    object.triangleCount = static_cast<uint32_t>(object.triangles.size());
    object.vertexCount = static_cast<uint32_t>(object.positions.size());
}

ModelObject& AddObject(Model& model, const char* name) {
    model.objects.push_back(std::make_unique<ModelObject>());
    model.objects.back()->name = name;
    return *model.objects.back();
}

void FinishBox(Model& model) {
    for (const auto& object : model.objects) {
        model.boxMin = Min(model.boxMin, object->boxMin);
        model.boxMax = Max(model.boxMax, object->boxMax);
    }
}

// bottomLeft + u * right + v * up; the outward normal is right x up.
void AddQuad(ModelObject& object, Vec3 bottomLeft, Vec3 right, Vec3 up) {
    const Vec3 n = Normalize(Cross(right, up));
    const Vertex bl{bottomLeft, n, {0, 0}}, br{bottomLeft + right, n, {1, 0}};
    const Vertex tr{bottomLeft + right + up, n, {1, 1}}, tl{bottomLeft + up, n, {0, 1}};
    AddTriangle(object, br, bl, tl);
    AddTriangle(object, tl, tr, br);
}

// The simple box: unit cube standing on the floor, five sides, two triangles each.
std::unique_ptr<Model> MakeBox() {
    auto model = std::make_unique<Model>();
    AddQuad(AddObject(*model, "Front"), {-0.5f, -0.5f, 0}, {1, 0, 0}, {0, 0, 1});
    AddQuad(AddObject(*model, "Left"), {-0.5f, 0.5f, 0}, {0, -1, 0}, {0, 0, 1});
    AddQuad(AddObject(*model, "Top"), {-0.5f, -0.5f, 1}, {1, 0, 0}, {0, 1, 0});
    AddQuad(AddObject(*model, "Back"), {0.5f, 0.5f, 0}, {-1, 0, 0}, {0, 0, 1});
    AddQuad(AddObject(*model, "Right"), {0.5f, -0.5f, 0}, {0, 1, 0}, {0, 0, 1});
    FinishBox(*model);
    return model;
}

// A sphere of diameter 1 standing on the floor, gently squashed into an egg so that no
// two rings are alike; 2 * longitudes * latitudes triangles.
std::unique_ptr<Model> MakeEgg(int longitudes, int latitudes) {
    auto model = std::make_unique<Model>();
    ModelObject& shell = AddObject(*model, "Shell");
    const float pi = 3.14159265f;
    auto vertexAt = [&](int i, int j) {
        const float lon = 2.0f * pi * static_cast<float>(j) / static_cast<float>(longitudes);
        const float lat = -0.5f * pi + pi * static_cast<float>(i) / static_cast<float>(latitudes);
        const Vec3 n{std::cos(lat) * std::cos(lon), std::cos(lat) * std::sin(lon), std::sin(lat)};
        const float bulge = 1.0f + 0.1f * n.z;
        return Vertex{Vec3{n.x * 0.5f * bulge, n.y * 0.5f * bulge, 0.5f + n.z * 0.5f}, n,
                      {static_cast<float>(j) / static_cast<float>(longitudes),
                       static_cast<float>(i) / static_cast<float>(latitudes)}};
    };
    for (int i = 0; i < latitudes; ++i) {
        for (int j = 0; j < longitudes; ++j) {
            const Vertex bl = vertexAt(i, j), br = vertexAt(i, j + 1);
            const Vertex tl = vertexAt(i + 1, j), tr = vertexAt(i + 1, j + 1);
            AddTriangle(shell, br, bl, tl);
            AddTriangle(shell, tl, tr, br);
        }
    }
    FinishBox(*model);
    return model;
}

// ---- ray batches ------------------------------------------------------------------------

float Unit() { return static_cast<float>(NextRandom()) / 32767.0f; }
float Signed() { return 2.0f * Unit() - 1.0f; }

// A floor point around the object, outside its footprint.
Vec3 FloorPointAround(const woMesh& mesh) {
    const Vec3 lo = mesh.Root().boxMin, hi = mesh.Root().boxMax;
    for (;;) {
        const Vec3 p{Signed() * kFloorHalfWidth, Signed() * kFloorHalfWidth, 0};
        if (p.x < lo.x || p.x > hi.x || p.y < lo.y || p.y > hi.y) return p;
    }
}

// Like the final render's area light: a point at a random distance up to the radius in
// a random (not uniform) direction from the light.
Vec3 LightPoint() {
    const float r1 = static_cast<float>(NextRandom()), r2 = static_cast<float>(NextRandom());
    const float r3 = static_cast<float>(NextRandom());
    const Vec3 g = Normalize({2.0f * r3 / 32767.0f - 1.0f, 2.0f * r2 / 32767.0f - 1.0f, 2.0f * r1 / 32767.0f - 1.0f});
    return kLightPosition + g * (kLightRadius * Unit());
}

std::vector<Ray> ShadowRays(const woMesh& mesh) {
    SetRandomSeed(kShadowSeed);
    std::vector<Ray> rays;
    rays.reserve(kRaysPerBatch);
    while (rays.size() < kRaysPerBatch) {
        const Vec3 p = FloorPointAround(mesh);
        const Vec3 d = Normalize(LightPoint() - p);
        rays.push_back(MakeRay(p + kZAxis * kSurfaceOffset, d, 0));
    }
    return rays;
}

std::vector<Ray> SkyRays(const woMesh& mesh) {
    SetRandomSeed(kSkySeed);
    std::vector<Ray> rays;
    rays.reserve(kRaysPerBatch);
    while (rays.size() < kRaysPerBatch) {
        const Vec3 p = FloorPointAround(mesh);
        rays.push_back(MakeRay(p + kZAxis * kSurfaceOffset, RandomDirectionInCone(kZAxis, kSkyCosLimit), 0));
    }
    return rays;
}

// ---- scenes -------------------------------------------------------------------------------

struct Scene {
    std::unique_ptr<Model> model;
    Vec3 scale;
    std::unique_ptr<woMesh> mesh;
    std::vector<Ray> shadowRays;
    std::vector<Ray> skyRays;
};

// Box: the default box shape. Egg: a fine mesh of 4096 triangles. CoarseEgg: 320
// triangles, the size of the larger built-in models.
enum class SceneId { Box, Egg, CoarseEgg };
enum class RaySet { Shadow, Sky };

std::unique_ptr<Scene> MakeScene(std::unique_ptr<Model> model, Vec3 scale) {
    auto scene = std::make_unique<Scene>();
    scene->model = std::move(model);
    scene->scale = scale;
    scene->mesh = std::make_unique<woMesh>(*scene->model);
    scene->mesh->Build(scale.x, scale.y, scale.z);
    scene->shadowRays = ShadowRays(*scene->mesh);
    scene->skyRays = SkyRays(*scene->mesh);
    return scene;
}

const Scene& GetScene(SceneId id) {
    // The default box shape: width 100, depth 40, height 120 hundredths.
    static const std::unique_ptr<Scene> box = MakeScene(MakeBox(), {1.0f, 0.4f, 1.2f});
    static const std::unique_ptr<Scene> egg = MakeScene(MakeEgg(64, 32), {1, 1, 1});
    static const std::unique_ptr<Scene> coarseEgg = MakeScene(MakeEgg(16, 10), {1, 1, 1});
    switch (id) {
        case SceneId::Box: return *box;
        case SceneId::Egg: return *egg;
        default: return *coarseEgg;
    }
}

const std::vector<Ray>& Rays(const Scene& scene, RaySet set) {
    return set == RaySet::Shadow ? scene.shadowRays : scene.skyRays;
}

void ReportBatch(benchmark::State& state, const Scene& scene, std::size_t rayCount, int hits) {
    state.counters["rays"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(rayCount),
                           benchmark::Counter::kIsRate);
    state.counters["hitFraction"] = static_cast<double>(hits) / static_cast<double>(rayCount);
    state.counters["triangles"] = static_cast<double>(scene.mesh->Triangles().size());
    state.counters["nodes"] = static_cast<double>(scene.mesh->Nodes().size());
}

void BM_MeshIntersect(benchmark::State& state, SceneId id, RaySet set) {
    const Scene& scene = GetScene(id);
    const std::vector<Ray>& rays = Rays(scene, set);
    int hits = 0;
    for (auto _ : state) {
        hits = 0;
        for (const Ray& ray : rays) {
            Hit hit;
            hits += scene.mesh->Intersect(ray, hit) ? 1 : 0;
            benchmark::DoNotOptimize(hit);
        }
    }
    ReportBatch(state, scene, rays.size(), hits);
}

void BM_MeshOccluded(benchmark::State& state, SceneId id, RaySet set) {
    const Scene& scene = GetScene(id);
    const std::vector<Ray>& rays = Rays(scene, set);
    int hits = 0;
    for (auto _ : state) {
        hits = 0;
        for (const Ray& ray : rays) hits += scene.mesh->Occluded(ray) ? 1 : 0;
        benchmark::DoNotOptimize(hits);
    }
    ReportBatch(state, scene, rays.size(), hits);
}

BENCHMARK_CAPTURE(BM_MeshIntersect, box_shadow, SceneId::Box, RaySet::Shadow);
BENCHMARK_CAPTURE(BM_MeshIntersect, box_sky, SceneId::Box, RaySet::Sky);
BENCHMARK_CAPTURE(BM_MeshOccluded, box_shadow, SceneId::Box, RaySet::Shadow);
BENCHMARK_CAPTURE(BM_MeshOccluded, box_sky, SceneId::Box, RaySet::Sky);
BENCHMARK_CAPTURE(BM_MeshIntersect, egg_shadow, SceneId::Egg, RaySet::Shadow);
BENCHMARK_CAPTURE(BM_MeshIntersect, egg_sky, SceneId::Egg, RaySet::Sky);
BENCHMARK_CAPTURE(BM_MeshOccluded, egg_shadow, SceneId::Egg, RaySet::Shadow);
BENCHMARK_CAPTURE(BM_MeshOccluded, egg_sky, SceneId::Egg, RaySet::Sky);
BENCHMARK_CAPTURE(BM_MeshIntersect, coarse_egg_shadow, SceneId::CoarseEgg, RaySet::Shadow);
BENCHMARK_CAPTURE(BM_MeshIntersect, coarse_egg_sky, SceneId::CoarseEgg, RaySet::Sky);
BENCHMARK_CAPTURE(BM_MeshOccluded, coarse_egg_shadow, SceneId::CoarseEgg, RaySet::Shadow);
BENCHMARK_CAPTURE(BM_MeshOccluded, coarse_egg_sky, SceneId::CoarseEgg, RaySet::Sky);

void BM_MeshBuild(benchmark::State& state, SceneId id) {
    const Scene& scene = GetScene(id);
    woMesh mesh(*scene.model);
    for (auto _ : state) {
        mesh.Build(scene.scale.x, scene.scale.y, scene.scale.z);
        benchmark::DoNotOptimize(mesh.Nodes().data());
    }
}

BENCHMARK_CAPTURE(BM_MeshBuild, box, SceneId::Box);
BENCHMARK_CAPTURE(BM_MeshBuild, egg, SceneId::Egg);
BENCHMARK_CAPTURE(BM_MeshBuild, coarse_egg, SceneId::CoarseEgg);

}  // namespace
}  // namespace vellumo
