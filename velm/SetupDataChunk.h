#pragma once

#include <cstdint>

#include "midi/SetupRecord.h"
#include "velm/Chunk.h"

namespace orvanex {

// "Mtsu": the rate message FF F0 05 43 02 80 <rate> F7, then for each used
// voice slot, in slot order, FF F0 13 43 02 <the slot's 16 bytes> F7. No
// used slot: an empty payload (not even the rate message).
class SetupDataChunk : public Chunk {
 public:
  SetupDataChunk(const SetupRecord& setup, std::uint16_t tempo);
};

}  // namespace orvanex
