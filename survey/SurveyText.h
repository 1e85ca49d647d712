#pragma once

#include <cstdint>
#include <string>

#include "survey/ChannelSurvey.h"

// Words for the channel survey, shared by the command line and the dialog.
namespace orvanex {

// "outside the window: 14, displaced by another note: 6": the notes left out,
// by reason; empty when every note is kept.
[[nodiscard]] std::string LeftOutText(const ChoiceFigures& figures);

// A channel's program as the file plays it (line.played, else the one in
// force at its first note): "0 PIANO in place of 35 FRET LESS" when the
// voice slots dropped the change to it, " (none given)", ", changes later"
// (the MIDI data change to another program later), ", 2 changes dropped"
// (the voice slots cannot keep that many of its program changes).
[[nodiscard]] std::string ProgramText(const ChannelSurveyLine& line);

// Why some of a channel's MIDI notes became no VELM note: "12 shorter than
// a MIDI clock, 3 joined to the same key sounding"; empty when every one
// became one.
[[nodiscard]] std::string NoVelmNoteText(const ChannelSurveyLine& line);

// One channel's survey line, as a tooltip: "Channel 3: 2 notes, C4 to E4, 2
// at once, 0:00.0 to 0:00.7; program 40 VIOLIN; alone: 2 VELM notes, 2 kept by
// the QB-1".
[[nodiscard]] std::string ChannelLineText(const ChannelSurveyLine& line);

// The line under the channel boxes for a choice: its VELM notes and QB-1
// outcomes, or, when the chosen channels hold no note, a hint naming the
// suggested channels.
[[nodiscard]] std::string ChoiceSummaryText(const SongSurvey& survey, const ChoiceFigures& figures);

}  // namespace orvanex
