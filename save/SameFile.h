#pragma once

#include <string>

#include "save/FileSystem.h"
#include "save/SaveStream.h"

namespace orvanex {

// Whether a save to `output` would replace the file `input`: the path is
// resolved as the save resolves it (every symbolic link followed), and the
// file it names is the input when its device and inode are the input's,
// so a hard link to the input counts too. A command checks this before any
// work, and refuses with "The output is the input file" (resource string
// 2031); the save itself refuses the same file again (SaveStream::Refuse),
// for a link made in between. False when the path does not resolve or
// names no file yet.
[[nodiscard]] bool SavesOverInput(FileSystem& fs, const std::string& output, const FileId& input);

}  // namespace orvanex
