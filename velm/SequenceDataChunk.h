#pragma once

#include <cstdint>

#include "midi/EventList.h"
#include "midi/SetupRecord.h"
#include "velm/Chunk.h"
#include "velm/SeekPhraseMarks.h"
#include "velm/SequenceDataStream.h"

namespace orvanex {

// The sequence data of a score track, "Mtsq": the song's events as the
// format's event stream, each preceded by its duration in time-base units.
// The constructor encodes the events (see EncodeSequenceData) and keeps the
// stream as the payload; it fills marks with the byte positions of the
// start, stop, phrase and end markers. The events are not changed.
// `ceiling` caps the stream as EncodeSequenceData says.
class SequenceDataChunk : public Chunk {
 public:
  static constexpr std::uint32_t kId = kSequenceDataId;

  SequenceDataChunk(std::uint16_t tempo, std::uint16_t division, std::uint16_t timeBaseMs, const SetupRecord& setup,
                    const EventList& events, SeekPhraseMarks& marks, std::int32_t ceiling = kMaxSequenceDataBytes);
};

}  // namespace orvanex
