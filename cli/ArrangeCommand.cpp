/*
 * Carries out the arrange command and words its result. RunArrange reads the song, refuses an
 * output that is the input, arranges the chosen channels in memory and saves the bytes, and prints
 * the summary only after the save has succeeded. A step that fails ends the run with status 1, so
 * the order of the steps decides which problem is reported. ArrangedSources turns the command's
 * options into a channel mask of the kind RunArrange takes.
 */
#include "cli/ArrangeCommand.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <ostream>

#include "base/ResourceStrings.h"
#include "base/ShownText.h"
#include "cli/CommandLine.h"
#include "cli/ReadInput.h"
#include "job/ChannelLogLines.h"
#include "save/FileSystem.h"
#include "save/OutputFile.h"
#include "save/SameFile.h"
#include "velm/TimeMath.h"

namespace orvanex {

std::string ArrangementSummary(const Arrangement& arrangement) {
  std::uint16_t sources = 0;
  std::uint32_t notes = 0, moved = 0, folded = 0;
  int voices = 0;
  for (const ArrangedVoice& voice : arrangement.voices) {
    if (!voice.Used()) continue;
    // Sources are merged as bits, so a channel that feeds two voices is named once, while the
    // counts below add up.
    sources |= voice.sources;
    notes += voice.notes;
    moved += voice.fit.notesMoved;
    folded += voice.fit.notesFolded;
    ++voices;
  }
  const ExportTiming& timing = arrangement.timing;
  char rate[96];
  std::snprintf(rate, sizeof rate, "rate byte 0x%02X (%.3f beats per minute)", timing.rate,
                RateBeatsPerMinute(timing.rate));
  char length[32];
  std::snprintf(length, sizeof length, "%.1f s", arrangement.songSeconds);
  std::string text = std::to_string(voices) + (voices == 1 ? " voice" : " voices");
  // Clearing the lowest set bit leaves something only when a second channel is set: 0x0003 leaves
  // 0x0002 and gives "channels", 0x0004 leaves 0 and gives "channel".
  if (sources != 0)
    text += std::string(" from channel") + ((sources & (sources - 1)) != 0 ? "s " : " ") + ChannelNumbers(sources);
  text += " (" + std::to_string(notes) + " of " + std::to_string(arrangement.songNotes) + " notes, at most " +
          std::to_string(arrangement.voiceLimit) + " in four voices; " + std::to_string(moved) +
          " moved by octaves with their phrases, " + std::to_string(folded) + " folded alone); " + rate +
          ", division " + std::to_string(timing.division) + ", tempo " + std::to_string(timing.tempoMicros) +
          " us per quarter note; ";
  // Bit 15 of an SMF division marks timing in frames instead of ticks per quarter note. That case
  // is tested first and hides the tempo change count; with neither, the text goes straight on to
  // the length.
  if ((arrangement.division & 0x8000) != 0) text += "the song's frame division retimed; ";
  else if (arrangement.tempoChanges > 0)
    text += "the song's " + std::to_string(arrangement.tempoChanges) + " tempo change" +
            (arrangement.tempoChanges == 1 ? "" : "s") + " kept; ";
  return text + length;
}

std::uint16_t ArrangedSources(const CommandLine& commandLine) {
  // The drum bit is added to either choice, so --drums with channels 1 and 2 (0x0003) gives
  // 0x0203.
  std::uint16_t sources = commandLine.channelsGiven ? commandLine.channelMask : kDefaultSources;
  if (commandLine.drums) sources |= static_cast<std::uint16_t>(1u << kDrumChannel);
  return sources;
}

int RunArrange(const std::string& in, const std::string& out, std::uint16_t sources, std::ostream& stdOut,
               std::ostream& err) {
  const std::optional<InputBlock> input = ReadInputOrSay(in, err);
  if (!input) return 1;
  // Before any work: an output that is the input, by any name.
  if (SavesOverInput(DefaultFileSystem(), out, input->file)) {
    err << "smf2velm: cannot write " << ShownText(out) << ": " << LoadResourceString(kIdsIsTheInput) << '\n';
    return 1;
  }
  Arrangement arrangement;
  SmfProblem problem;
  if (!ArrangeSmf(input->data.get(), input->length, sources, arrangement, &problem)) {
    err << "smf2velm: " << ShownText(in) << ": " << ReasonOf(problem) << '\n';
    return 1;
  }
  std::string reason;
  if (!SaveFile(DefaultFileSystem(), out, arrangement.smf.data(), arrangement.smf.size(), &reason, input->file)) {
    err << "smf2velm: cannot write " << ShownText(out) << ": " << reason << '\n';
    return 1;
  }
  stdOut << ShownText(out) << ": " << ArrangementSummary(arrangement) << '\n';
  return 0;
}

}  // namespace orvanex
