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

    // The next `count` light points or sky directions into x, y, z arrays: the same as
    // that many calls of NextLightPoint or NextSkyDirection, with the shared cursor read
    // and written once.
    void TakeLightPoints(float* x, float* y, float* z, int count) {
        if (finalQuality) Take(lightCursor, kLightWrap, lightPoints.data(), x, y, z, count);
        else Take(lightCursor, kPreviewLightPoints, previewLightPoints.data(), x, y, z, count);
    }
    void TakeSkyDirections(float* x, float* y, float* z, int count) {
        if (finalQuality) Take(skyCursor, kSkyWrap, skyDirections.data(), x, y, z, count);
        else Take(skyCursor, kPreviewSkyDirections, previewSkyDirections.data(), x, y, z, count);
    }

    int LightSamplesPerPoint() const { return finalQuality ? lightSampleCount : kPreviewLightPoints; }
    int SkySamplesPerPoint() const { return finalQuality ? skySampleCount : kPreviewSkyDirections; }

    bool finalQuality = false;
    std::array<Vec3, kLightPoints> lightPoints{};
    std::array<Vec3, kPreviewLightPoints> previewLightPoints{};
    // Each cursor on a cache line of its own: every render thread writes them.
    alignas(64) std::atomic<int32_t> lightCursor{0};
    std::array<Vec3, kSkyDirections> skyDirections{};
    std::array<Vec3, kPreviewSkyDirections> previewSkyDirections{};
    alignas(64) std::atomic<int32_t> skyCursor{0};
    alignas(64) int32_t lightSampleCount = 0;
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
    // Consecutive entries run up to the wrap point; each run is copied at once.
    static void Take(std::atomic<int32_t>& cursor, int wrap, const Vec3* table, float* x, float* y, float* z,
                     int count);
};

// The quality factor of the final render's sample counts, rounded exactly as the
// program has always rounded it (single precision after each step).
float QualityFactor(int renderQuality);

// The process-wide sampler.
LightSampler& Sampler();

}  // namespace vellumo
