#pragma once
// The random sample sets of the area light and the sky, rebuilt before every picture: a
// small fixed set for the interactive preview, large random tables for the final render.
// The cursors are shared by all render threads and advanced without a lock; the spare
// table entries past the wrap points keep every read in range.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>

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
        if (finalQuality) Take(lightCursor, kLightWrap, 0, lightLanes_, x, y, z, count);
        else Take(lightCursor, kPreviewLightPoints, kLightPoints, lightLanes_, x, y, z, count);
    }
    void TakeSkyDirections(float* x, float* y, float* z, int count) {
        if (finalQuality) Take(skyCursor, kSkyWrap, 0, skyLanes_, x, y, z, count);
        else Take(skyCursor, kPreviewSkyDirections, kSkyDirections, skyLanes_, x, y, z, count);
    }

    // Asks for the cursors' cache line ahead of the next Take (a hint; no effect on values).
    void PrefetchCursors() const { __builtin_prefetch(&lightCursor, 1, 3); }

    int LightSamplesPerPoint() const { return finalQuality ? lightSampleCount : kPreviewLightPoints; }
    int SkySamplesPerPoint() const { return finalQuality ? skySampleCount : kPreviewSkyDirections; }

    bool finalQuality = false;
    std::array<Vec3, kLightPoints> lightPoints{};
    std::array<Vec3, kPreviewLightPoints> previewLightPoints{};
    std::array<Vec3, kSkyDirections> skyDirections{};
    std::array<Vec3, kPreviewSkyDirections> previewSkyDirections{};
    // Both cursors on one cache line of their own, away from the data the render threads
    // only read: every thread writes them once per shading point, one after the other.
    alignas(64) std::atomic<int32_t> lightCursor{0};
    std::atomic<int32_t> skyCursor{0};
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
    // The tables component by component (x, y, z arrays): the final table followed by the
    // preview one. Filled by Build from the tables above.
    template <int N>
    struct Lanes {
        std::array<float, N> x, y, z;
    };
    static constexpr int kLightLanes = kLightPoints + kPreviewLightPoints;
    static constexpr int kSkyLanes = kSkyDirections + kPreviewSkyDirections;

    // Consecutive entries run up to the wrap point; each run is copied at once. The table
    // starts at `first` in the lanes.
    template <int N>
    static void Take(std::atomic<int32_t>& cursor, int wrap, int first, const Lanes<N>& lanes, float* x, float* y,
                     float* z, int count) {
        int32_t c = cursor.load(std::memory_order_relaxed);
        for (int done = 0; done < count;) {
            if (c >= wrap || c < 0) c = 0;
            const int run = count - done < wrap - c ? count - done : wrap - c;
            const float* fromX = lanes.x.data() + first + c;
            const float* fromY = lanes.y.data() + first + c;
            const float* fromZ = lanes.z.data() + first + c;
            if (run >= 16) {
                const std::size_t bytes = static_cast<std::size_t>(run) * sizeof(float);
                std::memcpy(x + done, fromX, bytes);
                std::memcpy(y + done, fromY, bytes);
                std::memcpy(z + done, fromZ, bytes);
            } else {
                for (int i = 0; i < run; ++i) {
                    x[done + i] = fromX[i];
                    y[done + i] = fromY[i];
                    z[done + i] = fromZ[i];
                }
            }
            c += run;
            done += run;
        }
        cursor.store(c, std::memory_order_relaxed);
    }
    void FillLanes();

    Lanes<kLightLanes> lightLanes_{};
    Lanes<kSkyLanes> skyLanes_{};
};

// The quality factor of the final render's sample counts, rounded exactly as the
// program has always rounded it (single precision after each step).
float QualityFactor(int renderQuality);

// The process-wide sampler.
LightSampler& Sampler();

}  // namespace vellumo
