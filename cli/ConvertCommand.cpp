#include "cli/ConvertCommand.h"

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>
#include <ostream>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "arrange/ArrangedConverter.h"
#include "base/ResourceStrings.h"
#include "base/ShownText.h"
#include "cli/ArrangeCommand.h"
#include "cli/AutoChannels.h"
#include "cli/BatchRunner.h"
#include "cli/CliConverter.h"
#include "cli/ConsoleSinks.h"
#include "cli/ConvertRecord.h"
#include "cli/InputFiles.h"
#include "cli/OutputGroups.h"
#include "cli/ProgressLine.h"
#include "cli/Signals.h"
#include "cli/StandardStreams.h"
#include "job/ChannelLogLines.h"
#include "job/ConversionJob.h"
#include "job/ConversionLog.h"
#include "job/LogPane.h"
#include "job/OutputClaims.h"
#include "job/OutputPath.h"
#include "job/ProgramDirectory.h"
#include "process/StopRequest.h"
#include "qb1/Qb1CheckFactory.h"
#include "save/FileSystem.h"
#include "save/InputFile.h"
#include "save/SaveGroup.h"
#include "songinfo/SongInfoDefaultsFile.h"

namespace orvanex {

namespace {

constexpr std::uint16_t kArrangedChannels = 0x000F;  // the arranged file's MIDI channels 1 to 4

// What written jobs leave behind for the next ones: their outputs' line
// buffers and their deferred saves, so that a job in a long batch records
// its lines and hands on its save without allocating for them. Workers
// take, the writer gives back.
class SpareOutputs {
 public:
  // Gives `output` (a fresh one) the room of a written job's output.
  void TakeInto(JobOutput& output) {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (outputs_.empty()) return;
    output.entries = std::move(outputs_.back().entries);
    output.texts = std::move(outputs_.back().texts);
    outputs_.pop_back();
  }
  [[nodiscard]] std::unique_ptr<DeferredSave> TakeSave() {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (saves_.empty()) return std::make_unique<DeferredSave>();
    std::unique_ptr<DeferredSave> save = std::move(saves_.back());
    saves_.pop_back();
    return save;
  }
  // After the output has been written. Without memory to keep them, the
  // buffers go.
  void Give(JobOutput& output) {
    output.entries.clear();
    output.texts.clear();
    const std::lock_guard<std::mutex> lock(mutex_);
    try {
      outputs_.push_back(std::move(output));
    } catch (const std::bad_alloc&) {}
  }
  void Give(std::unique_ptr<DeferredSave> save) {
    save->Clear();  // its strings keep their room
    const std::lock_guard<std::mutex> lock(mutex_);
    try {
      saves_.push_back(std::move(save));
    } catch (const std::bad_alloc&) {}
  }

