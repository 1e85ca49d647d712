#include "cli/render/SoundRender.h"

#include <cstdlib>
#include <ostream>
#include <sstream>

#include "audio/AudioFile.h"
#include "audio/SmfSynth.h"
#include "audio/SoundFont.h"
#include "base/ResourceStrings.h"
#include "base/ShownText.h"
#include "cli/render/RenderOutput.h"
#include "cli/render/SoundLimits.h"
#include "process/StopRequest.h"
#include "qb1/QbNoteSet.h"
#include "roll/RollLayout.h"
#include "save/SaveStream.h"
#include "smfexport/SmfExport.h"
#include "velm/VelmDecoder.h"
#include "velm/VelmScore.h"

namespace orvanex {

namespace {

// The streaming safe save as the encoder's sink.
class SaveStreamSink : public AudioSink {
 public:
  explicit SaveStreamSink(SaveStream& stream) : stream_(stream) {}
  // A stop request (SIGINT, SIGTERM) ends the render at the next block.
  bool Write(const void* data, std::size_t size, std::string* reason) override {
    if (StopRequested() != 0) {
      *reason = LoadResourceString(kIdsInterrupted);
      return false;
    }
    return stream_.Write(data, size, reason);
  }
  void Seek(std::uint64_t position) override { stream_.Seek(position); }
  [[nodiscard]] std::uint64_t Position() const override { return stream_.Position(); }
  [[nodiscard]] std::uint64_t Size() const override { return stream_.Size(); }

 private:
  SaveStream& stream_;
};

QbNoteSet NoteSetOf(const std::optional<std::string>& word) {
  if (word && *word == "kept") return QbNoteSet::kKept;
  if (word && *word == "left-out") return QbNoteSet::kLeftOut;
  return QbNoteSet::kAll;
}

// The synthesiser with the first sound font that loads: --soundfont, or
// the search path's entries in turn, a damaged one skipped.
std::unique_ptr<SmfSynth> OpenSynth(const std::vector<std::uint8_t>& midi, const RenderRequest& request,
                                    std::string* reason) {
  if (request.soundFont) return SmfSynth::Open(midi, *request.soundFont, reason);
  std::vector<std::string> candidates = SoundFontSearchPath();
  std::string first;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    const auto found = FindSoundFont({candidates[i]});
    if (!found) continue;
    bool badFont = false;
    auto synth = SmfSynth::Open(midi, *found, reason, &badFont);
    if (synth || !badFont) return synth;
    if (first.empty()) first = *reason;
  }
  *reason = first.empty() ? std::string(kNoSoundFont) : first;
  return nullptr;
}

}  // namespace

std::vector<std::string> SoundFontSearchPath() {
  const char* path = std::getenv("ORVANEX_SOUNDFONT_PATH");
  if (path == nullptr) return DefaultSoundFontPaths();
  std::vector<std::string> list;
  std::stringstream in(path);
  for (std::string item; std::getline(in, item, ':');)
    if (!item.empty()) list.push_back(item);
  return list;
}

int RenderSound(const RenderSource& source, const RenderRequest& request, std::ostream& err) {
  const AudioKind* kind = AudioKindOf(request.output);
  if (kind == nullptr) return 1;
  if (!request.soundFont && !FindSoundFont(SoundFontSearchPath())) {
    err << "smf2velm: " << kNoSoundFont << '\n';
    return 1;
  }

  const VelmScore score = ReadVelmScore(DecodeVelm(source.velm.data(), source.velm.size()));
  const QbNoteSet set = NoteSetOf(request.qb1);
  std::optional<std::vector<bool>> selected;
  if (set != QbNoteSet::kAll) {
    selected = QbNoteSelection(source.velm.data(), source.velm.size(), set);
    if (!selected) {
      err << "smf2velm: " << ShownText(request.input)
          << ": the QB-1 conversion cannot read the file, so no note has a QB-1 outcome\n";
      return 1;
    }
  }
  // Bounded before anything starts: the length played, and the room for it.
  const SoundLength length = SoundLengthOf(score, selected ? &*selected : nullptr);
  if (const std::string refusal = SoundRefusal(request.output, *kind, length.playedMs); !refusal.empty()) {
    err << "smf2velm: cannot write " << ShownText(request.output) << ": " << refusal << '\n';
    return 1;
  }
  if (length.cut)
    err << "smf2velm: " << ShownText(request.input) << ": the song goes on "
        << DurationText(length.songMs - length.lastNoteMs) << " after its last note; the sound ends with that note\n";
  const SmfExport midi = ExportSmf(score, selected ? &*selected : nullptr);

  std::string reason;
  const auto synth = OpenSynth(midi.bytes, request, &reason);
  if (!synth) {
    err << "smf2velm: " << reason << '\n';
    return 1;
  }
  if (length.cut) synth->EndAt(length.lastNoteMs);
  SaveStream stream;
  stream.Refuse(request.inputFile);
  if (!stream.Open(request.output, &reason)) {
    err << "smf2velm: cannot write " << ShownText(request.output) << ": " << reason << '\n';
    return 1;
  }
  SaveStreamSink sink(stream);
  bool rendered = RenderAudio(*synth, *kind, sink, &reason);
  if (rendered && StopRequested() != 0) {
    reason = LoadResourceString(kIdsInterrupted);
    rendered = false;
  }
  if (rendered && stream.Commit(&reason)) return 0;
  if (stream.Placed()) ReportNotDurable(request.output, reason, err);
  else ReportNotWritten(request.output, reason, err);
  return 1;  // the stream, not committed, removes its temporary file
}

}  // namespace orvanex
