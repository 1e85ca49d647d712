/*
 * Turns the text of a channel list into a 16-bit mask. ParseChannelList cuts the list at its
 * commas, splits an item at its first dash and hands each number to ChannelOf, which trims and
 * checks it. The first fault ends the parse with a message in error and no mask.
 */
#include "cli/ChannelList.h"

#include <charconv>

namespace orvanex {

namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// One channel number 1 to 16, blanks around it allowed.
std::optional<int> ChannelOf(std::string_view item, std::string& error) {
  const std::string_view number = Trim(item);
  int channel = 0;
  const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), channel);
  // The end pointer must reach the end of the text, since from_chars stops quietly at the first
  // other character: "3x" would otherwise pass as 3.
  if (number.empty() || ec != std::errc() || end != number.data() + number.size()) {
    error = "'" + std::string(item) + "' is not a channel number";
    return std::nullopt;
  }
  if (channel < 1 || channel > 16) {
    error = "channel " + std::string(number) + " is not between 1 and 16";
    return std::nullopt;
  }
  return channel;
}

}  // namespace

std::optional<std::uint16_t> ParseChannelList(std::string_view list, std::string& error, int most) {
  if (Trim(list).empty()) {
    error = "the list of channels is empty";
    return std::nullopt;
  }
  std::uint16_t mask = 0;
  int count = 0;
  std::size_t from = 0;
  while (true) {
    const std::size_t comma = list.find(',', from);
    const std::string_view item =
        list.substr(from, comma == std::string_view::npos ? std::string_view::npos : comma - from);
    // "N" or a range "FIRST-LAST".
    const std::size_t dash = item.find('-');
    // "-3" leaves an empty first number and "1-2-3" leaves "2-3" as the last one; ChannelOf
    // refuses both.
    const auto first = ChannelOf(dash == std::string_view::npos ? item : item.substr(0, dash), error);
    if (!first) return std::nullopt;
    int last = *first;
    if (dash != std::string_view::npos) {
      const auto end = ChannelOf(item.substr(dash + 1), error);
      if (!end) return std::nullopt;
      if (*end < *first) {
        error = "the range '" + std::string(Trim(item)) + "' runs backwards";
        return std::nullopt;
      }
      last = *end;
    }
    for (int channel = *first; channel <= last; ++channel) {
      // Channel 1 is bit 0, so "1-3,9" gives 0x0107.
      const auto bit = static_cast<std::uint16_t>(1u << (channel - 1));
      if ((mask & bit) != 0) {
        error = "channel " + std::to_string(channel) + " is given twice";
        return std::nullopt;
      }
      mask = static_cast<std::uint16_t>(mask | bit);
      if (++count > most) {
        error = "at most four channels can be kept";
        return std::nullopt;
      }
    }
    if (comma == std::string_view::npos) break;
    // After a trailing comma this equals the list's length, which substr allows; the empty item is
    // then refused.
    from = comma + 1;
  }
  return mask;
}

}  // namespace orvanex
