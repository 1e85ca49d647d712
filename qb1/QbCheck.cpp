/*
 * Condenses a note report into two lists of losses, by channel window and by reason. The returning
 * forms wrap the filling ones, which clear the caller's vector and reuse its capacity.
 */
#include "qb1/QbCheck.h"

namespace orvanex {

std::vector<QbWindowLoss> WindowLossesOf(const QbNoteReport& report) {
  std::vector<QbWindowLoss> losses;
  WindowLossesOf(report, losses);
  return losses;
}

void WindowLossesOf(const QbNoteReport& report, std::vector<QbWindowLoss>& losses) {
  losses.clear();
  for (const QbChannelWindow& w : report.windows) {
    QbWindowLoss loss;
    loss.velmChannel = w.channel;
    loss.lowKey = w.lowKey;
    loss.highKey = w.highKey;
    // A counts-only report brings its totals per channel; the loop below adds to them, so notes
    // listed as well would count twice. The & 3 keeps the index within 0 to 3.
    if (report.countsOnly) {
      loss.notes = report.channelNotes[w.channel & 3];
      loss.outside = report.channelOutside[w.channel & 3];
    }
    for (const QbNote& n : report.notes) {
      if (n.channel != w.channel) continue;
      ++loss.notes;
      if (n.outcome == QbNoteOutcome::kOutsideWindow) ++loss.outside;
    }
    // With 3 of 10 notes outside, the entry says notes 10 and outside 3.
    if (loss.outside > 0) losses.push_back(loss);
  }
}

std::vector<QbLossCount> LossCountsOf(const std::array<std::uint32_t, kQbNoteOutcomeCount>& counts) {
  std::vector<QbLossCount> losses;
  LossCountsOf(counts, losses);
  return losses;
}

void LossCountsOf(const std::array<std::uint32_t, kQbNoteOutcomeCount>& counts, std::vector<QbLossCount>& losses) {
  losses.clear();
  // The order of the name table decides the order of the list.
  for (const QbNoteOutcomeName& o : kQbNoteOutcomeNames) {
    const std::uint32_t n = counts[static_cast<std::size_t>(o.outcome)];
    if (o.outcome == QbNoteOutcome::kKept || n == 0) continue;
    losses.push_back({o.text, o.name, n, o.outcome == QbNoteOutcome::kOutsideWindow});
  }
}

}  // namespace orvanex
