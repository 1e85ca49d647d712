#pragma once

#include <optional>
#include <string>
#include <vector>

namespace orvanex {

// Where a General MIDI sound font is looked for, in order: the system's
// default GM font (Debian points it at the largest one installed), then the
// fonts of timgm6mb-soundfont and fluid-soundfont-gm by name.
[[nodiscard]] const std::vector<std::string>& DefaultSoundFontPaths();

// The first of `candidates` that is a readable regular file.
[[nodiscard]] std::optional<std::string> FindSoundFont(const std::vector<std::string>& candidates);

// The level correction for a sound font, in dB, so that the General MIDI
// fonts Debian ships sound about as loud as each other (the same song's
// integrated loudness within 3 dB on average). By the font file's name
// after following links (default-GM.sf2 names one of them); 0 for another.
[[nodiscard]] double SoundFontGainDb(const std::string& path);

// The error when none is found: which package to install.
inline constexpr const char* kNoSoundFont =
    "no General MIDI sound font found: install Debian's timgm6mb-soundfont (or fluid-soundfont-gm), "
    "or give one with --soundfont";

}  // namespace orvanex
