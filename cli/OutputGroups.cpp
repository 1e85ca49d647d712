#include "cli/OutputGroups.h"

#include <sys/stat.h>

#include <map>
#include <tuple>

namespace orvanex {

namespace {

struct OutputKey {
  bool byIdentity = false;
  dev_t device = 0;
  ino_t inode = 0;
  std::string text;  // the output name, or the whole path when not by identity
  bool operator<(const OutputKey& o) const {
    return std::tie(byIdentity, device, inode, text) < std::tie(o.byIdentity, o.device, o.inode, o.text);
  }
};

OutputKey KeyOf(const std::string& output) {
  const std::size_t slash = output.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : output.substr(0, slash);
  const std::string name = slash == std::string::npos ? output : output.substr(slash + 1);
  struct stat st{};
  if (stat(folder.c_str(), &st) != 0) return OutputKey{false, 0, 0, output};
  return OutputKey{true, st.st_dev, st.st_ino, name};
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
  std::vector<std::vector<std::size_t>> groups;
  std::map<OutputKey, std::size_t> groupOf;
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    const std::optional<std::string>& output = outputs[i];
    if (!output) {
      groups.push_back({i});
      continue;
    }
    const auto [it, added] = groupOf.try_emplace(KeyOf(*output), groups.size());
    if (added) groups.emplace_back();
    groups[it->second].push_back(i);
  }
  return groups;
}

}  // namespace orvanex
