/*
 * Reads, holds and writes one chunk with its header, and manages the malloc block that carries the
 * payload. Both ways of reading go through ReadBlock, which checks the claimed size before
 * allocating; the block then belongs to the chunk until it is replaced or the chunk is destroyed.
 */
#include "velm/Chunk.h"

#include <cstdlib>

#include "base/ErrorCodes.h"

namespace orvanex {

namespace {

// Reads `size` payload bytes from the cursor into a new std::malloc block
// (null for 0 bytes). The bytes must be there before anything is allocated:
// a header may claim four gigabytes.
std::uint8_t* ReadBlock(ByteBuffer& in, std::uint32_t size) {
  // Compared in 64 bits, because a size such as 0xFFFFFFFF would turn negative as a 32-bit signed
  // value and pass the check.
  const std::int64_t left = std::int64_t{in.Size()} - in.Position();
  if (std::int64_t{size} > left) {
    in.Seek(SeekOrigin::kEnd, 0);
    Throw(ConversionFailure::kReadPastEnd);
  }
  if (size == 0) return nullptr;
  auto* block = static_cast<std::uint8_t*>(std::malloc(size));
  if (block == nullptr) Throw(ConversionFailure::kNoMemory);
  try {
    in.Read(block, size);
  } catch (...) {
    // No chunk owns the block yet, so it has to be freed here before the error travels on.
    std::free(block);
    throw;
  }
  return block;
}

}  // namespace

Chunk::Chunk(ByteBuffer& in) : id(in.ReadUInt32()) {
  const std::uint32_t size = in.ReadUInt32();
  payload = ReadBlock(in, size);
  payloadSize = size;
}

Chunk::~Chunk() { FreePayload(); }

void Chunk::FreePayload() {
  if (payload != nullptr) std::free(payload);
  payload = nullptr;
  payloadSize = 0;
}

void Chunk::Write(ByteBuffer& out) const {
  out.WriteUInt32(id);
  out.WriteUInt32(0);  // size placeholder, patched below
  const std::int32_t start = out.Position();
  WritePayload(out);
  const std::int32_t written = out.Position() - start;
  // The size field is the four bytes before start. With a chunk at 0 and 10 payload bytes, start
  // is 8, the patch covers 4 to 7, and moving on by 10 leaves the cursor at 18, just after the
  // chunk.
  out.Seek(SeekOrigin::kBegin, start - 4);
  out.WriteUInt32(static_cast<std::uint32_t>(written));
  out.Seek(SeekOrigin::kCurrent, written);
}

void Chunk::Read(ByteBuffer& in) {
  const std::uint32_t identifier = in.ReadUInt32();
  const std::uint32_t size = in.ReadUInt32();
  // Everything that can fail on short input comes before the first change to the chunk, so a
  // failed read leaves the old identifier and payload in place.
  std::uint8_t* block = ReadBlock(in, size);
  ByteBuffer view;
  view.Wrap(block, static_cast<std::int32_t>(size), false);
  TakePayload(view);
  id = identifier;
  payloadSize = size;
}

void Chunk::WritePayload(ByteBuffer& out) const {
  if (payloadSize > 0) out.Write(payload, payloadSize);
}

void Chunk::TakePayload(ByteBuffer& buffer) {
  SetPayload(buffer.Data(), static_cast<std::uint32_t>(buffer.Size()));
  buffer.Detach();
}

void Chunk::SetPayload(std::uint8_t* data, std::uint32_t size) {
  // A caller may hand back the block the chunk already holds, perhaps with another size; freeing
  // it then would leave payload dangling.
  if (payload != nullptr && payload != data) std::free(payload);
  payload = data;
  payloadSize = size;
}

}  // namespace orvanex
