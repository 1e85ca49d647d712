#pragma once

#include <cstdint>

#include "base/BigEndian.h"

// Chunk identifiers of SMF and VELM files: four bytes compared whole, as one
// uint32 whose most significant byte is the first character.
namespace orvanex {

// ChunkId("MMMD") == 0x4D4D4D44.
[[nodiscard]] constexpr std::uint32_t ChunkId(const char (&text)[5]) {
  return (std::uint32_t{static_cast<std::uint8_t>(text[0])} << 24) |
         (std::uint32_t{static_cast<std::uint8_t>(text[1])} << 16) |
         (std::uint32_t{static_cast<std::uint8_t>(text[2])} << 8) | static_cast<std::uint8_t>(text[3]);
}

// The identifier at p (four bytes).
[[nodiscard]] constexpr std::uint32_t ChunkIdAt(const std::uint8_t* p) { return ReadBigEndian32(p); }

// SMF
inline constexpr std::uint32_t kSmfHeaderId = ChunkId("MThd");
inline constexpr std::uint32_t kSmfTrackId = ChunkId("MTrk");

// VELM
inline constexpr std::uint32_t kFileChunkId = ChunkId("MMMD");
inline constexpr std::uint32_t kContentsInfoId = ChunkId("CNTI");
inline constexpr std::uint32_t kSetupDataId = ChunkId("Mtsu");
inline constexpr std::uint32_t kSeekPhraseInfoId = ChunkId("MspI");
inline constexpr std::uint32_t kSequenceDataId = ChunkId("Mtsq");
// "MTR" followed by the track number byte 0.
inline constexpr std::uint32_t kScoreTrackIdBase = ChunkId("MTR\0");

// True for an identifier "MTR" followed by any track number byte.
[[nodiscard]] constexpr bool IsScoreTrackId(std::uint32_t identifier) {
  return (identifier & 0xFFFFFF00u) == kScoreTrackIdBase;
}

}  // namespace orvanex
