/*
 * Holds one process-wide stop code that a signal handler can set and ordinary code can poll.
 */
#include "process/StopRequest.h"

#include <atomic>

namespace orvanex {

namespace {

std::atomic<int> stopCode{0};
static_assert(std::atomic<int>::is_always_lock_free, "a signal handler may only touch lock-free atomics");

}  // namespace

void RequestStop(int code) noexcept {
  int none = 0;
  // The exchange succeeds only from 0, so SIGINT followed by SIGTERM leaves SIGINT's code.
  stopCode.compare_exchange_strong(none, code);
}

int StopRequested() noexcept { return stopCode.load(); }

void ClearStopRequest() noexcept { stopCode.store(0); }

}  // namespace orvanex
