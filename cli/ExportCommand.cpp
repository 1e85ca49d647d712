#include "cli/ExportCommand.h"

#include <cstdlib>
#include <memory>
#include <ostream>

#include "base/Problem.h"
#include "cli/CommandLine.h"
#include "cli/FileKind.h"
#include "cli/InputFiles.h"
#include "cli/StandardStreams.h"
#include "save/FileSystem.h"
#include "save/InputFile.h"
#include "save/OutputFile.h"
#include "smfexport/SmfExport.h"
#include "velm/VelmScore.h"
#include "velm/VelmDecoder.h"

namespace orvanex {

namespace {

struct FreeBlock {
  void operator()(std::uint8_t* block) const { std::free(block); }
};

}  // namespace

std::string ExportOutputMisfit(const std::string& out) {
  if (IsStandardStream(out) || HasMidiExtension(out)) return {};
  return "-o: '" + out + "' does not end in one of .mid, .midi (or is - for standard output)";
}

int RunExport(const std::string& in, const std::string& out, QbNoteSet notes, std::ostream& stdOut, std::ostream& err) {
  if (const std::string misfit = ExportOutputMisfit(out); !misfit.empty()) return ReportUsageError(err, misfit);
  std::uint8_t* block = nullptr;
  std::size_t length = 0;
  InputStatus status;
  if (ReadInput(in, &block, &length, &status) != ReadResult::kOk) {
    err << "smf2velm: cannot read " << in << ": " << ReadFailureText(status) << '\n';
    return 1;
  }
  const std::unique_ptr<std::uint8_t, FreeBlock> data(block);
  if (const auto wrong = WrongKindText(KindOf(data.get(), length), "export", Reads::kVelm)) {
    err << "smf2velm: " << in << ": " << *wrong << '\n';
    return 1;
  }
  const VelmReport report = DecodeVelm(data.get(), length);
  for (const VelmProblem& problem : report.problems)
    err << "smf2velm: " << in << ": " << ReasonOf(problem) << '\n';
  const VelmScore score = ReadVelmScore(report);
  if (!score.hasSequence) {
    err << "smf2velm: " << in << ": no sequence data could be read; nothing written\n";
    return 1;
  }
  std::optional<std::vector<bool>> selected;
  if (notes != QbNoteSet::kAll) {
    selected = QbNoteSelection(data.get(), length, notes);
    if (!selected) {
      err << "smf2velm: " << in << ": the QB-1 conversion cannot read the file, so no note has a QB-1 outcome\n";
      return 1;
    }
  }
  const SmfExport exported = ExportSmf(score, selected ? &*selected : nullptr);
  std::string reason;
  // Standard output takes the MIDI file itself; the line about it then goes
  // to standard error.
  const bool piped = IsStandardStream(out);
  const bool saved = piped ? WriteStandardOutput(exported.bytes.data(), exported.bytes.size(), &reason)
                           : SaveFile(DefaultFileSystem(), out, exported.bytes.data(), exported.bytes.size(), &reason);
  if (!saved && piped) return ReportOutputFailure(err, reason);
  if (!saved) {
    err << "smf2velm: cannot write " << out << ": " << reason << '\n';
    return 1;
  }
  std::ostream& said = piped ? err : stdOut;
  if (piped) said << "smf2velm: ";
  said << out << ": " << exported.notesWritten << " notes, division " << exported.timing.division << ", tempo "
       << exported.timing.playerTempoMicros << " us per quarter note\n";
  return FinishOutput(stdOut, err, report.problems.empty() ? 0 : 1);
}

}  // namespace orvanex
