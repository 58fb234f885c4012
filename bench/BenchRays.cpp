/*
 * Builds a repeatable ray batch: camera rays from a fixed eye pick shading points on the object or
 * on the z = 0 floor, and each point adds up to sixteen light and sky rays leaving its surface.
 */
#include "BenchRays.h"

#include <memory>

#include "document/CoverDocument.h"
#include "render/Hit.h"
#include "render/LightSampler.h"
#include "render/Random.h"

namespace vellumo {

std::vector<Ray> RendererRays(const WorldObject& object, std::size_t count) {
    SetRandomSeed(99);
    auto sampler = std::make_unique<LightSampler>();
    CoverDocument settings;
    settings.shadowBlurFactor = 0.75f;
    settings.renderQuality = 50;
    sampler->finalQuality = true;
    const Vec3 light{-0.2243f, -6.4240f, 7.6604f};
    sampler->Build(light, settings);

    std::vector<Ray> rays;
    // Each point adds at most 16 rays, so the batch overshoots count by fewer than 16 before the
    // resize below trims it.
    rays.reserve(count + 16);
    const Vec3 eye{-2.5491f, -3.0379f, 2.6985f};
    while (rays.size() < count) {
        // Shading points: where camera rays through a 3 x 2.5 area around the object land.
        float u = static_cast<float>(NextRandom()) / 32767.0f * 3 - 1.5f;
        float w = static_cast<float>(NextRandom()) / 32767.0f * 2.5f;
        Ray camera = MakeRay(eye, Normalize(Vec3{u, 0, w} - eye), 0);
        Hit hit;
        Vec3 P, N;
        if (object.Intersect(camera, hit)) {
            P = hit.point;
            N = hit.normal;
        } else {
            // Rays not heading downwards never reach the floor and are skipped; t puts P at z = 0,
            // e.g. direction.z -0.5 gives t = 2.6985 / 0.5 = 5.397.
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
    rays.resize(count);
    return rays;
}

}  // namespace vellumo
