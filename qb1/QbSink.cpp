/*
 * Appends the converter's output to memory that the caller owns.
 */
#include "qb1/QbSink.h"

#include <cstring>

namespace orvanex {

void MemorySink::Open(std::uint8_t* buffer, std::uint32_t capacity) {
  data_ = buffer;
  capacity_ = capacity;
  open_ = true;
  position_ = 0;
}

bool MemorySink::Write(const std::uint8_t* buffer, std::uint32_t count) {
  // The sum is taken in 64 bits, so it cannot wrap past the capacity test.
  if (!open_ || std::uint64_t{position_} + count > capacity_) return false;
  if (count > 0) std::memcpy(data_ + position_, buffer, count);
  position_ += count;
  return true;
}

}  // namespace orvanex
