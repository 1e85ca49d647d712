#pragma once

// Converting in memory and reading VELM notes back, for the preview tests.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "base/ByteBuffer.h"
#include "pipeline/DefaultVoiceConverter.h"
#include "velm/VelmDecoder.h"

namespace orvanex::test {

using ByteVector = std::vector<std::uint8_t>;

// Confirms every song with a fixed channel mask, as the dialog would after
// the user ticked those channels.
class MaskConverter : public DefaultVoiceConverter {
 public:
  explicit MaskConverter(std::uint16_t mask) : mask_(mask) {}
  int ConfirmSongInfo() override {
    SetChannelMask(mask_);
    return 1;
  }

 private:
  std::uint16_t mask_;
};

// The VELM file the converter builds from SMF bytes; none when it builds
// nothing (a refused or empty song).
inline std::optional<ByteVector> ConvertSmfBytes(const ByteVector& smf, std::uint16_t mask = 0x000F) {
  MaskConverter converter(mask);
  ByteBuffer input;
  ByteVector copy = smf;
  input.Wrap(copy.data(), static_cast<std::int32_t>(copy.size()), false);
  ByteBuffer output;
  try {
    if (converter.RunConversion(input, output) != 0) return std::nullopt;
  } catch (int) {
    return std::nullopt;
  }
  return ByteVector(output.Data(), output.Data() + output.Size());
}

// One note event of a decoded VELM file.
struct DecodedNote {
  int channel;
  std::int64_t startUnit;
  std::int64_t gate;
  int key;
  auto operator<=>(const DecodedNote&) const = default;
};

inline std::vector<DecodedNote> NotesOf(const VelmReport& report) {
  std::vector<DecodedNote> notes;
  if (report.tracks.empty()) return notes;
  const int unit = report.tracks[0].unitMs != 0 ? report.tracks[0].unitMs : 4;
  for (const SequenceEvent& ev : report.tracks[0].events)
    if (ev.kind == SequenceKind::kNote)
      notes.push_back({ev.channel, static_cast<std::int64_t>(ev.timeMs / unit), ev.gate, ev.key});
  return notes;
}

inline std::vector<DecodedNote> NotesOf(const ByteVector& velm) {
  return NotesOf(DecodeVelm(velm.data(), velm.size()));
}

inline ByteVector ReadBinary(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return ByteVector(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::string SourceDir() {
  const char* dir = std::getenv("ORVANEX_SOURCE_DIR");
  return dir != nullptr ? dir : ".";
}

}  // namespace orvanex::test
