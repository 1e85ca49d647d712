#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/Cp932.h"

namespace orvanex {

// Song texts given on the command line are UTF-8 whatever the locale; the
// file holds them in CP932. Like the dialog's edit fields, a text may have at
// most 1024 characters.
inline constexpr std::size_t kMaxTextCharacters = 1024;

// Converts one option value to CP932 bytes, or gives nothing with a message
// in `error` (invalid UTF-8, a character CP932 cannot hold, too long).
[[nodiscard]] std::optional<std::string> Utf8ToCp932(std::string_view utf8, std::string& error);

// The reverse, for showing song texts of a file, is base/Cp932.h's
// Cp932ToUtf8.

}  // namespace orvanex
