/*
 * Tests the two render drivers. FinalRenderJob renders a picture's rows on worker threads.
 * PreviewRenderer answers each Tick with a reduced quick frame and, once its settle countdown runs
 * out, lets its own thread deliver a full picture through a callback. The tests check that two
 * workers give the same bytes as one, that Stop leaves the job unfinished with untouched rows
 * black and no lock held, and that the preview's full picture equals a whole-picture RenderRows of
 * the same view.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "render/FinalRenderJob.h"
#include "render/PixelCamera.h"
#include "render/PreviewRenderer.h"
#include "render/RenderRows.h"
#include "render/SceneLock.h"
#include "support/DiscScene.h"

namespace vellumo {
namespace {

using namespace std::chrono_literals;
using testing::DiscScene;

// Takes and releases the scene lock and, when a job is given, its job lock; returns true only if
// every lock tried could be taken.
bool LocksAreFree(FinalRenderJob* job) {
    bool free = SceneLock().try_lock();
    if (free) SceneLock().unlock();
    if (job) {
        bool jobFree = job->JobLock().try_lock();
        if (jobFree) job->JobLock().unlock();
        free = free && jobFree;
    }
    return free;
}

TEST(FinalRenderJob, TwoWorkersRenderTheSamePictureAsOne) {
    // Ambient light only, so the picture does not depend on which thread took which sample.
    DiscScene scene;
    scene.AmbientOnly();
    scene.sampler->finalQuality = true;
    CameraView view = ComputeView(scene.doc);
    ViewFractions fractions{0.75f, 1, 1};

    // One worker gives the reference picture that the pair must match byte for byte.
    FinalRenderJob single(scene.world, view.eye, view.forward, fractions, 48, 36);
    single.Start(1);
    ASSERT_TRUE(single.WaitUntilFinished());
    FinalRenderJob pair(scene.world, view.eye, view.forward, fractions, 48, 36);
    pair.Start(2);
    EXPECT_EQ(pair.WorkerCount(), 2);
    ASSERT_TRUE(pair.WaitUntilFinished());
    EXPECT_EQ(pair.RowsDone(), 36);
    EXPECT_EQ(single.Image().buffer, pair.Image().buffer);
    // Stop on a finished job must still release every lock.
    pair.Stop();
    EXPECT_TRUE(LocksAreFree(&pair));
}

TEST(FinalRenderJob, StartsOpaqueBlackAndStopsCleanlyMidway) {
    DiscScene scene;
    scene.sampler->finalQuality = true;
    CameraView view = ComputeView(scene.doc);
    FinalRenderJob job(scene.world, view.eye, view.forward, {0.75f, 1, 1}, 400, 300);
    // Before Start the buffer is opaque black: colour bytes 0, alpha byte 255.
    EXPECT_EQ(job.Image().buffer[0], 0);
    EXPECT_EQ(job.Image().buffer[3], 255);
    job.Start(2);
    // Waits at most 20 ms, so that Stop falls in the middle of the 300 rows.
    job.WaitForProgress(20ms);
    job.Stop();
    EXPECT_LT(job.RowsDone(), 300);
    EXPECT_FALSE(job.Finished());
    EXPECT_FALSE(job.WaitUntilFinished());  // returns at once once stopped
    EXPECT_TRUE(LocksAreFree(&job));
    // Rows not rendered keep the starting black.
    EXPECT_EQ(job.Image().Row(299)[3], 255);
    EXPECT_EQ(job.Image().Row(299)[0], 0);
}

TEST(FinalRenderJob, UsesEveryProcessorByDefault) {
    DiscScene scene;
    scene.AmbientOnly();
    scene.sampler->finalQuality = true;
    CameraView view = ComputeView(scene.doc);
    FinalRenderJob job(scene.world, view.eye, view.forward, {0.75f, 1, 1}, 8, 6);
    job.Start();
    // Start with no count starts one worker for each processor.
    EXPECT_EQ(job.WorkerCount(), ProcessorCount());
    EXPECT_TRUE(job.WaitUntilFinished());
}

class PreviewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // These two callbacks are read right after Tick on the test thread, so they count without
        // a lock.
        preview.SetQuickFrameCallback([this](const uint8_t*, int w, int h) {
            ++quickFrames;
            quickWidth = w;
            quickHeight = h;
        });
        // The finished callback runs on the preview thread, so it writes under the mutex and wakes
        // WaitForFinished.
        preview.SetFinishedCallback([this](std::vector<uint8_t> pixels, int w, int h) {
            std::lock_guard<std::mutex> lock(mutex);
            finishedPixels = std::move(pixels);
            finishedWidth = w;
            finishedHeight = h;
            ++finishedCount;
            finishedSignal.notify_all();
        });
        preview.SetChangedCallback([this] { ++changedCalls; });
        // The quick frame keeps a width of 96, so an aspect of 0.75 gives 96 × 72.
        preview.Resize(64, 48, 0.75f);
    }

    // Ticks at the timer's pace until the countdown has run out.
    void SettleLikeTheTimer() {
        // With nothing new, each Tick lowers the countdown by one.
        while (preview.SettleCountdown() > 0) {
            preview.Tick();
            std::this_thread::sleep_for(10ms);
        }
    }

    bool WaitForFinished(int count, std::chrono::milliseconds timeout) {
        std::unique_lock<std::mutex> lock(mutex);
        // Returns false if the count is not reached before the timeout.
        return finishedSignal.wait_for(lock, timeout, [&] { return finishedCount >= count; });
    }

    DiscScene scene;
    PreviewRenderer preview{scene.doc, scene.world};
    int quickFrames = 0, quickWidth = 0, quickHeight = 0, changedCalls = 0;
    std::mutex mutex;
    std::condition_variable finishedSignal;
    std::vector<uint8_t> finishedPixels;
    int finishedWidth = 0, finishedHeight = 0, finishedCount = 0;
};

TEST_F(PreviewTest, ChangeIsAnsweredWithinOneTickByAReducedPicture) {
    // The fresh scene counts as changed, so the first Tick calls the change callback, renders one
    // quick frame, clears the change and sets the countdown to kSettleTicks.
    preview.Tick();
    EXPECT_EQ(changedCalls, 1);
    EXPECT_EQ(quickFrames, 1);
    EXPECT_EQ(quickWidth, 96);
    EXPECT_EQ(quickHeight, 72);
    EXPECT_EQ(preview.SettleCountdown(), PreviewRenderer::kSettleTicks);
    EXPECT_FALSE(scene.doc.HasChanged());
    preview.Tick();  // nothing new: no frame
    EXPECT_EQ(quickFrames, 1);
    EXPECT_EQ(preview.SettleCountdown(), PreviewRenderer::kSettleTicks - 1);
    CameraView view = ComputeView(scene.doc);
    EXPECT_EQ(preview.Eye(), view.eye);
}

TEST_F(PreviewTest, FullPictureArrivesAfterTheCountdownAndRestartsOnChange) {
    preview.Tick();
    preview.StartThread(0ms);
    // While changes keep the countdown up, no full picture is made.
    for (int i = 0; i < 5; ++i) {
        // Each orbit followed by a Tick raises the countdown again, so the thread never starts a
        // full picture.
        scene.doc.OrbitCamera(1, 0, 0);
        preview.Tick();
        std::this_thread::sleep_for(2ms);
    }
    EXPECT_EQ(finishedCount, 0);
    SettleLikeTheTimer();
    ASSERT_TRUE(WaitForFinished(1, 10s));
    EXPECT_EQ(finishedWidth, 64);
    EXPECT_EQ(finishedHeight, 48);
    EXPECT_EQ(finishedPixels.size(), 64u * 48 * 4);

    // A change mid-pass: the thread starts over and delivers a complete picture of the
    // new view; the half-finished one is never shown.
    scene.doc.OrbitCamera(10, 0, 0);
    preview.Tick();
    SettleLikeTheTimer();
    std::this_thread::sleep_for(1ms);
    scene.doc.OrbitCamera(10, 0, 0);
    preview.Tick();
    std::this_thread::sleep_for(20ms);  // the thread is now waiting for the countdown
    // Counted under the lock, so the wait below asks for exactly one more picture.
    int delivered;
    {
        std::lock_guard<std::mutex> lock(mutex);
        delivered = finishedCount;
    }
    SettleLikeTheTimer();
    ASSERT_TRUE(WaitForFinished(delivered + 1, 10s));
    EXPECT_EQ(finishedPixels.size(), 64u * 48 * 4);

    // The full picture equals a whole-picture render of the same view.
    RenderImage reference;
    ViewFractions fractions{0.75f, 1, 1};
    reference.viewFractions = &fractions;
    reference.Resize(64, 48);
    {
        std::lock_guard<std::recursive_mutex> lock(SceneLock());
        scene.world.PrepareFrame();
        // An empty request renders the whole picture at full size.
        RenderRows(reference, scene.world, preview.Eye(), preview.Forward(), {});
    }
    // The thread is stopped first, so that no later callback replaces finishedPixels before they
    // are compared.
    preview.StopThread();
    std::lock_guard<std::mutex> lock(mutex);
    // At least two pictures: the first one and the one made after the restart.
    EXPECT_GE(finishedCount, 2);
    EXPECT_EQ(finishedPixels, reference.buffer);
    EXPECT_TRUE(LocksAreFree(nullptr));
}

TEST_F(PreviewTest, StopsDuringItsFirstWait) {
    // A thread still in its start-up wait must notice the stop flag instead of hanging.
    preview.StartThread(std::chrono::hours(1));
    preview.StopThread();
    // The hour-long wait was cut short, so no picture was ever delivered.
    EXPECT_EQ(finishedCount, 0);
    EXPECT_TRUE(LocksAreFree(nullptr));
}

}  // namespace
}  // namespace vellumo
