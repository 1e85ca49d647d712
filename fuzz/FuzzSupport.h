#pragma once

// Helpers shared by the fuzz targets: an exact-size copy of the input (so a
// read one byte past it is caught), a loud stop on a broken invariant, and
// the repair of a VELM file chunk's frame after its bytes were changed.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/BigEndian.h"
#include "base/ChunkId.h"
#include "velm/Crc16.h"

namespace orvanex::fuzz {

// Prints what broke and aborts: libFuzzer saves the input as a crash.
[[noreturn]] inline void Broken(const char* what) {
  std::fprintf(stderr, "fuzz invariant broken: %s\n", what);
  std::abort();
}

inline void Expect(bool holds, const char* what) {
  if (!holds) Broken(what);
}

// A std::malloc block holding exactly `size` bytes of `data` (one byte when
// size is 0, so the pointer is never null). Free it with std::free.
inline std::uint8_t* ExactCopy(const std::uint8_t* data, std::size_t size) {
  auto* block = static_cast<std::uint8_t*>(std::malloc(size == 0 ? 1 : size));
  if (block == nullptr) Broken("out of memory copying the input");
  if (size != 0) std::memcpy(block, data, size);
  return block;
}

// Bytes 0-3 "MMMD", 4-7 N = size - 8 (the checksum counts), then the
// children, then Crc16 over bytes 0 to size - 3 as the last two bytes.
// Rewrites N and the checksum of a file that starts with "MMMD"; leaves any
// other bytes (and files under 10 bytes) alone.
inline void RepairVelmFrame(std::uint8_t* file, std::size_t size) {
  if (size < 10 || ChunkIdAt(file) != kFileChunkId) return;
  WriteBigEndian32(file + 4, static_cast<std::uint32_t>(size - 8));
  WriteBigEndian16(file + size - 2, Crc16(size - 2, file));
}

}  // namespace orvanex::fuzz
