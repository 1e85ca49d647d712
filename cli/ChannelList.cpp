#include "cli/ChannelList.h"

#include <charconv>

namespace orvanex {

namespace {
constexpr int kMaxChannels = 4;  // the QB-1 and the VELM sequence have four channels
}

std::optional<std::uint16_t> ParseChannelList(std::string_view list, std::string& error) {
  if (list.empty()) {
    error = "the list of channels is empty";
    return std::nullopt;
  }
  std::uint16_t mask = 0;
  int count = 0;
  std::size_t from = 0;
  while (true) {
    const std::size_t comma = list.find(',', from);
    const std::string_view item = list.substr(from, comma == std::string_view::npos ? std::string_view::npos : comma - from);
    int channel = 0;
    const auto [end, ec] = std::from_chars(item.data(), item.data() + item.size(), channel);
    if (item.empty() || ec != std::errc() || end != item.data() + item.size()) {
      error = "'" + std::string(item) + "' is not a channel number";
      return std::nullopt;
    }
    if (channel < 1 || channel > 16) {
      error = "channel " + std::string(item) + " is not between 1 and 16";
      return std::nullopt;
    }
    const auto bit = static_cast<std::uint16_t>(1u << (channel - 1));
    if ((mask & bit) != 0) {
      error = "channel " + std::to_string(channel) + " is given twice";
      return std::nullopt;
    }
    mask = static_cast<std::uint16_t>(mask | bit);
    if (++count > kMaxChannels) {
      error = "at most four channels can be kept";
      return std::nullopt;
    }
    if (comma == std::string_view::npos) break;
    from = comma + 1;
  }
  return mask;
}

}  // namespace orvanex
