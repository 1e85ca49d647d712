#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "qb1/QbResult.h"

namespace orvanex {

// `smf2velm check`: the QB-1 conversion of each VELM file with the job's
// 65536-byte area; prints the verdict, the size and what the result means
// (QbResultMeaning), one report per file (with `json`, one JSON document per
// line). 0 when every file can be converted, 1 when any cannot or cannot be
// read.
int RunCheck(const std::vector<std::string>& paths, bool json, std::ostream& out, std::ostream& err);

}  // namespace orvanex
