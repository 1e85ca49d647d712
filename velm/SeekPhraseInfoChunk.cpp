/*
 * Builds a payload of tagged positions from marks the sequence encoder has already filled; built
 * earlier, the last phrase would take an endPosition not yet set.
 */
#include "velm/SeekPhraseInfoChunk.h"

namespace orvanex {

SeekPhraseInfoChunk::SeekPhraseInfoChunk(SeekPhraseMarks& marks)
    : Chunk(kSeekPhraseInfoId), startPosition(marks.startPosition), stopPosition(marks.stopPosition) {
  for (std::size_t i = 0; i < marks.phraseMarks.size(); ++i) {
    // Marks starting at 10 and 50 with endPosition 90 get the ends 50 and 90, written back into
    // the caller's marks.
    marks.phraseMarks[i].end = i + 1 < marks.phraseMarks.size() ? marks.phraseMarks[i + 1].start : marks.endPosition;
  }

  ByteBuffer scratch;
  if (startPosition) {
    scratch.WriteString("st:");
    scratch.WriteUInt32(*startPosition);
    scratch.WriteByte(',');
  }
  if (stopPosition) {
    scratch.WriteString("sp:");
    scratch.WriteUInt32(*stopPosition);
    scratch.WriteByte(',');
  }
  for (const PhraseMark& mark : marks.phraseMarks) {
    scratch.WriteByte('P');
    scratch.WriteByte(static_cast<std::uint8_t>(mark.letter));
    scratch.WriteByte(':');
    scratch.WriteUInt32(mark.start);
    scratch.WriteUInt32(mark.end);
    scratch.WriteByte(',');
  }
  SetPayload(scratch.Data(), static_cast<std::uint32_t>(scratch.Size()));
  scratch.Detach();
}

}  // namespace orvanex
