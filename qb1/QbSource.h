#pragma once

#include <cstdint>

namespace orvanex {

// Byte source of the QB-1 converter. Positions are 64-bit so that a chunk
// size near the 32-bit limit added to a position never wraps around.
class QbSource {
 public:
  virtual ~QbSource() = default;
  // Copies up to count bytes from the source position; reports how many.
  // False when no byte is left at the position.
  virtual bool Read(std::uint8_t* buffer, std::uint32_t count, std::uint32_t& numberRead) = 0;
  // Moves the source position; true on success.
  virtual bool Seek(std::uint64_t position) = 0;
  // Points record at the 13-byte default QB-1 voice of a program.
  virtual bool GetDefaultVoice(std::uint8_t program, std::uint8_t bank, const std::uint8_t*& record) = 0;
};

// Source over a block of memory that it does not own.
class MemorySource final : public QbSource {
 public:
  void Open(const std::uint8_t* data, std::uint32_t size);
  bool Read(std::uint8_t* buffer, std::uint32_t count, std::uint32_t& numberRead) override;
  // Succeeds for any position, also beyond the end (the next Read then fails).
  bool Seek(std::uint64_t position) override {
    position_ = position;
    return true;
  }
  // False for a program or bank of 128 or more; any lower bank selects the
  // same record.
  bool GetDefaultVoice(std::uint8_t program, std::uint8_t bank, const std::uint8_t*& record) override;

  // Read of one byte, as Read(&value, 1, n) with n == 1, without the
  // virtual call: the converter reads its input this way, byte by byte.
  bool ReadByte(std::uint8_t& value) {
    if (!open_ || position_ >= size_) return false;
    value = data_[position_++];
    return true;
  }

 private:
  const std::uint8_t* data_ = nullptr;
  std::uint32_t size_ = 0;
  bool open_ = false;
  std::uint64_t position_ = 0;
};

}  // namespace orvanex
