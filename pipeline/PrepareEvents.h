#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "midi/EventList.h"
#include "midi/SetupRecord.h"
#include "velm/VoiceLibrary.h"

namespace orvanex {

// By start tick, ascending; at one tick by the status class (high four bits
// of the first byte), higher first: meta and system exclusive, pitch bend,
// channel pressure, program change, control change, poly pressure, note-on,
// then the start and stop points. Stable: events equal in tick and class
// keep their list order.
void SortEvents(EventList& events);

// Fills banks (control 0), programs and volumes (control 7) per channel from
// the events before the first note-on; banks and programs 255, volumes 127
// when none. The list must be sorted.
void ScanInitialControls(SetupRecord& setup, const EventList& events);

// What channels 0 to 3 play once the voice slots are filled: the header
// gives each its initial program, and only the program changes the slots
// keep change it.
struct ProgramsPlayed {
  // A program change that the slots drop where a note after it (before
  // the next change of its channel) plays another program than it asks
  // for: the one the channel had.
  struct Dropped {
    int channel = 0;  // 0 to 3
    std::uint32_t tick = 0;
    std::uint8_t asked = 0;
    std::uint8_t plays = 0;
  };
  std::array<int, 4> atFirstNote = {-1, -1, -1, -1};  // the program at each channel's first note; -1: no note
  std::vector<Dropped> dropped;                       // in list order
};

// Sorts the events, records the initial controls, gives channels 0 to 3 and
// later program changes up to eight voice slots, deletes the program changes
// that need no new slot or find none, and fills the slot records from the
// voice libraries (the first for bank 0, the second for the others).
// `played`, when given, receives what channels 0 to 3 play.
void PrepareEvents(SetupRecord& setup, EventList& events, const VoiceLibrary& bankZero, const VoiceLibrary& otherBanks,
                   ProgramsPlayed* played = nullptr);

}  // namespace orvanex
