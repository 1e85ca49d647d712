#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

#include "save/FileSystem.h"
#include "save/InputFile.h"

namespace orvanex {

// "-" names standard input where a command reads a file, and standard
// output where it writes one.
inline constexpr std::string_view kStandardStream = "-";
[[nodiscard]] inline bool IsStandardStream(std::string_view path) { return path == kStandardStream; }

// ReadWholeFile, with "-" read from standard input to its end (a pipe or a
// file alike).
[[nodiscard]] ReadResult ReadInput(const std::string& path, std::uint8_t** block, std::size_t* length,
                                   InputStatus* input = nullptr);

// The real file system, except that opening "-" for reading gives standard
// input as it was when Capture() read it: a regular file in memory, so
// that the job (and the survey before it) read it as they read any file,
// as often as they like.
class StandardInputFileSystem : public FileSystem {
 public:
  ~StandardInputFileSystem() override;
  // Reads standard input to its end; false with errno set.
  bool Capture();
  int Open(const char* path, int flags, mode_t mode) override;

 private:
  int memory_ = -1;
};

// Writes `bytes` to standard output (flushed); false with the reason.
[[nodiscard]] bool WriteStandardOutput(const void* bytes, std::size_t size, std::string* reason);

// Says on `err` that standard output failed and why, in the words convert
// uses, and gives exit status 1. Call when `out` is bad after a flush.
int ReportOutputFailure(std::ostream& err, std::string_view reason);

// Flushes `out`; when that fails, says so on `err` and gives 1, else
// `status`.
[[nodiscard]] int FinishOutput(std::ostream& out, std::ostream& err, int status);

}  // namespace orvanex
