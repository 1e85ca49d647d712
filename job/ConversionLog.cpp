#include "job/ConversionLog.h"

#include <fcntl.h>

#include "job/ResourceStrings.h"

namespace orvanex {

void AppendLogLine(LogPane& pane, std::string_view text, LineSink& logFile, bool logOpen) {
  pane.AppendLine(text);
  if (logOpen) logFile.WriteLine(text);
}

void ConversionLog::Close() {
  if (logOpen_) logFile_.Close();
  logOpen_ = false;
}

LogFileSink::LogFileSink(std::string path, FileSystem& fs) : path_(std::move(path)), fs_(fs) {}

std::string LogFileSink::PathIn(const std::string& directory) {
  return directory + std::string(LoadResourceString(kIdsLogFile));
}

LogFileSink::~LogFileSink() { Close(); }

bool LogFileSink::Open() {
  Close();
  // O_APPEND: every write lands at the end, so old content is never
  // overwritten; O_CREAT makes the log when it is missing.
  fd_ = fs_.Open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK, 0666);
  return fd_ >= 0;
}

void LogFileSink::WriteLine(std::string_view text) {
  if (fd_ < 0) return;
  std::string line(text);
  line += kLogLineEnd;
  // A failed log write is not reported; the pane still has the line.
  (void)WriteAll(fs_, fd_, line.data(), line.size());
}

void LogFileSink::Close() {
  if (fd_ >= 0) fs_.Close(fd_);
  fd_ = -1;
}

}  // namespace orvanex
