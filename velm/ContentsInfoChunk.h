#pragma once

#include <cstdint>

#include "base/ByteBuffer.h"
#include "velm/Chunk.h"
#include "velm/FileVerifier.h"

namespace orvanex {

class SongInfo;

// The texts' tags, two characters each: tag i is at 2i and 2i + 1.
// 0 ST Title, 1 SW Composer, 2 WW Lyricist, 3 AW Arranger, 4 AN Artist,
// 5 VN Vendor, 6 CN Carrier, 7 CA Category, 8 CR Copyright, 9 CD created,
// 10 UD updated, 11 A0, 12 A1 (never written), 13 A2.
inline constexpr char kInfoTagList[] = "STSWWWAWANVNCNCACRCDUDA0A1A2";

// "CNTI": five code bytes, then the option data, a run of
// tag ":" text "," fields whose last two are always
// "A0:" six characters "," "A2:" six characters ",".
class ContentsInfoChunk : public Chunk {
 public:
  ContentsInfoChunk() : Chunk(kContentsInfoId) {}

  // Rebuilds the option data and the four code fields from the record; the
  // texts are taken as the record holds them (already escaped).
  void BuildFromSongInfo(const SongInfo& info);

  // The base read, then the five code bytes; the rest of the payload is
  // appended to OptionData. A payload under 5 bytes throws -48.
  void Read(ByteBuffer& in) override;
  // Offset 0 ContentsClass, 1 ContentsType, 2 ContentsCode, 3 CopyStatus,
  // 4 CopyCount, 5.. OptionData byte for byte.
  void WritePayload(ByteBuffer& out) const override;

  std::uint8_t ContentsClass = 0x00;
  std::uint8_t ContentsType = 0x00;
  std::uint8_t ContentsCode = 0x00;
  std::uint8_t CopyStatus = 0xFF;  // until the first build; never reaches a file
  std::uint8_t CopyCount = 0x00;
  ByteBuffer OptionData;
};

}  // namespace orvanex
