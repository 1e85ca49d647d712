#include "job/ConversionLog.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/ResourceStrings.h"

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
  // overwritten; O_CREAT makes the log when it is missing; O_NONBLOCK: a
  // FIFO without a reader is refused (ENXIO), not waited for.
  constexpr int kFlags = O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY;
  // Read access too, only to look at a regular file's last byte; a FIFO
  // (whose reader that would make this program) is opened again for
  // writing alone, before anything is written, and so is a file this user
  // may only write to. Without read access the log is appended to without
  // that look.
  readable_ = false;
  fd_ = fs_.Open(path_.c_str(), O_RDWR | kFlags, 0666);
  if (fd_ >= 0) {
    struct stat info {};
    readable_ = fs_.Fstat(fd_, &info) == 0 && S_ISREG(info.st_mode);
    if (readable_) return true;
    fs_.Close(fd_);
  }
  fd_ = fs_.Open(path_.c_str(), O_WRONLY | kFlags, 0666);
  if (fd_ < 0) {
    error_ = errno;
    return false;
  }
  return true;
}

void LogFileSink::WriteLine(std::string_view text) {
  if (fd_ < 0) return;
  block_.append(text);
  block_.append(kLogLineEnd);
}

namespace {

// Tries at the log's lock, 1 ms apart, before writing without it: a block
// is one write, so a holder keeps it for microseconds, and a holder that
// hangs (a stopped program) must not hang this one.
constexpr int kLockTries = 200;

bool LockBriefly(FileSystem& fs, int fd) {
  for (int attempt = 0; attempt < kLockTries; ++attempt) {
    if (fs.Flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno != EWOULDBLOCK && errno != EINTR) return false;
    ::usleep(1000);
  }
  return false;
}

}  // namespace

void LogFileSink::Close() {
  if (fd_ < 0) return;
  if (!block_.empty()) {
    // The last byte is looked at only under the lock that every writer of
    // this program takes: without it, another program's block that is
    // still being copied in would look cut off.
    struct stat info {};
    char last = '\n';
    const bool sized = readable_ && LockBriefly(fs_, fd_) && fs_.Fstat(fd_, &info) == 0;
    // A file that ends where this sink's last whole block ended still ends
    // with that block's line end: an append since would have made it longer.
    const bool ownEnd =
        sized && ended_ && info.st_dev == endedDevice_ && info.st_ino == endedInode_ && info.st_size == endedSize_;
    if (sized && !ownEnd && info.st_size > 0 && fs_.Pread(fd_, &last, 1, info.st_size - 1) == 1 && last != '\n') {
      try {
        block_.insert(0, kLogLineEnd);
      } catch (...) {
        // Without memory for two bytes more the block goes unrepaired.
      }
    }
    // A failed log write is not reported by the job; the pane still has the
    // lines.
    ended_ = false;
    if (!WriteAll(fs_, fd_, block_.data(), block_.size())) {
      error_ = errno;
    } else if (sized && block_.back() == '\n') {
      ended_ = true;
      endedDevice_ = info.st_dev;
      endedInode_ = info.st_ino;
      endedSize_ = info.st_size + static_cast<off_t>(block_.size());
    }
    block_.clear();
  }
  // Closing also releases the lock.
  if (fs_.Close(fd_) != 0 && error_ == 0) error_ = errno;
  fd_ = -1;
}

}  // namespace orvanex
