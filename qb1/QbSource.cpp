/*
 * Serves bytes from a borrowed block, which must outlive the reads, and default voices from a
 * table.
 */
#include "qb1/QbSource.h"

#include <cstring>

#include "qb1/QbTables.h"

namespace orvanex {

void MemorySource::Open(const std::uint8_t* data, std::uint32_t size) {
  data_ = data;
  size_ = size;
  open_ = true;
  Seek(0);
}

bool MemorySource::Read(std::uint8_t* buffer, std::uint32_t count, std::uint32_t& numberRead) {
  numberRead = 0;
  if (!open_ || position_ >= size_) return false;
  // Cannot wrap, since a position at or past the end has already returned.
  const std::uint64_t left = size_ - position_;
  // A short read still succeeds: with 3 bytes left and a count of 8, numberRead is 3.
  const std::uint32_t n = count < left ? count : static_cast<std::uint32_t>(left);
  if (n > 0) std::memcpy(buffer, data_ + position_, n);
  position_ += n;
  numberRead = n;
  return true;
}

bool MemorySource::GetDefaultVoice(std::uint8_t program, std::uint8_t bank, const std::uint8_t*& record) {
  if (program >= 128 || bank >= 128) return false;
  record = DefaultQbVoices[program];
  return true;
}

}  // namespace orvanex
