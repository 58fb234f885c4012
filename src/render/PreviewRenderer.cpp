/*
 * Drives the preview from two threads that share the image, eye and forward vector under the scene
 * lock. Tick runs on the timer thread: it notices document changes, restarts the settle countdown
 * and renders a quick frame. The background loop waits until the countdown reaches zero, then
 * renders full rows one lock hold at a time into its own buffer and hands the finished picture to
 * the callback.
 */
#include "render/PreviewRenderer.h"

#include <cstring>

#include "document/CoverDocument.h"
#include "render/PixelCamera.h"
#include "render/RenderRows.h"
#include "render/SceneLock.h"
#include "render/World.h"

namespace vellumo {

using namespace std::chrono_literals;

PreviewRenderer::PreviewRenderer(CoverDocument& document, World& world) : document_(document), world_(world) {
    // Points at the member, so each Resize's fractions reach RenderRows without being set again.
    image_.viewFractions = &fractions_;
}

PreviewRenderer::~PreviewRenderer() { StopThread(); }

void PreviewRenderer::Resize(int width, int height, float aspect) {
    if (width <= 0 || height <= 0) return;
    std::lock_guard<std::recursive_mutex> lock(SceneLock());
    image_.Resize(width, height);
    fractions_ = {aspect, 1.0f, 1.0f};
    dirty_ = true;
    // Restarting the countdown also sends the background pass back to row 0.
    settleCountdown_.store(kSettleTicks, std::memory_order_relaxed);
}

void PreviewRenderer::Tick() {
    // The countdown drops before the change check, so a change still gets a full 20 quiet ticks
    // and this tick renders reduced.
    if (settleCountdown_.load(std::memory_order_relaxed) > 0) settleCountdown_.fetch_sub(1, std::memory_order_relaxed);
    if (document_.HasChanged()) {
        dirty_ = true;
        settleCountdown_.store(kSettleTicks, std::memory_order_relaxed);
        document_.ClearChanged();
        if (changedCallback_) changedCallback_();
    }
    if (!dirty_ || image_.width <= 0) return;

    std::lock_guard<std::recursive_mutex> lock(SceneLock());
    CameraView view = ComputeView(document_);
    eye_ = view.eye;
    forward_ = view.forward;
    world_.PrepareFrame();
    RenderRequest request;
    // Full size comes only after 20 quiet ticks, as on the first tick, where dirty_ starts true
    // and the countdown starts at 0.
    request.reduced = settleCountdown_.load(std::memory_order_relaxed) > 0;
    RenderRows(image_, world_, eye_, forward_, request);
    const std::vector<uint8_t>& pixels = image_.reduced ? image_.reducedBuffer : image_.buffer;
    if (quickFrame_) quickFrame_(pixels.data(), image_.currentWidth, image_.currentHeight);
    dirty_ = false;
}

void PreviewRenderer::StartThread(std::chrono::milliseconds initialWait) {
    if (thread_.joinable()) return;
    stop_.store(false, std::memory_order_relaxed);
    thread_ = std::thread([this, initialWait] { ThreadLoop(initialWait); });
}

void PreviewRenderer::StopThread() {
    {
        std::lock_guard<std::mutex> lock(sleepLock_);
        // Setting the flag under sleepLock_ stops a sleeper from checking the predicate, missing
        // the flag and then missing the notify.
        stop_.store(true, std::memory_order_relaxed);
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

bool PreviewRenderer::SleepUnlessStopped(std::chrono::milliseconds duration) {
    std::unique_lock<std::mutex> lock(sleepLock_);
    return !wake_.wait_for(lock, duration, [this] { return stop_.load(std::memory_order_relaxed); });
}

void PreviewRenderer::RenderNextRow(int& row, bool& finished, std::vector<uint8_t>& buffer) {
    std::lock_guard<std::recursive_mutex> lock(SceneLock());
    // exchange consumes the request, so one request restarts the pass only once.
    if (RestartRequest().exchange(false, std::memory_order_relaxed)) {
        row = 0;
        return;
    }
    // The buffer always matches the preview picture; a resize starts the pass over.
    std::size_t size = static_cast<std::size_t>(image_.width) * image_.height * 4;
    if (buffer.size() != size) {
        buffer.assign(size, 0);
        row = 0;
    }
    if (row == 0) world_.PrepareFrame();
    if (row < image_.height) {
        RenderRequest request{row, buffer.data() + static_cast<std::size_t>(row) * image_.width * 4, false, &stop_};
        // A stop during the row leaves row unchanged.
        if (RenderRows(image_, world_, eye_, forward_, request)) ++row;
        return;
    }
    if (finished_) finished_(buffer, image_.width, image_.height);
    finished = true;
}

void PreviewRenderer::ThreadLoop(std::chrono::milliseconds initialWait) {
    if (!SleepUnlessStopped(initialWait)) return;
    std::vector<uint8_t> buffer;
    int row = 0;
    bool finished = false;
    while (!stop_.load(std::memory_order_relaxed)) {
        // While changes are recent, the pass stays at row 0 and polls every 10 ms.
        if (settleCountdown_.load(std::memory_order_relaxed) > 0) {
            row = 0;
            finished = false;
            SleepUnlessStopped(10ms);
            continue;
        }
        if (finished) {
            SleepUnlessStopped(100ms);
            continue;
        }
        RenderNextRow(row, finished, buffer);
    }
}

}  // namespace vellumo
