#pragma once

#include <string>
#include <sys/stat.h>

#include "save/FileSystem.h"

namespace orvanex {

// The file a save to a path replaces, found by walking the path one
// component at a time.
struct SaveTarget {
  std::string path;     // absolute, without symbolic links
  std::string folder;   // the folder that holds it
  std::string name;     // its name in that folder
  bool exists = false;  // the file is there; then `info` is what lstat said of it
  struct stat info {};
  // What lstat said of the folder on the walk (not known when the walk
  // reached it through "/" or ".." alone).
  bool folderKnown = false;
  struct stat folderInfo {};
};

// Resolves `path` as a save does: every symbolic link is followed (up to 40,
// as the kernel does), also a dangling one, whose missing target becomes the
// file to create. A missing file is fine; a missing folder is not. A link in
// a sticky, world-writable folder (like /tmp) is followed only when it
// belongs to the follower or to the folder's owner, the kernel's rule for
// protected symbolic links, so nobody can aim another user's save elsewhere
// through a shared folder. False with errno set (EACCES for that rule).
[[nodiscard]] bool ResolveSaveTarget(FileSystem& fs, const std::string& path, SaveTarget* target);

}  // namespace orvanex
