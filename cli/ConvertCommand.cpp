#include "cli/ConvertCommand.h"


#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "cli/AutoChannels.h"
#include "cli/BatchRunner.h"
#include "cli/CliConverter.h"
#include "cli/ConsoleSinks.h"
#include "cli/InputFiles.h"
#include "cli/OutputGroups.h"
#include "job/ConversionJob.h"
#include "job/ConversionLog.h"
#include "job/LogPane.h"
#include "job/OutputPath.h"
#include "job/ProgramDirectory.h"
#include "job/ResourceStrings.h"
#include "qb1/Qb1CheckFactory.h"
#include "songinfo/SongInfoDefaultsFile.h"

namespace orvanex {

namespace {

// One worker: its own converter, recorder and job object.
struct Worker {
  explicit Worker(const SongInfoChoices& choices)
      : converter(choices), job(converter, Qb1CheckFactory(), recorder, recorder, &closedLog) {}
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
    if (!e.messageBox) log.WriteLine(e.text);
  log.Close();
}

bool HasLine(const JobOutput& output, std::string_view start) {
  for (const JobOutput::Entry& e : output.entries)
    if (!e.messageBox && e.text.rfind(start, 0) == 0) return true;
  return false;
}

bool HasOutLine(const JobOutput& output) { return HasLine(output, "OUT:\t"); }

// A log line's text up to its first value.
std::string_view FixedPart(int number) {
  const std::string_view text = LoadResourceString(number);
  return text.substr(0, text.find('%'));
}

// What became of the files of a batch, by their log lines.
struct BatchCounts {
  std::size_t files = 0;
  std::size_t written = 0;
  std::size_t withoutNotes = 0;  // of those written
  std::size_t leftOut = 0;       // of those written, with the QB-1's 3-octave warning
  std::size_t refused = 0;       // by the QB-1 check
  std::size_t failed = 0;        // everything else without an OUT line

  void Add(const JobOutput& output) {
    ++files;
    if (HasOutLine(output)) {
      ++written;
      if (HasLine(output, FixedPart(kIdsChosenChannelsHoldNoNotes)) || HasLine(output, FixedPart(kIdsSongHoldsNoNotes)))
        ++withoutNotes;
      if (HasLine(output, LoadResourceString(kIdsQbWarning))) ++leftOut;
    } else if (HasLine(output, LoadResourceString(kIdsQbNotConverted))) {
      ++refused;
    } else {
      ++failed;
    }
  }

  [[nodiscard]] std::string Line() const {
    return "smf2velm: " + std::to_string(files) + " files: " + std::to_string(written) + " written (" +
           std::to_string(withoutNotes) + " without notes, " + std::to_string(leftOut) +
           " with notes left out by the QB-1), " + std::to_string(refused) + " refused by the QB-1 check, " +
           std::to_string(failed) + " failed";
  }
};

}  // namespace

int RunConvert(const CommandLine& commandLine, std::ostream& out, std::ostream& err, bool progress) {
  ProgramDirectory = ReadProgramDirectory();
  const std::string songInfoPath = commandLine.songInfoPath.value_or(
      ProgramDirectory + std::string(LoadResourceString(kIdsSongInfoFile)));
  // Without the file every conversion starts from empty defaults.
  (void)LoadSongInfoDefaults(DefaultSongInfo, songInfoPath);
  const std::string logPath =
      commandLine.logPath.value_or(LogFileSink::PathIn(ProgramDirectory));

  const std::vector<std::string> inputs = ExpandInputs(commandLine.paths, commandLine.recursive);
  const auto groups = GroupByOutput(inputs, [](const std::string& input) { return MakeOutputPath(input); });

  SongInfoChoices choices;
  choices.texts = commandLine.texts;
  choices.copyStatus = commandLine.copyStatus;
  choices.channelMask = commandLine.channelMask;
  std::size_t workerCount = WorkerCount(commandLine.jobs);
  if (workerCount > groups.size()) workerCount = groups.empty() ? 1 : groups.size();
  // Every converter (and with it the voice libraries) is made here, before
  // any worker starts.
  std::vector<std::unique_ptr<Worker>> workers;
  for (std::size_t w = 0; w < workerCount; ++w) workers.push_back(std::make_unique<Worker>(choices));

  progress = progress && inputs.size() > 10;
  auto showProgress = [&](std::size_t done) {
    err << "\r\033[K";
    if (done < inputs.size()) err << done << '/' << inputs.size() << ' ' << inputs[done];
    err.flush();
  };
  if (progress) showProgress(0);

  bool allWritten = true;
  BatchCounts counts;
  RunBatch(
      groups, workerCount,
      [&](std::size_t w, std::size_t input, JobOutput& output) {
        if (commandLine.autoChannels) workers[w]->converter.SetChannels(AutoChannels(inputs[input]));
        workers[w]->recorder.Begin(output);
        workers[w]->job.ConvertFile(inputs[input]);
      },
      [&](std::size_t input, const JobOutput& output) {
        if (progress) err << "\r\033[K";
        for (const JobOutput::Entry& e : output.entries) {
          if (e.messageBox)
            err << e.text << '\n';
          else
            out << e.text << kLogLineEnd;
        }
        out.flush();
        AppendToLog(logPath, output);
        if (!HasOutLine(output)) allWritten = false;
        counts.Add(output);
        if (progress) showProgress(input + 1);
      });
  if (inputs.size() > 1) err << counts.Line() << '\n';
  return allWritten ? 0 : 1;
}

}  // namespace orvanex
