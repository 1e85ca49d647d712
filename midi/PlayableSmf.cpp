/*
 * Walks the bytes of a Standard MIDI File without building events and stops at the first fault.
 * The entry point checks the header, steps from chunk to chunk and hands each track's bounds to a
 * walk over its events. Faults travel as thrown offsets and texts, which the entry point turns
 * into false and a reason.
 */
#include "midi/PlayableSmf.h"

#include <cstddef>

namespace orvanex {

namespace {

struct Fault {
  std::size_t at;
  const char* what;
};

// Checks no bounds: the caller makes sure that width bytes, at most four, follow at.
std::uint32_t Big(const std::vector<std::uint8_t>& b, std::size_t at, int width) {
  std::uint32_t value = 0;
  for (int i = 0; i < width; ++i) value = (value << 8) | b[at + static_cast<std::size_t>(i)];
  return value;
}

// A variable-length quantity of at most four bytes, within [at, end).
std::uint32_t Number(const std::vector<std::uint8_t>& b, std::size_t& at, std::size_t end, const char* what) {
  // Kept because at moves on while a fault names the number's first byte. Bytes 81 48 give (1 <<
  // 7) | 0x48 = 200.
  const std::size_t start = at;
  std::uint32_t value = 0;
  for (int i = 0; i < 4; ++i) {
    if (at >= end) throw Fault{start, "the track ends inside a number"};
    const std::uint8_t byte = b[at++];
    value = (value << 7) | (byte & 0x7F);
    if ((byte & 0x80) == 0) return value;
  }
  throw Fault{start, what};
}

void Track(const std::vector<std::uint8_t>& b, std::size_t at, std::size_t end) {
  std::uint8_t running = 0;
  while (at < end) {
    Number(b, at, end, "a delta time of more than four bytes");
    if (at >= end) throw Fault{at, "the track ends after a delta time"};
    const std::size_t start = at;
    std::uint8_t status = b[at];
    if (status >= 0x80) ++at;
    else if (running == 0) throw Fault{start, "a data byte without a status"};
    else status = running;
    if (status == 0xFF) {
      if (at >= end) throw Fault{start, "the track ends inside a meta event"};
      const std::uint8_t type = b[at++];
      const std::uint32_t length = Number(b, at, end, "a length of more than four bytes");
      if (length > end - at) throw Fault{start, "a meta event runs past its track"};
      at += length;
      // Bytes left in the chunk after End of Track are not examined.
      if (type == 0x2F) return;
      continue;
    }
    if (status == 0xF0 || status == 0xF7) {
      const std::uint32_t length = Number(b, at, end, "a length of more than four bytes");
      if (length > end - at) throw Fault{start, "an exclusive message runs past its track"};
      at += length;
      // An exclusive message cancels running status, so the next channel message needs its own
      // status byte; a meta event leaves it in force.
      running = 0;
      continue;
    }
    if (status >= 0xF0) throw Fault{start, "a system message in a file"};
    running = status;
    const std::size_t data = (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 2;
    for (std::size_t i = 0; i < data; ++i, ++at)
      if (at >= end || b[at] >= 0x80) throw Fault{start, "a channel message without its data bytes"};
  }
  throw Fault{end, "a track without End of Track"};
}

}  // namespace

bool PlayableSmf(const std::vector<std::uint8_t>& b, std::string* reason) {
  try {
    if (b.size() < 14 || Big(b, 0, 4) != 0x4D546864 || Big(b, 4, 4) != 6) throw Fault{0, "no MIDI file header"};
    const std::uint32_t tracks = Big(b, 10, 2);
    if (Big(b, 8, 2) > 1 || Big(b, 12, 2) == 0) throw Fault{8, "a format or division that is not played"};
    std::size_t at = 14;
    std::uint32_t found = 0;
    while (found < tracks) {
      // at never passes b.size(), since each chunk's length is checked before the step, so this
      // subtraction cannot wrap.
      if (b.size() - at < 8) throw Fault{at, "fewer track chunks than the header says"};
      const std::uint32_t length = Big(b, at + 4, 4);
      if (length > b.size() - at - 8) throw Fault{at, "a chunk runs past the end of the file"};
      // Chunks of other types are skipped and do not count towards the header's number.
      if (Big(b, at, 4) == 0x4D54726B) {
        Track(b, at + 8, at + 8 + length);
        ++found;
      }
      at += 8 + std::size_t{length};
    }
    return true;
  } catch (const Fault& fault) {
    if (reason != nullptr) *reason = "at byte " + std::to_string(fault.at) + ": " + fault.what;
    return false;
  }
}

}  // namespace orvanex
