/*
 * Turns the figures of a finished survey into one-line English texts; it converts nothing and
 * changes none of its input. The texts for a channel and for a choice of channels embed the
 * shorter ones for programs and loss reasons. An optional part brings its own separator and is
 * added only when it has something to say, so no stray punctuation is left. Channels are numbered
 * from 0 in the data and from 1 in the texts.
 */
#include "survey/SurveyText.h"

#include "base/ClockTime.h"
#include "base/KeyName.h"
#include "job/ChannelLogLines.h"
#include "qb1/QbCheck.h"

namespace orvanex {

std::string LeftOutText(const ChoiceFigures& figures) { return LossCountsText(LossCountsOf(figures.outcomes)); }

std::string ProgramText(const ChannelSurveyLine& line) {
  const auto named = [](std::uint8_t program, const std::string& voice) {
    return std::to_string(program) + " " + voice;
  };
  std::string text;
  if (line.played) {
    text = named(line.played->program, line.played->voiceName);
    // The played program can differ from the one the MIDI data asks for, so both are named; when
    // they agree, one name is enough.
    if (line.played->program != line.program) text += " in place of " + named(line.program, line.voiceName);
  } else {
    text = named(line.program, line.voiceName);
  }
  if (!line.programGiven) text += " (none given)";
  if (line.programChanges) text += ", changes later";
  if (line.played && !line.played->dropped.empty()) {
    const std::size_t n = line.played->dropped.size();
    text += ", " + std::to_string(n) + (n == 1 ? " change dropped" : " changes dropped");
  }
  return text;
}

std::string NoVelmNoteText(const ChannelSurveyLine& line) {
  std::string text;
  if (line.shorterThanClock > 0) text = std::to_string(line.shorterThanClock) + " shorter than a MIDI clock";
  if (line.joinedToSounding > 0)
    text += (text.empty() ? "" : ", ") + std::to_string(line.joinedToSounding) + " joined to the same key sounding";
  return text;
}

std::string ChannelLineText(const ChannelSurveyLine& line) {
  std::string text = "Channel " + std::to_string(line.channel + 1) + ": ";
  if (line.midiNotes == 0) {
    text += "no notes";
  } else {
    text += std::to_string(line.midiNotes) + (line.midiNotes == 1 ? " note, " : " notes, ") + KeyName(line.lowestKey) +
            " to " + KeyName(line.highestKey) + ", " + std::to_string(line.polyphony) + " at once, " +
            ClockTimeTenths(line.firstNoteMs) + " to " + ClockTimeTenths(line.lastNoteMs);
  }
  text += "; program " + ProgramText(line);
  if (line.percussion) text += "; percussion";
  // A channel without notes is never converted on its own, so its zero figures are not shown as if
  // they were a result.
  if (line.midiNotes == 0) return text;
  text += "; alone: " + std::to_string(line.alone.velmNotes) + " VELM notes, " + std::to_string(line.alone.Kept()) +
          " kept by the QB-1";
  const std::string leftOut = LeftOutText(line.alone);
  if (!leftOut.empty()) text += "; left out: " + leftOut;
  return text;
}

std::string ChoiceSummaryText(const SongSurvey& survey, const ChoiceFigures& figures) {
  std::uint32_t midiNotes = 0;
  for (const ChannelSurveyLine& line : survey.channels) {
    // A mask of 0x0005 adds up the notes of channels 0 and 2.
    if ((figures.mask >> line.channel) & 1) midiNotes += line.midiNotes;
  }
  // The test is on MIDI notes, not VELM notes: a choice whose notes all fail to become VELM notes
  // still gets the "Ticked: 0 VELM notes" line.
  if (midiNotes == 0) {
    if (survey.suggestion == 0)
      return "The ticked channels hold no notes, and no channel holds one the VELM file keeps.";
    return "The ticked channels hold no notes; Suggest ticks channels " + ChannelNumbers(survey.suggestion) + ".";
  }
  std::string text = "Ticked: " + std::to_string(figures.velmNotes) + " VELM notes, " + std::to_string(figures.Kept()) +
                     " kept by the QB-1";
  const std::string leftOut = LeftOutText(figures);
  if (!leftOut.empty()) text += "; left out: " + leftOut;
  std::string dropped;
  for (const PlayedProgram& p : figures.programs) {
    if (p.dropped.empty()) continue;
    // With drops on channels 0 and 2 this gives "channel 1 (2), channel 3 (1)", the count of
    // dropped changes in brackets.
    dropped += (dropped.empty() ? "" : ", ") + std::string("channel ") + std::to_string(p.channel + 1) + " (" +
               std::to_string(p.dropped.size()) + ")";
  }
  if (!dropped.empty()) text += "; program changes the voice slots drop: " + dropped;
  return text + ".";
}

}  // namespace orvanex
