#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace orvanex {

// A JSON report's start: {"file": NAME}, NAME as Utf8Escaped gives it (the
// name itself when it is valid UTF-8, else each byte outside valid UTF-8 as
// the text \xHH) and, only for a name that is not valid UTF-8, "fileBytes":
// every byte of the name in hex, the lossless form.
[[nodiscard]] nlohmann::ordered_json FileReport(const std::string& path);

// One JSON Lines document. Never throws: a text that is not valid UTF-8
// anywhere else in the report has its bad bytes replaced by U+FFFD.
[[nodiscard]] std::string JsonLine(const nlohmann::ordered_json& report);

}  // namespace orvanex
