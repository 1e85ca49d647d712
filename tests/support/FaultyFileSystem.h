#pragma once

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "save/FileSystem.h"

namespace orvanex::test {

// The real file system with failures switched on call by call: set an
// errno for a call and that call fails with it (tests run as root, for whom
// permission bits stop nothing).
class FaultyFileSystem : public FileSystem {
 public:
  // Writes (Write and Pwrite) fail with writeErrno once writeLimit bytes
  // have gone through; with writeInode set, only writes to that file do.
  int writeErrno = 0;
  std::size_t writeLimit = static_cast<std::size_t>(-1);
  std::optional<ino_t> writeInode;
  int fsyncErrno = 0;               // files only
  std::optional<ino_t> fsyncInode;  // with it, only that file's fsync fails
  std::vector<dev_t> fsyncDevices;  // the file system of every file's Fsync
  int folderFsyncErrno = 0;         // folders only
  int renameErrno = 0;
  std::string renameTarget;  // with it, only the rename onto that path fails
  int makeTempErrno = 0;
  int fchmodErrno = 0;
  int fallocateErrno = 0;
  int fchownErrno = 0;
  int fsetxattrErrno = 0;
  int openUnnamedErrno = 0;
  int flockErrno = 0;
  int openErrno = 0;        // every Open
  int openFolderErrno = 0;  // Open of a folder (O_DIRECTORY)
  // Reported file length of the next Fstat (-1: the real one).
  off_t fstatSize = -1;
  mode_t umask = 022;
  std::optional<uid_t> euid;
  int makeTempCalls = 0;
  int fchownCalls = 0;
  int writeCalls = 0;  // Write (the log's calls; the save uses Pwrite)
  // Runs right after a successful MakeTemp, with the temporary's path.
  std::function<void(const char* path)> afterMakeTemp;
  // The order of the calls that make a save durable: "fsync", "rename",
  // "fsync folder".
  std::vector<std::string> calls;

  int Open(const char* path, int flags, mode_t mode) override {
    if (openFolderErrno != 0 && (flags & O_DIRECTORY) != 0) return Fail(openFolderErrno);
    return openErrno != 0 ? Fail(openErrno) : FileSystem::Open(path, flags, mode);
  }
  ssize_t Write(int fd, const void* buffer, std::size_t count) override {
    ++writeCalls;
    const std::size_t n = Allowed(fd, count);
    if (n == 0 && count > 0) return Fail(writeErrno);
    return FileSystem::Write(fd, buffer, n);
  }
  ssize_t Pwrite(int fd, const void* buffer, std::size_t count, off_t offset) override {
    const std::size_t n = Allowed(fd, count);
    if (n == 0 && count > 0) return Fail(writeErrno);
    return FileSystem::Pwrite(fd, buffer, n, offset);
  }
  int Fsync(int fd) override {
    struct stat info {};
    const bool folder = FileSystem::Fstat(fd, &info) == 0 && S_ISDIR(info.st_mode);
    {
      // A group of saves syncs its files on several threads.
      const std::lock_guard<std::mutex> lock(CallsMutex());
      calls.push_back(folder ? "fsync folder" : "fsync");
      if (!folder) fsyncDevices.push_back(info.st_dev);
    }
    int error = folder ? folderFsyncErrno : fsyncErrno;
    if (!folder && fsyncInode && info.st_ino != *fsyncInode) error = 0;
    return error != 0 ? Fail(error) : FileSystem::Fsync(fd);
  }
  int Rename(const char* from, const char* to) override {
    {
      const std::lock_guard<std::mutex> lock(CallsMutex());
      calls.push_back("rename");
    }
    const bool fails = renameErrno != 0 && (renameTarget.empty() || renameTarget == to);
    return fails ? Fail(renameErrno) : FileSystem::Rename(from, to);
  }
  int MakeTemp(char* pattern) override {
    ++makeTempCalls;
    if (makeTempErrno != 0) return Fail(makeTempErrno);
    const int fd = FileSystem::MakeTemp(pattern);
    if (fd >= 0 && afterMakeTemp) afterMakeTemp(pattern);
    return fd;
  }
  int Fchmod(int fd, mode_t mode) override {
    return fchmodErrno != 0 ? Fail(fchmodErrno) : FileSystem::Fchmod(fd, mode);
  }
  int Fallocate(int fd, int mode, off_t offset, off_t length) override {
    return fallocateErrno != 0 ? Fail(fallocateErrno) : FileSystem::Fallocate(fd, mode, offset, length);
  }
  int Fchown(int fd, uid_t owner, gid_t group) override {
    ++fchownCalls;
    return fchownErrno != 0 ? Fail(fchownErrno) : FileSystem::Fchown(fd, owner, group);
  }
  int FsetXattr(int fd, const char* name, const std::string& value) override {
    return fsetxattrErrno != 0 ? Fail(fsetxattrErrno) : FileSystem::FsetXattr(fd, name, value);
  }
  int Flock(int fd, int operation) override {
    return flockErrno != 0 ? Fail(flockErrno) : FileSystem::Flock(fd, operation);
  }
  int OpenUnnamed(const char* folder) override {
    return openUnnamedErrno != 0 ? Fail(openUnnamedErrno) : FileSystem::OpenUnnamed(folder);
  }
  int Fstat(int fd, struct stat* info) override {
    int result = FileSystem::Fstat(fd, info);
    if (result == 0 && fstatSize >= 0) info->st_size = fstatSize;
    return result;
  }
  mode_t Umask() override { return umask; }
  uid_t Geteuid() override { return euid ? *euid : FileSystem::Geteuid(); }

 private:
  // One for all instances, so that the object stays copyable.
  static std::mutex& CallsMutex() {
    static std::mutex mutex;
    return mutex;
  }
  // How many of `count` bytes may be written to `fd` before the failure.
  std::size_t Allowed(int fd, std::size_t count) {
    if (writeErrno == 0) return count;
    if (writeInode) {
      struct stat info {};
      if (FileSystem::Fstat(fd, &info) != 0 || info.st_ino != *writeInode) return count;
    }
    const std::size_t n = count < writeLimit ? count : writeLimit;
    writeLimit -= n;
    return n;
  }
  static int Fail(int error) {
    errno = error;
    return -1;
  }
};

}  // namespace orvanex::test
