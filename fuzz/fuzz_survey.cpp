// The channel survey (inspect SONG.mid, the dialog's survey) on arbitrary
// bytes: it never crashes or lets an exception out, whatever the
// conversion of a channel does (a channel's refusal once aborted inspect),
// and its texts are made for every line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "FuzzSupport.h"
#include "survey/ChannelSurvey.h"
#include "survey/SurveyText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::uint8_t* file = orvanex::fuzz::ExactCopy(data, size);
  orvanex::SurveyedSong song;
  if (song.Read(file, size)) {
    const orvanex::SongSurvey survey = song.Survey();
    for (const orvanex::ChannelSurveyLine& line : survey.channels) (void)orvanex::ChannelLineText(line);
    (void)orvanex::ChoiceSummaryText(survey, survey.suggested);
  }
  std::free(file);
  return 0;
}
