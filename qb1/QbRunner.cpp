/*
 * Guards the converter's 32-bit size and gives each check a new converter, so no state carries
 * over.
 */
#include "qb1/QbRunner.h"

#include "qb1/QbConverter.h"
#include "qb1/QbResult.h"

namespace orvanex {

QbRun RunQb1(const std::uint8_t* velm, std::size_t size, std::uint8_t* area, std::uint32_t capacity,
             QbNoteReport* report) {
  QbRun run;
  if (size > UINT32_MAX) {
    // Convert is not reached here, so outcomes of an earlier run would otherwise stay in the
    // report.
    if (report != nullptr) report->Clear();
    run.result = kQbBadFile;
    return run;
  }
  QbConverter converter;
  std::uint32_t written = 0;
  run.result = converter.Convert(velm, static_cast<std::uint32_t>(size), area, capacity, written, report);
  if (run.result >= 0) run.qbSize = written;
  return run;
}

}  // namespace orvanex
