#pragma once

#include <cstdint>
#include <cstring>

namespace orvanex {

// Byte sink of the QB-1 converter: a write stores all bytes or none.
class QbSink {
 public:
  virtual ~QbSink() = default;
  virtual bool Write(const std::uint8_t* buffer, std::uint32_t count) = 0;
};

// Sink over a caller's output area of fixed capacity.
class MemorySink final : public QbSink {
 public:
  void Open(std::uint8_t* buffer, std::uint32_t capacity);
  // Refuses (writes nothing, returns false) a write that would pass the
  // capacity.
  bool Write(const std::uint8_t* buffer, std::uint32_t count) override {
    if (!open_ || std::uint64_t{position_} + count > capacity_) return false;
    if (count > 0) std::memcpy(data_ + position_, buffer, count);
    position_ += count;
    return true;
  }
  [[nodiscard]] std::uint32_t BytesWritten() const { return position_; }

 private:
  std::uint8_t* data_ = nullptr;
  std::uint32_t capacity_ = 0;
  bool open_ = false;
  std::uint32_t position_ = 0;
};

}  // namespace orvanex
