#include "cli/ExportCommand.h"

#include <cstdlib>
#include <memory>
#include <ostream>

#include "base/Problem.h"
#include "cli/ReadInput.h"
#include "save/FileSystem.h"
#include "save/OutputFile.h"
#include "smfexport/SmfExport.h"
#include "velm/VelmDecoder.h"
#include "velm/VelmScore.h"

namespace orvanex {

int RunExport(const std::string& in, const std::string& out, QbNoteSet notes, std::ostream& stdOut, std::ostream& err) {
  const std::optional<InputBlock> input = ReadInputOrSay(in, err);
  if (!input) return 1;
  const std::uint8_t* data = input->data.get();
  const std::size_t length = input->length;
  const VelmReport report = DecodeVelm(data, length);
  for (const VelmProblem& problem : report.problems) err << "smf2velm: " << in << ": " << ReasonOf(problem) << '\n';
  const VelmScore score = ReadVelmScore(report);
  if (!score.hasSequence) {
    err << "smf2velm: " << in << ": no sequence data could be read; nothing written\n";
    return 1;
  }
  std::optional<std::vector<bool>> selected;
  if (notes != QbNoteSet::kAll) {
    selected = QbNoteSelection(data, length, notes);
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
