#pragma once

#include <string>
#include <sys/types.h>

#include "save/FileSystem.h"

namespace orvanex {

// The folder descriptors of the saves in flight: saves into one folder
// share one descriptor, however many of them are pending there (a batch
// keeps up to four groups of saves open). A folder is shared only when
// its identity is known (`known`, from the walk that resolved the target)
// and equals the one the shared descriptor was opened for; otherwise the
// save gets a descriptor of its own.
//
// Acquire opens the folder (O_RDONLY | O_DIRECTORY) unless a save holds it
// already: the descriptor, or -1 with errno set. Release gives it back; the
// last release closes it and gives close's errno (0 on success).
[[nodiscard]] int AcquireFolder(FileSystem& fs, const std::string& folder, bool known, dev_t device, ino_t inode);
int ReleaseFolder(int fd);

}  // namespace orvanex
