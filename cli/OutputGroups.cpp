#include "cli/OutputGroups.h"

#include <cerrno>
#include <climits>
#include <map>
#include <memory_resource>
#include <numeric>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include "save/SaveTarget.h"

namespace orvanex {

namespace {

// The keys by which an output is known: its resolved path and, for an
// existing file, its identity; its path text when it cannot be resolved.
std::vector<std::string> WholeKeysOf(const std::string& output) {
  SaveTarget target;
  if (!ResolveSaveTarget(DefaultFileSystem(), output, &target)) return {"text:" + output};
  std::vector<std::string> keys = {"path:" + target.path};
  if (target.exists)
    keys.push_back("file:" + std::to_string(target.info.st_dev) + ":" + std::to_string(target.info.st_ino));
  return keys;
}

// The same keys for a batch's outputs, which lie in few folders: each
// folder is resolved once, and an output whose name there is no link costs
// one lstat (a link, or anything unusual, is resolved whole).
class OutputKeys {
 public:
  // The keys of `output` into `keys` (whose strings keep their room from
  // output to output).
  void Of(const std::string& output, std::vector<std::string>& keys) {
    const std::size_t slash = output.rfind('/');
    const std::string_view name =
        slash == std::string::npos ? std::string_view(output) : std::string_view(output).substr(slash + 1);
    if (name.empty() || name == "." || name == ".." || slash == 0) return Whole(output, keys);
    const std::string_view folderText =
        slash == std::string::npos ? std::string_view() : std::string_view(output).substr(0, slash);
    auto known = folders_.find(folderText);
    if (known == folders_.end())
      known = folders_.emplace(std::string(folderText), Resolved(std::string(folderText))).first;
    if (!known->second) return Whole(output, keys);
    keys.resize(1);
    std::string& path = keys[0];
    path.assign("path:");
    if (*known->second != "/") path += *known->second;
    path += '/';
    path += name;
    struct stat info {};
    if (::lstat(path.c_str() + 5, &info) != 0) {
      if (errno != ENOENT) Whole(output, keys);
      return;
    }
    if (S_ISLNK(info.st_mode)) return Whole(output, keys);
    keys.resize(2);
    keys[1].assign("file:");
    keys[1] += std::to_string(info.st_dev);
    keys[1] += ':';
    keys[1] += std::to_string(info.st_ino);
  }

 private:
  // The folder as the save's walk resolves it; nothing when it is not one.
  static std::optional<std::string> Resolved(const std::string& folderText) {
    std::string path = folderText;
    if (path.empty()) {
      char cwd[PATH_MAX];
      if (::getcwd(cwd, sizeof cwd) == nullptr) return std::nullopt;
      path = cwd;
    }
    SaveTarget folder;
    if (path == "/" || !ResolveSaveTarget(DefaultFileSystem(), path, &folder)) return std::nullopt;
    if (!folder.exists || !S_ISDIR(folder.info.st_mode)) return std::nullopt;
    return folder.path;
  }

  static void Whole(const std::string& output, std::vector<std::string>& keys) { keys = WholeKeysOf(output); }

  std::map<std::string, std::optional<std::string>, std::less<>> folders_;
};

// Arena bytes for one output's keys and their map nodes; the first block
// has room for up to 64 outputs (a one-file run's stays small).
constexpr std::size_t kKeyBytes = 256;
constexpr std::size_t kKeysFirstOutputs = 64;

// Climbs to the entry that is its own parent, pointing entries at their grandparent on the way to
// shorten later climbs.
std::size_t Root(std::vector<std::size_t>& parent, std::size_t i) {
  while (parent[i] != i) i = parent[i] = parent[parent[i]];
  return i;
}

}  // namespace

std::vector<std::vector<std::size_t>> GroupByOutput(const std::vector<std::string>& inputs,
                                                    const OutputPathOf& outputPathOf) {
  std::vector<std::optional<std::string>> outputs;
  outputs.reserve(inputs.size());
  for (const std::string& input : inputs) outputs.push_back(outputPathOf(input));
  return GroupOutputs(outputs);
}

std::vector<std::vector<std::size_t>> GroupOutputs(const std::vector<std::optional<std::string>>& outputs) {
  // Inputs sharing any key are joined; the smaller input number leads.
  const std::size_t count = outputs.size();
  std::vector<std::size_t> parent(count);
  std::iota(parent.begin(), parent.end(), 0);
  // The keys live as long as the grouping: nodes and texts from one arena
  // that grows in ever larger blocks, not an allocation each.
  std::pmr::monotonic_buffer_resource arena(kKeyBytes * (count < kKeysFirstOutputs ? count + 1 : kKeysFirstOutputs));
  std::pmr::map<std::pmr::string, std::size_t, std::less<>> firstWithKey(&arena);
  OutputKeys keysOf;
  std::vector<std::string> keys;
  for (std::size_t i = 0; i < count; ++i) {
    const std::optional<std::string>& output = outputs[i];
    if (!output) continue;
    keysOf.Of(*output, keys);
    for (const std::string_view key : keys) {
      const auto it = firstWithKey.lower_bound(key);
      if (it == firstWithKey.end() || std::string_view(it->first) != key) {
        firstWithKey.emplace_hint(it, key, i);
        continue;
      }
      const std::size_t a = Root(parent, it->second), b = Root(parent, i);
      if (a != b) parent[a < b ? b : a] = a < b ? a : b;
    }
  }
  std::vector<std::vector<std::size_t>> groups;
  std::vector<std::size_t> groupOfRoot(count, static_cast<std::size_t>(-1));
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t root = Root(parent, i);
    if (groupOfRoot[root] == static_cast<std::size_t>(-1)) {
      groupOfRoot[root] = groups.size();
      groups.emplace_back();
    }
    groups[groupOfRoot[root]].push_back(i);
  }
  return groups;
}

}  // namespace orvanex
