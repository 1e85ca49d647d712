/*
 * Presents a finished arrangement report as a text table or as JSON. Both forms walk the voices in
 * order, skip the unused ones and number the rest from 1 by their place in the array, so a gap in
 * the numbers means an unused voice. The text form prints the table, then a second pass for
 * program changes and replacements, then the song's totals, while the JSON nests changes and
 * replacements inside their voice. Both get the number of notes taken from the same helper.
 */
#include "cli/ArrangePrinter.h"

#include <cmath>
#include <cstdio>
#include <ostream>

#include "base/KeyName.h"
#include "job/ChannelLogLines.h"
#include "velm/TimeMath.h"

namespace orvanex {

namespace {

// A whole of 0 counts as fully kept and gives 100.0%, which also avoids dividing by zero. The
// factor 100.0 comes first so that the arithmetic is in floating point: 812 of 830 gives 97.8%.
std::string Share(std::uint32_t part, std::uint32_t whole) {
  // The longest result, 429496729500.0% for the largest 32-bit part of a whole of 1, is 15
  // characters and just fits with its terminator.
  char text[16];
  std::snprintf(text, sizeof text, "%.1f%%", whole > 0 ? 100.0 * part / whole : 100.0);
  return text;
}

std::string Window(const ArrangedVoice& v) {
  return KeyName(WindowLowKey(v.fit.window)) + " to " + KeyName(WindowHighKey(v.fit.window));
}

std::string NoteCount(std::uint32_t notes) { return std::to_string(notes) + (notes == 1 ? " note" : " notes"); }

// The mask keeps the name's index within 0 to 127, while the number is shown as it came: 130 would
// appear as 130 with the name of entry 2.
std::string ProgramText(const ArrangedReport& report, std::uint8_t program) {
  return std::to_string(program) + " " + report.programNames[program & 0x7F];
}

std::uint32_t Taken(const Arrangement& a) {
  std::uint32_t taken = 0;
  for (const ArrangedVoice& v : a.voices) taken += v.notes;
  return taken;
}

}  // namespace

void PrintArrangementText(const ArrangedReport& report, const std::string& path, std::ostream& out) {
  const Arrangement& a = report.arrangement;
  char rate[64];
  std::snprintf(rate, sizeof rate, "rate byte 0x%02X (%.3f beats per minute)", a.timing.rate,
                RateBeatsPerMinute(a.timing.rate));
  out << path << ": arranged for the QB-1: " << rate << ", division " << a.timing.division << ", tempo "
      << a.timing.tempoMicros << " us per quarter note\n";
  out << "Voices (each one note at a time; keys with C4 = 60):\n";
  out << "  voice  role    notes  cut  phrases  moved  folded  window      program             changes  replaced  "
         "QB-1 kept  left out  channels\n";
  // Indexed by voice, not by channel. The third voice is called drums only when the drum channel
  // is among the arrangement's sources.
  const char* roles[kArrangedVoices] = {"melody", "fill", (a.sources >> kDrumChannel) & 1 ? "drums" : "fill", "bass"};
  for (int v = 0; v < kArrangedVoices; ++v) {
    const ArrangedVoice& voice = a.voices[v];
    if (!voice.Used()) continue;
    char row[256];
    // The field widths follow the header line above, so a column changed in one must change in the
    // other. The temporary strings behind c_str() live until the call has returned.
    std::snprintf(row, sizeof row, "  %5d  %-6s %6u %4u %8u %6u %7u  %-10s  %-18s %8zu %9u %10u %9u  ", v + 1,
                  roles[v], voice.notes, voice.cut, voice.fit.phrases, voice.fit.notesMoved, voice.fit.notesFolded,
                  Window(voice).c_str(), ProgramText(report, voice.program).c_str(), voice.programChanges.size(),
                  voice.notesReplaced, report.keptNotes[v], report.leftOut[v]);
    out << row << ChannelNumbers(voice.sources) << '\n';
  }
  // Where each voice changes program, and what played the programs it
  // could not change to.
  for (int v = 0; v < kArrangedVoices; ++v) {
    // A separate pass keeps these lines out of the table, whose rows would otherwise be broken up.
    const ArrangedVoice& voice = a.voices[v];
    if (!voice.Used()) continue;
    for (const ProgramChange& c : voice.programChanges) {
      char at[32];
      std::snprintf(at, sizeof at, "%.3f s", c.seconds);
      out << "  voice " << v + 1 << " changes to program " << ProgramText(report, c.program) << " at " << at << " ("
          << NoteCount(c.notes) << ")\n";
    }
    for (const ProgramReplaced& r : voice.programsReplaced)
      out << "  voice " << v + 1 << ": " << NoteCount(r.notes) << " of program " << ProgramText(report, r.program)
          << " play " << ProgramText(report, r.plays) << '\n';
  }
  // The same count is measured against two totals: with 812 taken of 830 notes and a limit of 820,
  // it is 97.8% of the notes and 99.0% of the limit.
  const std::uint32_t taken = Taken(a);
  out << "Song: " << a.onsetGroups << " onsets, " << a.songNotes << " notes (unison doublings once), at most "
      << a.voiceLimit << " in four voices; " << taken << " taken (" << Share(taken, a.songNotes) << " of the notes, "
      << Share(taken, a.voiceLimit) << " of the limit)";
  if (a.doublingChannels != 0) out << "; channels " << ChannelNumbers(a.doublingChannels) << " double others";
  out << '\n';
  if (a.doubled + a.dropped > 0)
    out << "  left out: doublings " << a.doubled << ", no voice free " << a.dropped << '\n';
  std::uint32_t replaced = 0;
  for (const ArrangedVoice& v : a.voices) replaced += v.notesReplaced;
  if (replaced > 0)
    out << "  " << replaced
        << " notes play the program their voice has in place of their own (a voice changes program only to one no "
           "other holds, while one of the eight voice slots is free)\n";
}

nlohmann::ordered_json ArrangementJson(const ArrangedReport& report, const std::string& path) {
  const Arrangement& a = report.arrangement;
  nlohmann::ordered_json voices = nlohmann::ordered_json::array();
  for (int v = 0; v < kArrangedVoices; ++v) {
    const ArrangedVoice& voice = a.voices[v];
    if (!voice.Used()) continue;
    // Mask bits count channels from 0 and the list counts from 1, so 0x0013 becomes 1, 2, 5.
    nlohmann::ordered_json channels = nlohmann::ordered_json::array();
    for (int c = 0; c < 16; ++c)
      if ((voice.sources >> c) & 1) channels.push_back(c + 1);
    nlohmann::ordered_json changes = nlohmann::ordered_json::array();
    for (const ProgramChange& c : voice.programChanges)
      changes.push_back({{"program", c.program},
                         {"voiceName", report.programNames[c.program]},
                         {"seconds", std::round(c.seconds * 1000) / 1000},  // to the millisecond
                         {"notes", c.notes}});
    nlohmann::ordered_json replaced = nlohmann::ordered_json::array();
    for (const ProgramReplaced& r : voice.programsReplaced)
      replaced.push_back({{"program", r.program}, {"playedAs", r.plays}, {"notes", r.notes}});
    // Unused voices are skipped, so a voice's place in this array can differ from its number;
    // readers must use the "voice" field.
    voices.push_back(
        {{"voice", v + 1},
         {"channels", channels},
         {"notes", voice.notes},
         {"cut", voice.cut},
         {"phrases", voice.fit.phrases},
         {"phrasesMoved", voice.fit.phrasesMoved},
         {"notesMoved", voice.fit.notesMoved},
         {"notesFolded", voice.fit.notesFolded},
         {"window", {{"lowest", WindowLowKey(voice.fit.window)}, {"highest", WindowHighKey(voice.fit.window)}}},
         {"program", voice.program},
         {"voiceName", report.programNames[voice.program]},
         {"programChanges", changes},
         {"programsReplaced", replaced},
         {"notesReplaced", voice.notesReplaced},
         {"qb1Kept", report.keptNotes[v]},
         {"qb1LeftOut", report.leftOut[v]}});
  }
  // The ordered JSON type keeps the keys in the order written here. The rate is a plain number, so
  // the byte the text form shows as 0x11 is 17 here.
  return {{"file", path},
          {"rate", a.timing.rate},
          {"division", a.timing.division},
          {"tempoMicros", a.timing.tempoMicros},
          {"voices", voices},
          {"onsets", a.onsetGroups},
          {"notes", a.songNotes},
          {"limit", a.voiceLimit},
          {"taken", Taken(a)},
          {"doubled", a.doubled},
          {"dropped", a.dropped},
          {"qb1Result", report.qbResult}};
}

}  // namespace orvanex
