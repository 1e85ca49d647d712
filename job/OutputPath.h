#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace orvanex {

// The longest path the job handles, in bytes (a 260-byte buffer with NUL).
inline constexpr std::size_t kMaxPathLength = 259;

// The output path beside the input: the extension of the last path
// component (after its last '.') replaced by "vlm", or ".vlm" appended when
// that component has no dot. Fails when the result would pass 259 bytes, and
// when the input itself does (cutting it could name an unrelated file).
[[nodiscard]] std::optional<std::string> MakeOutputPath(std::string_view inputPath);

}  // namespace orvanex
