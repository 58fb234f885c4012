/*
 * Runs the final render on a pool of threads. Each worker claims the next row under jobLock_,
 * renders it into its own buffer without the lock, then copies it into image_ and counts it under
 * the lock. Waiters sleep on progress_, which each finished row and Stop wake.
 */
#include "render/FinalRenderJob.h"

#include <cstring>
#include <sched.h>

#include "render/RenderRows.h"
#include "render/World.h"

namespace vellumo {

int ProcessorCount() {
    cpu_set_t set;
    CPU_ZERO(&set);
    // If the affinity mask cannot be read, one worker is used.
    if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
    int n = CPU_COUNT(&set);
    return n > 0 ? n : 1;
}

FinalRenderJob::FinalRenderJob(World& world, Vec3 eye, Vec3 forward, ViewFractions fractions, int width, int height)
    : world_(world), eye_(eye), forward_(forward), fractions_(fractions) {
    image_.viewFractions = &fractions_;
    image_.Resize(width, height);
    image_.FillForFinalRender();
    world_.PrepareFrame();
}

FinalRenderJob::~FinalRenderJob() { Stop(); }

void FinalRenderJob::Start(int threads) {
    if (threads <= 0) threads = ProcessorCount();
    startTime_ = std::chrono::steady_clock::now();
    // Every buffer exists before any thread starts, so the vector never reallocates under a
    // running worker's reference.
    rowBuffers_.assign(static_cast<std::size_t>(threads), std::vector<uint8_t>(static_cast<std::size_t>(image_.width) * 4));
    workers_.reserve(static_cast<std::size_t>(threads));
    for (int i = 0; i < threads; ++i)
        workers_.emplace_back([this, i] { WorkerLoop(rowBuffers_[static_cast<std::size_t>(i)]); });
}

void FinalRenderJob::Stop() {
    stop_.store(true, std::memory_order_relaxed);
    for (auto& t : workers_)
        if (t.joinable()) t.join();
    workers_.clear();
    // Wakes waiters after the workers have gone, so they re-check stop_ and return.
    progress_.notify_all();
}

void FinalRenderJob::WorkerLoop(std::vector<uint8_t>& rowBuffer) {
    while (!stop_.load(std::memory_order_relaxed)) {
        int row;
        {
            std::lock_guard<std::mutex> lock(jobLock_);
            // Rows are handed out in order, and a worker leaves once none remain.
            if (nextRow_ >= image_.height) return;
            row = nextRow_++;
        }
        RenderRequest request{row, rowBuffer.data(), false, &stop_};
        // RenderRows watches stop_, so a stop returns here with the row left unfinished in image_
        // and not counted.
        if (!RenderRows(image_, world_, eye_, forward_, request)) return;  // stopped: drop the row
        {
            std::lock_guard<std::mutex> lock(jobLock_);
            // The copy happens under the lock, so a reader holding JobLock() never sees a
            // half-written row.
            std::memcpy(image_.Row(row), rowBuffer.data(), rowBuffer.size());
            newRows_ = true;
            rowsDone_.fetch_add(1, std::memory_order_release);
        }
        progress_.notify_all();
    }
}

bool FinalRenderJob::TakeNewRows() {
    bool any = newRows_;
    newRows_ = false;
    return any;
}

bool FinalRenderJob::WaitForProgress(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(jobLock_);
    // Also returns on timeout; the result tells whether all rows are done, not whether a row
    // arrived.
    progress_.wait_for(lock, timeout, [this] { return Finished() || stop_.load(std::memory_order_relaxed); });
    return Finished();
}

bool FinalRenderJob::WaitUntilFinished() {
    std::unique_lock<std::mutex> lock(jobLock_);
    progress_.wait(lock, [this] { return Finished() || stop_.load(std::memory_order_relaxed); });
    return Finished();
}

}  // namespace vellumo
