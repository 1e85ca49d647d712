/*
 * Runs one export from start to end: check the output name, read the input, decode it, pick the
 * notes, build the MIDI bytes, then write them. Each step that cannot go on prints its reason and
 * returns at once, so no output is attempted after such a failure. Decoder problems are different:
 * they are printed, the export continues with what was read, and the exit status becomes 1. The
 * input's identity, found while reading, is used again when the output is saved.
 */
#include "cli/ExportCommand.h"

#include <cstdlib>
#include <memory>
#include <ostream>
#include <string_view>

#include "base/Problem.h"
#include "base/ResourceStrings.h"
#include "base/ShownText.h"
#include "cli/CommandLine.h"
#include "cli/FileKind.h"
#include "cli/InputFiles.h"
#include "cli/StandardStreams.h"
#include "save/FileSystem.h"
#include "save/InputFile.h"
#include "save/OutputFile.h"
#include "save/SameFile.h"
#include "smfexport/SmfExport.h"
#include "velm/VelmDecoder.h"
#include "velm/VelmScore.h"

namespace orvanex {

namespace {

// The input block is released with free, not delete, so it needs this deleter in its unique_ptr.
struct FreeBlock {
  void operator()(std::uint8_t* block) const { std::free(block); }
};

}  // namespace

std::string ExportOutputMisfit(const std::string& out) {
  if (IsStandardStream(out) || HasMidiExtension(out)) return {};
  return "-o: '" + out + "' does not end in one of .mid, .midi (or is - for standard output)";
}

int RunExport(const std::string& in, const std::string& out, QbNoteSet notes, std::ostream& stdOut, std::ostream& err) {
  // Checked before the input is touched, so a wrong output name is a usage error whatever the
  // input holds.
  if (const std::string misfit = ExportOutputMisfit(out); !misfit.empty()) return ReportUsageError(err, misfit);
  std::uint8_t* block = nullptr;
  std::size_t length = 0;
  InputStatus status;
  if (ReadInput(in, &block, &length, &status) != ReadResult::kOk) {
    err << "smf2velm: cannot read " << ShownText(in) << ": " << ReadFailureText(status) << '\n';
    return 1;
  }
  // Ownership is taken only after a successful read; from here on every return frees the block.
  const std::unique_ptr<std::uint8_t, FreeBlock> data(block);
  if (const auto wrong = WrongKindText(KindOf(data.get(), length), "export", Reads::kVelm)) {
    err << "smf2velm: " << ShownText(in) << ": " << *wrong << '\n';
    return 1;
  }
  // Compares files rather than names, using the input's status, and does so before any decoding.
  // Standard output has no path to compare.
  if (!IsStandardStream(out) && SavesOverInput(DefaultFileSystem(), out, status.file)) {
    err << "smf2velm: cannot write " << ShownText(out) << ": " << LoadResourceString(kIdsIsTheInput) << '\n';
    return 1;
  }
  const VelmReport report = DecodeVelm(data.get(), length);
  for (const VelmProblem& problem : report.problems)
    err << "smf2velm: " << ShownText(in) << ": " << ReasonOf(problem) << '\n';
  const VelmScore score = ReadVelmScore(report);
  if (!score.hasSequence) {
    err << "smf2velm: " << ShownText(in) << ": no sequence data could be read; nothing written\n";
    return 1;
  }
  // Left empty when all notes are wanted, which ExportSmf receives as a null pointer. When a
  // subset is wanted, an empty result from QbNoteSelection is an error, not "no notes".
  std::optional<std::vector<bool>> selected;
  if (notes != QbNoteSet::kAll) {
    std::string_view problem;
    selected = QbNoteSelection(data.get(), length, notes, score.sequenceOffset, &problem);
    if (!selected) {
      err << "smf2velm: " << ShownText(in) << ": " << problem << '\n';
      return 1;
    }
  }
  const SmfExport exported = ExportSmf(score, selected ? &*selected : nullptr);
  std::string reason;
  // Standard output takes the MIDI file itself; the line about it then goes
  // to standard error.
  const bool piped = IsStandardStream(out);
  bool placed = false;
  const bool saved = piped ? WriteStandardOutput(exported.bytes.data(), exported.bytes.size(), &reason)
                           : SaveFile(DefaultFileSystem(), out, exported.bytes.data(), exported.bytes.size(), &reason,
                                      status.file, &placed);
  if (!saved && piped) return ReportOutputFailure(err, reason);
  // A failed save with `placed` false ends here. With `placed` true the file is already at its
  // name, so the code below warns, still prints the summary and returns 1.
  if (!saved && !placed) {
    err << "smf2velm: cannot write " << ShownText(out) << ": " << reason << '\n';
    return 1;
  }
  if (!saved) {
    // In place, but a step after the rename failed.
    err << "smf2velm: " << FillText(LoadResourceString(kIdsSavedNotDurable), {ShownText(out)}) << '\n';
    err << "smf2velm: " << ShownText(out) << ": " << reason << '\n';
  }
  std::ostream& said = piped ? err : stdOut;
  if (piped) said << "smf2velm: ";
  said << ShownText(out) << ": " << exported.notesWritten << " notes, division " << exported.timing.division
       << ", tempo " << exported.timing.playerTempoMicros << " us per quarter note\n";
  // Status 0 needs both an input without decoder problems and a save in which every step
  // succeeded.
  return FinishOutput(stdOut, err, report.problems.empty() && saved ? 0 : 1);
}

}  // namespace orvanex
