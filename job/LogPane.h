#pragma once

#include <string_view>

namespace orvanex {

// Every line of the log file ends with CR LF; a console's copy ends in LF.
inline constexpr std::string_view kLogLineEnd = "\r\n";

// The pane that shows the conversion log: the desktop view's read-only text
// box, or a console. It receives each line without its end and adds the
// line end and its own caret rule itself (a caret at the end follows the
// log, a selection inside it stays).
class LogPane {
 public:
  virtual ~LogPane() = default;
  virtual void AppendLine(std::string_view text) = 0;
};

}  // namespace orvanex
