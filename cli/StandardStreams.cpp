/*
 * Reads a named file or standard input whole, and reports a standard output that fails. ReadInput
 * picks the source by name. StandardInputFileSystem serves code that opens its input through a
 * FileSystem: Capture must succeed first, copying standard input to a memory file, and Open then
 * hands out descriptors on that copy. FinishOutput flushes the stream and turns a failure into an
 * error line and status 1.
 */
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
  // Too much to hold: the error number tells which (a file as long as
  // kMaxInputLength is not read either).
  const auto refuse = [&](std::uint8_t* held, int error) {
    std::free(held);
    if (input != nullptr) input->error = error;
    return ReadResult::kCannotRead;
  };
  std::size_t capacity = kChunk, size = 0;
  auto* data = static_cast<std::uint8_t*>(std::malloc(capacity + 1));
  if (data == nullptr) return refuse(nullptr, ENOMEM);
  for (;;) {
    // Growing whenever the block is full keeps the read size above zero, so a return of 0 means
    // end of input. An input of exactly 65536 bytes doubles the block once before its end is seen.
    if (size == capacity) {
      if (capacity >= kMaxInputLength) return refuse(data, EFBIG);
      capacity *= 2;
      auto* grown = static_cast<std::uint8_t*>(std::realloc(data, capacity + 1));
      // A failed realloc leaves the old block valid, so refuse still has to free it.
      if (grown == nullptr) return refuse(data, ENOMEM);
      data = grown;
    }
    const ssize_t n = read(STDIN_FILENO, data + size, capacity - size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return refuse(data, errno);
    if (n == 0) break;
    size += static_cast<std::size_t>(n);
  }
  // The check in the loop tests capacity; this one tests the bytes actually read.
  if (size >= kMaxInputLength) return refuse(data, EFBIG);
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
  if (ReadStandardInput(&block, &length, &status) != ReadResult::kOk) {
    errno = status.error != 0 ? status.error : ENOMEM;
    return false;
  }
  memory_ = memfd_create("standard input", MFD_CLOEXEC);
  const bool written = memory_ >= 0 && WriteAll(*this, memory_, block, length);
  // Kept across free, so that the caller sees the error of memfd_create or WriteAll.
  const int error = errno;
  std::free(block);
  errno = error;
  return written;
}

int StandardInputFileSystem::Open(const char* path, int flags, mode_t mode) {
  if (memory_ < 0 || !IsStandardStream(path) || (flags & O_ACCMODE) != O_RDONLY)
    return FileSystem::Open(path, flags, mode);
  // The caller owns this descriptor. A later Open rewinds those still in use, so readers must take
  // turns.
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
  // Cleared so that an old error is not blamed; a flush that fails without setting errno is
  // reported as EIO.
  errno = 0;
  if (out.flush()) return status;
  return ReportOutputFailure(err, ErrorText(errno != 0 ? errno : EIO));
}

}  // namespace orvanex
