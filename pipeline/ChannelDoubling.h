#pragma once

#include <array>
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

// Which channel doubles which, of `channels` (bit n: MIDI channel n), in the
// events as ReadSmf made them (`division` as the header has it): entry b has
// bit a set when channel b doubles channel a by its notes alone (whatever
// the sizes). Percussion (channel 10) neither doubles nor is doubled.
[[nodiscard]] std::array<std::uint16_t, 16> DoublingPairs(const EventList& events, std::uint16_t channels,
                                                          std::uint16_t division);

// The channels of `channels` that double another of them (the other at least
// as large, of equals the lower channel number).
[[nodiscard]] std::uint16_t DoublingChannels(const EventList& events, std::uint16_t channels, std::uint16_t division);

}  // namespace orvanex