 private:
  std::mutex mutex_;
  std::vector<JobOutput> outputs_;
  std::vector<std::unique_ptr<DeferredSave>> saves_;
};

// One worker: its own converter, recorder and job object. A job's written
// save is handed on with the job's output, to be made durable in a group.
struct Worker : SaveDeferral {
  Worker(const SongInfoChoices& choices, OutputClaims& claims, const CommandLine& commandLine, FileSystem& fs,
         SpareOutputs& spareOutputs)
      : spares(spareOutputs),
        converter(choices),
        arranged(converter),
        job(commandLine.arrange ? static_cast<ConverterContract&>(arranged) : converter, Qb1CheckFactory(), recorder,
            recorder, &closedLog, fs) {
    job.SetReasonSink(&recorder);
    // With --channels auto given, the channels were the suggested ones.
    // With --arrange the no-notes warning says itself what takes the drums.
    if (!commandLine.autoChannels && !commandLine.arrange)
      job.SetNoNotesHint(std::string(LoadResourceString(kIdsNoNotesHintCli)));
    converter.KeepOutput(commandLine.json);
    job.SetOutputClaims(&claims);
    job.SetSaveDeferral(this);
    job.SetArrangeAdvice(ArrangeAdvice::kCommandLine);
    // The arranged song is converted with channels 1 to 4; -v tells the
    // arrangement instead.
    converter.SetRemarks([this](std::string_view text) { recorder.Remark(text); },
                         commandLine.verbose && !commandLine.arrange);
    if (commandLine.arrange) {
      // --channels names the song's channels to arrange.
      arranged.SetSources(ArrangedSources(commandLine));
      converter.SetChannels(kArrangedChannels);
      if (commandLine.verbose)
        arranged.SetObserver([this](const Arrangement& a) { recorder.Remark("arranged " + ArrangementSummary(a)); });
    }
    job.SetNoClobber(commandLine.noClobber);
  }
  void Defer(std::unique_ptr<SaveStream> save, const std::string& outputPath, std::string outLine) override {
    std::unique_ptr<DeferredSave> deferred = spares.TakeSave();
    // With several workers each syncs its own files, alongside the others'
    // conversions; with one, the sync helpers sync them early, alongside
    // the next conversions. Either way the group then has (mostly) only its
    // renames and folders left.
    if (syncHere) deferred->synced = save->Sync(&deferred->reason);
    deferred->save = std::move(save);
    deferred->outputPath = outputPath;  // into the room of a written job's save
    deferred->outLine = std::move(outLine);
    if (!syncHere) SaveGroup::SyncEarly(deferred.get());
    JobOutput& output = recorder.Output();
    output.deferredAt = output.entries.size();
    output.deferred = std::move(deferred);
  }
  bool syncHere = false;
  SpareOutputs& spares;
  CliConverter converter;
  ArrangedConverter arranged;  // serves the job with --arrange
  JobRecorder recorder;
  ClosedLineSink closedLog;
  ConversionJob job;
};

// The log file of a run. The job's own log stays closed; the one writer
// appends each job's lines, in input order, through the job's LogFileSink
// (opened for that job only, one write per job). A log the user named
// (--log) must be writable: a later failed write is said once and fails
// the run. The default log beside the program is said once when it cannot
// be written, and the run goes on as the Parts' job does.
class RunLog {
 public:
  RunLog(std::string path, bool named, std::ostream& err)
      : path_(std::move(path)), named_(named), err_(err), log_(path_) {}

  // Whether the log can be opened for appending; says why not on `err`.
  bool Probe() {
    LogFileSink log(path_);
    const bool opened = log.Open();
    if (!opened) Report(log.Error());
    return opened;
  }
  // A job's lines, for the next Write (the job's output stays where it is
  // until then).
  void Append(const JobOutput& output) { pending_.push_back(&output); }
  // The lines of the jobs appended since the last Write, in their order, in
  // one block: one sink for the run, opened just before the block is
  // written and closed again at once, so that a log renamed away (rotated)
  // gets no later block. A group of saves writes its jobs' lines together.
  void Write() {
    if (pending_.empty()) return;
    LogFileSink& log = log_;
    if (!log.Open()) {
      pending_.clear();
      Report(log.Error());
      return;
    }
    for (const JobOutput* output : pending_) {
      std::optional<std::string_view> last;
      for (const JobOutput::Entry& e : output->entries) {
        if (e.messageBox || e.reason) continue;
        last = output->Text(e);
        log.WriteLine(*last);
      }
      // A job cut short (out of memory in its recorder) still ends its block.
      if (last && !last->empty()) log.WriteLine("");
    }
    pending_.clear();
    log.Close();
    if (log.Error() != 0) Report(log.Error());
  }

  // True when a log the user named lost lines.
  [[nodiscard]] bool Failed() const { return named_ && reported_; }

