#include "job/OutputFile.h"

#include <fcntl.h>

#include <cerrno>
#include <vector>

namespace orvanex {

namespace {

// Symbolic links followed by hand before giving up, as the kernel does.
constexpr int kMaxLinkHops = 40;

std::string FolderOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Join(const std::string& folder, const std::string& name) {
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// The file a save to `path` must replace: the real path of an existing file;
// for a missing file, or the missing target of a dangling link, the real
// path of its folder followed by its name.
bool ResolveTarget(FileSystem& fs, std::string path, std::string* resolved) {
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    if (fs.RealPath(path.c_str(), resolved)) return true;
    if (errno != ENOENT) return false;
    struct stat info {};
    if (fs.Lstat(path.c_str(), &info) == 0) {
      if (!S_ISLNK(info.st_mode)) return false;
      std::string target;
      if (!fs.ReadLink(path.c_str(), &target) || target.empty()) return false;
      path = target.front() == '/' ? target : Join(FolderOf(path), target);
      continue;
    }
    if (errno != ENOENT) return false;
    std::string name = NameOf(path);
    std::string folder;
    if (name.empty() || !fs.RealPath(FolderOf(path).c_str(), &folder)) return false;
    *resolved = Join(folder, name);
    return true;
  }
  errno = ELOOP;
  return false;
}

// Create or truncate, then one write: what is left after a failure is a
// partial file. Used for files with several hard links (whose other names
// must see the new contents) and where the folder cannot take a new file.
bool WriteInPlace(FileSystem& fs, const std::string& path, const std::uint8_t* data, std::size_t size) {
  int fd = fs.Open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK, 0666);
  if (fd < 0) return false;
  struct stat info {};
  bool ok = fs.Fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && WriteAll(fs, fd, data, size);
  ok = fs.Close(fd) == 0 && ok;
  return ok;
}

// Writes a temporary file beside `target`, syncs it and renames it over the
// target, so the old file stays whole until the new one is complete.
bool ReplaceByRename(FileSystem& fs, const std::string& target, const std::uint8_t* data, std::size_t size,
                     mode_t mode, bool* permissionDenied) {
  // A short fixed name: the target's own name may already be NAME_MAX long.
  std::string pattern = Join(FolderOf(target), ".orvanex-XXXXXX");
  std::vector<char> temp(pattern.begin(), pattern.end());
  temp.push_back('\0');
  int fd = fs.MakeTemp(temp.data());
  if (fd < 0) {
    *permissionDenied = errno == EACCES || errno == EPERM;
    return false;
  }
  bool ok = fs.Fchmod(fd, mode) == 0 && WriteAll(fs, fd, data, size) && fs.Fsync(fd) == 0;
  ok = fs.Close(fd) == 0 && ok;
  ok = ok && fs.Rename(temp.data(), target.c_str()) == 0;
  if (!ok) fs.Unlink(temp.data());
  return ok;
}

}  // namespace

bool SaveFile(FileSystem& fs, const std::string& path, const std::uint8_t* data, std::size_t size) {
  std::string target;
  if (!ResolveTarget(fs, path, &target)) return false;
  mode_t mode;
  struct stat info {};
  if (fs.Stat(target.c_str(), &info) == 0) {
    // A FIFO, a device or a folder is neither opened nor replaced.
    if (!S_ISREG(info.st_mode)) return false;
    if (info.st_nlink > 1) return WriteInPlace(fs, target, data, size);
    // Permission bits only: the replacement belongs to whoever runs the job,
    // so set-user-ID and set-group-ID bits are not carried over.
    mode = info.st_mode & 0777;
  } else if (errno == ENOENT) {
    mode = 0666 & ~fs.Umask();
  } else {
    return false;
  }
  bool permissionDenied = false;
  if (ReplaceByRename(fs, target, data, size, mode, &permissionDenied)) return true;
  return permissionDenied && WriteInPlace(fs, target, data, size);
}

}  // namespace orvanex
