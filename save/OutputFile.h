#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "save/FileSystem.h"
#include "save/SaveStream.h"

namespace orvanex {

// Saves `data` to `path` in one go through a SaveStream (open, write,
// commit), so a failure never leaves a half-written file in place of an old
// one. False when the file was not saved completely; `reason` (when given)
// then says why. `refuse` is a file that must not be written (the input).
// `placed`, when given, tells whether a failure came after the new file
// was in place (SaveStream::Placed): then it is there, perhaps not durable.
[[nodiscard]] bool SaveFile(FileSystem& fs, const std::string& path, const std::uint8_t* data, std::size_t size,
                            std::string* reason = nullptr, std::optional<FileId> refuse = std::nullopt,
                            bool* placed = nullptr);

}  // namespace orvanex
