#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "job/LogPane.h"

namespace orvanex::test {

// A log pane that keeps every line it is given.
struct RecordingPane : LogPane {
  std::vector<std::string> lines;
  void AppendLine(std::string_view text) override { lines.emplace_back(text); }
};

}  // namespace orvanex::test
