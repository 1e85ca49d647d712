#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Song texts are CP932 bytes; what people read and type is Unicode. Both
// directions go through glibc's iconv ("CP932"), one descriptor per call, so
// that threads share no conversion state. Both front ends convert here.
namespace orvanex {

// The UTF-8 text of CP932 bytes, character by character (base/CodePage.h):
// a character that is not valid CP932 is shown as one U+FFFD, so the result
// is always valid UTF-8.
[[nodiscard]] std::string Cp932ToUtf8(std::string_view cp932);

// The CP932 bytes of UTF-8 text, or nothing when it cannot be converted (not
// UTF-8, a character CP932 cannot store, or no converter on this system);
// `stoppedAt`, when given, receives the byte offset where the conversion
// stopped (at a character, so below the size of `utf8`; the size itself
// when there is no converter).
[[nodiscard]] std::optional<std::string> Utf8ToCp932(std::string_view utf8, std::size_t* stoppedAt = nullptr);

}  // namespace orvanex
