#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "save/FileSystem.h"
#include "save/SaveStream.h"

namespace orvanex {

// Files of this length or more are not read (the block of length + 1 bytes
// must stay within a ByteBuffer's int32 size).
inline constexpr std::uint64_t kMaxInputLength = 0x7FFFFFFF;

// Reads a whole regular file into a malloc'd block of length + 1 bytes whose
// last byte is 0. Opened without blocking, so a FIFO or a folder is refused
// rather than hung on.
// `input`, when given, receives the file's identity (once it is open) and,
// for kCannotRead, the error number (EMFILE for too many open files).
enum class ReadResult { kOk, kCannotRead, kNoMemory };
struct InputStatus {
  FileId file;
  int error = 0;
};
[[nodiscard]] ReadResult ReadWholeFile(FileSystem& fs, const std::string& path, std::uint8_t** block,
                                       std::size_t* length, InputStatus* input = nullptr);

// Why a read gave kCannotRead: the system's text for its error, or "Not a
// regular file" (resource string 2030) for a folder, FIFO or device.
[[nodiscard]] std::string ReadFailureText(const InputStatus& input);

}  // namespace orvanex
