/*
 * Turns a song's channel survey, or the reason a MIDI file was refused, into a text report or an
 * ordered JSON object. The text goes straight to the stream given, while the JSON functions return
 * a value and print nothing. Both survey forms walk the same channel lines and then the suggested
 * choice, but they differ on a channel without notes: the table skips it, the JSON keeps it if it
 * holds anything. FiguresJson shapes both a channel's own figures and those of the suggestion, so
 * the two blocks stay alike.
 */
#include "cli/SurveyPrinter.h"

#include <cstdio>
#include <ostream>

#include "base/KeyName.h"
#include "base/Problem.h"
#include "base/ShownText.h"
#include "cli/JsonText.h"
#include "job/ChannelLogLines.h"
#include "survey/SurveyText.h"

namespace orvanex {

namespace {

// The outcomes object lists each name in kQbNoteOutcomeNames, zero counts included, so a reader
// finds the same keys whatever the song. convertError is left out when the code is 0, so its
// presence alone tells of a refusal.
nlohmann::ordered_json FiguresJson(const ChoiceFigures& f) {
  nlohmann::ordered_json outcomes = nlohmann::ordered_json::object();
  for (const QbNoteOutcomeName& o : kQbNoteOutcomeNames)
    outcomes[std::string(o.name)] = f.outcomes[static_cast<std::size_t>(o.outcome)];
  nlohmann::ordered_json json = {{"velmNotes", f.velmNotes},
                                 {"velmSize", f.velmSize},
                                 {"qb1Result", f.qbResult},
                                 {"qb1Size", f.qbSize},
                                 {"outcomes", outcomes}};
  if (f.convertError != 0) json["convertError"] = f.convertError;
  return json;
}

// Bit c of the mask stands for channel c + 1, so 0x0005 becomes [1, 3]. Starting from array()
// makes an empty mask print as [] rather than null.
nlohmann::ordered_json ChannelList(std::uint16_t mask) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (int c = 0; c < 16; ++c) {
    if ((mask >> c) & 1) list.push_back(c + 1);
  }
  return list;
}

}  // namespace

void PrintSurveyText(const SongSurvey& s, const std::string& path, std::ostream& out) {
  out << ShownText(path) << ": Standard MIDI File, division " << s.division << ", tempo " << s.tempo
      << " beats per minute\n";
  out << "Channels (each converted on its own; keys with C4 = 60, times in ms):\n";
  out << "  ch  notes  lowest  highest  at once  first ms  last ms  VELM notes  QB-1 kept  program\n";
  bool any = false;
  bool anything = false;
  // A channel without notes (a program change alone) is left out here; the
  // JSON keeps it.
  for (const ChannelSurveyLine& line : s.channels) {
    // Set ahead of the skip below, so that a song with program changes but no notes is told apart
    // from one without channel messages when the table turns out empty.
    anything = anything || line.HoldsAnything();
    if (line.midiNotes == 0 && line.alone.velmNotes == 0) continue;
    any = true;
    char row[160];
    const bool notes = line.midiNotes > 0;
    // The KeyName temporaries live until the whole call ends, so their c_str() pointers stay valid
    // while snprintf reads them. A channel with VELM notes but no MIDI notes shows "-" for both
    // keys.
    std::snprintf(row, sizeof row, "  %2d  %5u  %-6s  %-7s  %7u  %8u  %7u  %10u  %9u  ", line.channel + 1,
                  line.midiNotes, notes ? KeyName(line.lowestKey).c_str() : "-",
                  notes ? KeyName(line.highestKey).c_str() : "-", line.polyphony, line.firstNoteMs, line.lastNoteMs,
                  line.alone.velmNotes, line.alone.Kept());
    out << row << ProgramText(line);
    if (line.percussion) out << ", percussion";
    out << '\n';
    if (const std::string noVelm = NoVelmNoteText(line); !noVelm.empty())
      out << "      no VELM note: " << noVelm << '\n';
    const std::string leftOut = LeftOutText(line.alone);
    if (!leftOut.empty()) out << "      left out: " << leftOut << '\n';
    if (line.alone.convertError != 0)
      out << "      not converted: the converter refuses this channel (code " << line.alone.convertError << ")\n";
  }
  if (!any) out << (anything ? "  none: no channel holds a note\n" : "  none: the song holds no channel message\n");
  // With no channel suggested there is no joint conversion to show, so this returns before
  // s.suggested is read; SurveyJson leaves out "confirmed" in the same case.
  if (s.suggestion == 0) {
    out << "Suggested channels: none (no channel holds a note that the VELM file keeps)\n";
    return;
  }
  const ChoiceFigures& f = s.suggested;
  out << "Suggested channels: " << ChannelNumbers(s.suggestion) << '\n';
  out << "  converted together: " << f.velmNotes << " VELM notes, " << f.Kept() << " kept by the QB-1";
  const std::string leftOut = LeftOutText(f);
  if (!leftOut.empty()) out << ", left out: " << leftOut;
  if (f.convertError != 0) out << ", not converted (code " << f.convertError << ")";
  out << "\n  VELM size " << f.velmSize << " bytes (with the song's own texts), QB-1 result " << f.qbResult;
  // A negative QB-1 result is shown without a size; the JSON carries both numbers whatever the
  // result.
  if (f.qbResult >= 0) out << ", QB-1 size " << f.qbSize << " bytes";
  out << '\n';
}

