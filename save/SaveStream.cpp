#include "save/SaveStream.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <linux/falloc.h>
#include <new>
#include <sys/file.h>
#include <vector>

#include "base/ResourceStrings.h"
#include "save/FolderDescriptors.h"
#include "save/StaleTemporaries.h"

namespace orvanex {

namespace {

// Tries at a temporary: mkstemp picks a fresh name each time.
constexpr int kTemporaryTries = 8;
// Bytes copied per call when an in-place write moves the staged contents.
constexpr std::size_t kCopyBlock = 64 * 1024;

// Folder sync after a rename or a new file: without it a power loss can
// undo the rename the log already reported. The folder is opened before
// anything changes (in Open), so that a lack of descriptors fails the save
// while the old file is still in place. A file system that cannot sync
// folders (EINVAL) has nothing to lose there.
int SyncFolder(FileSystem& fs, int folder) { return fs.Fsync(folder) == 0 || errno == EINVAL ? 0 : errno; }

// Copies bytes [from, to) of `source` to the same offsets in `target`.
bool CopyRange(FileSystem& fs, int source, int target, std::uint64_t from, std::uint64_t to) {
  std::vector<std::uint8_t> block(kCopyBlock);
  while (from < to) {
    const std::size_t count = to - from < kCopyBlock ? static_cast<std::size_t>(to - from) : kCopyBlock;
    ssize_t n = fs.Pread(source, block.data(), count, static_cast<off_t>(from));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    if (!WriteAllAt(fs, target, block.data(), static_cast<std::size_t>(n), static_cast<off_t>(from))) return false;
    from += static_cast<std::uint64_t>(n);
  }
  return true;
}

// Gives the folder's descriptor back (the last save of the folder closes it).
void ReleaseFolder(int* fd) {
  (void)::orvanex::ReleaseFolder(*fd);
  *fd = -1;
}

int CloseKeepingError(FileSystem& fs, int* fd) {
  int error = 0;
  if (*fd >= 0 && fs.Close(*fd) != 0) error = errno;
  *fd = -1;
  return error;
}

}  // namespace

bool SaveStream::Fail(int error, std::string* reason) {
  Abandon();
  try {
    if (reason != nullptr) *reason = ErrorText(error);
  } catch (...) {}
  return false;
}

bool SaveStream::Fail(std::string_view text, std::string* reason) {
  Abandon();
  try {
    if (reason != nullptr) *reason = text;
  } catch (...) {}
  return false;
}

bool SaveStream::Open(const std::string& path, std::string* reason) {
  Abandon();
  position_ = size_ = 0;
  replaced_.reset();
  created_.reset();
  inPlace_ = createdTarget_ = placed_ = false;
  try {
    if (!ResolveSaveTarget(fs_, path, &target_)) return Fail(errno, reason);
    // The resolved target is no link: what the walk found is what a stat
    // would find.
    if (target_.exists) {
      old_ = target_.info;
      // A FIFO, a device or a folder is neither opened nor replaced.
      if (!S_ISREG(old_.st_mode)) return Fail(LoadResourceString(kIdsNotRegularFile), reason);
      replaced_ = FileId{old_.st_dev, old_.st_ino};
      if (refused_ && *replaced_ == *refused_) return Fail(LoadResourceString(kIdsIsTheInput), reason);
      // Permission bits only: set-user-ID and set-group-ID bits are not
      // carried over to a file that may belong to someone else now.
      mode_ = old_.st_mode & 0777;
    } else {
      mode_ = 0666 & ~fs_.Umask();
    }
    RemoveStaleTemporaries(fs_, target_.folder);
    folderFd_ =
        AcquireFolder(fs_, target_.folder, target_.folderKnown, target_.folderInfo.st_dev, target_.folderInfo.st_ino);
    if (folderFd_ < 0) return Fail(errno, reason);
    // Other names of a hard-linked file must see the new contents.
    if (replaced_ && old_.st_nlink > 1) return OpenInPlace(reason);
    int error = 0;
    if (OpenTemporary(&error)) return true;
    // A folder that forbids new files: the old file is written in place.
    if (error == EACCES || error == EPERM) return OpenInPlace(reason);
    return Fail(error, reason);
  } catch (const std::bad_alloc&) {
    return Fail(ENOMEM, reason);
  }
}

bool SaveStream::OpenTemporary(int* error) {
  for (int attempt = 0; attempt < kTemporaryTries; ++attempt) {
    // The name is in place before the file exists, so that nothing is left
    // to allocate between creating the file and being able to remove it.
    const std::string_view folder = target_.folder == "/" ? std::string_view() : std::string_view(target_.folder);
    temporary_.reserve(folder.size() + 1 + kTemporaryPattern.size());
    temporary_.assign(folder).append("/").append(kTemporaryPattern);
    const int fd = fs_.MakeTemp(temporary_.data());
    if (fd < 0) {
      *error = errno;
      temporary_.clear();
      return false;
    }
    // Locked before anything is written. A clean-up of another run may have
    // locked and removed the fresh file in the instant before; then its
    // name no longer names this file and another is made.
    int locked;
    do {
      locked = fs_.Flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    // A file system without locks (ENOLCK, EOPNOTSUPP) is written unlocked;
    // its clean-up cannot lock either, so it removes nothing.
    const bool lockable = locked == 0 || errno != EWOULDBLOCK;
    struct stat held {};
    struct stat named {};
    if (lockable && fs_.Fstat(fd, &held) == 0 && fs_.Lstat(temporary_.c_str(), &named) == 0 &&
        held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
      fd_ = fd;
      created_ = FileId{held.st_dev, held.st_ino};
      return true;
    }
    temporary_.clear();  // not ours (any more): not removed
    fs_.Close(fd);
  }
  *error = EEXIST;
  return false;
}

bool SaveStream::OpenInPlace(std::string* reason) {
  inPlace_ = true;
  // An existing file is opened without truncating: nothing changes before
  // Commit. A new one (only where the folder forbids a temporary) must be
  // made by this save, so that an abandoned save can remove it again.
  const int flags = replaced_ ? O_WRONLY | O_NONBLOCK | O_NOCTTY : O_WRONLY | O_CREAT | O_EXCL | O_NONBLOCK;
  targetFd_ = fs_.Open(target_.path.c_str(), flags, 0666);
  if (targetFd_ < 0) return Fail(errno, reason);
  createdTarget_ = !replaced_;
  struct stat info {};
  if (fs_.Fstat(targetFd_, &info) != 0) return Fail(errno, reason);
  if (!S_ISREG(info.st_mode)) return Fail(LoadResourceString(kIdsNotRegularFile), reason);
  if (replaced_ && FileId{info.st_dev, info.st_ino} != *replaced_) return Fail(EAGAIN, reason);
  created_ = FileId{info.st_dev, info.st_ino};
  // The staging file has no name, so nothing is left if the run dies. It
  // sits beside the target when the folder allows it, else in the
  // temporary folder.
  fd_ = fs_.OpenUnnamed(target_.folder.c_str());
  if (fd_ < 0) {
    const char* temp = std::getenv("TMPDIR");
    fd_ = fs_.OpenUnnamed(temp != nullptr && *temp != '\0' ? temp : "/tmp");
  }
  if (fd_ < 0) return Fail(errno, reason);
  return true;
}

bool SaveStream::Write(const void* data, std::size_t size, std::string* reason) {
  if (fd_ < 0) return Fail(EBADF, reason);
  if (position_ > static_cast<std::uint64_t>(INT64_MAX) - size) return Fail(EFBIG, reason);
  if (!WriteAllAt(fs_, fd_, data, size, static_cast<off_t>(position_))) return Fail(errno, reason);
  position_ += size;
  if (position_ > size_) size_ = position_;
  return true;
}

bool SaveStream::Commit(std::string* reason) {
  if (fd_ < 0) return Fail(EBADF, reason);
  try {
    return inPlace_ ? CommitInPlace(reason) : CommitByRename(reason);
  } catch (const std::bad_alloc&) {
    return Fail(ENOMEM, reason);
  }
}

// Root replacing another user's file gives the new file the old owner and
// group; anyone else's new file is theirs, as a copy would be.
bool SaveStream::CopyOwnership(std::string* reason) {
  if (!replaced_ || fs_.Geteuid() != 0) return true;
  struct stat mine {};
  if (fs_.Fstat(fd_, &mine) != 0) return Fail(errno, reason);
  if (mine.st_uid == old_.st_uid && mine.st_gid == old_.st_gid) return true;
  if (fs_.Fchown(fd_, old_.st_uid, old_.st_gid) != 0) return Fail(errno, reason);
  return true;
}

bool SaveStream::CommitByRename(std::string* reason) { return Prepare(reason) && Sync(reason) && Finish(true, reason); }

bool SaveStream::Prepare(std::string* reason) {
  if (!Deferrable()) return Fail(EBADF, reason);
  try {
    // Ownership first: changing the owner clears mode bits.
    if (!CopyOwnership(reason)) return false;
    if (fs_.Fchmod(fd_, mode_) != 0) return Fail(errno, reason);
    if (replaced_) {
      // Extended attributes, access control lists among them. A file system
      // without them has nothing to copy; names this user may not set
      // (another namespace) are skipped.
      std::vector<std::string> names;
      if (!fs_.ListXattr(target_.path.c_str(), &names) && errno != ENOTSUP) return Fail(errno, reason);
      for (const std::string& name : names) {
        std::string value;
        if (!fs_.GetXattr(target_.path.c_str(), name.c_str(), &value)) {
          if (errno == ENODATA) continue;  // removed meanwhile
          return Fail(errno, reason);
        }
        if (fs_.FsetXattr(fd_, name.c_str(), value) != 0 && errno != EPERM && errno != ENOTSUP)
          return Fail(errno, reason);
      }
    }
    return true;
  } catch (const std::bad_alloc&) {
    return Fail(ENOMEM, reason);
  }
}

bool SaveStream::Sync(std::string* reason) {
  if (!Deferrable()) return Fail(EBADF, reason);
  if (fs_.Fsync(fd_) != 0) return Fail(errno, reason);
  return true;
}

bool SaveStream::Finish(bool syncFolder, std::string* reason) {
  if (!Deferrable()) return Fail(EBADF, reason);
  // Renamed while still locked, so no clean-up can take it in between.
  if (fs_.Rename(temporary_.c_str(), target_.path.c_str()) != 0) return Fail(errno, reason);
  temporary_.clear();
  placed_ = true;
  if (int error = CloseKeepingError(fs_, &fd_); error != 0) return Fail(error, reason);
  return !syncFolder || SyncFolderOnce(reason);
}

bool SaveStream::SyncFolderOnce(std::string* reason) {
  if (folderFd_ < 0) return Fail(EBADF, reason);
  if (int error = SyncFolder(fs_, folderFd_); error != 0) return Fail(error, reason);
  ReleaseFolder(&folderFd_);
  return true;
}

// The old contents stay untouched until the new ones have their space: the
// blocks past the old end are reserved (fallocate where the file system has
// it) and written first, so a full disk or a file-size limit fails before a
// byte of the old contents changes. Only then is the front overwritten.
bool SaveStream::CommitInPlace(std::string* reason) {
  struct stat info {};
  if (fs_.Fstat(targetFd_, &info) != 0) return Fail(errno, reason);
  const auto oldSize = static_cast<std::uint64_t>(info.st_size);
  const auto undo = [&](int error) {
    (void)fs_.Ftruncate(targetFd_, static_cast<off_t>(oldSize));  // also frees reserved blocks
    return Fail(error, reason);
  };
  if (size_ > 0 && fs_.Fallocate(targetFd_, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size_)) != 0 &&
      errno != EOPNOTSUPP && errno != ENOSYS)
    return undo(errno);
  if (size_ > oldSize && !CopyRange(fs_, fd_, targetFd_, oldSize, size_)) return undo(errno);
  if (!CopyRange(fs_, fd_, targetFd_, 0, size_ < oldSize ? size_ : oldSize)) return Fail(errno, reason);
  if (size_ < oldSize && fs_.Ftruncate(targetFd_, static_cast<off_t>(size_)) != 0) return Fail(errno, reason);
  placed_ = true;
  const bool created = createdTarget_;
  createdTarget_ = false;  // the new file stays, whatever fails now
  if (fs_.Fsync(targetFd_) != 0) return Fail(errno, reason);
  if (int error = CloseKeepingError(fs_, &targetFd_); error != 0) return Fail(error, reason);
  CloseKeepingError(fs_, &fd_);
  if (created) {
    if (int error = SyncFolder(fs_, folderFd_); error != 0) return Fail(error, reason);
  }
  ReleaseFolder(&folderFd_);
  return true;
}

void SaveStream::Abandon() {
  // Removed while still locked.
  if (!temporary_.empty()) (void)fs_.Unlink(temporary_.c_str());
  temporary_.clear();
  CloseKeepingError(fs_, &fd_);
  CloseKeepingError(fs_, &targetFd_);
  ReleaseFolder(&folderFd_);
  if (createdTarget_) (void)fs_.Unlink(target_.path.c_str());
  createdTarget_ = false;
}

}  // namespace orvanex
