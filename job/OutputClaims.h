#pragma once

#include <map>
#include <memory_resource>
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
// is refused, so the first one's output is kept. A claimed output is known
// by the file the save creates (the temporary that the rename puts in
// place, or the file written in place), not by the file it replaces: that
// one's inode is freed by the rename and may come back as a file another
// program makes meanwhile, which is no output of this run. For the same
// reason a file counts as a claimed output only while it still stands at
// the path it was saved to (another run may replace it, and the freed inode
// come back elsewhere). Thread-safe; inputs that
// may share an output must run one after another for "later" to mean later
// in input order (the command line groups them so).
class OutputClaims {
 public:
  // `expected`: about how many claims the run makes (room for them at once,
  // up to some 30).
  explicit OutputClaims(std::size_t expected = kFirstClaims)
      : arena_(kClaimBytes * (expected < kFirstClaims ? expected + 1 : kFirstClaims)) {}

  // True when the file was not claimed before (it is now).
  // `existing`: the file now at the target (none for a new one); `created`:
  // the file the save leaves there.
  [[nodiscard]] bool Claim(const SaveTarget& target, const std::optional<FileId>& existing,
                           const std::optional<FileId>& created);

 private:
  static constexpr std::size_t kClaimBytes = 256;  // arena bytes of a claim's nodes and path texts
  static constexpr std::size_t kFirstClaims = 32;

  std::mutex mutex_;
  // The claims of a run live as long as it: their nodes and paths come from
  // one arena that grows in ever larger blocks, not from an allocation each.
  std::pmr::monotonic_buffer_resource arena_;
  std::pmr::set<std::pmr::string, std::less<>> paths_{&arena_};
  std::pmr::map<std::pair<dev_t, ino_t>, std::pmr::string> files_{&arena_};  // the file each save left, and its path
};

}  // namespace orvanex
