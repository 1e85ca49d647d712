#include "save/StaleTemporaries.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <pthread.h>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace orvanex {

namespace {

// The register of one user's saves (in a folder only that user can write,
// emptied at every boot):
//   known/KEY            the folder was cleaned of stale temporaries since boot;
//   live/KEY-PID-N       a process saves into that folder: locked (flock) by
//                        it for its whole life and removed when it exits
// (KEY: the folder's device, inode and birth time, FolderKey).
// A writer makes its live entry before its first temporary in a folder. So
// a folder that is known and has no unlocked live entry (one whose process
// died) holds no stale temporary, and is not listed.

std::mutex registerMutex;

struct RegisterState {
  std::set<std::pair<dev_t, ino_t>> cleaned;  // folders looked at by this process
  std::set<std::string> cleanedPaths;         // and the paths they were named by
  std::optional<std::string> folder;          // the register (unset: not looked up yet)
  std::vector<std::string> entries;           // this process's live entries, removed at exit
  pid_t owner = 0;                            // the process that made them
  unsigned next = 0;                          // the next live entry's number
};

RegisterState& State() {
  static RegisterState state;
  return state;
}

// Set in a forked child: what its parent looked at and registered is not
// its own (RemoveStaleTemporaries forgets it before its first save).
volatile bool forked = false;
void MarkForked() { forked = true; }

// A forked child that exits leaves its parent's entries alone.
void RemoveEntriesAtExit() {
  if (::getpid() != State().owner) return;
  for (const std::string& entry : State().entries) (void)::unlink(entry.c_str());
}

const std::string& RegisterFolder() {
  RegisterState& state = State();
  if (!state.folder) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    state.folder = runtime != nullptr && *runtime == '/' ? std::string(runtime) + "/orvanex" : std::string();
  }
  return *state.folder;
}

bool IsNameCharacter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// Opens `path` when it is a regular file of this user with one link that
// can be locked without waiting; -1 otherwise. The caller closes it.
int LockIfUnheld(FileSystem& fs, const std::string& path, struct stat* held) {
  // O_NOFOLLOW: a link with a temporary's name is not a temporary.
  const int fd = fs.Open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (fs.Fstat(fd, held) == 0 && S_ISREG(held->st_mode) && held->st_nlink == 1 && held->st_uid == fs.Geteuid() &&
      fs.Flock(fd, LOCK_EX | LOCK_NB) == 0)
    return fd;
  fs.Close(fd);
  return -1;
}

// Removes `path` when it is unheld and its name still names the file locked.
void RemoveIfUnheld(FileSystem& fs, const std::string& path) {
  struct stat held {};
  const int fd = LockIfUnheld(fs, path, &held);
  if (fd < 0) return;
  struct stat named {};
  if (fs.Lstat(path.c_str(), &named) == 0 && named.st_dev == held.st_dev && named.st_ino == held.st_ino)
    (void)fs.Unlink(path.c_str());
  fs.Close(fd);
}

void ListAndRemove(FileSystem& fs, const std::string& folder) {
  std::vector<std::string> names;
  if (!fs.ListFolder(folder.c_str(), &names)) return;
  for (const std::string& name : names) {
    if (IsTemporaryName(name)) RemoveIfUnheld(fs, folder == "/" ? "/" + name : folder + "/" + name);
  }
}

