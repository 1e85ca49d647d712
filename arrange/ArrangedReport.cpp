/*
 * Arranges a song, converts the result in memory and checks the converted data, to count for each
 * voice the notes kept and left out.
 */
#include "arrange/ArrangedReport.h"

#include "base/ByteBuffer.h"
#include "pipeline/FixedMaskConverter.h"
#include "qb1/QbOutcomes.h"
#include "velm/VoiceLibrary.h"

namespace orvanex {

namespace {

constexpr std::uint16_t kArrangedChannels = 0x000F;  // the arranged file's MIDI channels 1 to 4

}  // namespace

bool ReportArrangement(const std::uint8_t* data, std::size_t size, std::uint16_t sources, ArrangedReport& report,
                       SmfProblem& problem) {
  // Clears what an earlier call left, since the counts below are added to.
  report = {};
  if (!ArrangeSmf(data, size, sources, report.arrangement, &problem)) return false;
  FixedMaskConverter converter(ChoiceAsRead(kArrangedChannels));
  for (int program = 0; program < 128; ++program)
    report.programNames[program] = VoiceNameOf(converter.FindVoice(0, static_cast<std::uint8_t>(program)));
  ByteBuffer input, output;
  input.Wrap(report.arrangement.smf.data(), static_cast<std::int32_t>(report.arrangement.smf.size()), false);
  // A failed conversion still returns true: the arrangement and the program names are filled in,
  // while qbResult and the counts keep their initial values. False means the arranging itself
  // failed.
  if (converter.RunConversion(input, output) != 0) return true;
  const QbOutcomes qb = CheckQbOutcomes(output.Data(), static_cast<std::size_t>(output.Size()));
  report.qbResult = qb.result;
  for (const QbNote& note : qb.report.notes) {
    // The count arrays are indexed by channel, so notes beyond the arranged voices are skipped.
    if (note.channel >= kArrangedVoices) continue;
    (note.outcome == QbNoteOutcome::kKept ? report.keptNotes : report.leftOut)[note.channel]++;
  }
  return true;
}

std::uint32_t ArrangedReport::Kept() const {
  std::uint32_t kept = 0;
  for (const std::uint32_t k : keptNotes) kept += k;
  return kept;
}

}  // namespace orvanex
