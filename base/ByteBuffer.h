#pragma once

#include <cstdint>
#include <cstring>

namespace orvanex {

// Where ByteBuffer::Seek counts from.
enum class SeekOrigin : int { kBegin = 0, kCurrent = 1, kEnd = 2 };

// The one memory stream: a contiguous block with a cursor. Writes grow the
// block to the exact new end (Size is exact; spare capacity stays hidden),
// reads fail with -48 past the end after delivering what remains. Every
// multi-byte number is big-endian. Size and Position are int32: a write that
// would pass INT32_MAX throws -108 instead of wrapping.
class ByteBuffer {
 public:
  explicit ByteBuffer(std::int32_t capacity = 0);
  virtual ~ByteBuffer();
  ByteBuffer(const ByteBuffer&) = delete;
  ByteBuffer& operator=(const ByteBuffer&) = delete;

  // A view of an existing block; frees it on destruction only when owned.
  void Wrap(std::uint8_t* data, std::int32_t size, bool owned);
  // Takes ownership of a block allocated with std::malloc.
  void Attach(std::uint8_t* data, std::int32_t size);
  // Forgets the block without freeing it; the caller took Data() first and
  // now owns it (free it with std::free).
  void Detach();

  [[nodiscard]] std::uint8_t* Data() const { return data_; }
  [[nodiscard]] std::int32_t Size() const { return size_; }
  [[nodiscard]] std::int32_t Position() const { return position_; }
  [[nodiscard]] bool AtEnd() const { return position_ == size_; }
  [[nodiscard]] std::uint8_t* Current() const { return data_ + position_; }

  // Moves the cursor `offset` bytes from the start, from the cursor or back
  // from the end. Any other origin keeps the cursor. The result is clamped
  // to [0, Size].
  std::int32_t Seek(SeekOrigin origin, std::int64_t offset);
  void Rewind() { Seek(SeekOrigin::kBegin, 0); }
  void Reset() { position_ = 0; }

  // Room for `bytes` bytes in all, so that writing up to there allocates
  // nothing more; Size and the cursor stay (a view becomes a block of its
  // own). -108 when it cannot be had.
  void Reserve(std::int64_t bytes);

  // A short write into a block with room makes no call.
  void Write(const void* bytes, std::int64_t n) {
    if (owned_ && n > 0 && n <= kShortWrite && n <= std::int64_t{capacity_} - position_) {
      std::memcpy(data_ + position_, bytes, static_cast<std::size_t>(n));
      position_ += static_cast<std::int32_t>(n);
      if (position_ > size_) size_ = position_;
      return;
    }
    WriteGrowing(bytes, n);
  }
  void WriteByte(std::uint8_t value) {
    if (owned_ && position_ < capacity_) {  // room in the block: no call
      data_[position_++] = value;
      if (position_ > size_) size_ = position_;
      return;
    }
    Write(&value, 1);
  }
  void WriteUInt16(std::uint16_t value);
  void WriteUInt32(std::uint32_t value);
  void WriteString(const char* text);

  void Read(void* destination, std::int64_t n);
  [[nodiscard]] std::uint8_t ReadByte();
  [[nodiscard]] std::uint16_t ReadUInt16();
  [[nodiscard]] std::uint32_t ReadUInt32();
  // The byte at the cursor without moving it; -48 at the end.
  [[nodiscard]] std::uint8_t PeekByte() const;

 private:
  static constexpr std::int64_t kShortWrite = 64;  // bytes
  void FreeBlock();
  void WriteGrowing(const void* bytes, std::int64_t n);

  std::uint8_t* data_ = nullptr;
  std::int32_t size_ = 0;
  std::int32_t position_ = 0;
  bool owned_ = true;
  std::int32_t capacity_ = 0;  // bytes allocated behind data_ when owned
};

}  // namespace orvanex
