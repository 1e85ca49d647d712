/*
 * Chooses the channels for a conversion from a survey of the song's notes, and words that survey
 * in one line. A path is read into memory first and bytes are surveyed directly, but both ways end
 * in the overload that takes a survey, so they share one fallback.
 */
#include "cli/AutoChannels.h"

#include <cstdlib>
#include <memory>

#include "job/ChannelLogLines.h"
#include "save/FileSystem.h"
#include "save/InputFile.h"
#include "survey/ChannelSurvey.h"

namespace orvanex {

namespace {
// One bit per channel from bit 0 up: channels 1 to 4.
constexpr std::uint16_t kDialogChannels = 0x000F;

// Releases the block with free, where unique_ptr would by default use delete.
struct FreeBlock {
  void operator()(std::uint8_t* block) const { std::free(block); }
};
}  // namespace

std::optional<SongSurvey> SurveyFile(const std::string& path, FileSystem& fs) {
  std::uint8_t* block = nullptr;
  std::size_t length = 0;
  if (ReadWholeFile(fs, path, &block, &length) != ReadResult::kOk) return std::nullopt;
  const std::unique_ptr<std::uint8_t, FreeBlock> data(block);
  return SurveyBytes(data.get(), length);
}

std::optional<SongSurvey> SurveyBytes(const std::uint8_t* data, std::size_t size) { return SurveyOf(data, size); }

std::uint16_t AutoChannels(const std::optional<SongSurvey>& survey) {
  return survey && survey->suggestion != 0 ? survey->suggestion : kDialogChannels;
}

std::uint16_t AutoChannels(const std::string& path) { return AutoChannels(SurveyFile(path)); }

std::uint16_t AutoChannels(const std::uint8_t* data, std::size_t size) { return AutoChannels(SurveyBytes(data, size)); }

std::string SurveySummary(const SongSurvey& survey) {
  std::string notes;
  // Silent channels are left out, and the channel numbers, kept from 0, are shown from 1.
  for (const ChannelSurveyLine& line : survey.channels) {
    if (line.midiNotes == 0) continue;
    if (!notes.empty()) notes += ", ";
    notes += std::to_string(line.channel + 1) + " (" + std::to_string(line.midiNotes) + ")";
  }
  if (notes.empty()) return "no notes";
  std::string text = "notes on channels " + notes;
  if (survey.suggestion != 0)
    text += "; suggested " + ChannelNumbers(survey.suggestion) + ": the QB-1 keeps " +
            std::to_string(survey.suggested.Kept()) + " of " + std::to_string(survey.suggested.velmNotes) +
            " VELM notes";
  return text;
}

}  // namespace orvanex
