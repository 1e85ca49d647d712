/*
 * Turns channel masks, loss counts and dropped program changes into log text, with the sentences
 * taken from string resources. An empty optional, a false result or an empty list tells the caller
 * there is nothing to log. Where a function exists in two forms, the one returning a new string
 * calls the one filling the caller's string, so both give the same words. Channels are held from 0
 * and printed from 1.
 */
#include "job/ChannelLogLines.h"

#include "base/KeyName.h"
#include "base/ResourceStrings.h"

namespace orvanex {

std::string ChannelNumbers(std::uint16_t mask) {
  std::string out;
  for (int channel = 0; channel < 16; ++channel) {
    // Mask 0x0205 has bits 0, 2 and 9 set and gives "1, 3, 10".
    if (((mask >> channel) & 1) == 0) continue;
    if (!out.empty()) out += ", ";
    out += std::to_string(channel + 1);
  }
  return out;
}

std::optional<std::string> NoNotesWarning(const ChannelUse& use, ArrangeAdvice advice) {
  // One shared channel is enough for silence: notes on 0x0005 and a choice of 0x0004 meet in
  // 0x0004.
  if (use.chosen == 0 || (use.withNotes & use.chosen) != 0) return std::nullopt;
  if (use.withNotes == 0) return std::string(LoadResourceString(kIdsSongHoldsNoNotes));
  constexpr std::uint16_t kDrums = 1u << 9;  // channel 10
  if (use.drumsLeftOut && use.withNotes == kDrums)
    return std::string(
        LoadResourceString(advice == ArrangeAdvice::kCommandLine ? kIdsOnlyDrumsCommandLine : kIdsOnlyDrumsDesktop));
  // Clearing the lowest set bit leaves zero only for a single channel: 0x0008 & 0x0007 is 0, but
  // 0x000C & 0x000B is 0x0008. An empty mask would pass as one channel too, but has already
  // returned above.
  const bool one = (use.withNotes & (use.withNotes - 1)) == 0;
  return FillText(LoadResourceString(one ? kIdsChosenChannelsHoldNoNotesOne : kIdsChosenChannelsHoldNoNotes),
                  {ChannelNumbers(use.withNotes)});
}

std::string WarningWords(std::string_view warning) {
  constexpr std::string_view kTag = "WARNING: ";
  if (warning.starts_with(kTag)) warning.remove_prefix(kTag.size());
  return std::string(warning);
}

std::optional<std::string> NoNotesHint(const ChannelUse& use, const std::string& hint) {
  // The warning is made only to learn whether it applies; the advice changes its words, not that
  // answer, so the default will do.
  if (hint.empty() || use.withNotes == 0 || !NoNotesWarning(use)) return std::nullopt;
  return hint;
}

std::string LossCountsText(const std::vector<QbLossCount>& counts, bool withWindow) {
  std::string text;
  LossCountsText(counts, withWindow, text);
  return text;
}

void LossCountsText(const std::vector<QbLossCount>& counts, bool withWindow, std::string& text) {
  text.clear();
  for (const QbLossCount& c : counts) {
    if (c.notes == 0 || (c.window && !withWindow)) continue;
    if (!text.empty()) text += ", ";
    text += c.reason;
    text += ": ";
    text += std::to_string(c.notes);
  }
}

std::optional<std::string> OtherLossLine(const std::vector<QbLossCount>& counts) {
  std::string words, line;
  if (!OtherLossLine(counts, words, line)) return std::nullopt;
  return line;
}

bool OtherLossLine(const std::vector<QbLossCount>& counts, std::string& words, std::string& line) {
  // Losses outside the window are left out here because WindowLossLine reports them by channel.
  LossCountsText(counts, false, words);
  if (words.empty()) return false;
  FillTextInto(line, LoadResourceString(kIdsOtherLosses), {words});
  return true;
}

std::vector<std::string> WindowLossLines(const ChannelUse& use, const std::vector<QbWindowLoss>& losses) {
  std::vector<std::string> lines;
  std::string line;
  for (const QbWindowLoss& loss : losses)
    if (WindowLossLine(use, loss, line)) lines.push_back(line);
  return lines;
}

bool WindowLossLine(const ChannelUse& use, const QbWindowLoss& loss, std::string& line) {
  // The range check must come before velmChannel is used as an index below. A negative entry there
  // means no MIDI channel to name, so no line is made.
  if (loss.outside == 0 || loss.velmChannel > 3) return false;
  const int midi = use.midiOfVelm[loss.velmChannel];
  if (midi < 0) return false;
  FillTextInto(line, LoadResourceString(loss.outside == 1 ? kIdsNoteOutsideWindow : kIdsNotesOutsideWindow),
               {std::to_string(midi + 1), std::to_string(loss.outside), std::to_string(loss.notes),
                KeyName(loss.lowKey), KeyName(loss.highKey)});
  return true;
}

std::vector<std::string> ProgramDropLines(const std::vector<ProgramDrop>& drops) {
  const auto program = [](std::uint8_t number, const std::string& voice) {
    return voice.empty() ? std::to_string(number) : std::to_string(number) + " " + voice;
  };
  std::vector<std::string> lines;
  // Each turn takes one run of neighbouring drops on the same channel: channels 2, 2, 5 give a
  // line for two changes, then a line for one. Drops not grouped by channel would give a channel
  // several lines. The inner loop always passes the first drop, so every turn moves on.
  for (std::size_t first = 0; first < drops.size();) {
    std::size_t end = first;
    while (end < drops.size() && drops[end].channel == drops[first].channel) ++end;
    // For a longer run, the programs and the time named are those of its first drop.
    const ProgramDrop& d = drops[first];
    const std::string channel = std::to_string(d.channel + 1);
    const std::string asked = program(d.asked, d.askedVoice);
    const std::string plays = program(d.plays, d.playsVoice);
    const std::string ms = std::to_string(d.ms);
    if (end - first == 1) {
      lines.push_back(FillText(LoadResourceString(kIdsProgramChangeDropped), {channel, asked, ms, plays}));
    } else {
      lines.push_back(FillText(LoadResourceString(kIdsProgramChangesDropped),
                               {channel, std::to_string(end - first), asked, ms, plays}));
    }
    first = end;
  }
  return lines;
}

}  // namespace orvanex
