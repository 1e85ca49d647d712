/*
 * Turns SIGINT and SIGTERM into a recorded stop request and maps a stop code to an exit status.
 */
#include "cli/Signals.h"

#include <csignal>

#include "process/ProcessSetup.h"
#include "process/StopRequest.h"

namespace orvanex {

namespace {

// Runs in signal context, where only async-signal-safe work is allowed.
void OnStopSignal(int signal) { RequestStop(signal); }

}  // namespace

void InstallSignalHandlers() noexcept {
  struct sigaction stop {};
  stop.sa_handler = OnStopSignal;
  sigemptyset(&stop.sa_mask);
  // Interrupted system calls resume: a write in progress finishes.
  stop.sa_flags = SA_RESTART;
  ::sigaction(SIGINT, &stop, nullptr);
  ::sigaction(SIGTERM, &stop, nullptr);
  struct sigaction ignore {};
  // SIG_IGN, unlike a handler, survives execve, so programs started later inherit it.
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGPIPE, &ignore, nullptr);
  IgnoreFileSizeSignal();
}

int StopExitStatus(int code) noexcept { return code == SIGINT || code == SIGTERM ? 128 + code : 1; }

}  // namespace orvanex
