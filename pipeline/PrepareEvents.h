#pragma once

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

// Sorts the events, records the initial controls, gives channels 0 to 3 and
// later program changes up to eight voice slots, deletes the program changes
// that need no new slot or find none, and fills the slot records from the
// voice libraries (the first for bank 0, the second for the others).
void PrepareEvents(SetupRecord& setup, EventList& events, const VoiceLibrary& bankZero, const VoiceLibrary& otherBanks);

}  // namespace orvanex