bool MakeFolders(FileSystem& fs, const std::string& reg) {
  for (const std::string& path : {reg, reg + "/live", reg + "/known"})
    if (fs.Mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  return true;
}

// Makes this process's live entry for the folder `key`, locked; false when
// the register cannot take it (then the folder is listed every time).
bool EnterLive(FileSystem& fs, const std::string& reg, const std::string& key) {
  RegisterState& state = State();
  if (state.entries.capacity() == 0) {
    state.entries.reserve(8);
    std::atexit(RemoveEntriesAtExit);
    ::pthread_atfork(nullptr, nullptr, MarkForked);
  }
  state.owner = ::getpid();
  for (int attempt = 0; attempt < 8; ++attempt) {
    const std::string path =
        reg + "/live/" + key + "-" + std::to_string(::getpid()) + "-" + std::to_string(state.next++);
    int fd = fs.Open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno == ENOENT && MakeFolders(fs, reg))
      fd = fs.Open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;  // left by a dead process of the same number
      return false;
    }
    // Another process may have taken the fresh entry for a dead one's in
    // the instant before the lock: then its name no longer names it.
    struct stat held {};
    struct stat named {};
    if (fs.Flock(fd, LOCK_EX | LOCK_NB) != 0) {
      fs.Close(fd);
      if (errno == EWOULDBLOCK) continue;
      return false;  // no locks here: no register
    }
    if (fs.Fstat(fd, &held) == 0 && fs.Lstat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
        held.st_ino == named.st_ino) {
      state.entries.push_back(path);  // kept open (and locked) until exit
      return true;
    }
    fs.Close(fd);
  }
  return false;
}

// A folder's name in the register: device, inode and, where the file
// system keeps it, the time it was made (an inode number is reused once the
// folder is gone; its birth time is not).
std::string FolderKey(const std::string& folder, const struct stat& info) {
  std::string key = std::to_string(info.st_dev) + "-" + std::to_string(info.st_ino);
  struct statx birth {};
  if (::statx(AT_FDCWD, folder.c_str(), AT_STATX_DONT_SYNC, STATX_BTIME, &birth) == 0 &&
      (birth.stx_mask & STATX_BTIME) != 0)
    key += "." + std::to_string(birth.stx_btime.tv_sec) + "." + std::to_string(birth.stx_btime.tv_nsec);
  return key;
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
  const std::lock_guard<std::mutex> lock(registerMutex);
  if (forked) {
    forked = false;
    State().cleaned.clear();
    State().cleanedPaths.clear();
    State().entries.clear();
  }
  // A batch saves into few folders: a path seen before costs no call.
  if (State().cleanedPaths.count(folder) != 0) return;
  struct stat info {};
  if (fs.Stat(folder.c_str(), &info) != 0) return;
  State().cleanedPaths.insert(folder);
  if (!State().cleaned.insert({info.st_dev, info.st_ino}).second) return;
  const std::string& reg = RegisterFolder();
  if (reg.empty()) return ListAndRemove(fs, folder);
  const std::string key = FolderKey(folder, info);
  if (!EnterLive(fs, reg, key)) return ListAndRemove(fs, folder);
  // The live entries of this folder whose processes died: they may have
  // left temporaries. Each stays locked until the folder is cleaned.
  std::vector<std::string> entries;
  std::vector<std::pair<std::string, int>> dead;
  if (!fs.ListFolder((reg + "/live").c_str(), &entries)) return ListAndRemove(fs, folder);
  for (const std::string& name : entries) {
    if (name.size() <= key.size() || name.compare(0, key.size() + 1, key + "-") != 0) continue;
    const std::string path = reg + "/live/" + name;
    struct stat held {};
    if (const int fd = LockIfUnheld(fs, path, &held); fd >= 0) dead.emplace_back(path, fd);
  }
  const std::string known = reg + "/known/" + key;
  struct stat mark {};
  if (dead.empty() && fs.Lstat(known.c_str(), &mark) == 0) return;
  ListAndRemove(fs, folder);
  if (const int fd = fs.Open(known.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600); fd >= 0) fs.Close(fd);
  for (const auto& [path, fd] : dead) {
    (void)fs.Unlink(path.c_str());
    fs.Close(fd);
  }
}

void ForgetCleanedFolders() {
  const std::lock_guard<std::mutex> lock(registerMutex);
  State().cleaned.clear();
  State().cleanedPaths.clear();
}

void SetSaveRegister(std::string folder) {
  const std::lock_guard<std::mutex> lock(registerMutex);
  State().folder = std::move(folder);
}

}  // namespace orvanex
