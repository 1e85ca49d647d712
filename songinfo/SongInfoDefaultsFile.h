#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "songinfo/SongInfoDefaults.h"

namespace orvanex {

// Longest text value a line of songinfo.dat may give, in bytes.
inline constexpr std::size_t kMaxDefaultTextLength = 1024;

// The copy status a "[CS]" value stands for: 1 or 2 hexadecimal digits, 1
// giving 0x01, 2 giving 0x03 and any other number 0x00. Nothing for an
// invalid value (empty, longer than two characters, not hexadecimal).
[[nodiscard]] std::optional<std::uint8_t> ParseCopyStatusValue(std::string_view value);

// Reads the defaults file at `path` into `target`: each line that begins
// with one of the twelve upper-case tags ("[CS]", "[VN]", ...) sets that
// default from the rest of the line, taken unchanged. Lines end with LF or
// CR LF. False when the file cannot be opened; `target` is then unchanged.
bool LoadSongInfoDefaults(SongInfoDefaults& target, const std::string& path);

}  // namespace orvanex
