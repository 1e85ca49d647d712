#include "job/OutputClaims.h"

#include <sys/stat.h>

namespace orvanex {

bool OutputClaims::Claim(const SaveTarget& target, const std::optional<FileId>& existing,
                         const std::optional<FileId>& created) {
  const std::lock_guard<std::mutex> lock(mutex_);
  const std::string_view path = target.path;
  if (paths_.count(path) != 0) return false;
  if (existing) {
    const auto found = files_.find({existing->device, existing->inode});
    if (found != files_.end()) {
      // The same file only while an output of this run still stands at its
      // path: once another program replaced it there, its inode may be
      // another file's now.
      struct stat info {};
      if (::stat(found->second.c_str(), &info) == 0 && info.st_dev == existing->device &&
          info.st_ino == existing->inode)
        return false;
      files_.erase(found);
    }
  }
  paths_.emplace(path);
  if (created) files_[{created->device, created->inode}] = path;
  return true;
}

}  // namespace orvanex
