#include "cli/Smf2Velm.h"

#include <cstdlib>
#include <iostream>
#include <memory>
#include <unistd.h>

#include "base/ShownText.h"
#include "cli/ArrangeCommand.h"
#include "cli/ArrangePrinter.h"
#include "cli/CheckCommand.h"
#include "cli/CommandLine.h"
#include "cli/ConvertCommand.h"
#include "cli/ExportCommand.h"
#include "cli/FileKind.h"
#include "cli/InspectPrinter.h"
#include "cli/JsonText.h"
#include "cli/RenderLauncher.h"
#include "cli/StandardStreams.h"
#include "cli/SurveyPrinter.h"
#include "job/ProgramDirectory.h"
#include "midi/SmfSignature.h"
#include "save/FileSystem.h"
#include "save/InputFile.h"
#include "survey/ChannelSurvey.h"
#include "velm/VelmDecoder.h"

namespace orvanex {

namespace {

struct FreeBlock {
  void operator()(std::uint8_t* block) const { std::free(block); }
};

// A MIDI file (recognised by its header): the channel survey, or the
// reader's first problem (exit status 1). JSON on one line (JSON Lines).
int InspectSmf(const std::uint8_t* data, std::size_t length, const std::string& path, bool json,
               std::optional<std::uint16_t> arrange) {
  if (arrange) {
    ArrangedReport report;
    SmfProblem problem;
    if (!ReportArrangement(data, length, *arrange, report, problem)) {
      if (json) std::cout << SmfProblemJson(problem, path).dump() << '\n';
      else PrintSmfProblemText(problem, path, std::cout);
      return 1;
    }
    if (json) std::cout << ArrangementJson(report, path).dump() << '\n';
    else PrintArrangementText(report, path, std::cout);
    return 0;
  }
  SurveyedSong song;
  if (!song.Read(data, length)) {
    if (json) std::cout << JsonLine(SmfProblemJson(song.Problem(), path)) << '\n';
    else PrintSmfProblemText(song.Problem(), path, std::cout);
    return 1;
  }
  const SongSurvey survey = song.Survey();
  if (json) std::cout << JsonLine(SurveyJson(survey, path)) << '\n';
  else PrintSurveyText(survey, path, std::cout);
  return 0;
}

// One file: 0 when it is sound, 1 when not (or not readable).
int InspectOne(const std::string& path, bool json, std::optional<std::uint16_t> arrange) {
  std::uint8_t* block = nullptr;
  std::size_t length = 0;
  InputStatus status;
  // A file that cannot be read, or is of no kind inspect reads: one line on
  // standard error, and with --json a record that says the same.
  const auto refuse = [&](const std::string& reason, const char* prefix) {
    std::cerr << "smf2velm: " << prefix << ShownText(path) << ": " << reason << '\n';
    if (json) {
      nlohmann::ordered_json j = FileReport(path);
      j["error"] = reason;
      std::cout << JsonLine(j) << '\n';
    }
    return 1;
  };
  if (ReadInput(path, &block, &length, &status) != ReadResult::kOk)
    return refuse(ReadFailureText(status), "cannot read ");
  const std::unique_ptr<std::uint8_t, FreeBlock> data(block);
  if (const auto wrong = WrongKindText(KindOf(data.get(), length), "inspect", Reads::kMidiOrVelm))
    return refuse(*wrong, "");
  if (LooksLikeSmf(data.get(), length)) return InspectSmf(data.get(), length, path, json, arrange);
  const VelmReport report = DecodeVelm(data.get(), length);
  // JSON Lines: one document per file, each on one line.
  if (json) std::cout << JsonLine(InspectJson(report, path)) << '\n';
  else PrintInspectText(report, path, std::cout);
  return report.Sound() ? 0 : 1;
}

// Every file in turn, one report each (text reports apart by an empty line);
// 1 when any file is not sound. A standard output that fails stops it.
int RunInspect(const CommandLine& commandLine) {
  int status = 0;
  for (std::size_t i = 0; i < commandLine.files.size(); ++i) {
    if (i > 0 && !commandLine.json) std::cout << '\n';
    const auto arrange =
        commandLine.arrange ? std::optional<std::uint16_t>(ArrangedSources(commandLine)) : std::nullopt;
    if (InspectOne(commandLine.files[i], commandLine.json, arrange) != 0) status = 1;
    if (FinishOutput(std::cout, std::cerr, 0) != 0) return 1;
  }
  return status;
}

}  // namespace

int RunSmf2Velm(int argc, const char* const* argv) {
  CommandLine commandLine;
  // Help and the version are output too: a standard output that fails them fails the run.
  if (const auto status = ParseCommandLine(argc, argv, commandLine, std::cout, std::cerr))
    return *status == 0 ? FinishOutput(std::cout, std::cerr, 0) : *status;
  switch (commandLine.command) {
    // -q silences the progress line as well (the summary line stays).
    case Command::kConvert:
      return RunConvert(commandLine, std::cout, std::cerr, isatty(STDERR_FILENO) == 1 && !commandLine.quiet);
    case Command::kInspect: return RunInspect(commandLine);
    case Command::kCheck: return RunCheck(commandLine.files, commandLine.json, std::cout, std::cerr);
    case Command::kRender: {
      std::cout.flush();
      return RunRenderProgram(ReadProgramDirectory(), commandLine.renderArguments, std::cerr);
    }
    case Command::kArrange:
      return RunArrange(commandLine.file, commandLine.output, ArrangedSources(commandLine), std::cout, std::cerr);
    case Command::kExport:
      return RunExport(commandLine.file, commandLine.output,
                       commandLine.noteSet == "kept"       ? QbNoteSet::kKept
                       : commandLine.noteSet == "left-out" ? QbNoteSet::kLeftOut
                                                           : QbNoteSet::kAll,
                       std::cout, std::cerr);
  }
  return 1;
}

}  // namespace orvanex
