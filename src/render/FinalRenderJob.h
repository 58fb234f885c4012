#pragma once
// The final render: one worker per processor takes rows one at a time, renders each into
// its own row buffer with 16 samples per pixel, and copies finished rows into the job's
// picture under the job lock. A stop is cooperative: workers check the stop flag between
// pixels and drop their unfinished row, so no lock is ever left held.
//
// The caller holds the scene lock for the job's whole life and has switched the light
// sampler to final quality; the constructor prepares the frame (light and sample tables).

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "render/RenderImage.h"
#include "render/Vec3.h"
#include "render/ViewFractions.h"

namespace vellumo {

class World;

class FinalRenderJob {
public:
    FinalRenderJob(World& world, Vec3 eye, Vec3 forward, ViewFractions fractions, int width, int height);
    ~FinalRenderJob();
    FinalRenderJob(const FinalRenderJob&) = delete;
    FinalRenderJob& operator=(const FinalRenderJob&) = delete;

    // Starts `threads` workers (0: one per processor the process may run on).
    void Start(int threads = 0);
    // Raises the stop flag and waits for every worker to leave.
    void Stop();
    // Blocks until every row is rendered or the job is stopped; true when complete.
    bool WaitUntilFinished();
    // Waits at most `timeout` for a row to complete; true when the picture is complete.
    bool WaitForProgress(std::chrono::milliseconds timeout);

    int RowsDone() const { return rowsDone_.load(std::memory_order_acquire); }
    int Height() const { return image_.height; }
    int Width() const { return image_.width; }
    int WorkerCount() const { return static_cast<int>(workers_.size()); }
    bool Finished() const { return RowsDone() >= image_.height; }
    std::chrono::steady_clock::time_point StartTime() const { return startTime_; }

    // The picture; read it under JobLock() while workers run.
    const RenderImage& Image() const { return image_; }
    std::mutex& JobLock() { return jobLock_; }
    // Whether rows were copied in since the last call (under the job lock).
    bool TakeNewRows();

private:
    void WorkerLoop(std::vector<uint8_t>& rowBuffer);

    World& world_;
    Vec3 eye_;
    Vec3 forward_;
    ViewFractions fractions_;
    RenderImage image_;
    std::mutex jobLock_;
    std::condition_variable progress_;
    int nextRow_ = 0;
    bool newRows_ = false;
    std::atomic<int> rowsDone_{0};
    std::atomic<bool> stop_{false};
    std::vector<std::thread> workers_;
    std::vector<std::vector<uint8_t>> rowBuffers_;
    std::chrono::steady_clock::time_point startTime_;
};

// The number of processors in the process's affinity mask (at least 1).
int ProcessorCount();

}  // namespace vellumo
