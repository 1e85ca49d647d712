#pragma once

#include <cstdint>

// The reading of a duration or gate of the sequence data (WriteDuration in
// velm/SequenceDataNotes.h writes them), one to three bytes:
//   0xxxxxxx                      0 to 127
//   1aaaaaaa 0bbbbbbb             a * 128 + b + 128
//   1aaaaaaa 1bbbbbbb 0ccccccc    (a * 128 + b) * 128 + c + 16512
// A third byte with its top bit set is not a duration.
namespace orvanex {

enum class DurationRead { kOk, kCut, kTooLong };

// `next(byte)` gives the next byte and answers false at the end of the data.
// Inline in every reader: it runs for every event.
template <typename NextByte>
[[nodiscard]] [[gnu::always_inline]] inline DurationRead ReadDuration(NextByte&& next, std::uint32_t& value) {
  std::uint8_t b0 = 0, b1 = 0, b2 = 0;
  if (!next(b0)) return DurationRead::kCut;
  if (b0 < 0x80) {
    value = b0;
    return DurationRead::kOk;
  }
  if (!next(b1)) return DurationRead::kCut;
  if (b1 < 0x80) {
    value = (b0 & 0x7Fu) * 128 + b1 + 128;
    return DurationRead::kOk;
  }
  if (!next(b2)) return DurationRead::kCut;
  if (b2 & 0x80) return DurationRead::kTooLong;
  value = (((b0 & 0x7Fu) * 128) + (b1 & 0x7Fu)) * 128 + b2 + 16512;
  return DurationRead::kOk;
}

}  // namespace orvanex
