#pragma once

namespace orvanex {

// A request to stop a batch, as a signal handler makes it: the number of
// the signal (SIGINT, SIGTERM), or another nonzero code for a stop that no
// signal caused (standard output failed). Lock-free and async-signal-safe.
void RequestStop(int code) noexcept;
// The code of a stop because standard output could not be written.
inline constexpr int kStopOutputFailed = -1;
// The first request's code, or 0 while none was made.
[[nodiscard]] int StopRequested() noexcept;
// Forgets the request (for tests).
void ClearStopRequest() noexcept;

}  // namespace orvanex
