#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "save/FileSystem.h"
#include "survey/ChannelSurvey.h"

namespace orvanex {

// The channels `--channels auto` converts a file with: its suggested choice
// (survey/ChannelSuggestion.h), or channels 1 to 4, as the dialog opens,
// when the file cannot be read or no channel holds a note the VELM file
// keeps (the job then reports what it finds).
[[nodiscard]] std::uint16_t AutoChannels(const std::string& path);
// The same for a file already read.
[[nodiscard]] std::uint16_t AutoChannels(const std::uint8_t* data, std::size_t size);
// The same from a survey already made (nothing: the file could not be
// surveyed).
[[nodiscard]] std::uint16_t AutoChannels(const std::optional<SongSurvey>& survey);

// The channel survey of the MIDI file at `path`; nothing when it cannot be
// read or surveyed (the job then reports what it finds).
[[nodiscard]] std::optional<SongSurvey> SurveyFile(const std::string& path, FileSystem& fs = DefaultFileSystem());
// The same for a file already read.
[[nodiscard]] std::optional<SongSurvey> SurveyBytes(const std::uint8_t* data, std::size_t size);

// The survey in one line, for -v: "notes on channels 1 (24), 2 (8), 10
// (40); suggested 1, 2, 10: the QB-1 keeps 70 of 72 VELM notes"; "no notes"
// when no channel holds one.
[[nodiscard]] std::string SurveySummary(const SongSurvey& survey);

}  // namespace orvanex
