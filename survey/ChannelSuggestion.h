#pragma once

#include <array>
#include <cstdint>

namespace orvanex {

// What the suggestion weighs for one MIDI channel: the figures of that
// channel converted on its own, and what the song analysis says of it.
struct ChannelScore {
  std::uint32_t kept = 0;       // VELM notes the QB-1 plays
  std::uint32_t velmNotes = 0;  // VELM notes
  bool last = false;            // General MIDI sound effects, or regular one-key clicks: ranked last
  std::uint16_t doubles = 0;    // bit n: this channel doubles MIDI channel n (pipeline/ChannelDoubling.h)
};

inline constexpr int kPercussionChannel = 9;  // channel 10 to the user
inline constexpr int kMaxSuggested = 4;
// General MIDI programs 121 to 128 (120 to 127 as the survey numbers them):
// the sound effects.
inline constexpr std::uint8_t kFirstSoundEffect = 120;

// The suggested choice, as a channel mask (bit n: MIDI channel n):
// - the candidates are the channels with at least one QB-1-kept note; when
//   no channel has one, the channels with at least one VELM note;
// - channel 10 (percussion) is a candidate only while fewer than four other
//   channels are;
// - the candidates are ranked by kept notes, then by VELM notes, then by
//   the lower channel number, except that sound effects and clicks come
//   after all others;
// - in that order the first four are taken, passing over a channel that
//   doubles one taken already.
// Each channel is judged alone: what channels cost each other (the shared
// QB-1 area, the voice slots) is not weighed. No candidate: 0.
[[nodiscard]] std::uint16_t SuggestChannels(const std::array<ChannelScore, 16>& scores);

}  // namespace orvanex
