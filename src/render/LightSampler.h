#pragma once
// The random sample sets of the area light and the sky, rebuilt before every picture: a
// small fixed set for the interactive preview, large random tables for the final render.
// The cursors are shared by all render threads and advanced without a lock (the final
// render's threads claim samples for several shading points at a time).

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

    // Draws the tables of the current quality: the final tables are drawn only when
    // finalQuality is set (a preview picture moves the generator past them all the same),
    // so finalQuality must be set before the Build of a final picture.
    void Build(Vec3 lightPosition, const CoverDocument& document);

    Vec3 NextLightPoint() {
        if (finalQuality) return Next(lightCursor, kLightWrap, lightPoints.data());
        return Next(lightCursor, kPreviewLightPoints, previewLightPoints.data());
    }
    Vec3 NextSkyDirection() {
        if (finalQuality) return Next(skyCursor, kSkyWrap, skyDirections.data());
        return Next(skyCursor, kPreviewSkyDirections, previewSkyDirections.data());
    }

    // A run of consecutive samples of one table, as many calls of NextLightPoint or
    // NextSkyDirection would return them: sample i of the run is entry (start + i) mod
    // wrap of the table, which is held component by component.
    struct Run {
        const float* x;
        const float* y;
        const float* z;
        int32_t start;
        int32_t wrap;

        // Samples [first, first + count) of the run into x, y, z arrays.
        void CopyTo(int first, int count, float* toX, float* toY, float* toZ) const;
    };

    // The next `count` light points or sky directions: nothing is copied until the caller
    // asks for the samples (a caller that can tell their outcome without them only moves
    // the cursor on). In the preview the shared cursor is read and written once per run.
    //
    // In the final render each thread moves a shared cursor once per kPointsPerClaim runs
    // and hands the claimed samples out itself in the same order: the threads' writes to
    // the cursors' cache line cost more than tracing. A thread alone gets exactly the
    // samples one run at a time would give it; several threads get runs of consecutive
    // samples in an order that one interleaving of their work could have produced.
    Run TakeLightRun(int count) {
        if (finalQuality) return Claimed(lightCursor, kLightWrap, lightLanes_, LightClaim(), count);
        return Reserve(lightCursor, kPreviewLightPoints, kLightPoints, lightLanes_, count);
    }
    Run TakeSkyRun(int count) {
        if (finalQuality) return Claimed(skyCursor, kSkyWrap, skyLanes_, SkyClaim(), count);
        return Reserve(skyCursor, kPreviewSkyDirections, kSkyDirections, skyLanes_, count);
    }
    static constexpr int kPointsPerClaim = 16;
    // The next `count` light points or sky directions into x, y, z arrays.
    void TakeLightPoints(float* x, float* y, float* z, int count) { TakeLightRun(count).CopyTo(0, count, x, y, z); }
    void TakeSkyDirections(float* x, float* y, float* z, int count) { TakeSkyRun(count).CopyTo(0, count, x, y, z); }

    // How far the light points of the current table lie from the light at most, and the
    // smallest cosine between a sky direction and the zenith: every sample of a run lies
    // within these bounds (with a margin for rounding).
    float LightSpread() const { return finalQuality ? lightSpread_ : previewLightSpread_; }
    float SkyMinimumCosine() const { return finalQuality ? skyMinimumCosine_ : previewSkyMinimumCosine_; }

    // Unique over all samplers and all their Builds: the tables of equal numbers are equal.
    uint32_t BuildNumber() const { return build_; }

    int LightSamplesPerPoint() const { return finalQuality ? lightSampleCount : kPreviewLightPoints; }
    int SkySamplesPerPoint() const { return finalQuality ? skySampleCount : kPreviewSkyDirections; }

    bool finalQuality = false;
    std::array<Vec3, kLightPoints> lightPoints{};
    std::array<Vec3, kPreviewLightPoints> previewLightPoints{};
    std::array<Vec3, kSkyDirections> skyDirections{};
    std::array<Vec3, kPreviewSkyDirections> previewSkyDirections{};
    // Both cursors on one cache line of their own, away from the data the render threads
    // only read.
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

    // The table index a cursor stands for: a cursor left at or past the wrap point starts
    // again at 0.
    static int32_t Wrapped(int32_t c, int wrap) { return c >= wrap || c < 0 ? 0 : c; }
    // The cursor after `count` samples from table index `from`: the last sample's index
    // plus one, so wrap itself when that is the table's last entry, as Next leaves it.
    static int32_t After(int32_t from, int64_t count, int wrap) {
        return static_cast<int32_t>((from + count - 1) % wrap + 1);
    }
    // Moves the cursor on by `count` samples, exactly as that many calls of Next would.
    // The table starts at `first` in the lanes.
    template <int N>
    static Run Reserve(std::atomic<int32_t>& cursor, int wrap, int first, const Lanes<N>& lanes, int count) {
        Run run{lanes.x.data() + first, lanes.y.data() + first, lanes.z.data() + first, 0, wrap};
        if (count <= 0) return run;
        run.start = Wrapped(cursor.load(std::memory_order_relaxed), wrap);
        cursor.store(After(run.start, count, wrap), std::memory_order_relaxed);
        return run;
    }
    // The samples a thread has claimed from one cursor and not yet handed out: `left`
    // samples from table index `next`; `end` is what the thread stored in the cursor.
    struct Claim {
        const LightSampler* sampler = nullptr;
        uint32_t build = 0;
        int32_t next = 0, left = 0, end = 0;
    };
    static Claim& LightClaim();
    static Claim& SkyClaim();


    template <int N>
    Run Claimed(std::atomic<int32_t>& cursor, int wrap, const Lanes<N>& lanes, Claim& claim, int count) const {
        const Run table{lanes.x.data(), lanes.y.data(), lanes.z.data(), 0, wrap};
        if (count <= 0) return table;
        if (claim.sampler != this || claim.build != build_) claim = {this, build_, 0, 0, 0};
        if (claim.left < count) Extend(cursor, wrap, claim, static_cast<int64_t>(count) * kPointsPerClaim);
        Run run = table;
        run.start = claim.next;
        claim.next = static_cast<int32_t>((claim.next + static_cast<int64_t>(count)) % wrap);
        claim.left -= count;
        return run;
    }
    // Claims `more` samples: right after the thread's unused ones when nobody has moved the
    // cursor since (always, for a thread alone), else wherever the cursor stands.
    static void Extend(std::atomic<int32_t>& cursor, int wrap, Claim& claim, int64_t more) {
        int32_t c = cursor.load(std::memory_order_relaxed);
        if (claim.left > 0 && c == claim.end &&
            cursor.compare_exchange_strong(c, After(Wrapped(c, wrap), more, wrap), std::memory_order_relaxed)) {
            claim.end = After(Wrapped(claim.end, wrap), more, wrap);
            claim.left = static_cast<int32_t>(claim.left + more);
            return;
        }
        int32_t end = 0;
        do {
            end = After(Wrapped(c, wrap), more, wrap);
        } while (!cursor.compare_exchange_weak(c, end, std::memory_order_relaxed));
        claim.next = Wrapped(c, wrap);
        claim.left = static_cast<int32_t>(more);
        claim.end = end;
    }
    void FillLanes();

    Lanes<kLightLanes> lightLanes_{};
    Lanes<kSkyLanes> skyLanes_{};
    uint32_t build_ = 0;  // this Build's number: claims from an earlier picture are dropped
    float lightSpread_ = 0, previewLightSpread_ = 0;
    float skyMinimumCosine_ = 0, previewSkyMinimumCosine_ = 0;
};

// The quality factor of the final render's sample counts, rounded exactly as the
// program has always rounded it (single precision after each step).
float QualityFactor(int renderQuality);

// The process-wide sampler.
LightSampler& Sampler();

}  // namespace vellumo
