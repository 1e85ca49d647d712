#pragma once

#include <string_view>

namespace orvanex {

// Where the job's log lines go besides the pane. The default sink is the
// log file KqcQB1.log beside the program, opened for each job and closed at
// its end; the command line's parallel mode puts a buffer in its place.
class LineSink {
 public:
  virtual ~LineSink() = default;
  // Called at the start of every job; the result is the job's log-open
  // flag (a sink that cannot open is not reported, the pane carries on).
  virtual bool Open() = 0;
  // One line, given without its end; the sink ends it with CR LF.
  virtual void WriteLine(std::string_view text) = 0;
  // Called at the end of every job whose Open succeeded.
  virtual void Close() = 0;
};

}  // namespace orvanex
