/*
 * Hands each file call to the POSIX function behind it and leaves errno as the system set it, so
 * callers can read the reason after a failure. Open and MakeTemp also ask for close-on-exec, which
 * keeps descriptors out of programs started by exec. WriteAll goes through the virtual Write, so a
 * substitute FileSystem sees each partial write and can make any of them fail.
 */
#include "job/FileSystem.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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
      // The value is octal, so "0022" is read as 18; the space in the format also matches a tab.
      found = std::sscanf(line, "Umask: %o", &mask) == 1;
    }
    std::fclose(status);
    if (found) return static_cast<mode_t>(mask);
  }
  mode_t old = ::umask(0);
  ::umask(old);
  return old;
}

}  // namespace

int FileSystem::Open(const char* path, int flags, mode_t mode) { return ::open(path, flags | O_CLOEXEC, mode); }
int FileSystem::Close(int fd) { return ::close(fd); }
ssize_t FileSystem::Read(int fd, void* buffer, std::size_t count) { return ::read(fd, buffer, count); }
ssize_t FileSystem::Write(int fd, const void* buffer, std::size_t count) { return ::write(fd, buffer, count); }
int FileSystem::Fstat(int fd, struct stat* info) { return ::fstat(fd, info); }
int FileSystem::Stat(const char* path, struct stat* info) { return ::stat(path, info); }
int FileSystem::Lstat(const char* path, struct stat* info) { return ::lstat(path, info); }
int FileSystem::Fsync(int fd) { return ::fsync(fd); }
int FileSystem::Fchmod(int fd, mode_t mode) { return ::fchmod(fd, mode); }
int FileSystem::MakeTemp(char* pattern) { return ::mkostemp(pattern, O_CLOEXEC); }
int FileSystem::Rename(const char* from, const char* to) { return ::rename(from, to); }
int FileSystem::Unlink(const char* path) { return ::unlink(path); }

bool FileSystem::RealPath(const char* path, std::string* resolved) {
  // Given a null buffer, realpath allocates the result itself, hence the free after copying.
  // `resolved` is untouched on failure.
  char* full = ::realpath(path, nullptr);
  if (full == nullptr) return false;
  resolved->assign(full);
  std::free(full);
  return true;
}

bool FileSystem::ReadLink(const char* path, std::string* target) {
  std::string buffer(256, '\0');
  for (;;) {
    ssize_t n = ::readlink(path, buffer.data(), buffer.size());
    if (n < 0) return false;
    // readlink neither ends the text with a zero nor reports truncation, so a count that fills the
    // buffer may be a cut target. A 256-byte target fills the first buffer and is read again with
    // 512.
    if (static_cast<std::size_t>(n) < buffer.size()) {
      buffer.resize(static_cast<std::size_t>(n));
      *target = std::move(buffer);
      return true;
    }
    if (buffer.size() >= PATH_MAX * 4) {
      errno = ENAMETOOLONG;
      return false;
    }
    buffer.resize(buffer.size() * 2);
  }
}

mode_t FileSystem::Umask() {
  // Initialised on the first call, once even among threads; a later change of the process's mask
  // is not seen.
  static const mode_t mask = ReadUmask();
  return mask;
}

FileSystem& DefaultFileSystem() {
  static FileSystem system;
  return system;
}

bool WriteAll(FileSystem& fs, int fd, const void* data, std::size_t count) {
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  while (count > 0) {
    ssize_t n = fs.Write(fd, bytes, count);
    // Nothing was written when EINTR is returned, so the same bytes are tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write of 0 bytes sets no errno, so one is supplied for callers that report it.
      if (n == 0) errno = EIO;
      return false;
    }
    bytes += n;
    count -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace orvanex
