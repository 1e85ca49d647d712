#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace orvanex {

// The bytes of one whole chunk (header and payload) inside a file.
struct CheckCodeSpan {
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
};

// The two check codes of a generated file: "A0" over the contents
// information (its own two check characters taken as blanks), "A2" over the
// score-track chunks. Stored and expected are the six characters after the
// tag ("R512" and two hexadecimal digits).
struct CheckCodeVerdict {
  bool contentsFound = false, contentsOk = false;
  std::string contentsStored, contentsExpected;
  bool trackFound = false, trackOk = false;
  std::string trackStored, trackExpected;
};

// `contents` is the whole "CNTI" chunk, `tracks` every "MTR" chunk in file
// order.
[[nodiscard]] CheckCodeVerdict VerifyCheckCodes(CheckCodeSpan contents, const std::vector<CheckCodeSpan>& tracks);

}  // namespace orvanex
