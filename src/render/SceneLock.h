#pragma once
// The process-wide scene lock and the preview's restart request. Whatever replaces or
// rebuilds scene data (shapes, side pictures, sample tables) holds the lock; the preview
// holds it per row and the final render for its whole run, so no frame ever sees a scene
// being changed. The lock is recursive: a project load holds it while SetFile takes it again.

#include <atomic>
#include <mutex>

namespace vellumo {

std::recursive_mutex& SceneLock();

// Raised by scene replacements so that the preview thread starts its pass over.
std::atomic<bool>& RestartRequest();

// Takes the scene lock and raises the restart request, as every scene replacement must.
class SceneChange {
public:
    SceneChange() : lock_(SceneLock()) { RestartRequest().store(true, std::memory_order_relaxed); }

private:
    std::lock_guard<std::recursive_mutex> lock_;
};

}  // namespace vellumo
