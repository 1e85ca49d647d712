/*
 * Converts the file into a scratch area only to learn the result, which goes into the model along
 * with a kept mark on each note.
 */
#include "preview/RollOutcomes.h"

#include <memory>
#include <string>

#include "job/ConversionJob.h"
#include "qb1/QbConverter.h"

namespace orvanex {

void ApplyQbOutcomes(RollModel& model, const std::uint8_t* data, std::size_t size) {
  const auto area = std::make_unique<std::uint8_t[]>(kQbAreaSize);
  QbConverter converter;
  std::uint32_t written = 0;
  model.qbResult = size > UINT32_MAX ? kQbBadFile
                                     : converter.Convert(data, static_cast<std::uint32_t>(size), area.get(),
                                                         kQbAreaSize, written);
  // Only a negative result is listed as a problem; the notes are marked either way.
  if (model.qbResult < 0)
    model.problems.push_back("the QB-1 cannot convert it (result " + std::to_string(model.qbResult) + ")");
  // Every note counts as kept until the check reports each note's outcome.
  for (RollNote& note : model.notes) {
    note.kept = true;
    // This adds to the count already there, so a second call on the same model would count its
    // notes twice.
    ++model.channels[note.channel].kept;
  }
}

}  // namespace orvanex
