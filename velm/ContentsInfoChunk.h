#pragma once

#include <cstdint>

#include "base/ByteBuffer.h"
#include "velm/Chunk.h"
#include "velm/FileVerifier.h"

namespace orvanex {

class SongInfo;

// The texts follow in the order ST Title, SW Composer, WW Lyricist, AW
// Arranger, AN Artist, VN Vendor, CN Carrier, CA Category, CR Copyright, CD
// created, UD updated (their tags in songinfo/InfoField.h), then A0, A1
// (never written) and A2, the tags of the three aux texts.
inline constexpr const char* kAuxTags[3] = {"A0", "A1", "A2"};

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