 private:
  void Report(int error) {
    if (reported_) return;
    reported_ = true;
    err_ << "smf2velm: " << FillText(LoadResourceString(kIdsLogNotWritten), {path_, ErrorText(error)}) << '\n';
  }
  std::string path_;
  bool named_;
  std::ostream& err_;
  LogFileSink log_;
  std::vector<const JobOutput*> pending_;
  bool reported_ = false;
};

// Puts a committed group's verdict for a deferred save where the job would
// have logged it: the OUT line, or the failure line and its reason. The
// caller then lets go of the deferred save.
void InsertSaveLines(JobOutput& output) {
  DeferredSave& d = *output.deferred;
  const std::size_t at = output.deferredAt < output.entries.size() ? output.deferredAt : output.entries.size();
  if (d.saved) {
    output.Insert(at, {d.outLine});
  } else if (d.placed) {
    const std::string shown = ShownText(d.outputPath);
    output.Insert(at, {d.outLine});
    output.Insert(at + 1, {FillText(LoadResourceString(kIdsSavedNotDurable), {shown})});
    output.Insert(at + 2, {shown, ": ", d.reason}, false, true);
  } else {
    const std::string shown = ShownText(d.outputPath);
    output.Insert(at, {FillText(LoadResourceString(kIdsCouldNotSave), {shown})});
    output.Insert(at + 1, {shown, ": ", d.reason}, false, true);
  }
}

bool HasLine(const JobOutput& output, std::string_view start) {
  for (const JobOutput::Entry& e : output.entries)
    if (!e.messageBox && !e.reason && output.Text(e).starts_with(start)) return true;
  return false;
}

bool HasOutLine(const JobOutput& output) { return HasLine(output, "OUT:\t"); }

// A log line's text up to its first value.
std::string_view FixedPart(int number) {
  const std::string_view text = LoadResourceString(number);
  return text.substr(0, text.find('%'));
}

// The warning after an OUT line whose file is in place but not durable.
bool HasNotDurableLine(const JobOutput& output) {
  const std::string_view text = LoadResourceString(kIdsSavedNotDurable);
  const std::string_view end = text.substr(text.find("%s") + 2);
  const std::string_view start = FixedPart(kIdsSavedNotDurable);
  for (const JobOutput::Entry& e : output.entries) {
    const std::string_view line = output.Text(e);
    if (!e.messageBox && !e.reason && line.starts_with(start) && line.ends_with(end)) return true;
  }
  return false;
}

// A SKIPPED line: --no-clobber kept an existing output.
bool HasSkippedLine(const JobOutput& output) { return HasLine(output, FixedPart(kIdsSkippedExists)); }

// What became of the files of a batch, by their log lines.
struct BatchCounts {
  std::size_t files = 0;
  std::size_t written = 0;
  std::size_t withoutNotes = 0;  // of those written
  std::size_t leftOut = 0;       // of those written, with the QB-1's 3-octave warning
  std::size_t kept = 0;          // existing outputs left alone by --no-clobber
  std::size_t refused = 0;       // by the QB-1 check
  std::size_t failed = 0;        // everything else without an OUT line

  void Add(const JobOutput& output) {
    ++files;
    if (HasOutLine(output)) {
      ++written;
      if (HasLine(output, FixedPart(kIdsChosenChannelsHoldNoNotes)) ||
          HasLine(output, FixedPart(kIdsChosenChannelsHoldNoNotesOne)) ||
          HasLine(output, FixedPart(kIdsSongHoldsNoNotes)))
        ++withoutNotes;
      if (HasLine(output, LoadResourceString(kIdsQbWarning))) ++leftOut;
    } else if (HasSkippedLine(output)) {
      ++kept;
    } else if (HasLine(output, LoadResourceString(kIdsQbNotConverted))) {
      ++refused;
    } else {
      ++failed;
    }
  }

