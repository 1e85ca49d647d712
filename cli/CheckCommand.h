#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace orvanex {

// What a QB-1 result code means, one line per part (a positive code is a
// sum of remarks).
[[nodiscard]] std::vector<std::string> QbResultMeaning(int result);

// `smf2velm check`: the QB-1 conversion of a VELM file with the job's
// 65536-byte area; prints the verdict, the size and what the result means.
// 0 when the file can be converted, 1 when not or when it cannot be read.
int RunCheck(const std::string& path, std::ostream& out, std::ostream& err);

}  // namespace orvanex
