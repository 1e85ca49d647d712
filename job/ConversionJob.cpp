#include "job/ConversionJob.h"

#include <cerrno>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <string>

#include "job/ConversionLog.h"
#include "job/InputFile.h"
#include "job/OutputFile.h"
#include "job/OutputPath.h"
#include "job/ProgramDirectory.h"
#include "job/ResourceStrings.h"
#include "job/SystemError.h"
#include "base/ErrorCodes.h"

namespace orvanex {

namespace {

struct FreeBlock {
  void operator()(std::uint8_t* block) const { std::free(block); }
};
using Block = std::unique_ptr<std::uint8_t, FreeBlock>;

std::string Message(int number, std::string_view value) { return FillText(LoadResourceString(number), {value}); }

// What a thrown code says, when the converter has no reason of its own.
std::string ThrownCodeText(int code) {
  switch (code) {
    case kErrMalformedSmf: return "the MIDI data are malformed";
    case kErrNoMemory: return "out of memory";
    case kErrReadPastEnd: return "a read ran past the end of the data";
    case kErrListAlloc: return "out of memory for the event list";
    default: return "failure code " + std::to_string(code);
  }
}

// What a nonzero ConvertSmf result other than the user's cancel says.
std::string ResultText(int result) {
  if (result == -100) return "the file holds no events to convert";
  return "the converter gave result " + std::to_string(result);
}

// Why a save failed: an output that is a folder or a FIFO is refused before
// any call fails, so it is named by what it is; otherwise the system's word.
std::string SaveFailureText(FileSystem& fs, const std::string& path, int error) {
  struct stat info {};
  if (fs.Stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
    return S_ISDIR(info.st_mode) ? SystemErrorText(EISDIR) : "not a regular file";
  return error != 0 ? SystemErrorText(error) : "the file could not be saved";
}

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

void ConversionJob::ConvertFile(const std::string& inputPath) { ConvertFile(inputPath, MakeOutputPath(inputPath)); }

void ConversionJob::ConvertFile(const std::string& inputPath, const std::optional<std::string>& outputPath) {
  ConversionLog log(pane_, logFile_);
  // A reason follows the log line it explains and names the file it is
  // about: "songs/a.mid: No such file or directory".
  auto explain = [&](const std::string& path, const std::string& reason) {
    if (!reason.empty()) pane_.ShowReason(path + ": " + reason);
  };
  log.Open();
  // Steps that end the job early fall through to the closing empty line.
  [&] {
    std::uint8_t* data = nullptr;
    std::size_t length = 0;
    std::string reason;
    switch (ReadWholeFile(fs_, inputPath, &data, &length, &reason)) {
      case ReadResult::kOk: break;
      case ReadResult::kCannotRead:
        log.AppendLogLine(Message(kIdsCouldNotRead, inputPath));
        explain(inputPath, reason);
        return;
      case ReadResult::kNoMemory: explain(inputPath, reason); return;
    }
    converter_.SetSourceName(inputPath);
    ByteBuffer input;
    input.Attach(data, static_cast<std::int32_t>(length));  // the zero byte after it is not input
    ByteBuffer output;
    int result = 0;
    std::string thrown;
    try {
      result = converter_.ConvertSmf(input, output);
    } catch (int code) {
      thrown = ThrownCodeText(code);
    } catch (const std::bad_alloc&) {
      thrown = ThrownCodeText(kErrNoMemory);
    } catch (const std::exception& e) {
      thrown = e.what();
    } catch (...) {
      thrown = "an unexpected failure";
    }
    if (!thrown.empty()) {
      log.AppendLogLine(Message(kIdsFailedToConvert, inputPath));
      const std::string known = converter_.FailureReason();
      explain(inputPath, known.empty() ? thrown : known);
      return;
    }
    if (result != 0) {
      log.AppendLogLine(Message(kIdsCanceledToConvert, inputPath));
      // 1 is the user's own cancel: nothing to explain.
      const std::string known = converter_.FailureReason();
      if (result != 1) explain(inputPath, known.empty() ? ResultText(result) : known);
      return;
    }
    log.AppendLogLine("IN:\t" + inputPath + "\tSMF size = " + std::to_string(length) + "[byte]");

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
      if (verdict > 0) log.AppendLogLine(LoadResourceString(kIdsQbWarning));
    }

    struct stat existing {};
    if (noClobber_ && fs_.Lstat(outputPath->c_str(), &existing) == 0) {
      log.AppendLogLine(Message(kIdsSkippedExists, *outputPath));
      return;
    }
    errno = 0;
    const bool written = SaveFile(fs_, *outputPath, output.Data(), static_cast<std::size_t>(output.Size()));
    const int saveError = errno;
    if (written) {
      log.AppendLogLine("OUT:\t" + *outputPath + "\tVELM size = " + std::to_string(output.Size()) +
                        "[byte]\tQB1 size = " + std::to_string(qbSize) + "[byte]");
    } else {
      log.AppendLogLine(Message(kIdsCouldNotSave, *outputPath));
      explain(*outputPath, SaveFailureText(fs_, *outputPath, saveError));
    }
  }();
  log.AppendLogLine("");
  log.Close();
}

}  // namespace orvanex
