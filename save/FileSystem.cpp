/*
 * Forwards file operations to Linux system calls through virtual methods, so a subclass can
 * replace any single one. Plain wrappers return the call's own result and leave errno as the call
 * set it. The methods that return strings or lists add buffer sizing, retries and care for errno.
 * WriteAll and WriteAllAt go through the FileSystem they are given, so an override sees every
 * partial write and retry.
 */
#include "save/FileSystem.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace orvanex {

namespace {

// The mask from /proc/self/status, which reads it without changing it; the
// umask(0)/umask(old) pair is the fallback for kernels without that line.
mode_t ReadUmask() {
  if (std::FILE* status = std::fopen("/proc/self/status", "r")) {
    char line[256];
    unsigned mask = 0;
    bool found = false;
    while (!found && std::fgets(line, sizeof line, status) != nullptr) {
      // The value is octal, and the blank in the format also matches a tab: "0022" is read as 18
      // decimal.
      found = std::sscanf(line, "Umask: %o", &mask) == 1;
    }
    std::fclose(status);
    if (found) return static_cast<mode_t>(mask);
  }
  // umask() reports the old mask only by setting a new one, so the second call puts the old value
  // back at once.
  mode_t old = ::umask(0);
  ::umask(old);
  return old;
}

}  // namespace

// O_CLOEXEC keeps the descriptor from leaking into a program started with exec. `mode` matters
// only when the flags create a file.
int FileSystem::Open(const char* path, int flags, mode_t mode) { return ::open(path, flags | O_CLOEXEC, mode); }
int FileSystem::Close(int fd) { return ::close(fd); }
ssize_t FileSystem::Read(int fd, void* buffer, std::size_t count) { return ::read(fd, buffer, count); }
ssize_t FileSystem::Write(int fd, const void* buffer, std::size_t count) { return ::write(fd, buffer, count); }
int FileSystem::Fstat(int fd, struct stat* info) { return ::fstat(fd, info); }
int FileSystem::Stat(const char* path, struct stat* info) { return ::stat(path, info); }
int FileSystem::Lstat(const char* path, struct stat* info) { return ::lstat(path, info); }
int FileSystem::Fsync(int fd) { return ::fsync(fd); }
int FileSystem::Fchmod(int fd, mode_t mode) { return ::fchmod(fd, mode); }
// The pattern must be writable and end in XXXXXX; the call overwrites those characters with the
// name it chose.
int FileSystem::MakeTemp(char* pattern) { return ::mkostemp(pattern, O_CLOEXEC); }
int FileSystem::Rename(const char* from, const char* to) { return ::rename(from, to); }
int FileSystem::Unlink(const char* path) { return ::unlink(path); }

bool FileSystem::RealPath(const char* path, std::string* resolved) {
  // With a null buffer realpath allocates the result, which has to be released with free. On
  // failure `resolved` is left unchanged.
  char* full = ::realpath(path, nullptr);
  if (full == nullptr) return false;
  resolved->assign(full);
  std::free(full);
  return true;
}

bool FileSystem::ReadLink(const char* path, std::string* target) {
  // readlink neither terminates the text nor reports truncation, so a completely filled buffer
  // counts as too small. A target of exactly 256 bytes is therefore read again with 512.
  std::string buffer(256, '\0');
  for (;;) {
    ssize_t n = ::readlink(path, buffer.data(), buffer.size());
    if (n < 0) return false;
    if (static_cast<std::size_t>(n) < buffer.size()) {
      buffer.resize(static_cast<std::size_t>(n));
      *target = std::move(buffer);
      return true;
    }
    // Bounds the doubling: with a PATH_MAX of 4096 the last attempt uses 16384 bytes.
    if (buffer.size() >= PATH_MAX * 4) {
      errno = ENAMETOOLONG;
      return false;
    }
    buffer.resize(buffer.size() * 2);
  }
}

mode_t FileSystem::Umask() {
  // Kept for the life of the process, so a later change of the mask is not noticed.
  static const mode_t mask = ReadUmask();
  return mask;
}

