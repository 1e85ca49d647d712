#pragma once

#include <QString>
#include <optional>
#include <string>
#include <string_view>

// Song texts are CP932 bytes; the dialog shows and edits Unicode. Both
// directions are base/Cp932.h's, in the toolkit's string type.
namespace orvanex {

// The text of CP932 bytes. A character that is not valid CP932 (one byte, or
// a lead byte with its second byte) is shown as one U+FFFD.
[[nodiscard]] QString DecodeCp932(std::string_view bytes);

// The CP932 bytes of a text, or nothing when the text holds a character that
// CP932 cannot store.
[[nodiscard]] std::optional<std::string> EncodeCp932(const QString& text);

// The characters of a text that CP932 cannot store, each once, in the order
// they first appear; empty when it can store the whole text.
[[nodiscard]] QString UnstorableCharacters(const QString& text);

}  // namespace orvanex
