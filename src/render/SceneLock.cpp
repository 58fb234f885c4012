/*
 * Each accessor hands out one function-local static, built on first use and shared process-wide.
 */
#include "render/SceneLock.h"

namespace vellumo {

std::recursive_mutex& SceneLock() {
    static std::recursive_mutex lock;
    return lock;
}

std::atomic<bool>& RestartRequest() {
    static std::atomic<bool> request{false};
    return request;
}

}  // namespace vellumo
