// The command line's use of the channel survey: --channels auto and -v's summary.
#include "cli/AutoChannels.h"

#include <gtest/gtest.h>

namespace orvanex {
namespace {

// Takes channel numbers from 1 to 16 and stores each count at the index one lower; a 0 would wrap
// to a huge index.
SongSurvey SurveyWith(std::initializer_list<std::pair<int, std::uint32_t>> notes) {
  SongSurvey survey;
  for (std::size_t c = 0; c < survey.channels.size(); ++c) survey.channels[c].channel = static_cast<std::uint8_t>(c);
  for (const auto& [channel, count] : notes) survey.channels[static_cast<std::size_t>(channel - 1)].midiNotes = count;
  return survey;
}

TEST(SurveySummaryTest, NamesTheChannelsWithNotesAndTheSuggestion) {
  SongSurvey survey = SurveyWith({{1, 24}, {2, 8}, {10, 40}});
  // Bit n stands for channel n + 1: 0x0003 gives channels 1 and 2, and 0x0200, bit 9, gives
  // channel 10.
  survey.suggestion = 0x0203;  // channels 1, 2 and 10
  survey.suggested.velmNotes = 72;
  survey.suggested.outcomes[static_cast<std::size_t>(QbNoteOutcome::kKept)] = 70;
  EXPECT_EQ(SurveySummary(survey),
            "notes on channels 1 (24), 2 (8), 10 (40); suggested 1, 2, 10: the QB-1 keeps 70 of 72 VELM notes");
  EXPECT_EQ(SurveySummary(SurveyWith({})), "no notes");
  EXPECT_EQ(SurveySummary(SurveyWith({{16, 1}})), "notes on channels 16 (1)");  // no suggestion made
}

TEST(SurveySummaryTest, AutoChannelsFallBackToTheDialogsFour) {
  // Without a survey the result is 0x000F, bits 0 to 3, which are channels 1 to 4.
  EXPECT_EQ(AutoChannels(std::optional<SongSurvey>{}), 0x000F);
  SongSurvey survey = SurveyWith({{9, 3}});
  EXPECT_EQ(AutoChannels(survey), 0x000F);  // nothing suggested
  // Bit 8 is channel 9, so a suggestion replaces the four defaults instead of adding to them.
  survey.suggestion = 0x0100;
  EXPECT_EQ(AutoChannels(survey), 0x0100);
}

}  // namespace
}  // namespace orvanex
