#pragma once

#include <cstdint>
#include <optional>

#include "velm/Chunk.h"
#include "velm/SeekPhraseMarks.h"

namespace orvanex {

// "MspI": entries that each end with a comma, positions big-endian uint32
// offsets into the "Mtsq" payload:
//   "st:" start ","            when the start position is set  (8 bytes)
//   "sp:" stop ","             when the stop position is set   (8 bytes)
//   "P" letter ":" start end ","  per phrase mark, in order    (12 bytes)
class SeekPhraseInfoChunk : public Chunk {
 public:
  // Gives every phrase mark its end (the next mark's start; the last one the
  // end position), then builds the payload.
  explicit SeekPhraseInfoChunk(SeekPhraseMarks& marks);
  // Read-back: the chunk at the cursor with its payload as raw bytes.
  explicit SeekPhraseInfoChunk(ByteBuffer& in) : Chunk(in) {}

  [[nodiscard]] std::optional<std::uint32_t> StartPosition() const { return startPosition; }
  [[nodiscard]] std::optional<std::uint32_t> StopPosition() const { return stopPosition; }

 private:
  std::optional<std::uint32_t> startPosition;
  std::optional<std::uint32_t> stopPosition;
};

}  // namespace orvanex
