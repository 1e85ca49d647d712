#include "cli/ProgressLine.h"

#include <sys/ioctl.h>
#include <unistd.h>

namespace orvanex {

std::size_t TerminalColumns(int fd) {
  winsize size{};
  if (isatty(fd) != 1 || ioctl(fd, TIOCGWINSZ, &size) != 0) return 0;
  return size.ws_col;
}

std::string FitToColumns(std::string_view text, std::size_t columns) {
  if (columns == 0) return std::string(text);
  // The last column stays free: a terminal that wraps at the edge would
  // otherwise move the cursor to the next line.
  const std::size_t room = columns - 1;
  std::size_t used = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (used == room) break;
    ++used;
    i += length;
  }
  return std::string(text.substr(0, i < text.size() ? i : text.size()));
}

}  // namespace orvanex
