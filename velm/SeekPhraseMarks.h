#pragma once

#include <cstdint>
#include <new>
#include <optional>
#include <vector>

#include "base/ErrorCodes.h"

namespace orvanex {

// The letters of the phrase mark kinds 1 to 7 (kind k has letter
// kPhraseLetters[k - 1]); the unlabelled kinds 10 to 15 have the letter 0.
inline constexpr char kPhraseLetters[] = {'I', 'E', 'A', 'B', 'S', 'K', 'R'};

// One phrase of the song: its letter ('I', 'E', 'A', 'B', 'S', 'K', 'R', or
// 0x00 for an unlabelled mark) and the byte offsets in the sequence-data
// payload where it starts and ends. The encoder sets start; the
// seek-and-phrase chunk fills in end (the next mark's start, or the end
// position for the last one).
struct PhraseMark {
  char letter = 0;
  std::uint32_t start = 0;
  std::uint32_t end = 0;
};

// Byte positions reported by the sequence encoder to the seek-and-phrase
// chunk and the file assembly. Every position is an offset from the first
// byte of the "Mtsq" payload and points at the duration byte of the event
// that follows the marker's no-operation event.
struct SeekPhraseMarks {
  std::optional<std::uint32_t> startPosition;
  std::optional<std::uint32_t> stopPosition;
  std::uint32_t endPosition = 0;        // set with the end-of-song marker
  std::vector<PhraseMark> phraseMarks;  // in encoding order

  // Appends a mark with its start; constant time. -108 when it cannot grow.
  void AddPhraseMark(char letter, std::uint32_t start) {
    try {
      phraseMarks.push_back(PhraseMark{letter, start, 0});
    } catch (const std::bad_alloc&) {
      Throw(ConversionFailure::kNoMemory);
    }
  }

  // True when the track needs a seek-and-phrase chunk.
  [[nodiscard]] bool HasMarks() const {
    return startPosition.has_value() || stopPosition.has_value() || !phraseMarks.empty();
  }
};

}  // namespace orvanex
