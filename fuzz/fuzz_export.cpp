// The export of a VELM file changed by the structure-aware mutator (see
// VelmMutator.h): it never crashes; the notes the QB-1 keeps and those it
// leaves out, exported apart, are all the notes together; and every MIDI
// file written is one a player reads whole (no delta time of five bytes)
// and the converter's own reader accepts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "FuzzSupport.h"
#include "VelmMutator.h"
#include "midi/PlayableSmf.h"
#include "qb1/QbNoteSet.h"
#include "smfexport/SmfExport.h"
#include "survey/ChannelSurvey.h"
#include "velm/VelmDecoder.h"
#include "velm/VelmScore.h"

namespace {

void ExpectReadable(const orvanex::SmfExport& exported) {
  orvanex::fuzz::Expect(orvanex::PlayableSmf(exported.bytes, nullptr), "the export is not a MIDI file read whole");
  orvanex::SurveyedSong song;
  orvanex::fuzz::Expect(song.Read(exported.bytes.data(), exported.bytes.size()), "the reader refuses the export");
}

}  // namespace

ORVANEX_FUZZ_MUTATES_VELM()

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orvanex;
  std::uint8_t* file = fuzz::ExactCopy(data, size);
  const VelmScore score = ReadVelmScore(DecodeVelm(file, size));
  if (score.hasSequence) {
    const ExportPlan plan = PlanExport(score);
    const SmfExport all = BuildExport(score, nullptr, plan);
    ExpectReadable(all);
    const auto kept = QbNoteSelection(file, size, QbNoteSet::kKept, score.sequenceOffset);
    const auto leftOut = QbNoteSelection(file, size, QbNoteSet::kLeftOut, score.sequenceOffset);
    fuzz::Expect(kept.has_value() == leftOut.has_value(), "one QB-1 selection without the other");
    if (kept) {
      const SmfExport k = BuildExport(score, &*kept, plan);
      const SmfExport l = BuildExport(score, &*leftOut, plan);
      ExpectReadable(k);
      ExpectReadable(l);
      fuzz::Expect(k.notesWritten + l.notesWritten == all.notesWritten, "kept + left out is not every note");
    }
  }
  std::free(file);
  return 0;
}
