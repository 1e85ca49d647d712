#include "job/ConversionJob.h"

#include <cstdlib>
#include <string>

#include "job/ChannelLogLines.h"
#include "job/ConversionLog.h"
#include "job/InputFile.h"
#include "job/OutputFile.h"
#include "job/OutputPath.h"
#include "job/ProgramDirectory.h"
#include "job/ResourceStrings.h"

namespace orvanex {

namespace {

struct FreeBlock {
  void operator()(std::uint8_t* block) const { std::free(block); }
};
using Block = std::unique_ptr<std::uint8_t, FreeBlock>;

std::string Message(int number, std::string_view value) { return FillText(LoadResourceString(number), {value}); }

}  // namespace

ConversionJob::ConversionJob(ConverterContract& converter, QbCheckFactory makeQbCheck, LogPane& pane,
                             MessageBox& messageBox, LineSink* logFile, FileSystem& fs)
    : converter_(converter),
      makeQbCheck_(std::move(makeQbCheck)),
      pane_(pane),
      messageBox_(messageBox),
      ownLogFile_(logFile == nullptr ? std::make_unique<LogFileSink>(LogFileSink::PathIn(ProgramDirectory), fs) : nullptr),
      logFile_(logFile == nullptr ? *ownLogFile_ : *logFile),
      fs_(fs) {}

ConversionJob::~ConversionJob() = default;

void ConversionJob::ConvertFile(const std::string& inputPath) {
  ConversionLog log(pane_, logFile_);
  log.Open();
  // Steps that end the job early fall through to the closing empty line.
  [&] {
    std::uint8_t* data = nullptr;
    std::size_t length = 0;
    switch (ReadWholeFile(fs_, inputPath, &data, &length)) {
      case ReadResult::kOk: break;
      case ReadResult::kCannotRead: log.AppendLogLine(Message(kIdsCouldNotRead, inputPath)); return;
      case ReadResult::kNoMemory: return;
    }
    converter_.SetSourceName(inputPath);
    ByteBuffer input;
    input.Attach(data, static_cast<std::int32_t>(length));  // the zero byte after it is not input
    ByteBuffer output;
    int result;
    try {
      result = converter_.ConvertSmf(input, output);
    } catch (...) {
      log.AppendLogLine(Message(kIdsFailedToConvert, inputPath));
      return;
    }
    if (result != 0) {
      log.AppendLogLine(Message(kIdsCanceledToConvert, inputPath));
      return;
    }
    log.AppendLogLine("IN:\t" + inputPath + "\tSMF size = " + std::to_string(length) + "[byte]");

    std::optional<std::string> outputPath = MakeOutputPath(inputPath);
    if (!outputPath) {
      messageBox_.ShowMessage(LoadResourceString(kIdsAppTitle), "Too long file path");
      return;
    }

    std::uint32_t qbSize = 0;
    if (Block area{static_cast<std::uint8_t*>(std::malloc(kQbAreaSize))}) {
      std::unique_ptr<QbCheckContract> check = makeQbCheck_ ? makeQbCheck_() : nullptr;
      const int verdict = check == nullptr ? 0
                                           : check->Convert(output.Data(), static_cast<std::uint32_t>(output.Size()),
                                                            area.get(), kQbAreaSize, &qbSize);
      area.reset();
      if (verdict < 0) {
        log.AppendLogLine(LoadResourceString(kIdsQbNotConverted));
        return;
      }
      if (verdict > 0) {
        log.AppendLogLine(LoadResourceString(kIdsQbWarning));
        for (const std::string& line : WindowLossLines(converter_.LastChannelUse(), check->WindowLosses())) {
          log.AppendLogLine(line);
        }
      }
    }

    const bool written = SaveFile(fs_, *outputPath, output.Data(), static_cast<std::size_t>(output.Size()));
    if (const std::optional<std::string> warning = NoNotesWarning(converter_.LastChannelUse())) {
      log.AppendLogLine(*warning);
    }
    if (written) {
      log.AppendLogLine("OUT:\t" + *outputPath + "\tVELM size = " + std::to_string(output.Size()) +
                        "[byte]\tQB1 size = " + std::to_string(qbSize) + "[byte]");
    } else {
      log.AppendLogLine(Message(kIdsCouldNotSave, *outputPath));
    }
  }();
  log.AppendLogLine("");
  log.Close();
}

}  // namespace orvanex
