#pragma once

#include <cstdint>
#include <string_view>

// The meta events (FF type length data) that the SMF reader takes and the
// writer and the export write, and the marks carried in them.
namespace orvanex {

enum SmfMetaType : std::uint8_t {
  kMetaText = 0x01,
  kMetaCopyright = 0x02,
  kMetaTrackName = 0x03,  // the title, in the first track
  kMetaCuePoint = 0x07,
  kMetaEndOfTrack = 0x2F,
  kMetaSetTempo = 0x51,
  kMetaSequencerSpecific = 0x7F,
};

// Cue-point texts of the start and stop marks.
inline constexpr std::string_view kStartCue = "START";
inline constexpr std::string_view kStopCue = "STOP";

// A phrase mark is sequencer-specific data 43 7B 02 x.
inline constexpr std::uint8_t kPhraseMarkPrefix[3] = {0x43, 0x7B, 0x02};

}  // namespace orvanex
