#pragma once
// The random sample sets of the area light and the sky, rebuilt before every picture: a
// small fixed set for the interactive preview, large random tables for the final render.
// The cursors are shared by all render threads and advanced without a lock; the spare
// table entries past the wrap points keep every read in range.

#include <array>
#include <atomic>
#include <cstdint>

#include "render/Vec3.h"

namespace vellumo {

class CoverDocument;

class LightSampler {
public:
    static constexpr int kLightPoints = 3000;
    static constexpr int kLightWrap = 2968;
    static constexpr int kSkyDirections = 10000;
    static constexpr int kSkyWrap = 9968;
    static constexpr int kPreviewLightPoints = 4;
    static constexpr int kPreviewSkyDirections = 8;

    void Build(Vec3 lightPosition, const CoverDocument& document);

    Vec3 NextLightPoint() {
        if (finalQuality) return Next(lightCursor, kLightWrap, lightPoints.data());
        return Next(lightCursor, kPreviewLightPoints, previewLightPoints.data());
    }
    Vec3 NextSkyDirection() {
        if (finalQuality) return Next(skyCursor, kSkyWrap, skyDirections.data());
        return Next(skyCursor, kPreviewSkyDirections, previewSkyDirections.data());
    }

    int LightSamplesPerPoint() const { return finalQuality ? lightSampleCount : kPreviewLightPoints; }
    int SkySamplesPerPoint() const { return finalQuality ? skySampleCount : kPreviewSkyDirections; }

    bool finalQuality = false;
    std::array<Vec3, kLightPoints> lightPoints{};
    std::array<Vec3, kPreviewLightPoints> previewLightPoints{};
    std::atomic<int32_t> lightCursor{0};
    std::array<Vec3, kSkyDirections> skyDirections{};
    std::array<Vec3, kPreviewSkyDirections> previewSkyDirections{};
    std::atomic<int32_t> skyCursor{0};
    int32_t lightSampleCount = 0;
    int32_t skySampleCount = 0;

private:
    static Vec3 Next(std::atomic<int32_t>& cursor, int wrap, const Vec3* table) {
        int32_t c = cursor.load(std::memory_order_relaxed);
        if (c >= wrap || c < 0) {
            c = 0;
            cursor.store(0, std::memory_order_relaxed);
        }
        Vec3 v = table[c];
        cursor.store(c + 1, std::memory_order_relaxed);
        return v;
    }
};

// The quality factor of the final render's sample counts, rounded exactly as the
// program has always rounded it (single precision after each step).
float QualityFactor(int renderQuality);

// The process-wide sampler.
LightSampler& Sampler();

}  // namespace vellumo
