#include "cli/StandardStreams.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <ostream>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

#include "base/ResourceStrings.h"

namespace orvanex {

namespace {

constexpr std::size_t kChunk = 1 << 16;

// Standard input to its end, in a malloc'd block with a zero byte after it.
ReadResult ReadStandardInput(std::uint8_t** block, std::size_t* length, InputStatus* input) {
  std::size_t capacity = kChunk, size = 0;
  auto* data = static_cast<std::uint8_t*>(std::malloc(capacity + 1));
  if (data == nullptr) return ReadResult::kNoMemory;
  for (;;) {
    if (size == capacity) {
      if (capacity >= kMaxInputLength) {
        std::free(data);
        return ReadResult::kNoMemory;
      }
      capacity *= 2;
      auto* grown = static_cast<std::uint8_t*>(std::realloc(data, capacity + 1));
      if (grown == nullptr) {
        std::free(data);
        return ReadResult::kNoMemory;
      }
      data = grown;
    }
    const ssize_t n = read(STDIN_FILENO, data + size, capacity - size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      if (input != nullptr) input->error = errno;
      std::free(data);
      return ReadResult::kCannotRead;
    }
    if (n == 0) break;
    size += static_cast<std::size_t>(n);
  }
  data[size] = 0;
  *block = data;
  *length = size;
  return ReadResult::kOk;
}

}  // namespace

ReadResult ReadInput(const std::string& path, std::uint8_t** block, std::size_t* length, InputStatus* input) {
  if (IsStandardStream(path)) {
    *block = nullptr;
    *length = 0;
    return ReadStandardInput(block, length, input);
  }
  return ReadWholeFile(DefaultFileSystem(), path, block, length, input);
}

StandardInputFileSystem::~StandardInputFileSystem() {
  if (memory_ >= 0) close(memory_);
}

bool StandardInputFileSystem::Capture() {
  std::uint8_t* block = nullptr;
  std::size_t length = 0;
  InputStatus status;
  switch (ReadStandardInput(&block, &length, &status)) {
    case ReadResult::kOk: break;
    case ReadResult::kCannotRead: errno = status.error; return false;
    case ReadResult::kNoMemory: errno = ENOMEM; return false;
  }
  memory_ = memfd_create("standard input", MFD_CLOEXEC);
  const bool written = memory_ >= 0 && WriteAll(*this, memory_, block, length);
  const int error = errno;
  std::free(block);
  errno = error;
  return written;
}

int StandardInputFileSystem::Open(const char* path, int flags, mode_t mode) {
  if (memory_ < 0 || !IsStandardStream(path) || (flags & O_ACCMODE) != O_RDONLY)
    return FileSystem::Open(path, flags, mode);
  const int fd = fcntl(memory_, F_DUPFD_CLOEXEC, 0);
  // The copy shares its position: each reader starts from the beginning.
  if (fd >= 0) (void)lseek(fd, 0, SEEK_SET);
  return fd;
}

bool WriteStandardOutput(const void* bytes, std::size_t size, std::string* reason) {
  if (WriteAll(DefaultFileSystem(), STDOUT_FILENO, bytes, size)) return true;
  if (reason != nullptr) *reason = ErrorText(errno);
  return false;
}

int ReportOutputFailure(std::ostream& err, std::string_view reason) {
  err << "smf2velm: " << FillText(LoadResourceString(kIdsOutputFailed), {reason}) << '\n';
  return 1;
}

int FinishOutput(std::ostream& out, std::ostream& err, int status) {
  errno = 0;
  if (out.flush()) return status;
  return ReportOutputFailure(err, ErrorText(errno != 0 ? errno : EIO));
}

}  // namespace orvanex
