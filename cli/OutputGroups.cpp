#include "cli/OutputGroups.h"

#include <map>
#include <numeric>
#include <sys/stat.h>

#include "save/SaveTarget.h"

namespace orvanex {

namespace {

// The keys by which an output is known: its resolved path and, for an
// existing file, its identity; its path text when it cannot be resolved.
std::vector<std::string> KeysOf(const std::string& output) {
  SaveTarget target;
  if (!ResolveSaveTarget(DefaultFileSystem(), output, &target)) return {"text:" + output};
  std::vector<std::string> keys = {"path:" + target.path};
  if (target.exists)
    keys.push_back("file:" + std::to_string(target.info.st_dev) + ":" + std::to_string(target.info.st_ino));
  return keys;
}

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
  for (std::size_t i = 0; i < count; ++i) {
    const std::optional<std::string>& output = outputs[i];
    if (!output) continue;
    for (const std::string& key : KeysOf(*output)) {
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
