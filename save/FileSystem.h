#pragma once

#include <cstddef>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>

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
  virtual int Mkdir(const char* path, mode_t mode);
  // realpath: false with errno set when `path` cannot be resolved.
  virtual bool RealPath(const char* path, std::string* resolved);
  // readlink: false with errno set when `path` is not a readable link.
  virtual bool ReadLink(const char* path, std::string* target);
  // The process's file-creation mask, read once.
  virtual mode_t Umask();

  virtual ssize_t Pread(int fd, void* buffer, std::size_t count, off_t offset);
  virtual ssize_t Pwrite(int fd, const void* buffer, std::size_t count, off_t offset);
  virtual int Fallocate(int fd, int mode, off_t offset, off_t length);  // Linux fallocate
  virtual int Ftruncate(int fd, off_t length);
  virtual int Fchown(int fd, uid_t owner, gid_t group);
  virtual int Flock(int fd, int operation);
  // An unnamed file in `folder` (O_TMPFILE), open for reading and writing.
  virtual int OpenUnnamed(const char* folder);
  // The names in `folder`, without "." and "..": false with errno set.
  virtual bool ListFolder(const char* folder, std::vector<std::string>* names);
  // Extended attributes of the file `path` names (links followed): false
  // with errno set. Access control lists are among them
  // ("system.posix_acl_access").
  virtual bool ListXattr(const char* path, std::vector<std::string>* names);
  virtual bool GetXattr(const char* path, const char* name, std::string* value);
  virtual int FsetXattr(int fd, const char* name, const std::string& value);
  virtual uid_t Geteuid();
};

// The real file system.
FileSystem& DefaultFileSystem();

// Writes all `count` bytes, retrying short writes and EINTR.
bool WriteAll(FileSystem& fs, int fd, const void* data, std::size_t count);

// The same at `offset`, without moving the file position.
bool WriteAllAt(FileSystem& fs, int fd, const void* data, std::size_t count, off_t offset);

// The system's text for an error number ("No space left on device").
[[nodiscard]] std::string ErrorText(int error);

}  // namespace orvanex
