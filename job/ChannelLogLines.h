#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "job/ConverterContract.h"
#include "job/QbCheckContract.h"

namespace orvanex {

// "1, 9, 16": the channels of a mask as the user counts them (bit n is
// channel n + 1).
[[nodiscard]] std::string ChannelNumbers(std::uint16_t mask);

// The warning for a file written without a note: the chosen channels hold
// none (naming the channels that do), or the song has none at all. Nothing
// when the chosen channels hold a note or the converter did not tell. When
// the arrangement left out the drums and they are all the song has, the
// warning names the way to arrange them (`advice`).
[[nodiscard]] std::optional<std::string> NoNotesWarning(const ChannelUse& use,
                                                        ArrangeAdvice advice = ArrangeAdvice::kDesktop);

// A warning's words without the log's "WARNING: " tag, for standard error
// or a window.
[[nodiscard]] std::string WarningWords(std::string_view warning);

// The front end's hint after that warning (how to choose channels that hold
// notes, in its own words), when the notes are on other channels; nothing
// when the song holds none, the warning does not apply or `hint` is empty.
[[nodiscard]] std::optional<std::string> NoNotesHint(const ChannelUse& use, const std::string& hint);

// One line per channel with notes outside its QB-1 window: the count, the
// channel's VELM notes and the window's keys.
[[nodiscard]] std::vector<std::string> WindowLossLines(const ChannelUse& use, const std::vector<QbWindowLoss>& losses);
// The line of one channel made in `line` (which keeps its room); false when
// that channel has none.
[[nodiscard]] bool WindowLossLine(const ChannelUse& use, const QbWindowLoss& loss, std::string& line);

// One warning per channel whose program changes the voice slots cannot
// keep: the change and what plays instead, or, for several, how many and
// the first of them. `drops` in channel order.
[[nodiscard]] std::vector<std::string> ProgramDropLines(const std::vector<ProgramDrop>& drops);

// "outside the window: 14, displaced by another note: 6": counts by reason,
// those outside the window left out unless `withWindow`; empty when none.
[[nodiscard]] std::string LossCountsText(const std::vector<QbLossCount>& counts, bool withWindow = true);
void LossCountsText(const std::vector<QbLossCount>& counts, bool withWindow, std::string& text);

// The line after the window lines when the QB-1 leaves out notes for
// other reasons than its windows, or nothing.
[[nodiscard]] std::optional<std::string> OtherLossLine(const std::vector<QbLossCount>& counts);
// The same made in `line`, its counts in `words` (both keep their room);
// false for nothing.
[[nodiscard]] bool OtherLossLine(const std::vector<QbLossCount>& counts, std::string& words, std::string& line);

}  // namespace orvanex
