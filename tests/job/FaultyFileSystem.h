#pragma once

#include <cerrno>
#include <string>

#include "job/FileSystem.h"

namespace orvanex::test {

// The real file system with failures switched on call by call: set an
// errno for a call and that call fails with it (tests run as root, for whom
// permission bits stop nothing).
class FaultyFileSystem : public FileSystem {
 public:
  int writeErrno = 0;
  int fsyncErrno = 0;
  int renameErrno = 0;
  int makeTempErrno = 0;
  int fchmodErrno = 0;
  // Write at most this many bytes per call before failing (with writeErrno).
  std::size_t writeLimit = static_cast<std::size_t>(-1);
  // Reported file length of the next Fstat (-1: the real one).
  off_t fstatSize = -1;
  mode_t umask = 022;
  int makeTempCalls = 0;

  ssize_t Write(int fd, const void* buffer, std::size_t count) override {
    if (writeErrno != 0) {
      if (writeLimit == 0) return Fail(writeErrno);
      std::size_t n = count < writeLimit ? count : writeLimit;
      writeLimit -= n;
      return FileSystem::Write(fd, buffer, n);
    }
    return FileSystem::Write(fd, buffer, count);
  }
  int Fsync(int fd) override { return fsyncErrno != 0 ? Fail(fsyncErrno) : FileSystem::Fsync(fd); }
  int Rename(const char* from, const char* to) override {
    return renameErrno != 0 ? Fail(renameErrno) : FileSystem::Rename(from, to);
  }
  int MakeTemp(char* pattern) override {
    ++makeTempCalls;
    return makeTempErrno != 0 ? Fail(makeTempErrno) : FileSystem::MakeTemp(pattern);
  }
  int Fchmod(int fd, mode_t mode) override { return fchmodErrno != 0 ? Fail(fchmodErrno) : FileSystem::Fchmod(fd, mode); }
  int Fstat(int fd, struct stat* info) override {
    int result = FileSystem::Fstat(fd, info);
    if (result == 0 && fstatSize >= 0) info->st_size = fstatSize;
    return result;
  }
  mode_t Umask() override { return umask; }

 private:
  static int Fail(int error) {
    errno = error;
    return -1;
  }
};

}  // namespace orvanex::test
