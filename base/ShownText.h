#pragma once

#include <string>
#include <string_view>

namespace orvanex {

// The one rule for a file name or a song text written into the log, onto
// standard output or standard error, or into inspect's text: every control
// character (bytes below 0x20, and 0x7F) is written escaped, so that no name
// can end a line, forge one or steer a terminal. Tab, line feed and carriage
// return become \t, \n and \r; the others \x and two lower-case hex digits
// (ESC is \x1b). Every other byte, a backslash and non-ASCII ones included,
// stays as it is: an ordinary name reads unchanged.
[[nodiscard]] std::string ShownText(std::string_view text);
// The same appended to `out` (a line built in a buffer that keeps its room).
void AppendShownText(std::string& out, std::string_view text);

// Whether `text` is valid UTF-8 (no overlong forms, no surrogates, nothing
// past U+10FFFF).
[[nodiscard]] bool IsUtf8(std::string_view text);

// `text` in a form a JSON string can hold: valid UTF-8 sequences stay, and
// every byte that is not part of one becomes the four characters \xHH
// (backslash, x, two lower-case hex digits). The same as `text` when it is
// valid UTF-8. Lossy for a name that holds such a text itself: HexBytes
// gives the lossless form.
[[nodiscard]] std::string Utf8Escaped(std::string_view text);

// Every byte of `text` as two lower-case hex digits ("ff00").
[[nodiscard]] std::string HexBytes(std::string_view text);

}  // namespace orvanex
