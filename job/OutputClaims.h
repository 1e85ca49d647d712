#pragma once

#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "save/SaveStream.h"

namespace orvanex {

// The outputs of one run. A job claims its output file right before saving
// it; a later job whose output is the same file, by its resolved path or,
// for an existing file, by its device and inode (hard and symbolic links),
// is refused, so the first one's output is kept. Thread-safe; inputs that
// may share an output must run one after another for "later" to mean later
// in input order (the command line groups them so).
class OutputClaims {
 public:
  // True when the file was not claimed before (it is now).
  [[nodiscard]] bool Claim(const SaveTarget& target, const std::optional<FileId>& existing);

 private:
  std::mutex mutex_;
  std::set<std::string> paths_;
  std::set<std::pair<dev_t, ino_t>> files_;
};

}  // namespace orvanex
