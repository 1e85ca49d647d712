#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace orvanex {

// Saves OUT with the job's safe save (a temporary file beside it, synced
// and renamed over it), or writes it to standard output for "-". False
// after reporting why on `err`.
[[nodiscard]] bool SaveOutput(const std::string& path, const std::vector<std::uint8_t>& bytes, std::ostream& err);

}  // namespace orvanex
