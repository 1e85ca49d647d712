/*
 * Tells whether an output path already leads to the input file.
 */
#include "save/SameFile.h"

#include <sys/stat.h>

#include "save/SaveTarget.h"

namespace orvanex {

bool SavesOverInput(FileSystem& fs, const std::string& output, const FileId& input) {
  SaveTarget target;
  struct stat info {};
  // The order matters: Stat needs the path that resolving fills in.
  if (!ResolveSaveTarget(fs, output, &target) || fs.Stat(target.path.c_str(), &info) != 0) return false;
  return FileId{info.st_dev, info.st_ino} == input;
}

}  // namespace orvanex
