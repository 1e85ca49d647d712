/*
 * Loads a regular file into memory through the FileSystem calls, taking type and size from the
 * open descriptor rather than from the path. The outputs are set only after the last byte has
 * arrived, so after a failure they are null and 0. On success the caller owns the block and must
 * free() it.
 */
#include "job/InputFile.h"

#include <fcntl.h>

#include <cerrno>
#include <cstdlib>

#include "job/SystemError.h"

namespace orvanex {

ReadResult ReadWholeFile(FileSystem& fs, const std::string& path, std::uint8_t** block, std::size_t* length,
                         std::string* reason) {
  *block = nullptr;
  *length = 0;
  auto fail = [&](ReadResult result, std::string why) {
    if (reason != nullptr) *reason = std::move(why);
    return result;
  };
  // O_NONBLOCK: opening a FIFO must not wait for a writer.
  int fd = fs.Open(path.c_str(), O_RDONLY | O_NONBLOCK, 0);
  if (fd < 0) return fail(ReadResult::kCannotRead, SystemErrorText(errno));
  struct stat info {};
  if (fs.Fstat(fd, &info) != 0) {
    // Kept aside because Close may overwrite errno.
    const int error = errno;
    fs.Close(fd);
    return fail(ReadResult::kCannotRead, SystemErrorText(error));
  }
  if (!S_ISREG(info.st_mode) || info.st_size < 0) {
    fs.Close(fd);
    return fail(ReadResult::kCannotRead, S_ISDIR(info.st_mode) ? SystemErrorText(EISDIR) : "not a regular file");
  }
  auto size = static_cast<std::uint64_t>(info.st_size);
  if (size >= kMaxInputLength) {
    fs.Close(fd);
    return fail(ReadResult::kNoMemory, SystemErrorText(EFBIG));
  }
  // The zeroed extra byte is the terminator, and it gives an empty file a real one-byte block.
  auto* data = static_cast<std::uint8_t*>(std::calloc(static_cast<std::size_t>(size) + 1, 1));
  if (data == nullptr) {
    fs.Close(fd);
    return fail(ReadResult::kNoMemory, SystemErrorText(ENOMEM));
  }
  std::size_t done = 0;
  int error = 0;
  // Bytes added to the file after Fstat are not read.
  while (done < size) {
    ssize_t n = fs.Read(fd, data + done, static_cast<std::size_t>(size) - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error = errno;
    if (n <= 0) break;  // an error, or the file shrank under us
    done += static_cast<std::size_t>(n);
  }
  fs.Close(fd);
  // With `error` still 0, the loop met the end of the file early.
  if (done < size) {
    std::free(data);
    return fail(ReadResult::kCannotRead, error != 0 ? SystemErrorText(error) : "the file shrank while it was read");
  }
  *block = data;
  *length = static_cast<std::size_t>(size);
  return ReadResult::kOk;
}

}  // namespace orvanex
