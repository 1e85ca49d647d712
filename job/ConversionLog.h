#pragma once

#include <string>
#include <string_view>

#include "job/LineSink.h"
#include "job/LogPane.h"
#include "save/FileSystem.h"

namespace orvanex {

// Appends one line to the pane and, when the log is open, to the file sink.
void AppendLogLine(LogPane& pane, std::string_view text, LineSink& logFile, bool logOpen);

// The log of one job: every line to the pane, and to the line sink while it
// is open.
class ConversionLog {
 public:
  ConversionLog(LogPane& pane, LineSink& logFile) : pane_(pane), logFile_(logFile) {}
  ConversionLog(const ConversionLog&) = delete;
  ConversionLog& operator=(const ConversionLog&) = delete;
  ~ConversionLog() { Close(); }

  // Opens the file sink; remembers whether that worked.
  void Open() { logOpen_ = logFile_.Open(); }
  void AppendLogLine(std::string_view text) { orvanex::AppendLogLine(pane_, text, logFile_, logOpen_); }
  void Close();
  [[nodiscard]] bool IsOpen() const { return logOpen_; }

 private:
  LogPane& pane_;
  LineSink& logFile_;
  bool logOpen_ = false;
};

// The default line sink: a log file (KqcQB1.log beside the program, or the
// file the command line names) opened for appending (created when missing,
// never truncated) at the start of every job and closed at its end. A job's
// lines are kept until Close and go to the file in one write, so that two
// programs appending to one log never mix their jobs inside a block; a log
// whose last line was cut off (a full disk) gets its line end before the
// next block.
class LogFileSink : public LineSink {
 public:
  explicit LogFileSink(std::string path, FileSystem& fs = DefaultFileSystem());
  // KqcQB1.log in `directory`, which ends with its separator.
  [[nodiscard]] static std::string PathIn(const std::string& directory);
  ~LogFileSink() override;
  bool Open() override;
  void WriteLine(std::string_view text) override;
  void Close() override;
  // The error number of the last failed open or write (0: none since the
  // last Open). The job ignores it; the command line reports it.
  [[nodiscard]] int Error() const { return error_; }
  [[nodiscard]] const std::string& Path() const { return path_; }

 private:
  std::string path_;
  FileSystem& fs_;
  int fd_ = -1;
  bool readable_ = false;
  std::string block_;
  int error_ = 0;
  // Where the last whole block of this sink ended (device, inode and the
  // size it left), when it was written under the lock with the size known.
  bool ended_ = false;
  dev_t endedDevice_ = 0;
  ino_t endedInode_ = 0;
  off_t endedSize_ = 0;
};

}  // namespace orvanex
