#pragma once

#include <cstdint>

#include "midi/EventList.h"

namespace orvanex {

// A channel doubles another when at least 90% of its notes (and at least
// eight) start within a 48th of a quarter note (10 ms at 120 beats per
// minute) of a note of the other channel with the same pitch class (in
// unison or at octaves), and the other has at least as many notes (of
// equals, the lower channel number is the one doubled).
inline constexpr double kDoublingShare = 0.9;
inline constexpr std::uint32_t kDoublingMinNotes = 8;

// The channels of `channels` (bit n: MIDI channel n) that double another of
// them, in the events as ReadSmf made them (`division`: ticks per quarter
// note). Percussion (channel 10) neither doubles nor is doubled.
[[nodiscard]] std::uint16_t DoublingChannels(const EventList& events, std::uint16_t channels,
                                             std::uint16_t division);

}  // namespace orvanex
