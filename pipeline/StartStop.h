#pragma once

#include "midi/EventList.h"

namespace orvanex {

// A song with only a start point gets a stop point at the end of its last
// event; one with only a stop point gets a start point at tick 0.
void CompleteStartStop(EventList& events);

// A song with phrase marks (kinds 1 to 7) but neither start nor stop point
// gets a stop point at the end of its last event, then a start point at 0.
void AddStartStopForPhrases(EventList& events);

// CompleteStartStop, then AddStartStopForPhrases, over one look at the
// list's marks.
void CompleteMarks(EventList& events);

}  // namespace orvanex
