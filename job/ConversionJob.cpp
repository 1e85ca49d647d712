#include "job/ConversionJob.h"

#include <cstdlib>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "base/ErrorCodes.h"
#include "base/ResourceStrings.h"
#include "base/ShownText.h"
#include "job/ChannelLogLines.h"
#include "job/ConversionAttempt.h"
#include "job/ConversionLog.h"
#include "job/OutputPath.h"
#include "job/ProgramDirectory.h"
#include "job/SongTextLogLines.h"
#include "process/StopRequest.h"
#include "save/InputFile.h"
#include "save/SaveStream.h"

namespace orvanex {

namespace {

// A log line naming a file: the name with its control characters escaped.
std::string Message(int number, std::string_view path) {
  return FillText(LoadResourceString(number), {ShownText(path)});
}

}  // namespace

std::string ReasonLogLine(std::string_view reason) { return Message(kIdsFailureReason, reason); }

// The job's log with its reason sink and its reason lines.
class ConversionJob::Log : public ConversionLog {
 public:
  Log(LogPane& pane, LineSink& logFile, ReasonSink* reasons, const ReasonLineMaker& makeLine)
      : ConversionLog(pane, logFile), reasons_(reasons), makeLine_(makeLine) {}
  void Explain(std::string_view subject, std::string_view reason) {
    if (reasons_ != nullptr) reasons_->Explain(ShownText(subject), reason);
    if (makeLine_ && !reason.empty()) AppendLogLine(makeLine_(reason));
  }

