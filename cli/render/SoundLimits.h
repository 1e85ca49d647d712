#pragma once

#include <cstdint>
#include <string>

#include "audio/AudioFile.h"

namespace orvanex {

// Why a render of `ms` of sound into `output` is refused before it starts,
// or empty: longer than kMaxSoundMs, or about more bytes (the kind's
// bytesPerSecond) than the free space of the target's file system. The
// free space is not checked for a target that is not a regular file (a
// pipe, a device: the save refuses those itself).
[[nodiscard]] std::string SoundRefusal(const std::string& output, const AudioKind& kind, std::uint64_t ms);

}  // namespace orvanex
