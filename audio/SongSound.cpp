/*
 * Turns the bytes of a VELM file into MIDI data to play and the length of its sound. The bytes are
 * decoded and read into a score; for a set other than kAll, flags indexed by event then pick the
 * notes. The same flags go to the length and to the export, so both concern the same notes. A
 * failed selection returns early with `problem`, leaving the MIDI data empty and the length zero.
 */
#include "audio/SongSound.h"

#include <algorithm>

#include "base/ResourceStrings.h"
#include "job/ChannelLogLines.h"
#include "smfexport/SmfExport.h"
#include "velm/VelmDecoder.h"
#include "velm/VelmScore.h"

namespace orvanex {

namespace {

SoundLength SoundLengthOf(const VelmScore& score, const std::vector<bool>* selected) {
  SoundLength length;
  const auto unit = static_cast<std::uint64_t>(score.unitMs);
  length.songMs = static_cast<std::uint64_t>(std::max<std::int64_t>({score.lastUnit, score.lastEventUnit, 0})) * unit;
  for (const ScoreNote& n : score.notes) {
    // A note made of several parts is judged by its first part's event; an index beyond the flags
    // counts as not selected.
    const std::size_t first = score.velmNotes[n.parts.front()].eventIndex;
    if (selected != nullptr && (first >= selected->size() || !(*selected)[first])) continue;
    length.lastNoteMs =
        std::max(length.lastNoteMs, static_cast<std::uint64_t>(std::max<std::int64_t>(n.endUnit, 0)) * unit);
  }
  // With the last note ending at 30000 ms, a song of 90000 ms plays whole and one of 90001 ms is
  // cut to 30000. When no note is selected lastNoteMs stays 0, so a song over a minute gets a
  // played length of 0.
  length.cut = length.songMs > length.lastNoteMs + kLongestSilentEndMs;
  length.playedMs = length.cut ? length.lastNoteMs : length.songMs;
  return length;
}

}  // namespace

SongSound SoundOf(const std::vector<std::uint8_t>& velm, QbNoteSet set) {
  SongSound sound;
  const VelmScore score = ReadVelmScore(DecodeVelm(velm.data(), velm.size()));
  std::optional<std::vector<bool>> selected;
  if (set != QbNoteSet::kAll) {
    std::string_view problem;
    selected = QbNoteSelection(velm.data(), velm.size(), set, score.sequenceOffset, &problem);
    if (!selected) {
      sound.problem = problem;
      return sound;
    }
  }
  sound.length = SoundLengthOf(score, selected ? &*selected : nullptr);
  SmfExport midi = ExportSmf(score, selected ? &*selected : nullptr);
  sound.smf = std::move(midi.bytes);
  sound.notes = midi.notesWritten;
  if (sound.notes == 0)
    sound.silence = score.notes.empty()          ? WarningWords(LoadResourceString(kIdsSongHoldsNoNotes))
                    : set == QbNoteSet::kLeftOut ? std::string(LoadResourceString(kIdsPartLeftOutHoldsNoNotes))
                                                 : std::string(LoadResourceString(kIdsPartKeptHoldsNoNotes));
  return sound;
}

}  // namespace orvanex
