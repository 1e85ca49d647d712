#pragma once

#include <string_view>

namespace orvanex {

// Where the job says why a step failed, right after the log line that
// reports it: `subject` is the file concerned and `reason` the system's
// error text or one of the job's own (resource strings 2030 to 2039). The
// command line puts it on standard error; the desktop program has none.
class ReasonSink {
 public:
  virtual ~ReasonSink() = default;
  virtual void Explain(std::string_view subject, std::string_view reason) = 0;
};

}  // namespace orvanex
