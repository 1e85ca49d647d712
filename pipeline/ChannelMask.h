#pragma once

#include <cstdint>

#include "job/ConverterContract.h"
#include "midi/EventList.h"

namespace orvanex {

// Keeps the channel messages (status 0x80 to 0xEF) of the channels whose bit
// is set in `mask`, renumbered 0, 1, ... in channel order, and deletes the
// others. Meta, system-exclusive events and marks stay as they are. A mask
// of 0 keeps every channel with its number.
void ApplyChannelMask(EventList& events, std::uint16_t mask);

// The VELM channel (0 to 3) that MIDI channel `channel` becomes under
// `mask`, or -1 when it is dropped or lands on a channel the encoder drops
// (4 and up).
[[nodiscard]] int VelmChannelOf(std::uint16_t mask, int channel);

// The channels of read events (before the mask is applied) that hold
// note-ons, and where `mask` puts them.
[[nodiscard]] ChannelUse ChannelUseOf(const EventList& events, std::uint16_t mask);
// The same from the channels known to hold note-ons (bit n: channel n).
[[nodiscard]] ChannelUse ChannelUseOf(std::uint16_t withNotes, std::uint16_t mask);

}  // namespace orvanex
