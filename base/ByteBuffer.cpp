/*
 * Keeps a growable block of bytes with one cursor shared by reads and writes. Multi-byte numbers
 * and strings go through Write and Read, so growth and end checks sit in WriteGrowing, Reserve and
 * Read. The owned_ flag decides whether the block may be reallocated and freed; a view is replaced
 * by an owned copy once it must grow. Positions are computed in 64 bits and checked before they
 * are narrowed to int32.
 */
#include "base/ByteBuffer.h"

#include <cstdlib>
#include <cstring>
#include <limits>

#include "base/BigEndian.h"
#include "base/ErrorCodes.h"

namespace orvanex {

namespace {
constexpr std::int64_t kMaxSize = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kFirstBlock = 256;  // bytes
}  // namespace

// A positive capacity also becomes the Size: the bytes are there but unset, and writing starts
// over them at position 0.
ByteBuffer::ByteBuffer(std::int32_t capacity) {
  if (capacity > 0) {
    data_ = static_cast<std::uint8_t*>(std::malloc(static_cast<std::size_t>(capacity)));
    if (data_ == nullptr) Throw(ConversionFailure::kNoMemory);
    size_ = capacity;
    capacity_ = capacity;
  }
}

ByteBuffer::~ByteBuffer() { FreeBlock(); }

// Leaves size_ and position_ as they were, so a caller that goes on using the buffer must set
// them, as Wrap does.
void ByteBuffer::FreeBlock() {
  if (data_ != nullptr && owned_) std::free(data_);
  data_ = nullptr;
  capacity_ = 0;
}

void ByteBuffer::Wrap(std::uint8_t* data, std::int32_t size, bool owned) {
  FreeBlock();
  data_ = data;
  size_ = size;
  capacity_ = size;
  position_ = 0;
  owned_ = owned;
}

void ByteBuffer::Attach(std::uint8_t* data, std::int32_t size) { Wrap(data, size, true); }

void ByteBuffer::Detach() {
  data_ = nullptr;
  size_ = 0;
  capacity_ = 0;
  position_ = 0;
  // An empty buffer counts as owned, so the next write allocates through realloc of a null
  // pointer, which acts as malloc.
  owned_ = true;
}

std::int32_t ByteBuffer::Seek(SeekOrigin origin, std::int64_t offset) {
  std::int64_t target;
  switch (origin) {
    case SeekOrigin::kBegin: target = offset; break;
    case SeekOrigin::kCurrent: target = std::int64_t{position_} + offset; break;
    // The offset counts backwards here: with 10 bytes, kEnd and 4 give position 6.
    case SeekOrigin::kEnd: target = std::int64_t{size_} - offset; break;
    default: return position_;
  }
  if (target < 0) target = 0;
  if (target > size_) target = size_;
  position_ = static_cast<std::int32_t>(target);
  return position_;
}

// Makes room for `needed` bytes. A view that is not owned is copied into a
// block of its own before it grows. Capacity doubles from 256 bytes, so
// writing a stream byte by byte costs amortised constant time and a few
// heap calls; Size stays exact.
void ByteBuffer::Reserve(std::int64_t needed) {
  if (needed > kMaxSize) Throw(ConversionFailure::kNoMemory);
  if (owned_ && needed <= capacity_) return;
  // An owned block of 256 bytes asked for 257 grows to 512, and asked for 1000 grows to 1000. A
  // view starts from 0 and gets just what is needed, but at least kFirstBlock.
  std::int64_t grown = owned_ ? std::int64_t{capacity_} * 2 : 0;
  if (grown < needed) grown = needed;
  if (grown < kFirstBlock) grown = kFirstBlock;
  if (grown > kMaxSize) grown = kMaxSize;
  std::uint8_t* block;
  if (owned_) {
    // The result stays out of data_ until it is checked: when realloc fails the old block is still
    // valid, and the destructor can free it.
    block = static_cast<std::uint8_t*>(std::realloc(data_, static_cast<std::size_t>(grown)));
  } else {
    block = static_cast<std::uint8_t*>(std::malloc(static_cast<std::size_t>(grown)));
    if (block != nullptr && size_ > 0) std::memcpy(block, data_, static_cast<std::size_t>(size_));
  }
  if (block == nullptr) Throw(ConversionFailure::kNoMemory);
  data_ = block;
  capacity_ = static_cast<std::int32_t>(grown);
  owned_ = true;
}

void ByteBuffer::WriteGrowing(const void* bytes, std::int64_t n) {
  if (n < 0) Throw(ConversionFailure::kNoMemory);
  if (n == 0) return;
  const std::int64_t end = std::int64_t{position_} + n;
  // Bytes that fit within Size are overwritten in place, even in a view, so such a write changes
  // the wrapped memory itself.
  if (end > size_) {
    Reserve(end);
    size_ = static_cast<std::int32_t>(end);
  }
  std::memcpy(data_ + position_, bytes, static_cast<std::size_t>(n));
  position_ = static_cast<std::int32_t>(end);
}

void ByteBuffer::WriteUInt16(std::uint16_t value) {
  std::uint8_t b[2];
  WriteBigEndian16(b, value);
  Write(b, 2);
}

void ByteBuffer::WriteUInt32(std::uint32_t value) {
  std::uint8_t b[4];
  WriteBigEndian32(b, value);
  Write(b, 4);
}

void ByteBuffer::WriteString(const char* text) { Write(text, static_cast<std::int64_t>(std::strlen(text))); }

void ByteBuffer::Read(void* destination, std::int64_t n) {
  if (n < 0) Throw(ConversionFailure::kReadPastEnd);
  const std::int64_t left = std::int64_t{size_} - position_;
  if (n > left) {
    // A short read hands over what is left and moves the cursor to the end before it throws: with
    // 3 bytes left, a read of 4 fills 3 and leaves the fourth untouched.
    if (left > 0) std::memcpy(destination, data_ + position_, static_cast<std::size_t>(left));
    position_ = size_;
    Throw(ConversionFailure::kReadPastEnd);
  }
  if (n > 0) std::memcpy(destination, data_ + position_, static_cast<std::size_t>(n));
  position_ += static_cast<std::int32_t>(n);
}

std::uint8_t ByteBuffer::ReadByte() {
  std::uint8_t b = 0;
  Read(&b, 1);
  return b;
}

std::uint16_t ByteBuffer::ReadUInt16() {
  std::uint8_t b[2] = {};
  Read(b, 2);
  return ReadBigEndian16(b);
}

std::uint32_t ByteBuffer::ReadUInt32() {
  std::uint8_t b[4] = {};
  Read(b, 4);
  return ReadBigEndian32(b);
}

std::uint8_t ByteBuffer::PeekByte() const {
  if (position_ >= size_) Throw(ConversionFailure::kReadPastEnd);
  return data_[position_];
}

}  // namespace orvanex
