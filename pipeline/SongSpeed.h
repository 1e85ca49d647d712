#pragma once

#include <cstdint>

#include "job/ConverterContract.h"
#include "midi/EventList.h"

namespace orvanex {

// When the last note of the channels of `mask` (0: all) ends, on the song's
// own clock (every Set Tempo, midi/TempoMap.h) and as the VELM file plays it:
// through the rate byte of the first tempo and the division's whole ticks
// per clock. Events as ReadSmf made them, before the mask is applied. Not
// measured when those channels hold no note.
[[nodiscard]] SongSpeed MeasureSongSpeed(const EventList& events, std::uint16_t mask, std::uint32_t tempo,
                                         std::uint16_t division, std::uint16_t timeBaseMs);

}  // namespace orvanex
