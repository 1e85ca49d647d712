#include "cli/ExportCommand.h"

#include <cstdlib>
#include <memory>
#include <ostream>

#include "base/Problem.h"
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

int RunExport(const std::string& in, const std::string& out, QbNoteSet notes, std::ostream& stdOut, std::ostream& err) {
  std::uint8_t* block = nullptr;
  std::size_t length = 0;
  InputStatus status;
  if (ReadWholeFile(DefaultFileSystem(), in, &block, &length, &status) != ReadResult::kOk) {
    err << "smf2velm: cannot read " << in << ": " << ReadFailureText(status) << '\n';
    return 1;
  }
  const std::unique_ptr<std::uint8_t, FreeBlock> data(block);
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
  if (!SaveFile(DefaultFileSystem(), out, exported.bytes.data(), exported.bytes.size(), &reason)) {
    err << "smf2velm: cannot write " << out << ": " << reason << '\n';
    return 1;
  }
  stdOut << out << ": " << exported.notesWritten << " notes, division " << exported.timing.division << ", tempo "
         << exported.timing.playerTempoMicros << " us per quarter note\n";
  return report.problems.empty() ? 0 : 1;
}

}  // namespace orvanex
