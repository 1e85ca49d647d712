#include "cli/ConvertCommand.h"

#include <cstdlib>
#include <memory>
#include <ostream>

#include "cli/BatchRunner.h"
#include "cli/CliConverter.h"
#include "cli/ConsoleSinks.h"
#include "cli/InputFiles.h"
#include "cli/OutputGroups.h"
#include "job/ConversionJob.h"
#include "job/ConversionLog.h"
#include "job/FileSystem.h"
#include "job/InputFile.h"
#include "job/LogPane.h"
#include "job/OutputPath.h"
#include "job/ProgramDirectory.h"
#include "job/ResourceStrings.h"
#include "job/SystemError.h"
#include "qb1/Qb1CheckFactory.h"
#include "songinfo/SongInfoDefaultsFile.h"

namespace orvanex {

namespace {

// One worker: its own converter, recorder and job object.
struct Worker {
  Worker(const SongInfoChoices& choices, const CommandLine& commandLine)
      : converter(choices), job(converter, Qb1CheckFactory(), recorder, recorder, &closedLog) {
    converter.SetRemarks([this](std::string_view text) { recorder.Remark(text); }, commandLine.verbose);
    job.SetNoClobber(commandLine.noClobber);
  }
  CliConverter converter;
  JobRecorder recorder;
  ClosedLineSink closedLog;
  ConversionJob job;
};

// Appends one job's lines to the log file, opened for this job only, like
// the job's own log: created when missing, never truncated.
// The job's own log stays closed; the one writer appends each job's lines
// in input order. A log that cannot be opened is not reported: the console
// still has the lines.
void AppendToLog(const std::string& path, const JobOutput& output) {
  LogFileSink log(path);
  if (!log.Open()) return;
  for (const JobOutput::Entry& e : output.entries)
    if (!e.diagnostic) log.WriteLine(e.text);
  log.Close();
}

// An OUT line, or a SKIPPED line for an output kept by --no-clobber.
bool HasOutLine(const JobOutput& output) {
  const std::string_view skipped = LoadResourceString(kIdsSkippedExists);
  const std::string_view skippedHead = skipped.substr(0, skipped.find('%'));
  for (const JobOutput::Entry& e : output.entries)
    if (!e.diagnostic && (e.text.rfind("OUT:\t", 0) == 0 || e.text.rfind(skippedHead, 0) == 0)) return true;
  return false;
}

std::string Join(const std::string& folder, const std::string& name) {
  return (!folder.empty() && folder.back() == '/') ? folder + name : folder + "/" + name;
}

// The output of `input`: beside it, or with -d below DIR at the input's
// place below what was given ("DIR/sub/song.vlm").
std::optional<std::string> OutputOf(const CommandLine& commandLine, const FoundInput& input) {
  if (!commandLine.outputDir) return MakeOutputPath(input.path);
  return MakeOutputPath(Join(*commandLine.outputDir, input.relative));
}

// The songinfo.dat given with --songinfo must be readable: a mistyped name
// would otherwise convert every file with empty defaults.
std::optional<std::string> UnreadableReason(const std::string& path) {
  std::uint8_t* block = nullptr;
  std::size_t length = 0;
  std::string reason;
  if (ReadWholeFile(DefaultFileSystem(), path, &block, &length, &reason) == ReadResult::kOk) {
    std::free(block);
    return std::nullopt;
  }
  return reason;
}

}  // namespace

int RunConvert(const CommandLine& commandLine, std::ostream& out, std::ostream& err, bool progress) {
  ProgramDirectory = ReadProgramDirectory();
  const ProgramPlaces places = PlacesFor(ProgramDirectory);
  if (commandLine.songInfoPath) {
    if (const auto reason = UnreadableReason(*commandLine.songInfoPath)) {
      err << "smf2velm: --songinfo: cannot read " << *commandLine.songInfoPath << ": " << *reason
          << "\nsmf2velm: Run with --help for more information.\n";
      return kExitUsage;
    }
    (void)LoadSongInfoDefaults(DefaultSongInfo, *commandLine.songInfoPath);
  } else {
    // Without a file every conversion starts from empty defaults.
    for (const std::string& path : places.songInfoFiles)
      if (LoadSongInfoDefaults(DefaultSongInfo, path)) break;
  }
  if (commandLine.outputDir && !CreateFolders(*commandLine.outputDir, 0777)) {
    err << "smf2velm: --output-dir: cannot create " << *commandLine.outputDir << ": " << SystemErrorText(errno)
        << "\nsmf2velm: Run with --help for more information.\n";
    return kExitUsage;
  }
  std::string logPath;
  if (commandLine.logPath) {
    logPath = *commandLine.logPath;
  } else {
    // A log folder that cannot be made leaves the log unwritten, as any log
    // that cannot be opened.
    (void)CreateFolders(places.logFolder, 0700);
    logPath = places.logFile;
  }

  const std::vector<FoundInput> found = FindInputs(commandLine.paths, commandLine.recursive);
  std::vector<std::string> inputs;
  std::vector<std::optional<std::string>> outputs;
  for (const FoundInput& input : found) {
    inputs.push_back(input.path);
    outputs.push_back(OutputOf(commandLine, input));
  }
  const auto groups = GroupOutputs(outputs);

  SongInfoChoices choices;
  choices.texts = commandLine.texts;
  choices.copyStatus = commandLine.copyStatus;
  choices.channelMask = commandLine.channelMask;
  std::size_t workerCount = WorkerCount(commandLine.jobs);
  if (workerCount > groups.size()) workerCount = groups.empty() ? 1 : groups.size();
  // Every converter (and with it the voice libraries) is made here, before
  // any worker starts.
  std::vector<std::unique_ptr<Worker>> workers;
  for (std::size_t w = 0; w < workerCount; ++w) workers.push_back(std::make_unique<Worker>(choices, commandLine));

  progress = progress && inputs.size() > 10;
  auto showProgress = [&](std::size_t done) {
    err << "\r\033[K";
    if (done < inputs.size()) err << done << '/' << inputs.size() << ' ' << inputs[done];
    err.flush();
  };
  if (progress) showProgress(0);

  bool allWritten = true;
  RunBatch(
      groups, workerCount,
      [&](std::size_t w, std::size_t input, JobOutput& output) {
        workers[w]->recorder.Begin(output, inputs[input]);
        // -d with -r: the input's subfolders below DIR. One that cannot be
        // made fails the save, which gives the reason.
        if (commandLine.outputDir && outputs[input]) (void)CreateFolders(DirectoryOf(*outputs[input]), 0777);
        workers[w]->job.ConvertFile(inputs[input], outputs[input]);
      },
      [&](std::size_t input, const JobOutput& output) {
        if (progress) err << "\r\033[K";
        // Log lines end in LF on the console; the log file keeps CR LF.
        for (const JobOutput::Entry& e : output.entries) {
          if (e.diagnostic)
            err << "smf2velm: " << e.text << '\n';
          else if (!commandLine.quiet)
            out << e.text << '\n';
        }
        out.flush();
        AppendToLog(logPath, output);
        if (!HasOutLine(output)) allWritten = false;
        if (progress) showProgress(input + 1);
      });
  return allWritten ? 0 : 1;
}

}  // namespace orvanex
