#pragma once

#include <chrono>
#include <stop_token>

namespace tarvomen {

// Waits `duration`, or less when a stop is asked for on `stop`: it ends at once then. Returns
// false when the stop ended it.
bool waitUnlessStopped(std::stop_token stop, std::chrono::milliseconds duration);

}  // namespace tarvomen
