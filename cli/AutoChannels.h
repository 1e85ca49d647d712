#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace orvanex {

// The channels `--channels auto` converts a file with: its suggested choice
// (preview/ChannelSuggestion.h), or channels 1 to 4, as the dialog opens,
// when the file cannot be read or no channel holds a note the VELM file
// keeps (the job then reports what it finds).
[[nodiscard]] std::uint16_t AutoChannels(const std::string& path);
// The same for a file already read.
[[nodiscard]] std::uint16_t AutoChannels(const std::uint8_t* data, std::size_t size);

}  // namespace orvanex
