/*
 * Turns the paths given on the command line into a flat list of files, each with its place below
 * what was given. FindInputs passes on whatever is not a folder and hands folders to Walk, which
 * appends to the same list, so the order of the arguments is kept. A path given twice is listed
 * twice. ExpandInputs is the same search with the places dropped.
 */
#include "cli/InputFiles.h"

#include <algorithm>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>

namespace orvanex {

namespace {

// `suffix` must be lower case and `n` its length; only the ASCII letters of the name are folded.
bool EndsWithNoCase(const std::string& name, const char* suffix, std::size_t n) {
  if (name.size() < n) return false;
  for (std::size_t i = 0; i < n; ++i) {
    char c = name[name.size() - n + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != suffix[i]) return false;
  }
  return true;
}

// A path that cannot be examined counts as no folder, so a missing file ends up in the list like
// any other.
bool IsFolder(const std::string& path, bool followLinks) {
  struct stat st {};
  const int r = followLinks ? stat(path.c_str(), &st) : lstat(path.c_str(), &st);
  return r == 0 && S_ISDIR(st.st_mode);
}

std::string Join(const std::string& folder, const std::string& name) {
  return (!folder.empty() && folder.back() == '/') ? folder + name : folder + "/" + name;
}

std::string NameOf(const std::string& path) {
  // Trailing slashes are dropped first: "a/b/" gives end 3 and slash 1, hence "b". The path "/"
  // gives an empty name.
  std::size_t end = path.size();
  while (end > 1 && path[end - 1] == '/') --end;
  const std::size_t slash = path.rfind('/', end - 1);
  return path.substr(slash == std::string::npos ? 0 : slash + 1, end - (slash == std::string::npos ? 0 : slash + 1));
}

// `below` is the folder's place below the given folder ("" for the folder
// given itself).
// `subfolders` is set when the folder holds one.
void Walk(const std::string& folder, const std::string& below, bool recursive, std::vector<FoundInput>& out,
          bool* subfolders = nullptr) {
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.c_str()), closedir);
  // The unreadable folder is listed itself, which also keeps FindInputs from reporting it as
  // having no MIDI files.
  if (!dir) {
    out.push_back({folder, below.empty() ? NameOf(folder) : below});
    return;
  }
  std::vector<std::string> names;
  while (const dirent* entry = readdir(dir.get())) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  // std::string compares as unsigned char: bytewise order.
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    const std::string path = Join(folder, name);
    const std::string relative = below.empty() ? name : below + "/" + name;
    // Asked without following links, so a link to a folder is not walked, which also keeps link
    // cycles out. The branch below asks again with links followed, so such a link is not taken for
    // a file when its name ends in ".mid".
    if (IsFolder(path, false)) {
      if (subfolders != nullptr) *subfolders = true;
      if (recursive) Walk(path, relative, recursive, out);
    } else if (HasMidiExtension(name) && !IsFolder(path, true)) {
      out.push_back({path, relative});
    }
  }
}

}  // namespace

bool HasMidiExtension(const std::string& name) {
  return EndsWithNoCase(name, ".mid", 4) || EndsWithNoCase(name, ".midi", 5);
}

std::vector<FoundInput> FindInputs(const std::vector<std::string>& paths, bool recursive,
                                   std::vector<FolderWithoutMidi>* empty) {
  std::vector<FoundInput> out;
  for (const std::string& path : paths) {
    // Links are followed here: a link to a folder that the user names is walked.
    if (!IsFolder(path, true)) {
      out.push_back({path, NameOf(path)});
      continue;
    }
    const std::size_t before = out.size();
    bool subfolders = false;
    Walk(path, "", recursive, out, &subfolders);
    // An unchanged list size means that this folder added nothing. The subfolder hint is kept only
    // without `recursive`, where `-r` could still help.
    if (out.size() == before && empty != nullptr) empty->push_back({path, subfolders && !recursive});
  }
  return out;
}

std::string NoMidiFilesText(const FolderWithoutMidi& folder) {
  return "no MIDI files in " + folder.path + (folder.hasSubfolders ? " (subfolders need -r)" : "");
}

std::vector<std::string> ExpandInputs(const std::vector<std::string>& paths, bool recursive) {
  std::vector<std::string> out;
  for (FoundInput& input : FindInputs(paths, recursive)) out.push_back(std::move(input.path));
  return out;
}

}  // namespace orvanex
