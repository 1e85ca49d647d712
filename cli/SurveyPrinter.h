#pragma once

#include <iosfwd>
#include <nlohmann/json.hpp>
#include <string>

#include "midi/SmfReader.h"
#include "survey/ChannelSurvey.h"

namespace orvanex {

// `smf2velm inspect` of a MIDI file: the channel survey as a table, one row
// per channel that holds anything, then the suggested choice and the figures
// of its real conversion.
void PrintSurveyText(const SongSurvey& survey, const std::string& path, std::ostream& out);

// The same as JSON.
[[nodiscard]] nlohmann::ordered_json SurveyJson(const SongSurvey& survey, const std::string& path);

// A MIDI file the reader refuses: its first problem and where it lies.
void PrintSmfProblemText(const SmfProblem& problem, const std::string& path, std::ostream& out);
[[nodiscard]] nlohmann::ordered_json SmfProblemJson(const SmfProblem& problem, const std::string& path);

}  // namespace orvanex
