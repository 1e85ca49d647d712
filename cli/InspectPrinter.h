#pragma once

#include <iosfwd>
#include <nlohmann/json.hpp>
#include <string>

#include "base/KeyName.h"
#include "velm/VelmReport.h"

namespace orvanex {

// The report of `smf2velm inspect` as text, one sequence event per line.
// Song texts are shown as UTF-8.
void PrintInspectText(const VelmReport& report, const std::string& path, std::ostream& out);

// The same as JSON.
[[nodiscard]] nlohmann::ordered_json InspectJson(const VelmReport& report, const std::string& path);

}  // namespace orvanex
