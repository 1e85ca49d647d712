#pragma once

// The whole road of one MIDI file: SMF bytes through the reader, the
// pipeline and the build into VELM bytes, then the QB-1 check of those.
// Shared by fuzz_smf_conversion (with a low ceiling on the sequence data,
// so that it runs fast and deep) and fuzz_smf_conversion_uncapped (the
// program's own 16 MiB ceiling, slow inputs included).
//
// Input: two bytes of channel mask (big-endian; bit n keeps MIDI channel n),
// then the SMF. What must hold for every input:
//   - the conversion returns 0, 1 or -100, or throws 0, -108, -48 or 999;
//   - a built file passes all three checks of the verifier, and the
//     inspector finds nothing wrong with it;
//   - the QB-1 check of a built file does not fail (a generated file is
//     always readable; notes left out or a full area are only remarks).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "QbHarness.h"
#include "base/ByteBuffer.h"
#include "pipeline/DefaultVoiceConverter.h"
#include "songinfo/SongInfoDefaults.h"
#include "velm/FileVerifier.h"
#include "velm/VelmDecoder.h"

namespace orvanex::fuzz {

// Confirms every song with the mask from the input, as the Information
// dialog would after the user ticked those channels.
class ConfirmingConverter : public DefaultVoiceConverter {
 public:
  ConfirmingConverter(std::uint16_t mask, std::int32_t ceiling) : mask_(mask) { SetSequenceDataCeiling(ceiling); }
  int ConfirmSongInfo() override {
    SetChannelMask(mask_);
    return 1;
  }

 private:
  std::uint16_t mask_;
};

// With ORVANEX_FUZZ_KEEP set to a folder, every built file is written there
// (named after a hash of the input): scripts/fuzz-seeds makes the seeds of
// the QB-1 targets this way.
inline const char* keepFolder = nullptr;

constexpr std::size_t kLargeFile = 64 * 1024;

inline void Keep(const std::uint8_t* input, std::size_t inputSize, const std::uint8_t* file, std::size_t size) {
  std::uint64_t hash = 0xCBF29CE484222325ull;  // FNV-1a
  for (std::size_t i = 0; i < inputSize; ++i) hash = (hash ^ input[i]) * 0x100000001B3ull;
  char name[32];
  std::snprintf(name, sizeof name, "/%016llx.vlm", static_cast<unsigned long long>(hash));
  if (std::FILE* out = std::fopen((std::string(keepFolder) + name).c_str(), "wb")) {
    std::fwrite(file, 1, size, out);
    std::fclose(out);
  }
}

inline int InitializeSmfConversion() {
  // Defaults that the escaping and the check-code placement must survive:
  // commas, backslashes, a tag-like title and a lone CP932 lead byte.
  DefaultSongInfo.SetVendor("Fuzz, Inc.");
  DefaultSongInfo.SetTitle("A2:x,A0:\\");
  DefaultSongInfo.SetArtist("\x81");
  DefaultSongInfo.SetCopyStatus(0x01);
  keepFolder = std::getenv("ORVANEX_FUZZ_KEEP");
  return 0;
}

// One input with the sequence data capped at `ceiling` bytes.
inline int RunSmfConversion(const std::uint8_t* data, std::size_t size, std::int32_t ceiling) {
  if (size < 2 || size - 2 > 0x7FFFFFFF) return 0;
  const auto mask = static_cast<std::uint16_t>((data[0] << 8) | data[1]);
  const std::size_t smfSize = size - 2;

  ByteBuffer input;
  input.Attach(ExactCopy(data + 2, smfSize), static_cast<std::int32_t>(smfSize));
  ByteBuffer output;
  ConfirmingConverter converter(mask, ceiling);
  int result = 0;
  try {
    result = converter.ConvertSmf(input, output);
  } catch (int code) {
    Expect(code == 0 || code == -108 || code == -48 || code == 999, "unknown thrown code");
    return 0;
  }
  Expect(result == 0 || result == 1 || result == -100, "unknown conversion result");
  if (result != 0) return 0;

  const auto* file = output.Data();
  const auto fileSize = static_cast<std::size_t>(output.Size());
  Expect(file != nullptr && fileSize > 0, "a built file is empty");
  if (keepFolder != nullptr) Keep(data, size, file, fileSize);
  Expect(VerifyVelmFile(file, fileSize).AllHold(), "a built file fails the verifier");
  // A few input bytes can ask for megabytes of sequence data (long notes at
  // a fast rate). Such files get the QB-1 check the job runs and no more:
  // the inspector's event list and the repeated QB-1 runs would slow the
  // fuzzer down a hundredfold without reaching anything new.
  if (fileSize > kLargeFile) {
    QbConverter qb;
    static std::uint8_t area[kQbAreaSize];
    std::uint32_t written = 0;
    Expect(qb.Convert(file, static_cast<std::uint32_t>(fileSize), area, kQbAreaSize, written) >= 0,
           "the QB-1 check fails a generated file");
    return 0;
  }
  const VelmReport report = DecodeVelm(file, fileSize);
  for (const VelmProblem& problem : report.problems)
    std::fprintf(stderr, "inspector: at %llu: %s\n", static_cast<unsigned long long>(problem.offset),
                 problem.text.c_str());
  Expect(report.Sound(), "the inspector finds a built file damaged");
  const QbOutcome qb = CheckQb(file, fileSize);
  Expect(qb.result >= 0, "the QB-1 check fails a generated file");
  return 0;
}

}  // namespace orvanex::fuzz
