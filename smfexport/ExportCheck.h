#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace orvanex {

// One note of a VELM file as a round trip compares it.
struct NoteKey {
  int channel = 0;
  std::int64_t startUnit = 0;
  std::int64_t gate = 0;
  int key = 0;
  auto operator<=>(const NoteKey&) const = default;
};

// The notes of SMF bytes converted again with channels 1 to 4, in memory
// (no file written, no dialog), in the order of the sequence data; none when
// the converter builds nothing.
[[nodiscard]] std::optional<std::vector<NoteKey>> ReconvertedNotes(const std::vector<std::uint8_t>& smf);

}  // namespace orvanex