 private:
  ReasonSink* reasons_;
  const ReasonLineMaker& makeLine_;
};

ConversionJob::ConversionJob(ConverterContract& converter, QbCheckFactory makeQbCheck, LogPane& pane,
                             MessageBox& messageBox, LineSink* logFile, FileSystem& fs)
    : converter_(converter),
      makeQbCheck_(std::move(makeQbCheck)),
      pane_(pane),
      messageBox_(messageBox),
      ownLogFile_(logFile == nullptr ? std::make_unique<LogFileSink>(LogFileSink::PathIn(ProgramDirectory), fs)
                                     : nullptr),
      logFile_(logFile == nullptr ? *ownLogFile_ : *logFile),
      fs_(fs) {}

ConversionJob::~ConversionJob() = default;

void ConversionJob::ConvertFile(const std::string& inputPath) { Convert(inputPath, nullptr); }

void ConversionJob::ConvertFile(const std::string& inputPath, const std::optional<std::string>& outputPath) {
  Convert(inputPath, &outputPath);
}

void ConversionJob::Convert(const std::string& inputPath, const std::optional<std::string>* chosenOutput) {
  Log log(pane_, logFile_, reasons_, makeReasonLine_);
  try {
    log.Open();
    Run(inputPath, chosenOutput, log);
  } catch (...) {
    // Out of memory outside the converter (which throws its own codes): the
    // job fails as a conversion does. The save, if one was open, has
    // removed its temporary on the way out.
    try {
      log.AppendLogLine(Message(kIdsFailedToConvert, inputPath));
      log.Explain(inputPath, ThrownCodeText(Code(ConversionFailure::kNoMemory)));
    } catch (...) {}
  }
  try {
    log.AppendLogLine("");
  } catch (...) {}
  log.Close();
}

void ConversionJob::Run(const std::string& inputPath, const std::optional<std::string>* chosenOutput, Log& log) {
  std::uint8_t* data = nullptr;
  std::size_t length = 0;
  InputStatus input;
  switch (ReadWholeFile(fs_, inputPath, &data, &length, &input)) {
    case ReadResult::kOk: break;
    case ReadResult::kCannotRead:
      log.AppendLogLine(Message(kIdsCouldNotRead, inputPath));
      log.Explain(inputPath, ReadFailureText(input));
      return;
    case ReadResult::kNoMemory: return;
  }
  converter_.SetSourceName(inputPath);
  ByteBuffer source;
  source.Attach(data, static_cast<std::int32_t>(length));  // the zero byte after it is not input
  ByteBuffer output;
  const ConversionAttempt attempt = AttemptConversion(converter_, source, output);
  if (attempt.thrown.failed) {
    log.AppendLogLine(Message(kIdsFailedToConvert, inputPath));
    log.Explain(inputPath, attempt.reason);
    return;
  }
  if (attempt.result != 0) {
    log.AppendLogLine(Message(kIdsCanceledToConvert, inputPath));
    if (!attempt.reason.empty()) log.Explain(inputPath, attempt.reason);  // none for the user's own cancel
    return;
  }
  line_.assign("IN:\t");
  AppendShownText(line_, inputPath);
  line_.append("\tSMF size = ").append(std::to_string(length)).append("[byte]");
  log.AppendLogLine(line_);
  for (const std::string& line : SongTextLines(converter_.LastSongTextNotes())) log.AppendLogLine(line);

  std::optional<std::string> madePath;
  if (chosenOutput == nullptr) madePath = MakeOutputPath(inputPath);
  const std::optional<std::string>& outputPath = chosenOutput != nullptr ? *chosenOutput : madePath;
  if (!outputPath) {
    messageBox_.ShowMessage(LoadResourceString(kIdsAppTitle), "Too long file path");
    return;
  }

  std::uint32_t qbSize = 0;
  if (std::uint8_t* area = qbArea_.Get()) {
    if (qbCheck_ == nullptr && makeQbCheck_) qbCheck_ = makeQbCheck_();
    QbCheckContract* check = qbCheck_.get();
    const int verdict = check == nullptr ? 0
                                         : check->Convert(output.Data(), static_cast<std::uint32_t>(output.Size()),
                                                          area, kQbAreaSize, &qbSize);
    if (verdict < 0) {
      log.AppendLogLine(LoadResourceString(kIdsQbNotConverted));
      return;
    }
    if (verdict > 0) {
      log.AppendLogLine(LoadResourceString(kIdsQbWarning));
      for (const QbWindowLoss& loss : check->WindowLosses())
        if (WindowLossLine(converter_.LastChannelUse(), loss, line_)) log.AppendLogLine(line_);
    }
    if (verdict >= 0 && check != nullptr && OtherLossLine(check->LossCounts(), words_, line_)) log.AppendLogLine(line_);
  }

  // Made before the save, so that nothing is left to allocate between a
  // committed file and its line.
  constexpr std::string_view kVelmSize = "\tVELM size = ", kQbSize = "[byte]\tQB1 size = ", kBytes = "[byte]";
  const std::string velmSize = std::to_string(output.Size()), qb1Size = std::to_string(qbSize);
  std::string outLine;
  outLine.reserve(5 + outputPath->size() + kVelmSize.size() + velmSize.size() + kQbSize.size() + qb1Size.size() +
                  kBytes.size());
  outLine.append("OUT:\t");
  AppendShownText(outLine, *outputPath);
  outLine.append(kVelmSize).append(velmSize).append(kQbSize).append(qb1Size).append(kBytes);
  for (const std::string& line : ProgramDropLines(converter_.LastProgramDrops())) log.AppendLogLine(line);
  if (const std::optional<std::string> warning = NoNotesWarning(converter_.LastChannelUse(), arrangeAdvice_)) {
    log.AppendLogLine(*warning);
    if (const auto hint = NoNotesHint(converter_.LastChannelUse(), noNotesHint_)) log.AppendLogLine(*hint);
  }
  if (SpeedWarning(converter_.LastSongSpeed(), arrangeAdvice_, line_)) log.AppendLogLine(line_);
  // No-clobber: any file or link by that name is left alone. (Checked just
  // before the save, not inside it: a file made between the two is
  // replaced.)
  struct stat existing {};
  if (noClobber_ && fs_.Lstat(outputPath->c_str(), &existing) == 0) {
    log.AppendLogLine(Message(kIdsSkippedExists, *outputPath));
    return;
  }
  Save(*outputPath, output, input.file, std::move(outLine), log);
}

// The save step: logs the OUT line, or "ERROR: Could not save" and its
// reason; with a deferral, a save by rename is handed on once written and
// the taker logs one of them. A stop request before the commit undoes the
// save.
void ConversionJob::Save(const std::string& outputPath, const ByteBuffer& output, const FileId& input,
                         std::string outLine, Log& log) {
  std::string reason;
  auto stream = std::make_unique<SaveStream>(fs_);
  SaveStream& save = *stream;
  save.Refuse(input);  // the input is never opened for writing
  bool saved = StopRequested() == 0 && save.Open(outputPath, &reason);
  if (saved && claims_ != nullptr && !claims_->Claim(save.Target(), save.Replaces(), save.Creates())) {
    save.Abandon();
    reason = LoadResourceString(kIdsSameOutput);
    saved = false;
  }
  saved = saved && save.Write(output.Data(), static_cast<std::size_t>(output.Size()), &reason);
  if (saved && StopRequested() != 0) {
    save.Abandon();
    saved = false;
  }
  if (saved && deferral_ != nullptr && save.Deferrable()) {
    if (save.Prepare(&reason)) {
      deferral_->Defer(std::move(stream), outputPath, std::move(outLine));
      return;
    }
    saved = false;
  }
  saved = saved && save.Commit(&reason);
  if (saved) {
    log.AppendLogLine(outLine);
    return;
  }
  if (save.Placed()) {
    // Renamed (or copied) into place; only a later step failed.
    log.AppendLogLine(outLine);
    log.AppendLogLine(Message(kIdsSavedNotDurable, outputPath));
    log.Explain(outputPath, reason);
    return;
  }
  if (StopRequested() != 0 && reason.empty()) reason = LoadResourceString(kIdsInterrupted);
  log.AppendLogLine(Message(kIdsCouldNotSave, outputPath));
  log.Explain(outputPath, reason);
}

}  // namespace orvanex
