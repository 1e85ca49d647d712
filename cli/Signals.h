#pragma once

namespace orvanex {

// The command line's signal policy, set at start-up: SIGINT and SIGTERM
// only ask the batch to stop (RequestStop with the signal's number), so
// that running jobs finish or undo their saves and the log's blocks stay
// whole; SIGPIPE is ignored, so that a closed pipe is a failed write the
// batch reports; SIGXFSZ is ignored, so that a file-size limit is a failed
// save.
void InstallSignalHandlers() noexcept;

// The exit status of a batch stopped by `code` (StopRequested): 128 plus
// the signal's number (130 for SIGINT, 143 for SIGTERM), else 1.
[[nodiscard]] int StopExitStatus(int code) noexcept;

}  // namespace orvanex
