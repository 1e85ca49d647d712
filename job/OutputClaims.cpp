#include "job/OutputClaims.h"

namespace orvanex {

bool OutputClaims::Claim(const SaveTarget& target, const std::optional<FileId>& existing,
                         const std::optional<FileId>& created) {
  const std::lock_guard<std::mutex> lock(mutex_);
  if (paths_.count(target.path) != 0) return false;
  if (existing && files_.count({existing->device, existing->inode}) != 0) return false;
  paths_.insert(target.path);
  if (created) files_.insert({created->device, created->inode});
  return true;
}

}  // namespace orvanex
