/*
 * Turns a score track into payload bytes and back. The reading constructor lets the base take the
 * whole chunk, then walks the payload with a second cursor: the six header bytes first, then
 * sub-chunks until the end. WritePayload puts out the same fields in the same order, so the two
 * must change together.
 */
#include "velm/ScoreTrackChunk.h"

namespace orvanex {

ScoreTrackChunk::ScoreTrackChunk(std::uint8_t trackNumber, std::uint8_t formatType, std::uint8_t sequenceType,
                                 std::uint8_t durationTimeBase, std::uint8_t gateTimeBase, std::uint16_t channelStatus)
    : Chunk(kScoreTrackIdBase | trackNumber),
      formatType(formatType),
      sequenceType(sequenceType),
      durationTimeBase(durationTimeBase),
      gateTimeBase(gateTimeBase),
      channelStatus(channelStatus) {}

ScoreTrackChunk::ScoreTrackChunk(ByteBuffer& in) : Chunk(in) {
  ByteBuffer view;
  view.Wrap(payload, static_cast<std::int32_t>(payloadSize), false);
  formatType = view.ReadByte();
  sequenceType = view.ReadByte();
  durationTimeBase = view.ReadByte();
  gateTimeBase = view.ReadByte();
  channelStatus = view.ReadUInt16();
  while (!view.AtEnd()) {
    auto sub = MakeChunk<Chunk>(view);
    // Tested only after the sub-chunk is read, since that read is what moves the cursor towards
    // the end.
    if (formatType != 0) continue;
    switch (sub->Id()) {
      case kSetupDataId: setupData = std::move(sub); break;
      case kSeekPhraseInfoId: seekPhraseInfo = std::move(sub); break;
      case kSequenceDataId: sequenceData = std::move(sub); break;
      default: break;  // unknown sub-chunk: read and dropped
    }
  }
}

void ScoreTrackChunk::WritePayload(ByteBuffer& out) const {
  out.WriteByte(formatType);
  out.WriteByte(sequenceType);
  out.WriteByte(durationTimeBase);
  out.WriteByte(gateTimeBase);
  out.WriteUInt16(channelStatus);
  // A sub-chunk that is null adds no bytes.
  if (setupData) setupData->Write(out);
  if (seekPhraseInfo) seekPhraseInfo->Write(out);
  if (sequenceData) sequenceData->Write(out);
}

}  // namespace orvanex
