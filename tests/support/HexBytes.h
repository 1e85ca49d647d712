#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace orvanex::test {

// Upper-case hex bytes separated by single blanks: "00 7F FF".
inline std::string Hex(const void* data, std::size_t size) {
  const auto* p = static_cast<const std::uint8_t*>(data);
  std::string text;
  for (std::size_t i = 0; i < size; ++i) {
    char byte[4];
    std::snprintf(byte, sizeof byte, i == 0 ? "%02X" : " %02X", p[i]);
    text += byte;
  }
  return text;
}

}  // namespace orvanex::test
