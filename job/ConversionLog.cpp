#include "job/ConversionLog.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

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
  error_ = 0;
  // O_APPEND: every write lands at the end, so old content is never
  // overwritten; O_CREAT makes the log when it is missing. Read access only
  // serves to look at the last byte; a log that allows writing alone is
  // appended to without that look.
  constexpr int kFlags = O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY;
  fd_ = fs_.Open(path_.c_str(), O_RDWR | kFlags, 0666);
  readable_ = fd_ >= 0;
  if (fd_ < 0 && (errno == EACCES || errno == EPERM)) fd_ = fs_.Open(path_.c_str(), O_WRONLY | kFlags, 0666);
  if (fd_ < 0) error_ = errno;
  return fd_ >= 0;
}

void LogFileSink::WriteLine(std::string_view text) {
  if (fd_ < 0) return;
  block_.append(text);
  block_.append(kLogLineEnd);
}

void LogFileSink::Close() {
  if (fd_ < 0) return;
  if (!block_.empty()) {
    struct stat info {};
    char last = '\n';
    if (readable_ && fs_.Fstat(fd_, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0 &&
        fs_.Pread(fd_, &last, 1, info.st_size - 1) == 1 && last != '\n') {
      try {
        block_.insert(0, kLogLineEnd);
      } catch (...) {
        // Without memory for two bytes more the block goes unrepaired.
      }
    }
    // A failed log write is not reported by the job; the pane still has the
    // lines.
    if (!WriteAll(fs_, fd_, block_.data(), block_.size())) error_ = errno;
    block_.clear();
  }
  if (fs_.Close(fd_) != 0 && error_ == 0) error_ = errno;
  fd_ = -1;
}

}  // namespace orvanex
