#pragma once

// Roll models built by hand for the layout and painter tests.
#include <cstdint>
#include <utility>
#include <vector>

#include "roll/RollModel.h"

namespace orvanex::test {

inline RollNote RollNoteAt(std::uint32_t startMs, std::uint32_t lengthMs, int key, int channel, bool kept = true) {
  RollNote n;
  n.startMs = startMs;
  n.lengthMs = lengthMs;
  n.key = static_cast<std::uint8_t>(key);
  n.channel = static_cast<std::uint8_t>(channel);
  n.kept = kept;
  return n;
}

// A song of `notes` ("song.vlm"): the channels they use are in use, with
// their kept and left-out counts.
inline RollModel RollSong(std::uint32_t lengthMs, std::vector<RollNote> notes) {
  RollModel model;
  model.fileName = "song.vlm";
  model.lengthMs = lengthMs;
  model.hasSequence = true;
  for (const RollNote& n : notes) {
    RollChannel& c = model.channels[n.channel];
    c.used = true;
    ++(n.kept ? c.kept : c.leftOut);
  }
  model.notes = std::move(notes);
  return model;
}

}  // namespace orvanex::test
