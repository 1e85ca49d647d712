#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "job/ConverterContract.h"
#include "job/LineSink.h"
#include "job/LogPane.h"
#include "job/MessageBox.h"
#include "job/OutputClaims.h"
#include "job/QbArea.h"
#include "job/QbCheckContract.h"
#include "job/ReasonSink.h"
#include "job/SpeedLogLine.h"
#include "save/FileSystem.h"
#include "save/SaveGroup.h"

namespace orvanex {

// "  reason: %s": the line under a failure line that says why.
[[nodiscard]] std::string ReasonLogLine(std::string_view reason);

// Makes the QB-1 checker of one job. An empty factory, or one that gives no
// checker, skips the check as a missing scratch area does (QB1 size 0).
using QbCheckFactory = std::function<std::unique_ptr<QbCheckContract>()>;

// The per-file job: reads the input whole, runs the converter, checks the
// result against the QB-1, saves the VELM file beside the input and logs
// every outcome. Toolkit-free: the pane, the message box and the line sink
// are the front end's.
class ConversionJob {
 public:
  // Without a line sink, the job logs to KqcQB1.log in ProgramDirectory (as
  // it stands when the job object is made).
  ConversionJob(ConverterContract& converter, QbCheckFactory makeQbCheck, LogPane& pane, MessageBox& messageBox,
                LineSink* logFile = nullptr, FileSystem& fs = DefaultFileSystem());
  ~ConversionJob();
  ConversionJob(const ConversionJob&) = delete;
  ConversionJob& operator=(const ConversionJob&) = delete;

  // Runs the whole job for one input path; returns when it is over. Never
  // throws: running out of memory anywhere ends the job with its failure
  // line.
  void ConvertFile(const std::string& inputPath);
  // The same with the output path chosen by the caller (the command line's
  // output folder) in place of MakeOutputPath's; nothing stands for a path
  // too long, as MakeOutputPath's failure does.
  void ConvertFile(const std::string& inputPath, const std::optional<std::string>& outputPath);

  // With no-clobber on, an output that exists already is left alone: the job
  // logs "SKIPPED:\t%s\texists" in place of its OUT line.
  void SetNoClobber(bool noClobber) { noClobber_ = noClobber; }

  // The line logged after the no-notes warning when the notes are on other
  // channels: each front end's words for how to choose them (empty: none).
  void SetNoNotesHint(std::string hint) { noNotesHint_ = std::move(hint); }

  // Where the reasons for failures go (none: they are not said).
  void SetReasonSink(ReasonSink* reasons) { reasons_ = reasons; }
  // Makes the log line that follows a failure line with its reason (the
  // desktop program, whose log is all its user reads); none: the log holds
  // no reasons.
  using ReasonLineMaker = std::function<std::string(std::string_view reason)>;
  void SetReasonLines(ReasonLineMaker makeLine) { makeReasonLine_ = std::move(makeLine); }
  // The run's outputs: with them, a job whose output is the same file as an
  // earlier job's is refused (the command line). Without, a later job
  // replaces an earlier one's output (the desktop program).
  void SetOutputClaims(OutputClaims* claims) { claims_ = claims; }
  // Where written saves go to be made durable with others (the command
  // line's batches); none: each job commits its own save (the desktop
  // program).
  void SetSaveDeferral(SaveDeferral* deferral) { deferral_ = deferral; }
  // What the log advises for arranging a song (the desktop's check box unless set).
  void SetArrangeAdvice(ArrangeAdvice advice) { arrangeAdvice_ = advice; }

  // Where the QB-1 area comes from (see QbArea); before the first job.
  void SetQbAreaAllocator(QbArea::Allocator allocate) { qbArea_.SetAllocator(allocate); }

 private:
  class Log;
  // `chosenOutput`: the caller's output path, or null for MakeOutputPath's.
  void Convert(const std::string& inputPath, const std::optional<std::string>* chosenOutput);
  void Run(const std::string& inputPath, const std::optional<std::string>* chosenOutput, Log& log);
  void Save(const std::string& outputPath, const ByteBuffer& output, const FileId& input, std::string outLine,
            Log& log);

  ConverterContract& converter_;
  QbCheckFactory makeQbCheck_;
  LogPane& pane_;
  MessageBox& messageBox_;
  std::unique_ptr<LineSink> ownLogFile_;
  LineSink& logFile_;
  FileSystem& fs_;
  ReasonSink* reasons_ = nullptr;
  ReasonLineMaker makeReasonLine_;
  OutputClaims* claims_ = nullptr;
  SaveDeferral* deferral_ = nullptr;
  bool noClobber_ = false;
  ArrangeAdvice arrangeAdvice_ = ArrangeAdvice::kDesktop;
  std::string noNotesHint_;
  std::string line_;                          // a log line being made; keeps its room from job to job
  std::string words_;                         // a part of it, the same
  QbArea qbArea_;                             // kept from job to job
  std::unique_ptr<QbCheckContract> qbCheck_;  // made at the first check, kept from job to job
};

}  // namespace orvanex
