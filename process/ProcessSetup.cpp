/*
 * Prepares process-wide state, descriptors and one signal disposition, through plain POSIX calls.
 */
#include "process/ProcessSetup.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace orvanex {

bool OpenStandardDescriptors() noexcept {
  // Ascending order matters: once 0 is known to be open, the lowest free number when 1 is closed
  // is 1.
  for (int fd = 0; fd <= 2; ++fd) {
    // Only EBADF means the descriptor is closed.
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free number is taken, which is `fd` itself.
    const int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened != fd) {
      if (opened >= 0) ::close(opened);
      return false;
    }
  }
  return true;
}

void IgnoreFileSizeSignal() noexcept {
  struct sigaction action {};
  action.sa_handler = SIG_IGN;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGXFSZ, &action, nullptr);
}

}  // namespace orvanex
