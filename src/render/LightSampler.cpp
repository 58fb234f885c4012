#include "render/LightSampler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "document/CoverDocument.h"
#include "render/Random.h"
#include "render/ShadingKernels.h"
#include "render/SimdLevel.h"

namespace vellumo {
float QualityFactor(int renderQuality) {
    // A project file may carry any quality; beyond the page's 1..100 the sample counts
    // would overflow their integers or make a render that never ends.
    renderQuality = std::clamp(renderQuality, 1, 100);
    float scaled = static_cast<float>(static_cast<double>(renderQuality) * 0.009999999776482582);
    return static_cast<float>(static_cast<double>(scaled) * 2.399999998509884 + 0.10000000149011612);
}

LightSampler::Claim& LightSampler::LightClaim() {
    thread_local Claim claim;
    return claim;
}

LightSampler::Claim& LightSampler::SkyClaim() {
    thread_local Claim claim;
    return claim;
}

void LightSampler::Build(Vec3 L, const CoverDocument& document) {
    // Unique over all samplers: a claim left by a sampler since destroyed must not pass
    // for one of a new sampler at the same address.
    static std::atomic<uint32_t> builds{0};
    build_ = builds.fetch_add(1, std::memory_order_relaxed) + 1;
    // 1-2: the light's radius and the shadow sample base count.
    float scale = finalQuality ? 3.0f : 1.0f;
    float r = document.shadowBlurFactor * scale;
    int n = static_cast<int>(24.0f * r);
    if (n <= 1) n = 1;
    else if (n >= 100) n = 100;

    // 3: random points of the area light (normalised cube directions, so not uniform).
    // The tables take most of a preview frame's preparation: they are drawn eight at a
    // time (the same draws, in the same order, giving the same values), and a preview
    // frame, which never reads them, only moves the generator on past them.
    const bool avx2 = ActiveSimdLevel() == SimdLevel::Avx2;
    uint32_t seed = RandomSeed();
    Vec3* const points = finalQuality ? lightPoints.data() : nullptr;
    Vec3* const directions = finalQuality ? skyDirections.data() : nullptr;
    if (avx2) shadingkernels::avx2::FillLightPoints(seed, L, r, points, kLightPoints);
    else shadingkernels::portable::FillLightPoints(seed, L, r, points, kLightPoints);

    // 4: the preview's tetrahedron around the light.
    float h = r * 4.0f / 3.0f;
    float q = 2.0f * r * h - h * h;
    float z0 = r - h;
    const float s3 = std::sqrt(3.0f);
    previewLightPoints = {L + Vec3{0, 0, r}, L + Vec3{-q, 0, z0}, L + Vec3{q / 2, s3 * q / 2, z0},
                          L + Vec3{q / 2, -s3 * q / 2, z0}};
    lightCursor.store(finalQuality ? kLightPoints : kPreviewLightPoints, std::memory_order_relaxed);
    lightSpread_ = r;
    previewLightSpread_ = 0;
    for (const Vec3& p : previewLightPoints) previewLightSpread_ = std::max(previewLightSpread_, Length(p - L));

    // 6-7: sky directions more than about 23.6 degrees above the floor; the preview uses
    // the zenith and a ring of seven.
    if (avx2) shadingkernels::avx2::FillSkyDirections(seed, 0.4f, directions, kSkyDirections);
    else shadingkernels::portable::FillSkyDirections(seed, 0.4f, directions, kSkyDirections);
    SetRandomSeed(seed);
    previewSkyDirections[0] = kZAxis;
    Vec3 v = Rotate(kZAxis, kYAxis, std::acos(0.8f));
    for (int i = 1; i < kPreviewSkyDirections; ++i) {
        previewSkyDirections[i] = v;
        v = Rotate(v, kZAxis, 0.8975979f);
    }
    skyCursor.store(finalQuality ? kSkyDirections : kPreviewSkyDirections, std::memory_order_relaxed);
    skyMinimumCosine_ = 0.4f;
    previewSkyMinimumCosine_ = 1.0f;
    for (const Vec3& d : previewSkyDirections)
        previewSkyMinimumCosine_ = std::min(previewSkyMinimumCosine_, d.z / Length(d));
    FillLanes();

    // 9-10: the final render's counts.
    float qf = QualityFactor(document.renderQuality);
    lightSampleCount = static_cast<int32_t>(static_cast<double>(n) * static_cast<double>(qf) + 0.5);
    if (lightSampleCount < 1) lightSampleCount = 1;
    skySampleCount = static_cast<int32_t>(96.0 * static_cast<double>(qf) + 0.5);
}

namespace {

// Four samples at a time, the three coordinates together: the runs are a few to a few
// hundred samples, too short for a library copy to pay its start-up cost.
void CopySamples(const float* x, const float* y, const float* z, float* toX, float* toY, float* toZ, int count) {
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        std::memcpy(toX + i, x + i, 4 * sizeof(float));
        std::memcpy(toY + i, y + i, 4 * sizeof(float));
        std::memcpy(toZ + i, z + i, 4 * sizeof(float));
    }
#pragma GCC unroll 1
    for (; i < count; ++i) {
        toX[i] = x[i];
        toY[i] = y[i];
        toZ[i] = z[i];
    }
}

}  // namespace

void LightSampler::Run::CopyTo(int first, int count, float* toX, float* toY, float* toZ) const {
    int at = start + first;
    if (at >= wrap) at %= wrap;
    for (int done = 0; done < count;) {
        const int run = std::min(count - done, wrap - at);
        CopySamples(x + at, y + at, z + at, toX + done, toY + done, toZ + done, run);
        done += run;
        at = 0;
    }
}

void LightSampler::FillLanes() {
    auto fill = [](auto& lanes, int at, const Vec3* table, int count) {
        for (int i = 0; i < count; ++i) {
            lanes.x[static_cast<std::size_t>(at + i)] = table[i].x;
            lanes.y[static_cast<std::size_t>(at + i)] = table[i].y;
            lanes.z[static_cast<std::size_t>(at + i)] = table[i].z;
        }
    };
    if (finalQuality) {
        fill(lightLanes_, 0, lightPoints.data(), kLightPoints);
        fill(skyLanes_, 0, skyDirections.data(), kSkyDirections);
    }
    fill(lightLanes_, kLightPoints, previewLightPoints.data(), kPreviewLightPoints);
    fill(skyLanes_, kSkyDirections, previewSkyDirections.data(), kPreviewSkyDirections);
}

LightSampler& Sampler() {
    static LightSampler sampler;
    return sampler;
}

}  // namespace vellumo
