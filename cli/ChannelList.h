#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvanex {

// Parses the --channels value: one to `most` (four unless said) distinct
// MIDI channels 1 to 16,
// separated by commas, each a number or a range ("1-4", "1, 3-4, 9"; blanks
// around numbers are allowed). Gives the channel mask (bit n keeps MIDI
// channel n + 1), or nothing with a message in `error`.
[[nodiscard]] std::optional<std::uint16_t> ParseChannelList(std::string_view list, std::string& error, int most = 4);

}  // namespace orvanex
