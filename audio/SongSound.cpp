#include "audio/SongSound.h"

#include "base/ResourceStrings.h"
#include "job/ChannelLogLines.h"
#include "smfexport/SmfExport.h"
#include "velm/VelmDecoder.h"
#include "velm/VelmScore.h"

namespace orvanex {

SongSound SoundOf(const std::vector<std::uint8_t>& velm, QbNoteSet set) {
  SongSound sound;
  const VelmScore score = ReadVelmScore(DecodeVelm(velm.data(), velm.size()));
  std::optional<std::vector<bool>> selected;
  if (set != QbNoteSet::kAll) {
    selected = QbNoteSelection(velm.data(), velm.size(), set);
    if (!selected) {
      sound.problem = "the QB-1 conversion cannot read the file, so no note has a QB-1 outcome";
      return sound;
    }
  }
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
