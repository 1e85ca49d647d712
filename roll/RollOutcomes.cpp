#include "roll/RollOutcomes.h"

#include <string>
#include <vector>

#include "qb1/QbOutcomes.h"

namespace orvanex {

void ApplyQbOutcomes(RollModel& model, const std::uint8_t* data, std::size_t size, std::uint64_t sequenceOffset) {
  const QbOutcomes checked = CheckQbOutcomes(data, size);
  const QbNoteReport& report = checked.report;
  model.qbResult = checked.result;
  if (model.qbResult < 0)
    model.problems.push_back("the QB-1 cannot convert it (result " + std::to_string(model.qbResult) + ")");
  const bool numbered = report.Numbers(sequenceOffset);
  if (report.complete && !numbered)
    model.problems.push_back("the QB-1 plays another \"Mtsq\" chunk than the one drawn; no note has a QB-1 outcome");

  // The report numbers the note events of the sequence data in stream
  // order, as the model's notes are numbered.
  std::vector<const QbNote*> byIndex;
  if (numbered) {
    for (const QbNote& n : report.notes) {
      if (n.index >= byIndex.size()) byIndex.resize(n.index + 1, nullptr);
      byIndex[n.index] = &n;
    }
    for (const QbChannelWindow& w : report.windows)
      if (w.channel < kRollChannels && w.hasWindow) model.channels[w.channel].window = RollWindow{w.lowKey, w.highKey};
  }
  for (RollNote& note : model.notes) {
    if (!numbered) {  // a file the QB-1 refuses: no note is kept or left out
      ++model.channels[note.channel].noOutcome;
      continue;
    }
    const QbNote* outcome = note.sequenceIndex < byIndex.size() ? byIndex[note.sequenceIndex] : nullptr;
    note.kept = outcome == nullptr || outcome->outcome == QbNoteOutcome::kKept;
    note.reason = note.kept ? std::string_view() : NameOf(outcome->outcome).text;
    ++(note.kept ? model.channels[note.channel].kept : model.channels[note.channel].leftOut);
  }
}

}  // namespace orvanex
