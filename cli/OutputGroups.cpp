#include "cli/OutputGroups.h"

#include <cerrno>
#include <climits>
#include <map>
#include <numeric>
#include <optional>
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
  std::vector<std::string> Of(const std::string& output) {
    const std::size_t slash = output.rfind('/');
    const std::string name = slash == std::string::npos ? output : output.substr(slash + 1);
    if (name.empty() || name == "." || name == ".." || slash == 0) return WholeKeysOf(output);
    const std::string folderText = slash == std::string::npos ? std::string() : output.substr(0, slash);
    const auto [known, added] = folders_.try_emplace(folderText);
    if (added) known->second = Resolved(folderText);
    if (!known->second) return WholeKeysOf(output);
    const std::string candidate = *known->second == "/" ? "/" + name : *known->second + "/" + name;
    struct stat info {};
    if (::lstat(candidate.c_str(), &info) != 0) {
      if (errno == ENOENT) return {"path:" + candidate};
      return WholeKeysOf(output);
    }
    if (S_ISLNK(info.st_mode)) return WholeKeysOf(output);
    return {"path:" + candidate, "file:" + std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino)};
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

  std::map<std::string, std::optional<std::string>> folders_;
};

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
  std::map<std::string, std::size_t> firstWithKey;
  OutputKeys keysOf;
  for (std::size_t i = 0; i < count; ++i) {
    const std::optional<std::string>& output = outputs[i];
    if (!output) continue;
    for (const std::string& key : keysOf.Of(*output)) {
      const auto [it, added] = firstWithKey.try_emplace(key, i);
      if (added) continue;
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
