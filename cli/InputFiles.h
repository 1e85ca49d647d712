#pragma once

#include <string>
#include <vector>

namespace orvanex {

// Expands the paths given to `convert` into the files to convert, in order.
// A folder is replaced by its files whose names end in ".mid" or ".midi" in
// any letter case, in bytewise name order; with `recursive` its subfolders
// are walked at their place in that order, but symbolic links to folders are
// not followed. Everything else (files of any name, paths that do not exist,
// folders that cannot be listed) is passed on unchanged, so that the
// conversion job reports what it cannot read.
[[nodiscard]] std::vector<std::string> ExpandInputs(const std::vector<std::string>& paths, bool recursive);

// One file to convert and where it stands below what was given: its name for
// a file given itself or found in a given folder, "sub/name" for a file
// found in a subfolder with `recursive`. An output folder (-d) recreates it.
struct FoundInput {
  std::string path;
  std::string relative;
};
// A folder given that yields no file: the run says so and fails.
struct FolderWithoutMidi {
  std::string path;
  bool hasSubfolders = false;  // that -r would have walked
};
// ExpandInputs with each file's place below what was given; the given
// folders that yield no file go into `empty` when it is given.
[[nodiscard]] std::vector<FoundInput> FindInputs(const std::vector<std::string>& paths, bool recursive,
                                                 std::vector<FolderWithoutMidi>* empty = nullptr);

// "no MIDI files in songs (subfolders need -r)"
[[nodiscard]] std::string NoMidiFilesText(const FolderWithoutMidi& folder);

// Whether a file name ends in ".mid" or ".midi", in any letter case.
[[nodiscard]] bool HasMidiExtension(const std::string& name);

}  // namespace orvanex
