#pragma once

#include <cstdint>

#include "midi/EventList.h"

namespace orvanex {

// A channel of regular one-key clicks (a metronome): at least eight notes,
// all on one key, and at least 90% of the gaps between their onsets within
// 5% of the middle gap (the median).
inline constexpr std::uint32_t kClickMinNotes = 8;

// The channels of the events (as ReadSmf made them) that are clicks.
[[nodiscard]] std::uint16_t ClickChannels(const EventList& events);

}  // namespace orvanex
