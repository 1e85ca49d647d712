#pragma once

#include <cstdint>

#include "midi/EventList.h"

namespace orvanex {

// Keeps the channel messages (status 0x80 to 0xEF) of the channels whose bit
// is set in `mask`, renumbered 0, 1, ... in channel order, and deletes the
// others. Meta, system-exclusive events and marks stay as they are. A mask
// of 0 keeps every channel with its number.
void ApplyChannelMask(EventList& events, std::uint16_t mask);

}  // namespace orvanex
