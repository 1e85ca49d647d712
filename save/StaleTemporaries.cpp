#include "save/StaleTemporaries.h"

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <sys/file.h>
#include <utility>
#include <vector>

namespace orvanex {

namespace {

std::mutex cleanedMutex;
std::set<std::pair<dev_t, ino_t>>& Cleaned() {
  static std::set<std::pair<dev_t, ino_t>> folders;
  return folders;
}

bool IsNameCharacter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

void RemoveIfStale(FileSystem& fs, const std::string& path) {
  // O_NOFOLLOW: a link with a temporary's name is not a temporary.
  const int fd = fs.Open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0);
  if (fd < 0) return;
  struct stat held {};
  struct stat named {};
  if (fs.Fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && held.st_nlink == 1 && held.st_uid == fs.Geteuid() &&
      fs.Flock(fd, LOCK_EX | LOCK_NB) == 0 && fs.Lstat(path.c_str(), &named) == 0 && named.st_dev == held.st_dev &&
      named.st_ino == held.st_ino) {
    (void)fs.Unlink(path.c_str());
  }
  fs.Close(fd);
}

}  // namespace

bool IsTemporaryName(std::string_view name) {
  constexpr std::string_view prefix = kTemporaryPattern.substr(0, kTemporaryPattern.size() - 6);
  if (name.size() != kTemporaryPattern.size() || name.substr(0, prefix.size()) != prefix) return false;
  for (const char c : name.substr(prefix.size()))
    if (!IsNameCharacter(c)) return false;
  return true;
}

void RemoveStaleTemporaries(FileSystem& fs, const std::string& folder) {
  struct stat info {};
  if (fs.Stat(folder.c_str(), &info) != 0) return;
  {
    const std::lock_guard<std::mutex> lock(cleanedMutex);
    if (!Cleaned().insert({info.st_dev, info.st_ino}).second) return;
  }
  std::vector<std::string> names;
  if (!fs.ListFolder(folder.c_str(), &names)) return;
  for (const std::string& name : names) {
    if (IsTemporaryName(name)) RemoveIfStale(fs, folder == "/" ? "/" + name : folder + "/" + name);
  }
}

void ForgetCleanedFolders() {
  const std::lock_guard<std::mutex> lock(cleanedMutex);
  Cleaned().clear();
}

}  // namespace orvanex
