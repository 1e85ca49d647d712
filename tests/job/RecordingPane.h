#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "job/LogPane.h"
#include "job/ReasonSink.h"

namespace orvanex::test {

// A log pane that keeps every line it is given, and as reason sink every
// reason, as "subject: reason".
struct RecordingPane : LogPane, ReasonSink {
  std::vector<std::string> lines;
  std::vector<std::string> reasons;
  void AppendLine(std::string_view text) override { lines.emplace_back(text); }
  void Explain(std::string_view subject, std::string_view reason) override {
    reasons.push_back(std::string(subject) + ": " + std::string(reason));
  }
};

}  // namespace orvanex::test
