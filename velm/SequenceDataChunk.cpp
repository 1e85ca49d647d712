/*
 * Encodes the events into a scratch stream and makes that stream the payload; marks is filled on
 * the way, so a SeekPhraseInfoChunk for the same track has to be built after this chunk.
 */
#include "velm/SequenceDataChunk.h"

#include "base/ByteBuffer.h"
#include "velm/SequenceDataEncoder.h"

namespace orvanex {

SequenceDataChunk::SequenceDataChunk(std::uint16_t tempo, std::uint16_t division, std::uint16_t timeBaseMs,
                                     const SetupRecord& setup, const EventList& events, SeekPhraseMarks& marks,
                                     std::int32_t ceiling)
    : Chunk(kId) {
  ByteBuffer stream;
  EncodeSequenceData(stream, tempo, division, timeBaseMs, setup, events, marks, ceiling);
  SetPayload(stream.Data(), static_cast<std::uint32_t>(stream.Size()));
  stream.Detach();
}

}  // namespace orvanex
