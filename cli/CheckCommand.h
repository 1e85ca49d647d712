#pragma once

#include <iosfwd>
#include <string>

#include "qb1/QbResult.h"

namespace orvanex {

// `smf2velm check`: the QB-1 conversion of a VELM file with the job's
// 65536-byte area; prints the verdict, the size and what the result means.
// 0 when the file can be converted, 1 when not or when it cannot be read.
int RunCheck(const std::string& path, std::ostream& out, std::ostream& err);

}  // namespace orvanex
