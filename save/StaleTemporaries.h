#pragma once

#include <string>
#include <string_view>

#include "save/FileSystem.h"

namespace orvanex {

// The name pattern of a save's temporary file, for mkstemp: a short fixed
// name, since the target's own name may already be NAME_MAX long.
inline constexpr std::string_view kTemporaryPattern = ".orvanex-XXXXXX";

// Whether `name` has exactly the pattern's shape (".orvanex-" and six
// letters or digits, the characters mkstemp uses).
[[nodiscard]] bool IsTemporaryName(std::string_view name);

// Removes the temporaries that killed runs left in `folder`. A writer holds
// its temporary under an exclusive flock from the moment it exists until it
// is renamed or removed, so a temporary that can be locked without waiting
// has no writer. Only regular files of this user with a single link and a
// temporary's name are taken, and only when the name still names the file
// that was locked. Each folder is looked at once per process (by device and
// inode); a folder that cannot be listed is left alone.
//
// Listing a folder costs as much as the folder is large, so where the user
// has a runtime folder ($XDG_RUNTIME_DIR, emptied at every boot) the saves
// keep a register there (SaveRegister) and a folder is listed only when it
// may hold a stale temporary: the first time since boot, or when a process
// that saved into it died.
void RemoveStaleTemporaries(FileSystem& fs, const std::string& folder);

// Forgets which folders were looked at (for tests).
void ForgetCleanedFolders();

// The register's folder: "orvanex" in $XDG_RUNTIME_DIR, or none (empty:
// every folder is listed once per process). Tests set their own; an empty
// text switches the register off.
void SetSaveRegister(std::string folder);

}  // namespace orvanex
