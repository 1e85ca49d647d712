#pragma once

#include <cstdint>
#include <initializer_list>

#include "base/ByteBuffer.h"

namespace orvanex {

// The largest sequence-data payload the encoder produces. The stream grows
// with the song's length and its rate, not with the input: a file of a few
// bytes with long rests or held notes at a fast rate would otherwise ask for
// gigabytes. Past this size the build stops with -108.
inline constexpr std::int32_t kMaxSequenceDataBytes = 16 * 1024 * 1024;

// The sequence-data stream: appends to a scratch ByteBuffer and refuses to
// grow it past its ceiling: kMaxSequenceDataBytes, or less where a caller
// asks for less (the fuzz build keeps its inputs quick that way).
class SequenceDataStream {
 public:
  explicit SequenceDataStream(ByteBuffer& buffer, std::int32_t ceiling = kMaxSequenceDataBytes)
      : buffer_(buffer), ceiling_(ceiling < kMaxSequenceDataBytes ? ceiling : kMaxSequenceDataBytes) {}

  void Put(std::uint8_t byte) {
    Reserve(1);
    buffer_.WriteByte(byte);
  }
  void Put(std::initializer_list<std::uint8_t> bytes) {
    Reserve(static_cast<std::int32_t>(bytes.size()));
    buffer_.Write(bytes.begin(), static_cast<std::int64_t>(bytes.size()));
  }

  [[nodiscard]] std::int32_t Size() const { return buffer_.Size(); }

  // At least `bytes` more will certainly follow: a stream that cannot hold
  // them stops now (-108), as it would once they came.
  void Expect(std::int64_t bytes) const;

 private:
  void Reserve(std::int32_t n) const {
    if (buffer_.Position() > ceiling_ - n) Refuse();
  }
  [[noreturn]] static void Refuse();  // -108

  ByteBuffer& buffer_;
  std::int32_t ceiling_;
};

}  // namespace orvanex
