#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "job/FileSystem.h"

namespace orvanex {

// Saves `data` to `path` so that a failure never leaves a half-written file
// in place of an old one: written to a temporary file beside the resolved
// target, synced and renamed over it. False when the file was not saved
// completely.
[[nodiscard]] bool SaveFile(FileSystem& fs, const std::string& path, const std::uint8_t* data, std::size_t size);

}  // namespace orvanex
