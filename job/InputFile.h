#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "job/FileSystem.h"

namespace orvanex {

// Files of this length or more are not read (the block of length + 1 bytes
// must stay within a ByteBuffer's int32 size).
inline constexpr std::uint64_t kMaxInputLength = 0x7FFFFFFF;

// Reads a whole regular file into a malloc'd block of length + 1 bytes whose
// last byte is 0. Opened without blocking, so a FIFO or a folder is refused
// rather than hung on. On failure, `reason` (when given) says why in the
// system's words ("No such file or directory", "Is a directory").
enum class ReadResult { kOk, kCannotRead, kNoMemory };
[[nodiscard]] ReadResult ReadWholeFile(FileSystem& fs, const std::string& path, std::uint8_t** block,
                                       std::size_t* length, std::string* reason = nullptr);

}  // namespace orvanex
