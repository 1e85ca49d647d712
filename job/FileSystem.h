#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <string>

namespace orvanex {

// The POSIX calls the job makes, behind one seam so that tests can make any
// of them fail (tests run as root, for whom permission bits stop nothing).
// Each call behaves like the system call of the same name: -1 (or false)
// with errno set on failure.
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  virtual int Open(const char* path, int flags, mode_t mode);
  virtual int Close(int fd);
  virtual ssize_t Read(int fd, void* buffer, std::size_t count);
  virtual ssize_t Write(int fd, const void* buffer, std::size_t count);
  virtual int Fstat(int fd, struct stat* info);
  virtual int Stat(const char* path, struct stat* info);
  virtual int Lstat(const char* path, struct stat* info);
  virtual int Fsync(int fd);
  virtual int Fchmod(int fd, mode_t mode);
  virtual int MakeTemp(char* pattern);  // mkstemp
  virtual int Rename(const char* from, const char* to);
  virtual int Unlink(const char* path);
  // realpath: false with errno set when `path` cannot be resolved.
  virtual bool RealPath(const char* path, std::string* resolved);
  // readlink: false with errno set when `path` is not a readable link.
  virtual bool ReadLink(const char* path, std::string* target);
  // The process's file-creation mask, read once.
  virtual mode_t Umask();
};

// The real file system.
FileSystem& DefaultFileSystem();

// Writes all `count` bytes, retrying short writes and EINTR.
bool WriteAll(FileSystem& fs, int fd, const void* data, std::size_t count);

}  // namespace orvanex
