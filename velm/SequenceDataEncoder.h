#pragma once

#include <cstdint>

#include "base/ByteBuffer.h"
#include "midi/EventList.h"
#include "midi/SetupRecord.h"
#include "velm/SeekPhraseMarks.h"
#include "velm/SequenceDataStream.h"

namespace orvanex {

// Encodes a prepared, time-sorted event list into the sequence-data stream
// of a score track, appended to out (an empty scratch buffer), and reports
// the byte positions of start, stop, phrase and end markers in marks.
// Durations are in units of timeBaseMs milliseconds at the rate the player
// realises for the tempo. The events are not changed.
// Throws -108 when memory runs out or the stream would pass `ceiling`
// (at most kMaxSequenceDataBytes), 999 when a list cannot grow.
void EncodeSequenceData(ByteBuffer& out, std::uint16_t tempo, std::uint16_t division, std::uint16_t timeBaseMs,
                        const SetupRecord& setup, const EventList& events, SeekPhraseMarks& marks,
                        std::int32_t ceiling = kMaxSequenceDataBytes);

}  // namespace orvanex