  [[nodiscard]] std::string Line() const {
    return "smf2velm: " + std::to_string(files) + " files: " + std::to_string(written) + " written (" +
           std::to_string(withoutNotes) + " without notes, " + std::to_string(leftOut) +
           " with notes left out by the QB-1), " + (kept > 0 ? std::to_string(kept) + " kept by -n, " : "") +
           std::to_string(refused) + " refused by the QB-1 check, " + std::to_string(failed) + " failed";
  }
};

std::string Join(const std::string& folder, const std::string& name) {
  return (!folder.empty() && folder.back() == '/') ? folder + name : folder + "/" + name;
}

// The output of `input`: beside it, or with -d below DIR at the input's
// place below what was given ("DIR/sub/song.vlm"), or the one -o names.
std::optional<std::string> OutputOf(const CommandLine& commandLine, const FoundInput& input) {
  if (commandLine.outputFile) return commandLine.outputFile;
  if (!commandLine.outputDir) return MakeOutputPath(input.path);
  return MakeOutputPath(Join(*commandLine.outputDir, input.relative));
}

// Puts "CHANNELS:\t1, 2\tsuggested" after the IN line, when the channels
// of --channels auto were the survey's suggestion.
void InsertAutoChannelsLine(JobOutput& output, std::uint16_t suggestion) {
  for (std::size_t i = 0; i < output.entries.size(); ++i) {
    const JobOutput::Entry& e = output.entries[i];
    if (e.messageBox || e.reason || !output.Text(e).starts_with("IN:\t")) continue;
    const std::size_t at = i + 1;
    output.Insert(at, {FillText(LoadResourceString(kIdsAutoChannels), {ChannelNumbers(suggestion)})});
    // A deferred save's line still goes where the job would have put it.
    if (output.deferred && output.deferredAt >= at) ++output.deferredAt;
    return;
  }
}

// A failure of the file system before the run: its reason, exit status 1.
int ReportSetUpFailure(std::ostream& err, const std::string& text) {
  err << "smf2velm: " << text << '\n';
  return 1;
}

// The songinfo.dat given with --songinfo must be readable: a mistyped name
// would otherwise convert every file with empty defaults. Gives why not.
std::optional<std::string> UnreadableReason(const std::string& path) {
  std::uint8_t* block = nullptr;
  std::size_t length = 0;
  InputStatus status;
  if (ReadWholeFile(DefaultFileSystem(), path, &block, &length, &status) == ReadResult::kOk) {
    std::free(block);
    return std::nullopt;
  }
  return ReadFailureText(status);
}

// How far a batch runs ahead of its writer. Each job that is finished but
// not yet written, and each save of the group in flight, holds a pending
// save's descriptors (SaveGroup::kDescriptorsPerSave), so that together
// they must fit under the process's descriptor limit beside the
// descriptors the run holds anyway (standard streams, the log, each
// worker's input and folder listing). Under the usual limits: four groups
// of 32 saves, one in flight and three ahead of the writer.
struct PipelineLimits {
  std::size_t ahead = 0;       // jobs finished ahead of the writer
  std::size_t groupFiles = 0;  // saves of one group
};
PipelineLimits LimitsFor(std::size_t workers) {
  constexpr std::size_t kMostPending = 4 * SaveGroup::kMostFiles;
  std::size_t descriptors = 1024;
  if (rlimit limit{}; ::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
    descriptors = static_cast<std::size_t>(limit.rlim_cur);
  const std::size_t kept = 16 + 2 * workers;
  std::size_t pending = descriptors > kept ? (descriptors - kept) / SaveGroup::kDescriptorsPerSave : 0;
  if (pending > kMostPending) pending = kMostPending;
  if (pending < 2) pending = 2;
  PipelineLimits limits;
  limits.groupFiles = pending / 2 < SaveGroup::kMostFiles ? pending / 2 : SaveGroup::kMostFiles;
  limits.ahead = pending - limits.groupFiles;
  return limits;
}

}  // namespace

int RunConvert(const CommandLine& commandLine, std::ostream& out, std::ostream& err, bool progress,
               const StartThread& startThread) {
  ProgramDirectory = ReadProgramDirectory();
  const ProgramPlaces places = PlacesFor(ProgramDirectory);
  if (commandLine.songInfoPath) {
    // A file named on the command line that cannot be read stops the run
    // before anything is converted.
    if (const auto reason = UnreadableReason(*commandLine.songInfoPath))
      return ReportSetUpFailure(err, "--songinfo: cannot read " + *commandLine.songInfoPath + ": " + *reason);
    (void)LoadSongInfoDefaults(DefaultSongInfo, *commandLine.songInfoPath);
  } else {
    // Without a file every conversion starts from empty defaults.
    for (const std::string& path : places.songInfoFiles)
      if (LoadSongInfoDefaults(DefaultSongInfo, path)) break;
  }
  if (commandLine.outputDir && !CreateFolders(*commandLine.outputDir, 0777))
    return ReportSetUpFailure(err, "--output-dir: cannot create " + *commandLine.outputDir + ": " + ErrorText(errno));
  // The installation's log folder is made when missing; one that cannot be
  // made leaves the log unwritten, which is said once.
  if (!commandLine.logPath) (void)CreateFolders(places.logFolder, 0700);
  RunLog log(commandLine.logPath.value_or(places.logFile), commandLine.logPath.has_value(), err);
  // A log named on the command line that cannot take lines stops the run
  // before anything is converted.
  if (!log.Probe() && commandLine.logPath) return 1;

  // Standard input ("-", with -o) is read once, before anything else.
  StandardInputFileSystem fs;
  if (IsStandardStream(commandLine.paths.front()) && !fs.Capture())
    return ReportSetUpFailure(err, "cannot read standard input: " + ErrorText(errno));

  std::vector<FolderWithoutMidi> empty;
  std::vector<FoundInput> found = FindInputs(commandLine.paths, commandLine.recursive, &empty);
  for (const FolderWithoutMidi& folder : empty) err << "smf2velm: " << NoMidiFilesText(folder) << '\n';
  // -o names a file's output; a folder has many.
  if (commandLine.outputFile && found.size() == 1 && found.front().path != commandLine.paths.front())
    return ReportUsageError(err, "-o: names the output of one input; use -d for the files of a folder");
  if (commandLine.outputFile && found.empty())
    return ReportUsageError(err, "-o: names the output of one input; use -d for the files of a folder");
  std::vector<std::string> inputs;
  std::vector<std::optional<std::string>> outputs;
  inputs.reserve(found.size());
  outputs.reserve(found.size());
  for (FoundInput& input : found) {
    outputs.push_back(OutputOf(commandLine, input));
    inputs.push_back(std::move(input.path));
  }
  // Inputs that write one file run in input order on one worker. A single
  // worker runs every input in input order anyway: only several need the
  // outputs resolved here to group them (the saves resolve them again).
  std::vector<std::vector<std::size_t>> groups;
  if (WorkerCount(commandLine.jobs) > 1) {
    groups = GroupOutputs(outputs);
  } else {
    groups.resize(inputs.size());
    for (std::size_t i = 0; i < inputs.size(); ++i) groups[i].push_back(i);
  }

  SongInfoChoices choices;
  choices.texts = commandLine.texts;
  choices.copyStatus = commandLine.copyStatus;
  choices.channelMask = commandLine.channelMask;
  std::size_t workerCount = WorkerCount(commandLine.jobs);
  if (workerCount > groups.size()) workerCount = groups.empty() ? 1 : groups.size();
  // Every converter (and with it the voice libraries) is made here, before
  // any worker starts. Without memory for all, fewer workers run.
  OutputClaims claims(inputs.size());
  SpareOutputs spares;
  std::vector<std::unique_ptr<Worker>> workers;
  try {
    for (std::size_t w = 0; w < workerCount; ++w)
      workers.push_back(std::make_unique<Worker>(choices, claims, commandLine, fs, spares));
    for (auto& worker : workers) worker->syncHere = workers.size() > 1;
  } catch (const std::bad_alloc&) {
    if (workers.empty()) {
      err << "smf2velm: " << ErrorText(ENOMEM) << '\n';
      return 1;
    }
  }

  progress = progress && inputs.size() > 10;
  // One line, cut to the terminal's width as it is now (the window may
  // have been resized since the last file).
  auto showProgress = [&](std::size_t done) {
    err << "\r\033[K";
    if (done < inputs.size())
      err << FitToColumns(std::to_string(done) + '/' + std::to_string(inputs.size()) + ' ' + inputs[done],
                          TerminalColumns(STDERR_FILENO));
    err.flush();
  };
  // --json: each worker's figures of its file, for the record in place of
  // the log lines.
  std::vector<ConvertFigures> figures(commandLine.json ? inputs.size() : 0);
  if (progress) showProgress(0);

  bool allWritten = true;
  BatchCounts counts;
  bool outputFailed = false;
  // A closed pipe (SIGPIPE is ignored), a full disk, /dev/full: the batch
  // stops as if interrupted, and the log still gets every job that ran.
  // With `flush` the buffer is written now; without, a write the buffer
  // made on its own (it filled up) is checked. errno is cleared before each
  // job's lines, so that it still tells why.
  const auto flushOut = [&](bool flush = true) {
    if (outputFailed) return;
    if (flush) out.flush();
    if (out) {
      errno = 0;
      return;
    }
    const int error = errno != 0 ? errno : EIO;
    outputFailed = true;
    RequestStop(kStopOutputFailed);
    (void)ReportOutputFailure(err, ErrorText(error));
  };
  // Standard output is written once per group of saves (flushEach false),
  // but around a job with lines on standard error, or with a progress line
  // there, at each job as before: one stream that takes both gets them in
  // the same order.
  const auto writeOne = [&](std::size_t input, const JobOutput& output, bool flushEach) {
    if (!output.ran) {
      allWritten = false;
      return;
    }
    if (progress) err << "\r\033[K";
    if (!outputFailed) {
      bool toErr = progress;
      for (const JobOutput::Entry& e : output.entries) toErr = toErr || e.reason || e.messageBox;
      if (toErr && !flushEach) flushOut();
      errno = 0;
      // Log lines end in LF on the console; the log file keeps CR LF.
      for (const JobOutput::Entry& e : output.entries) {
        if (e.reason || e.messageBox) err << "smf2velm: " << output.Text(e) << '\n';
        else if (!commandLine.quiet && !commandLine.json) out << output.Text(e) << '\n';
      }
      if (commandLine.json && !commandLine.quiet)
        out << ConvertRecord(inputs[input], outputs[input], figures[input], output).dump() << '\n';
      flushOut(flushEach || toErr);
    }
    log.Append(output);
    if (flushEach) log.Write();
    if (!HasOutLine(output) && !HasSkippedLine(output)) allWritten = false;
    if (HasNotDurableLine(output)) allWritten = false;
    counts.Add(output);
    if (progress) showProgress(input + 1);
  };

  // Saves are made durable in groups (SaveGroup): a job's output waits,
  // with every later one, until its group has been committed, so that the
  // lines still come in input order and OUT: only for a durable file. A
  // stop abandons the group in flight.
  const PipelineLimits limits = LimitsFor(workers.size());
  SaveGroup group(DefaultFileSystem(), limits.groupFiles);
  std::vector<std::pair<std::size_t, JobOutput>> waiting;
  const auto flush = [&] {
    if (StopRequested() != 0) group.Abandon(LoadResourceString(kIdsInterrupted));
    else group.Commit();
    for (auto& [input, output] : waiting) {
      if (output.deferred) {
        InsertSaveLines(output);
        spares.Give(std::move(output.deferred));
      }
      writeOne(input, output, false);
    }
    // The log holds the outputs until it has written them.
    log.Write();
    for (auto& [input, output] : waiting) spares.Give(output);
    flushOut();
    waiting.clear();
  };
  const BatchResult batch = RunBatch(
      groups, workers.size(),
      [&](std::size_t w, std::size_t input, JobOutput& output) {
        // The survey serves --channels auto and -v's summary alike.
        std::optional<SongSurvey> survey;
        if (commandLine.autoChannels || commandLine.verbose) survey = SurveyFile(inputs[input], fs);
        if (commandLine.autoChannels) workers[w]->converter.SetChannels(AutoChannels(survey));
        spares.TakeInto(output);
        workers[w]->recorder.Begin(output, inputs[input]);
        if (commandLine.verbose && survey) workers[w]->recorder.Remark(SurveySummary(*survey));
        // -d with -r: the input's subfolders below DIR. One that cannot be
        // made fails the save, which gives the reason.
        if (commandLine.outputDir && outputs[input]) (void)CreateFolders(DirectoryOf(*outputs[input]), 0777);
        workers[w]->converter.ForgetLast();
        workers[w]->job.ConvertFile(inputs[input], outputs[input]);
        if (commandLine.autoChannels && survey && survey->suggestion != 0)
          InsertAutoChannelsLine(output, survey->suggestion);
        if (commandLine.json) {
          CliConverter& converter = workers[w]->converter;
          figures[input] =
              FiguresOf(converter.LastOutput(), converter.LastInputSize(), converter.LastChannelUse().chosen);
        }
      },
      [&](std::size_t input, JobOutput& output) {
        if (!output.deferred && waiting.empty()) {
          writeOne(input, output, true);
          spares.Give(output);
          return;
        }
        if (output.deferred) group.Add(output.deferred.get());
        waiting.emplace_back(input, std::move(output));
        if (group.Due() || StopRequested() != 0) flush();
      },
      startThread,
      [&] {
        if (group.Due()) flush();
      },
      limits.ahead);
  flush();
  if (batch.workers < workers.size())
    err << "smf2velm: "
        << FillText(LoadResourceString(kIdsFewerWorkers),
                    {std::to_string(batch.workers), std::to_string(workers.size()), batch.startFailure})
        << '\n';
  if (inputs.size() > 1) err << counts.Line() << '\n';
  if (const int stop = StopRequested(); stop != 0) return StopExitStatus(stop);
  return allWritten && empty.empty() && !log.Failed() ? 0 : 1;
}

}  // namespace orvanex