nlohmann::ordered_json SurveyJson(const SongSurvey& s, const std::string& path) {
  nlohmann::ordered_json channels = nlohmann::ordered_json::array();
  for (const ChannelSurveyLine& line : s.channels) {
    if (!line.HoldsAnything()) continue;
    nlohmann::ordered_json c = {{"channel", line.channel + 1}, {"midiNotes", line.midiNotes}};
    // The key fields are absent, not null, for a channel with no MIDI notes, so a reader of the
    // JSON must test for them.
    if (line.midiNotes > 0) {
      c["lowestKey"] = line.lowestKey;
      c["lowestName"] = KeyName(line.lowestKey);
      c["highestKey"] = line.highestKey;
      c["highestName"] = KeyName(line.highestKey);
    }
    c["mostAtOnce"] = line.polyphony;
    c["program"] = line.program;
    c["programGiven"] = line.programGiven;
    c["programChanges"] = line.programChanges;
    c["voice"] = line.voiceName;
    c["percussion"] = line.percussion;
    c["firstNoteMs"] = line.firstNoteMs;
    c["lastNoteMs"] = line.lastNoteMs;
    if (line.played) {
      nlohmann::ordered_json dropped = nlohmann::ordered_json::array();
      for (const ProgramDrop& d : line.played->dropped)
        dropped.push_back({{"ms", d.ms}, {"asked", d.asked}, {"plays", d.plays}});
      c["played"] = {{"program", line.played->program}, {"voice", line.played->voiceName}, {"dropped", dropped}};
    }
    c["noVelmNote"] = {{"shorterThanClock", line.shorterThanClock}, {"joinedToSounding", line.joinedToSounding}};
    c["alone"] = FiguresJson(line.alone);
    channels.push_back(c);
  }
  nlohmann::ordered_json suggestion = {{"channels", ChannelList(s.suggestion)}};
  if (s.suggestion != 0) suggestion["confirmed"] = FiguresJson(s.suggested);
  nlohmann::ordered_json j = FileReport(path);
  j["kind"] = "smf";
  j["division"] = s.division;
  j["tempo"] = s.tempo;
  j["channels"] = channels;
  j["suggestion"] = suggestion;
  return j;
}

void PrintSmfProblemText(const SmfProblem& problem, const std::string& path, std::ostream& out) {
  out << ShownText(path) << ": Standard MIDI File that cannot be read\n";
  out << "  " << ReasonOf(problem) << '\n';
}

nlohmann::ordered_json SmfProblemJson(const SmfProblem& problem, const std::string& path) {
  nlohmann::ordered_json j = FileReport(path);
  j["kind"] = "smf";
  // The outer braces make an array around one object, so "problems" is a list even though it holds
  // a single problem.
  j["problems"] = {{{"offset", problem.offset}, {"text", problem.text}}};
  return j;
}

}  // namespace orvanex
