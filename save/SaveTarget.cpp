#include "save/SaveTarget.h"

#include <cerrno>
#include <climits>
#include <deque>
#include <unistd.h>

namespace orvanex {

namespace {

// Symbolic links followed before giving up, as the kernel does.
constexpr int kMaxLinkHops = 40;

// The names of `path` go to the end of `parts`, or in their order before
// its first one (front). Straight into `parts`: a deque allocates even
// when empty.
void Split(const std::string& path, std::deque<std::string>* parts, bool front) {
  std::size_t at = 0;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    if (slash > start) {
      if (front) parts->insert(parts->begin() + static_cast<std::ptrdiff_t>(at++), path.substr(start, slash - start));
      else parts->push_back(path.substr(start, slash - start));
    }
    start = slash + 1;
  }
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
  std::deque<std::string> parts;
  std::string resolved = "/";
  if (path.front() != '/') {
    char cwd[PATH_MAX];
    if (::getcwd(cwd, sizeof cwd) == nullptr) return false;
    Split(cwd, &parts, false);
  }
  Split(path, &parts, false);
  int hops = 0;
  bool folderKnown = false;  // whether folderInfo is what lstat said of `resolved`
  struct stat folderInfo {};
  const auto found = [&](const std::string& candidate, const std::string& part, bool exists, const struct stat& info) {
    *target = SaveTarget{candidate, resolved, part, exists, info, folderKnown, folderInfo};
  };
  while (!parts.empty()) {
    const std::string part = parts.front();
    parts.pop_front();
    if (part == ".") continue;
    if (part == "..") {
      resolved = ParentOf(resolved);
      folderKnown = false;
      continue;
    }
    const std::string candidate = Join(resolved, part);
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
        resolved = "/";
        folderKnown = false;
      }
      // "dir/" as a link's target names a folder, not a file to save.
      if (link.back() == '/' && parts.empty()) {
        errno = EISDIR;
        return false;
      }
      Split(link, &parts, true);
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
    resolved = candidate;
    folderKnown = true;
    folderInfo = info;
  }
  // The path named a folder ("." or "..").
  errno = EISDIR;
  return false;
}

}  // namespace orvanex
