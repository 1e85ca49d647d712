#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace orvanex {

// The check codes "A0" and "A2" of a VELM file, and the check of a whole
// file, in one place: the stamp, the mask, the characters and where they lie.

// "R5" (tool code) and the first and third characters of the version "1.2".
inline constexpr char kSignaturePrefix[] = "R512";
// The prefix and two blanks that hold the place of the two check characters,
// so that the chunk has the same size before and after signing.
inline constexpr char ConverterStamp[] = "R512  ";

// Exclusive-or'ed into each check CRC before its two check characters are
// taken. One fixed value for every producer and verifier of VELM files.
inline constexpr std::uint16_t kSignatureMask = 0x3C5A;

// The two check characters of a CRC: the upper-case hex digits of bits 8-11
// and then of bits 0-3 of crc ^ kSignatureMask.
[[nodiscard]] std::array<char, 2> CheckCharacters(std::uint16_t crc);

// The text of a check code: kSignaturePrefix and the two check characters.
[[nodiscard]] std::string CheckText(std::array<char, 2> check);

// Where the parts of a VELM file lie, as byte offsets into the file:
//   0 "MMMD", 4 N, 8 "CNTI" chunk, then top-level chunks up to N + 6,
//   N + 6 the checksum, N + 8 the end.
// The contents payload always ends in "A0:" six characters ","
// "A2:" six characters ",", so the check characters of A0 stand 13 and
// those of A2 3 bytes before the end of the payload, whatever the texts
// before them hold.
struct VelmLayout {
  std::size_t contentsStart = 0;  // the "CNTI" chunk, header included
  std::size_t contentsEnd = 0;
  std::size_t a0Check = 0;   // two bytes
  std::size_t a2Check = 0;   // two bytes
  std::size_t checksum = 0;  // N + 6
  struct Range {
    std::size_t start;
    std::size_t end;
  };
  std::vector<Range> tracks;  // every "MTR" chunk, header included
};

// False when the bytes are not shaped like a generated file: sizes that do
// not add up, no "CNTI" chunk first, a contents payload under 25 bytes or not
// ending in the A0/A2 shape, chunks that do not fill the file chunk exactly.
[[nodiscard]] bool LocateVelmParts(const std::uint8_t* file, std::size_t size, VelmLayout& layout);

// Crc16 over the bytes of every "MTR" chunk, in file order.
[[nodiscard]] std::uint16_t TrackCrc(const std::uint8_t* file, const VelmLayout& layout);
// Crc16 over the "CNTI" chunk with its two A0 check characters taken as
// blanks and its A2 characters as they stand.
[[nodiscard]] std::uint16_t ContentsCrc(const std::uint8_t* file, const VelmLayout& layout);

// What a finished file's three checks say.
struct VelmFileCheck {
  bool shaped = false;         // LocateVelmParts succeeded; else every check fails
  bool checksumHolds = false;  // the "MMMD" CRC
  bool a2Holds = false;        // A2 text is "R512" + CheckCharacters(TrackCrc)
  bool a0Holds = false;        // A0 text is "R512" + CheckCharacters(ContentsCrc)
  [[nodiscard]] bool AllHold() const { return shaped && checksumHolds && a2Holds && a0Holds; }
};

// Reads the bytes only; never throws for any content (-108 only when the
// scratch copies cannot be allocated).
[[nodiscard]] VelmFileCheck VerifyVelmFile(const std::uint8_t* file, std::size_t size);

}  // namespace orvanex
