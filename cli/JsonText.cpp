/*
 * Starts a report with its file's name and turns a finished report into compact text without a
 * newline, which callers add.
 */
#include "cli/JsonText.h"

#include "base/ShownText.h"

namespace orvanex {

nlohmann::ordered_json FileReport(const std::string& path) {
  nlohmann::ordered_json report;
  report["file"] = Utf8Escaped(path);
  if (!IsUtf8(path)) report["fileBytes"] = HexBytes(path);
  return report;
}

std::string JsonLine(const nlohmann::ordered_json& report) {
  return report.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace orvanex
