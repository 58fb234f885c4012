// A final render may be cancelled at any moment: before its workers start, while they
// take their first rows, in the middle, or as it finishes. Each cancel must leave no
// thread behind, no lock held and no memory kept.
#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <random>
#include <thread>

#include "render/FinalRenderJob.h"
#include "render/PixelCamera.h"
#include "render/SceneLock.h"
#include "support/DiscScene.h"

namespace vellumo {
namespace {

using namespace std::chrono_literals;
using testing::DiscScene;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// Threads of the process now. A sanitizer runtime may add a helper thread of its own when
// the first thread starts, so the baseline is taken after one thread has come and gone.
int ThreadCount() {
    int count = 0;
    if (DIR* tasks = opendir("/proc/self/task")) {
        while (dirent* entry = readdir(tasks))
            if (entry->d_name[0] != '.') ++count;
        closedir(tasks);
    }
    return count;
}

int ThreadCountAfterAThreadHasRun() {
    std::thread([] {}).join();
    return ThreadCount();
}

long ResidentKilobytes() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Tried from another thread, as the user-interface thread would meet them.
bool LocksAreFree(FinalRenderJob& job) {
    bool free = false;
    std::thread other([&] {
        const bool scene = SceneLock().try_lock();
        if (scene) SceneLock().unlock();
        const bool jobLock = job.JobLock().try_lock();
        if (jobLock) job.JobLock().unlock();
        free = scene && jobLock;
    });
    other.join();
    return free;
}

// One final render of the disc scene, cancelled after `rows` rows (or at once for 0, or
// before it starts for -1).
void RenderAndCancel(DiscScene& scene, int width, int height, int rows, int threads) {
    const CameraView view = ComputeView(scene.doc);
    FinalRenderJob job(scene.world, view.eye, view.forward, {static_cast<float>(height) / width, 1, 1}, width, height);
    if (rows >= 0) {
        job.Start(threads);
        while (job.RowsDone() < rows && !job.Finished()) job.WaitForProgress(5ms);
    }
    job.Stop();
    EXPECT_EQ(job.WorkerCount(), 0);
    EXPECT_TRUE(LocksAreFree(job));
    // A stopped job reports at once, never waiting for rows that will not come.
    EXPECT_EQ(job.WaitUntilFinished(), job.Finished());
}

TEST(RenderCancel, TwentyCancelsInARowLeaveNoThreadNoLockAndNoMemory) {
    DiscScene scene;
    scene.sampler->finalQuality = true;
    const int threadsBefore = ThreadCountAfterAThreadHasRun();
    std::mt19937 random(20);
    // The first rounds let the allocator settle; the rest must not grow the process.
    for (int round = 0; round < 3; ++round) RenderAndCancel(scene, 600, 450, 1, 2);
    const long residentBefore = ResidentKilobytes();
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        // Cancelled before starting, at once, or after a few rows, with one to three workers.
        const int rows = static_cast<int>(random() % 7) - 1;
        const int threads = 1 + static_cast<int>(random() % 3);
        RenderAndCancel(scene, 600, 450, rows, threads);
        EXPECT_EQ(ThreadCount(), threadsBefore);
    }
    // Each job holds about 1 MB of picture; twenty kept jobs would show as 20 MB. Under a
    // sanitizer freed memory is held back on purpose (LeakSanitizer checks leaks there).
    if (!kSanitized) EXPECT_LT(ResidentKilobytes() - residentBefore, 8 * 1024);
}

TEST(RenderCancel, JobCancelledAsItFinishesIsComplete) {
    DiscScene scene;
    scene.AmbientOnly();
    scene.sampler->finalQuality = true;
    const CameraView view = ComputeView(scene.doc);
    FinalRenderJob job(scene.world, view.eye, view.forward, {0.75f, 1, 1}, 16, 12);
    job.Start(2);
    ASSERT_TRUE(job.WaitUntilFinished());
    job.Stop();
    EXPECT_TRUE(job.Finished());
    EXPECT_EQ(job.RowsDone(), 12);
    EXPECT_TRUE(LocksAreFree(job));
}

TEST(RenderCancel, LargestRenderAtHighestQualityStartsAndCancelsCleanly) {
    DiscScene scene;
    scene.doc.SetRenderSettings(4000, 4000, 100, true);
    scene.sampler->finalQuality = true;
    const int threadsBefore = ThreadCountAfterAThreadHasRun();
    const CameraView view = ComputeView(scene.doc);
    {
        FinalRenderJob job(scene.world, view.eye, view.forward, {1, 1, 1}, 4000, 4000);
        ASSERT_EQ(job.Image().buffer.size(), std::size_t{4000} * 4000 * 4);
        job.Start(2);
        // The first row of 4000 pixels at 16 samples each is enough to see it running.
        while (job.RowsDone() < 1) job.WaitForProgress(50ms);
        job.Stop();
        EXPECT_FALSE(job.Finished());
        EXPECT_LT(job.RowsDone(), 4000);
        EXPECT_TRUE(LocksAreFree(job));
        // Rows that were never rendered keep the opaque black the job started with.
        EXPECT_EQ(job.Image().Row(3999)[3], 255);
        EXPECT_EQ(job.Image().Row(3999)[0], 0);
    }
    EXPECT_EQ(ThreadCount(), threadsBefore);
}

}  // namespace
}  // namespace vellumo
