/*
 * Runs the QB-1 conversion for its result and note report alone; the converted bytes are dropped
 * with the area on return.
 */
#include "qb1/QbOutcomes.h"

#include <memory>

#include "job/QbCheckContract.h"
#include "qb1/QbRunner.h"

namespace orvanex {

QbOutcomes CheckQbOutcomes(const std::uint8_t* velm, std::size_t size, bool countsOnly) {
  QbOutcomes outcomes;
  // Must precede the run: Add reads it for each note, and Clear leaves it as set.
  outcomes.report.countsOnly = countsOnly;
  const auto area = std::make_unique<std::uint8_t[]>(kQbAreaSize);
  const QbRun run = RunQb1(velm, size, area.get(), kQbAreaSize, &outcomes.report);
  outcomes.result = run.result;
  outcomes.qbSize = run.qbSize;
  return outcomes;
}

}  // namespace orvanex
