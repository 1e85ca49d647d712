/*
 * Converts SMF bytes back to VELM in memory and reduces the decoded score track to note keys,
 * which the exporter compares with the notes it started from.
 */
#include "smfexport/ExportCheck.h"

#include "base/CaughtFailure.h"
#include "pipeline/FixedMaskConverter.h"
#include "velm/TimeBase.h"
#include "velm/VelmDecoder.h"

namespace orvanex {

std::optional<std::vector<NoteKey>> ReconvertedNotes(const std::vector<std::uint8_t>& smf) {
  std::vector<std::uint8_t> copy = smf;
  ByteBuffer input;
  input.Wrap(copy.data(), static_cast<std::int32_t>(copy.size()), false);
  ByteBuffer output;
  // Confirmed as the dialog does after the default ticks, channels 1 to 4,
  // with OK.
  FixedMaskConverter converter(ChoiceAsRead(0x000F));
  int result = 0;
  // A caught failure and a nonzero result both give nullopt, distinct from the empty list returned
  // when no score track exists.
  if (CatchFailure([&] { result = converter.RunConversion(input, output); }).failed || result != 0) return std::nullopt;
  const VelmReport report = DecodeVelm(output.Data(), static_cast<std::size_t>(output.Size()));
  std::vector<NoteKey> notes;
  const TrackInfo* track = report.ScoreTrack();
  if (track == nullptr) return notes;
  const int unit = UnitMsOrGenerated(track->unitMs);
  // Times become whole units, rounded down: at 4 ms per unit, a note at 10 ms starts in unit 2.
  for (const SequenceEvent& ev : track->events)
    if (ev.kind == SequenceKind::kNote)
      notes.push_back({ev.channel, static_cast<std::int64_t>(ev.timeMs / unit), ev.gate, ev.key});
  return notes;
}

}  // namespace orvanex
