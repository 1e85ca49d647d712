#include "cli/Smf2Velm.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>

#include "cli/CheckCommand.h"
#include "cli/CommandLine.h"
#include "cli/ConvertCommand.h"
#include "cli/ExportCommand.h"
#include "cli/InspectPrinter.h"
#include "cli/RenderLauncher.h"
#include "cli/SurveyPrinter.h"
#include "velm/VelmDecoder.h"
#include "job/FileSystem.h"
#include "job/InputFile.h"
#include "job/ProgramDirectory.h"
#include "preview/ChannelSurvey.h"

namespace orvanex {

namespace {

struct FreeBlock {
  void operator()(std::uint8_t* block) const { std::free(block); }
};

// A MIDI file (recognised by its header): the channel survey, or the
// reader's first problem (exit status 1).
int InspectSmf(const std::uint8_t* data, std::size_t length, const CommandLine& commandLine) {
  SurveyedSong song;
  if (!song.Read(data, length)) {
    if (commandLine.json)
      std::cout << SmfProblemJson(song.Problem(), commandLine.file).dump(2) << '\n';
    else
      PrintSmfProblemText(song.Problem(), commandLine.file, std::cout);
    return 1;
  }
  const SongSurvey survey = song.Survey();
  if (commandLine.json)
    std::cout << SurveyJson(survey, commandLine.file).dump(2) << '\n';
  else
    PrintSurveyText(survey, commandLine.file, std::cout);
  return 0;
}

int RunInspect(const CommandLine& commandLine) {
  std::uint8_t* block = nullptr;
  std::size_t length = 0;
  if (ReadWholeFile(DefaultFileSystem(), commandLine.file, &block, &length) != ReadResult::kOk) {
    std::cerr << "smf2velm: cannot read " << commandLine.file << '\n';
    return 1;
  }
  const std::unique_ptr<std::uint8_t, FreeBlock> data(block);
  if (length >= 4 && std::memcmp(data.get(), "MThd", 4) == 0) return InspectSmf(data.get(), length, commandLine);
  const VelmReport report = DecodeVelm(data.get(), length);
  if (commandLine.json)
    std::cout << InspectJson(report, commandLine.file).dump(2) << '\n';
  else
    PrintInspectText(report, commandLine.file, std::cout);
  return report.Sound() ? 0 : 1;
}

}  // namespace

int RunSmf2Velm(int argc, const char* const* argv) {
  CommandLine commandLine;
  if (const auto status = ParseCommandLine(argc, argv, commandLine, std::cout, std::cerr)) return *status;
  switch (commandLine.command) {
    case Command::kConvert: return RunConvert(commandLine, std::cout, std::cerr, isatty(STDERR_FILENO) == 1);
    case Command::kInspect: return RunInspect(commandLine);
    case Command::kCheck: return RunCheck(commandLine.file, std::cout, std::cerr);
    case Command::kRender: {
      std::cout.flush();
      return RunRenderProgram(ReadProgramDirectory(), commandLine.renderArguments, std::cerr);
    }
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
