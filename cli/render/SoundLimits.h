#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "audio/AudioFile.h"
#include "velm/VelmScore.h"

namespace orvanex {

// A song that goes on more than this after its last note's release (its
// last events are controls or marks far behind) is played only up to that
// release: a minute of silence is kept by no one.
inline constexpr std::uint64_t kLongestSilentEndMs = 60 * 1000;

// How long the sound of a score is: the song's end (its last event or
// note end), the end of the last note played (of `selected`, as the export
// writes them; null: every note) and the length played.
struct SoundLength {
  std::uint64_t songMs = 0;
  std::uint64_t lastNoteMs = 0;
  std::uint64_t playedMs = 0;  // songMs, or lastNoteMs when cut
  bool cut = false;            // the song ends more than kLongestSilentEndMs after its last note
};
[[nodiscard]] SoundLength SoundLengthOf(const VelmScore& score, const std::vector<bool>* selected);

// Why a render of `ms` of sound into `output` is refused before it starts,
// or empty: longer than kMaxSoundMs, or about more bytes (the kind's
// bytesPerSecond) than the free space of the target's file system. The
// free space is not checked for a target that is not a regular file (a
// pipe, a device: the save refuses those itself).
[[nodiscard]] std::string SoundRefusal(const std::string& output, const AudioKind& kind, std::uint64_t ms);

}  // namespace orvanex
