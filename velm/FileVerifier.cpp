/*
 * Finds the parts of a finished VELM file by offset, then recomputes its three CRCs and compares
 * them with what the file holds. The CRC functions and text comparisons index through the layout
 * without bounds checks, so they may run only after LocateVelmParts has returned true. The checks
 * nest: A0 covers the A2 characters and the file checksum covers both, so a change to A2 upsets
 * all three.
 */
#include "velm/FileVerifier.h"

#include <cstring>
#include <new>

#include "base/BigEndian.h"
#include "base/ChunkId.h"
#include "base/ErrorCodes.h"
#include "velm/Crc16.h"
#include "velm/ScoreTrackChunk.h"

namespace orvanex {

namespace {

bool Matches(const std::uint8_t* p, const char* text) { return std::memcmp(p, text, std::strlen(text)) == 0; }

// The payload tail: "A0:" xxxxxx "," "A2:" xxxxxx ","  (20 bytes).
constexpr std::size_t kTailLength = 20;
constexpr std::size_t kCodeBytes = 5;

// Reads 20 bytes back from `end`, so the caller must first have shown that they exist.
bool HasSignatureTail(const std::uint8_t* end) {
  const std::uint8_t* tail = end - kTailLength;
  return Matches(tail, "A0:") && tail[9] == ',' && Matches(tail + 10, "A2:") && tail[19] == ',';
}

bool TextHolds(const std::uint8_t* text, std::array<char, 2> check) {
  return Matches(text, kSignaturePrefix) && text[4] == check[0] && text[5] == check[1];
}

}  // namespace

std::string CheckText(std::array<char, 2> check) { return std::string(kSignaturePrefix) + check[0] + check[1]; }

// Two of the four hex digits are dropped, so different CRCs can share a pair. CRC 0x0000 becomes
// 0x3C5A under the mask and gives 'C', 'A'.
std::array<char, 2> CheckCharacters(std::uint16_t crc) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  const unsigned signed_crc = crc ^ kSignatureMask;
  return {kDigits[(signed_crc >> 8) & 0xF], kDigits[signed_crc & 0xF]};
}

bool LocateVelmParts(const std::uint8_t* file, std::size_t size, VelmLayout& layout) {
  layout = VelmLayout{};
  if (size < 10 || ChunkIdAt(file) != kFileChunkId) return false;
  const std::uint64_t n = ReadBigEndian32(file + 4);
  // Added in 64 bits, so a size field near 0xFFFFFFFF cannot wrap round and match.
  if (n + 8 != size) return false;
  layout.checksum = size - 2;

  if (layout.checksum < 16 || ChunkIdAt(file + 8) != kContentsInfoId) return false;
  const std::uint64_t contentsSize = ReadBigEndian32(file + 12);
  if (contentsSize < kCodeBytes + kTailLength || 16 + contentsSize > layout.checksum) return false;
  layout.contentsStart = 8;
  layout.contentsEnd = 16 + static_cast<std::size_t>(contentsSize);
  if (!HasSignatureTail(file + layout.contentsEnd)) return false;
  // In the 20-byte tail the A0 check pair stands at 7 and 8, and 20 - 7 = 13; the A2 pair stands
  // at 17 and 18, hence 3.
  layout.a0Check = layout.contentsEnd - 13;
  layout.a2Check = layout.contentsEnd - 3;

  std::size_t at = layout.contentsEnd;
  while (at < layout.checksum) {
    if (layout.checksum - at < 8) return false;
    const std::uint64_t chunkSize = ReadBigEndian32(file + at + 4);
    // At least 8 bytes remain here, so the subtraction cannot wrap.
    if (chunkSize > layout.checksum - at - 8) return false;
    const std::size_t end = at + 8 + static_cast<std::size_t>(chunkSize);
    if (IsScoreTrackId(ChunkIdAt(file + at))) {
      try {
        layout.tracks.push_back({at, end});
      } catch (const std::bad_alloc&) {
        Throw(ConversionFailure::kNoMemory);
      }
    }
    // Even an empty chunk advances by its 8 header bytes, so the loop ends.
    at = end;
  }
  return true;
}

// The score tracks as one run of bytes, without copying them together.
std::uint16_t TrackCrc(const std::uint8_t* file, const VelmLayout& layout) {
  // One register runs through every track and is complemented once at the end; with no tracks the
  // result is 0.
  std::uint16_t reg = 0xFFFF;
  for (const VelmLayout::Range& r : layout.tracks) reg = Crc16Update(reg, r.end - r.start, file + r.start);
  return static_cast<std::uint16_t>(reg ^ 0xFFFF);
}

// The contents payload with blanks in place of the A0 check characters.
std::uint16_t ContentsCrc(const std::uint8_t* file, const VelmLayout& layout) {
  static constexpr std::uint8_t kBlanks[2] = {' ', ' '};
  std::uint16_t reg = Crc16Update(0xFFFF, layout.a0Check - layout.contentsStart, file + layout.contentsStart);
  reg = Crc16Update(reg, 2, kBlanks);
  reg = Crc16Update(reg, layout.contentsEnd - layout.a0Check - 2, file + layout.a0Check + 2);
  return static_cast<std::uint16_t>(reg ^ 0xFFFF);
}

VelmFileCheck VerifyVelmFile(const std::uint8_t* file, std::size_t size) {
  VelmFileCheck check;
  VelmLayout layout;
  if (file == nullptr || !LocateVelmParts(file, size, layout)) return check;
  check.shaped = true;
  const std::uint16_t stored = ReadBigEndian16(file + size - 2);
  check.checksumHolds = Crc16(size - 2, file) == stored;
  // Each text starts four bytes before its check characters, after its tag.
  check.a2Holds = TextHolds(file + layout.a2Check - 4, CheckCharacters(TrackCrc(file, layout)));
  check.a0Holds = TextHolds(file + layout.a0Check - 4, CheckCharacters(ContentsCrc(file, layout)));
  return check;
}

}  // namespace orvanex
