#include "platform/stoppable_wait.hpp"

#include <condition_variable>
#include <mutex>

namespace tarvomen {

bool waitUnlessStopped(std::stop_token stop, std::chrono::milliseconds duration) {
    // Nothing notifies this variable but the stop: the wait ends at the stop or the deadline.
    std::mutex mutex;
    std::condition_variable_any stopped;
    std::unique_lock lock(mutex);
    return !stopped.wait_for(lock, stop, duration, [] { return false; }) && !stop.stop_requested();
}

}  // namespace tarvomen
