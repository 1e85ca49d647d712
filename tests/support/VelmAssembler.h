#pragma once

// Assembles expected VELM bytes from readable pieces: hex byte pairs
// ("4D 74 73 75"), quoted ASCII text ('"ST:Song,"') and whole chunks whose
// size field is counted from their payload, so a test reads like the file.

#include <cctype>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "base/BigEndian.h"
#include "base/ByteBuffer.h"
#include "tests/support/HexBytes.h"
#include "velm/Crc16.h"

namespace orvanex::test {

using Bytes = std::vector<std::uint8_t>;

// Hex pairs separated by any blanks; text between double quotes is taken
// byte for byte.
inline Bytes Hex(std::string_view text) {
  Bytes out;
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else if (c == '"') {
      const std::size_t end = text.find('"', i + 1);
      if (end == std::string_view::npos) throw std::invalid_argument("unterminated text");
      for (std::size_t j = i + 1; j < end; ++j) out.push_back(static_cast<std::uint8_t>(text[j]));
      i = end + 1;
    } else {
      if (i + 1 >= text.size()) throw std::invalid_argument("odd hex digit");
      out.push_back(static_cast<std::uint8_t>(std::stoul(std::string(text.substr(i, 2)), nullptr, 16)));
      i += 2;
    }
  }
  return out;
}

inline Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

inline Bytes U32(std::uint32_t v) {
  return {static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
          static_cast<std::uint8_t>(v)};
}

inline Bytes U16(std::uint16_t v) { return {static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)}; }

// Identifier (four characters, NUL allowed: "MTR\0"), size of the payload,
// payload.
template <std::size_t N>
inline Bytes ChunkBytes(const char (&id)[N], const Bytes& payload) {
  static_assert(N == 5, "four-character identifier");
  Bytes out(id, id + 4);
  const Bytes size = U32(static_cast<std::uint32_t>(payload.size()));
  out.insert(out.end(), size.begin(), size.end());
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

// The same with the identifier as bytes.
inline Bytes ChunkBytes(const Bytes& id, const Bytes& payload) {
  return Cat({id, U32(static_cast<std::uint32_t>(payload.size())), payload});
}

// Rewrites the last two bytes of the file chunk at the start of `file` with
// the CRC-16 of the bytes before them.
inline void SignFile(Bytes& file) {
  const std::size_t n = std::size_t{ReadBigEndian32(file.data() + 4)} + 8;
  WriteBigEndian16(file.data() + n - 2, Crc16(n - 2, file.data()));
}

// "MMMD", N = children + 2, the children, then Crc16 over everything before
// the checksum.
inline Bytes FileBytes(const Bytes& children) {
  Bytes head = Cat({{'M', 'M', 'M', 'D'}, U32(static_cast<std::uint32_t>(children.size() + 2)), children});
  return Cat({head, U16(Crc16(head.size(), head.data()))});
}

// A signed file from a contents payload that ends in the two stamped fields
// "A0:R512␣␣,A2:R512␣␣," and the bytes of the track chunks, signing by the
// rule itself: A2's characters (3 and 2 bytes before the payload's end) are
// the hex digits of bits 8-11 and 0-3 of Crc16(tracks) ^ mask; A0's (13 and
// 12 before the end) those of Crc16 over the "CNTI" chunk holding the A2
// characters and blanks in A0's place.
inline Bytes SignedFile(Bytes contents, const Bytes& tracks, std::uint16_t mask) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  const std::size_t n = contents.size();
  const unsigned a2 = Crc16(tracks.size(), tracks.data()) ^ mask;
  contents[n - 3] = static_cast<std::uint8_t>(kDigits[(a2 >> 8) & 0xF]);
  contents[n - 2] = static_cast<std::uint8_t>(kDigits[a2 & 0xF]);
  contents[n - 13] = ' ';
  contents[n - 12] = ' ';
  const Bytes blanked = ChunkBytes("CNTI", contents);
  const unsigned a0 = Crc16(blanked.size(), blanked.data()) ^ mask;
  contents[n - 13] = static_cast<std::uint8_t>(kDigits[(a0 >> 8) & 0xF]);
  contents[n - 12] = static_cast<std::uint8_t>(kDigits[a0 & 0xF]);
  return FileBytes(Cat({ChunkBytes("CNTI", contents), tracks}));
}

// Upper-case hex pairs separated by blanks, for readable failure messages.
inline std::string ToHex(const std::uint8_t* data, std::size_t n) { return Hex(data, n); }
inline std::string ToHex(const Bytes& b) { return ToHex(b.data(), b.size()); }
inline std::string ToHex(const ByteBuffer& b) { return ToHex(b.Data(), static_cast<std::size_t>(b.Size())); }

// The int a call throws, or 1 when it throws nothing (no code of ours is 1).
template <typename F>
inline int ThrownCode(F&& f) {
  try {
    f();
  } catch (int code) {
    return code;
  }
  return 1;
}

inline Bytes BufferBytes(const ByteBuffer& b) { return Bytes(b.Data(), b.Data() + b.Size()); }

}  // namespace orvanex::test
