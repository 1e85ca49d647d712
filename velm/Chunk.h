#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <utility>

#include "base/ByteBuffer.h"
#include "base/ChunkId.h"
#include "base/ErrorCodes.h"

namespace orvanex {

// One chunk of a VELM file: identifier (4 bytes), payload size (4 bytes,
// big-endian, not counting these 8 header bytes) and the payload. The payload
// is a std::malloc block owned by the chunk (a ByteBuffer's block after
// Detach). Subclasses either hand over a finished payload with SetPayload or
// override WritePayload to write their fields.
class Chunk {
 public:
  explicit Chunk(std::uint32_t identifier) : id(identifier) {}
  // Reads identifier, size and payload from the cursor; calls nothing
  // virtual. A size larger than the bytes left throws -48 before anything is
  // allocated (the cursor is then at the end, as after a short read).
  explicit Chunk(ByteBuffer& in);
  virtual ~Chunk();
  Chunk(const Chunk&) = delete;
  Chunk& operator=(const Chunk&) = delete;

  // Writes header and payload at the cursor. The size field is patched with
  // the number of bytes WritePayload produced, whatever payloadSize says.
  virtual void Write(ByteBuffer& out) const;
  // Reads a whole chunk from the cursor, replacing identifier and payload.
  // Same size check as the reading constructor.
  virtual void Read(ByteBuffer& in);
  // Writes the payload only: the payloadSize bytes at payload.
  virtual void WritePayload(ByteBuffer& out) const;
  // Frees the current payload and takes the buffer's block (then detaches
  // the buffer, which must have been a block the chunk may free).
  virtual void TakePayload(ByteBuffer& buffer);

  // Frees the old payload and takes the given std::malloc block.
  void SetPayload(std::uint8_t* data, std::uint32_t size);

  [[nodiscard]] std::uint32_t Id() const { return id; }
  [[nodiscard]] const std::uint8_t* Payload() const { return payload; }
  [[nodiscard]] std::uint32_t PayloadSize() const { return payloadSize; }

 protected:
  std::uint32_t id;
  std::uint8_t* payload = nullptr;
  std::uint32_t payloadSize = 0;

 private:
  void FreePayload();
};

// Creates a chunk object; a failed allocation throws -108 like every other
// allocation of a build (a constructor's own throws pass through).
template <typename T, typename... Args>
[[nodiscard]] std::unique_ptr<T> MakeChunk(Args&&... args) {
  T* object = new (std::nothrow) T(std::forward<Args>(args)...);
  if (object == nullptr) Throw(ConversionFailure::kNoMemory);
  return std::unique_ptr<T>(object);
}

}  // namespace orvanex
