#include "save/InputFile.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>

#include "base/ResourceStrings.h"

namespace orvanex {

namespace {

ReadResult CannotRead(int error, InputStatus* input) {
  if (input != nullptr) input->error = error;
  return ReadResult::kCannotRead;
}

}  // namespace

ReadResult ReadWholeFile(FileSystem& fs, const std::string& path, std::uint8_t** block, std::size_t* length,
                         InputStatus* input) {
  *block = nullptr;
  *length = 0;
  // O_NONBLOCK: opening a FIFO must not wait for a writer.
  int fd = fs.Open(path.c_str(), O_RDONLY | O_NONBLOCK, 0);
  if (fd < 0) return CannotRead(errno, input);
  struct stat info {};
  if (fs.Fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0) {
    // 0: not a regular file (a FIFO, a device), which has no error number.
    const int error = info.st_mode == 0 ? errno : S_ISDIR(info.st_mode) ? EISDIR : 0;
    fs.Close(fd);
    return CannotRead(error, input);
  }
  if (input != nullptr) input->file = FileId{info.st_dev, info.st_ino};
  auto size = static_cast<std::uint64_t>(info.st_size);
  if (size >= kMaxInputLength) {
    fs.Close(fd);
    return ReadResult::kNoMemory;
  }
  // One byte more, 0, after the file's bytes (read over whole below).
  auto* data = static_cast<std::uint8_t*>(std::malloc(static_cast<std::size_t>(size) + 1));
  if (data == nullptr) {
    fs.Close(fd);
    return ReadResult::kNoMemory;
  }
  std::size_t done = 0;
  int error = 0;
  while (done < size) {
    ssize_t n = fs.Read(fd, data + done, static_cast<std::size_t>(size) - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {  // an error, or the file shrank under us
      error = n < 0 ? errno : EIO;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  fs.Close(fd);
  if (done < size) {
    std::free(data);
    return CannotRead(error, input);
  }
  data[size] = 0;
  *block = data;
  *length = static_cast<std::size_t>(size);
  return ReadResult::kOk;
}

std::string ReadFailureText(const InputStatus& input) {
  return input.error != 0 ? ErrorText(input.error) : std::string(LoadResourceString(kIdsNotRegularFile));
}

}  // namespace orvanex