ssize_t FileSystem::Pread(int fd, void* buffer, std::size_t count, off_t offset) {
  return ::pread(fd, buffer, count, offset);
}
ssize_t FileSystem::Pwrite(int fd, const void* buffer, std::size_t count, off_t offset) {
  return ::pwrite(fd, buffer, count, offset);
}
int FileSystem::Fallocate(int fd, int mode, off_t offset, off_t length) {
  return ::fallocate(fd, mode, offset, length);
}
int FileSystem::Ftruncate(int fd, off_t length) { return ::ftruncate(fd, length); }
int FileSystem::Fchown(int fd, uid_t owner, gid_t group) { return ::fchown(fd, owner, group); }
int FileSystem::Flock(int fd, int operation) { return ::flock(fd, operation); }
int FileSystem::Mkdir(const char* path, mode_t mode) { return ::mkdir(path, mode); }
// The file has no directory entry and disappears when its last descriptor closes, unless it is
// linked to a name first.
int FileSystem::OpenUnnamed(const char* folder) { return ::open(folder, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600); }
uid_t FileSystem::Geteuid() { return ::geteuid(); }

bool FileSystem::ListFolder(const char* folder, std::vector<std::string>* names) {
  DIR* dir = ::opendir(folder);
  if (dir == nullptr) return false;
  names->clear();
  // readdir returns null both at the end and on an error, and only errno tells them apart. It is
  // cleared before each call because adding a name may have changed it.
  errno = 0;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names->emplace_back(name);
    errno = 0;
  }
  // Saved because closedir may overwrite it. After a read error `names` still holds the entries
  // read so far.
  const int error = errno;
  ::closedir(dir);
  errno = error;
  return error == 0;
}

// Both xattr calls first ask for the size, then read; a list that grew in
// between (ERANGE) is asked again.
bool FileSystem::ListXattr(const char* path, std::vector<std::string>* names) {
  names->clear();
  for (;;) {
    ssize_t size = ::listxattr(path, nullptr, 0);
    if (size < 0) return false;
    std::string buffer(static_cast<std::size_t>(size), '\0');
    // A size of 0 would make the call ask for the length again, so an empty list skips it.
    ssize_t n = size == 0 ? 0 : ::listxattr(path, buffer.data(), buffer.size());
    if (n < 0 && errno == ERANGE) continue;
    if (n < 0) return false;
    // Names lie end to end, each closed by a null byte. For "user.a" and "user.b" n is 14: the
    // first ends at 6, the second starts at 7 and ends at 13, and start 14 stops the loop.
    for (std::size_t start = 0; start < static_cast<std::size_t>(n);) {
      const std::size_t end = buffer.find('\0', start);
      names->emplace_back(buffer.substr(start, end - start));
      start = end + 1;
    }
    return true;
  }
}

bool FileSystem::GetXattr(const char* path, const char* name, std::string* value) {
  for (;;) {
    ssize_t size = ::getxattr(path, name, nullptr, 0);
    if (size < 0) return false;
    value->assign(static_cast<std::size_t>(size), '\0');
    ssize_t n = size == 0 ? 0 : ::getxattr(path, name, value->data(), value->size());
    if (n < 0 && errno == ERANGE) continue;
    if (n < 0) return false;
    // The value may have shrunk between the two calls, so it is cut to the bytes really read.
    value->resize(static_cast<std::size_t>(n));
    return true;
  }
}

int FileSystem::FsetXattr(int fd, const char* name, const std::string& value) {
  // Flags of 0 create the attribute or replace an existing one. The explicit size lets a value
  // contain null bytes.
  return ::fsetxattr(fd, name, value.data(), value.size(), 0);
}

FileSystem& DefaultFileSystem() {
  // One shared object, built on first use; it holds no data of its own.
  static FileSystem system;
  return system;
}

bool WriteAll(FileSystem& fs, int fd, const void* data, std::size_t count) {
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  // A count of 0 succeeds without any write.
  while (count > 0) {
    ssize_t n = fs.Write(fd, bytes, count);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write of 0 bytes makes no progress and sets no error. Stopping avoids an endless loop,
      // and EIO gives the caller an errno to report.
      if (n == 0) errno = EIO;
      return false;
    }
    // After a short write the rest is sent: 4096 of 10000 bytes leave 5904 to go.
    bytes += n;
    count -= static_cast<std::size_t>(n);
  }
  return true;
}

bool WriteAllAt(FileSystem& fs, int fd, const void* data, std::size_t count, off_t offset) {
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  while (count > 0) {
    ssize_t n = fs.Pwrite(fd, bytes, count, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    bytes += n;
    // pwrite does not advance any position, so the offset has to move along with the data pointer.
    offset += n;
    count -= static_cast<std::size_t>(n);
  }
  return true;
}

std::string ErrorText(int error) {
  // The returned string copies the text before this buffer goes out of scope.
  char buffer[256];
  // GNU strerror_r: returns the text, which may or may not be in `buffer`.
  return ::strerror_r(error, buffer, sizeof buffer);
}

}  // namespace orvanex
