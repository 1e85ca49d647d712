#include "save/SaveTarget.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <unistd.h>
#include <vector>

namespace orvanex {

namespace {

// Symbolic links followed before giving up, as the kernel does.
constexpr int kMaxLinkHops = 40;

// The names still to walk, the next one last: the names of `path` go on
// top, to be walked before the rest, in their order.
void PushFront(const std::string& path, std::vector<std::string>* stack) {
  const std::size_t below = stack->size();
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    if (slash > start) stack->push_back(path.substr(start, slash - start));
    start = slash + 1;
  }
  std::reverse(stack->begin() + static_cast<std::ptrdiff_t>(below), stack->end());
}

std::string Join(const std::string& folder, const std::string& name) {
  return folder == "/" ? "/" + name : folder + "/" + name;
}

std::string ParentOf(const std::string& folder) {
  const std::size_t slash = folder.rfind('/');
  return slash == 0 || slash == std::string::npos ? "/" : folder.substr(0, slash);
}

// The kernel's protected-symlink rule for a link found in `folder`.
bool MayFollow(FileSystem& fs, const std::string& folder, const struct stat& link) {
  struct stat info {};
  if (fs.Stat(folder.c_str(), &info) != 0) return false;
  const bool shared = (info.st_mode & S_ISVTX) != 0 && (info.st_mode & S_IWOTH) != 0;
  if (!shared) return true;
  const uid_t follower = fs.Geteuid();
  return link.st_uid == follower || link.st_uid == info.st_uid;
}

}  // namespace

bool ResolveSaveTarget(FileSystem& fs, const std::string& path, SaveTarget* target) {
  if (path.empty() || path.back() == '/') {
    errno = path.empty() ? ENOENT : EISDIR;
    return false;
  }
  std::vector<std::string> parts;  // the next name last
  parts.reserve(16);
  std::string resolved = "/";
  PushFront(path, &parts);
  if (path.front() != '/') {
    char cwd[PATH_MAX];
    if (::getcwd(cwd, sizeof cwd) == nullptr) return false;
    PushFront(cwd, &parts);
  }
  int hops = 0;
  bool folderKnown = false;  // whether folderInfo is what lstat said of `resolved`
  struct stat folderInfo {};
  // The walk ends here: its strings move into the target.
  const auto found = [&](std::string& candidate, std::string& part, bool exists, const struct stat& info) {
    *target =
        SaveTarget{std::move(candidate), std::move(resolved), std::move(part), exists, info, folderKnown, folderInfo};
  };
  while (!parts.empty()) {
    std::string part = std::move(parts.back());
    parts.pop_back();
    if (part == ".") continue;
    if (part == "..") {
      resolved = ParentOf(resolved);
      folderKnown = false;
      continue;
    }
    std::string candidate = Join(resolved, part);
    struct stat info {};
    if (fs.Lstat(candidate.c_str(), &info) != 0) {
      // Only the last component may be missing: it is the file to create.
      if (errno != ENOENT || !parts.empty()) return false;
      found(candidate, part, false, {});
      return true;
    }
    if (S_ISLNK(info.st_mode)) {
      if (++hops > kMaxLinkHops) {
        errno = ELOOP;
        return false;
      }
      if (!MayFollow(fs, resolved, info)) {
        errno = EACCES;
        return false;
      }
      std::string link;
      if (!fs.ReadLink(candidate.c_str(), &link)) return false;
      if (link.empty()) {
        errno = ENOENT;
        return false;
      }
      if (link.front() == '/') {
        resolved.assign(1, '/');
        folderKnown = false;
      }
      // "dir/" as a link's target names a folder, not a file to save.
      if (link.back() == '/' && parts.empty()) {
        errno = EISDIR;
        return false;
      }
      PushFront(link, &parts);
      continue;
    }
    if (!parts.empty() && !S_ISDIR(info.st_mode)) {
      errno = ENOTDIR;
      return false;
    }
    if (parts.empty()) {
      found(candidate, part, true, info);
      return true;
    }
    resolved = std::move(candidate);
    folderKnown = true;
    folderInfo = info;
  }
  // The path named a folder ("." or "..").
  errno = EISDIR;
  return false;
}

}  // namespace orvanex
