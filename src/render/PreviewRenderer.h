#pragma once
// The interactive preview. Every 10 ms tick answers a change at once with a 96-pixel-wide
// picture rendered on the calling (user-interface) thread; 20 quiet ticks later a
// background thread renders the full-size picture one row per scene-lock hold and hands
// it over only when it is complete. Any change starts that pass over.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "render/RenderImage.h"
#include "render/Vec3.h"
#include "render/ViewFractions.h"

namespace vellumo {

class CoverDocument;
class World;

class PreviewRenderer {
public:
    static constexpr int kSettleTicks = 20;

    // Quick frames arrive on the ticking thread; finished full-size pictures arrive on the
    // preview thread (the GUI forwards them to its own thread).
    using QuickFrameCallback = std::function<void(const uint8_t* pixels, int width, int height)>;
    using FinishedCallback = std::function<void(std::vector<uint8_t> pixels, int width, int height)>;
    using ChangedCallback = std::function<void()>;

    PreviewRenderer(CoverDocument& document, World& world);
    ~PreviewRenderer();
    PreviewRenderer(const PreviewRenderer&) = delete;
    PreviewRenderer& operator=(const PreviewRenderer&) = delete;

    void SetQuickFrameCallback(QuickFrameCallback cb) { quickFrame_ = std::move(cb); }
    void SetFinishedCallback(FinishedCallback cb) { finished_ = std::move(cb); }
    void SetChangedCallback(ChangedCallback cb) { changedCallback_ = std::move(cb); }

    // The preview area's new size; its framing uses the area's aspect with the whole
    // area rendered (frame fractions 1).
    void Resize(int width, int height, float aspect);

    // One timer tick.
    void Tick();

    // Starts the preview thread; it waits `initialWait` before its first pass.
    void StartThread(std::chrono::milliseconds initialWait = std::chrono::milliseconds(1000));
    // Sets the stop flag and waits for the thread to leave.
    void StopThread();

    Vec3 Eye() const { return eye_; }
    Vec3 Forward() const { return forward_; }
    int SettleCountdown() const { return settleCountdown_.load(std::memory_order_relaxed); }
    bool Dirty() const { return dirty_; }
    const RenderImage& Image() const { return image_; }

private:
    void ThreadLoop(std::chrono::milliseconds initialWait);
    bool SleepUnlessStopped(std::chrono::milliseconds duration);
    // One step of the full-size pass under the scene lock.
    void RenderNextRow(int& row, bool& finished, std::vector<uint8_t>& buffer);

    CoverDocument& document_;
    World& world_;
    RenderImage image_;
    ViewFractions fractions_;
    Vec3 eye_;
    Vec3 forward_;
    bool dirty_ = true;
    std::atomic<int> settleCountdown_{0};

    QuickFrameCallback quickFrame_;
    FinishedCallback finished_;
    ChangedCallback changedCallback_;

    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::mutex sleepLock_;
    std::condition_variable wake_;
};

}  // namespace vellumo
