#pragma once

// Runs the QB-1 converter over assembled bytes and states the expected
// QB-1 forms in readable pieces.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "qb1/QbConverter.h"
#include "tests/qb1/VelmPieces.h"
#include "tests/support/HexBytes.h"

namespace orvanex::qbtest {

// Hex pairs separated by blanks: "44 7F".
inline Bytes H(std::string_view text) {
  Bytes out;
  auto digit = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == ' ') {
      ++i;
      continue;
    }
    out.push_back(std::uint8_t(digit(text[i]) * 16 + digit(text[i + 1])));
    i += 2;
  }
  return out;
}

struct Outcome {
  int result;
  std::uint32_t written;
  Bytes form;  // the bytes written
};

inline constexpr std::uint32_t kUnset = 0xDEADBEEF;

inline Outcome ConvertFile(const Bytes& file, std::uint32_t capacity = 65536) {
  std::vector<std::uint8_t> area(capacity + 1, 0xEE);  // one guard byte
  QbConverter converter;
  std::uint32_t written = kUnset;
  const int result = converter.Convert(file.data(), std::uint32_t(file.size()), area.data(), capacity, written);
  const std::uint32_t n = written == kUnset ? 0 : written;
  return {result, written, Bytes(area.begin(), area.begin() + n)};
}

// The events after the 84-byte setup block, as hex text.
inline std::string Events(const Outcome& out) {
  return out.form.size() <= 84 ? std::string() : test::Hex(out.form.data() + 84, out.form.size() - 84);
}

// Piano (program 0) in window 1: its voice bytes 0-7 unchanged.
inline const Bytes kPiano = H("21 7B 8C A0 31 57 8C 00");

// Setup block: 00 00, four 8-byte records, 32 zero bytes, 32 10 00 <tempo
// code> and 14 zero bytes.
inline Bytes SetupBlock(const Bytes& r0, const Bytes& r1, const Bytes& r2, const Bytes& r3, std::uint8_t tempo) {
  return Cat({{0, 0}, r0, r1, r2, r3, Bytes(32, 0), {0x32, 0x10, 0x00, tempo}, Bytes(14, 0)});
}
inline Bytes SetupBlock(const Bytes& record, std::uint8_t tempo = 0x1E) {
  return SetupBlock(record, record, record, record, tempo);
}

}  // namespace orvanex::qbtest
