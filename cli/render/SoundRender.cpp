#include "cli/render/SoundRender.h"

#include <cstdlib>
#include <ostream>
#include <sstream>

#include "audio/AudioFile.h"
#include "audio/SmfSynth.h"
#include "audio/SongSound.h"
#include "audio/SoundFont.h"
#include "save/SaveStream.h"

namespace orvanex {

namespace {

// The streaming safe save as the encoder's sink.
class SaveStreamSink : public AudioSink {
 public:
  explicit SaveStreamSink(SaveStream& stream) : stream_(stream) {}
  bool Write(const void* data, std::size_t size, std::string* reason) override {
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
  std::string font;
  if (request.soundFont) {
    font = *request.soundFont;
  } else if (const auto found = FindSoundFont(SoundFontSearchPath())) {
    font = *found;
  } else {
    err << "smf2velm: " << kNoSoundFont << '\n';
    return 1;
  }

  const SongSound sound = SoundOf(source.velm, NoteSetOf(request.qb1));
  if (!sound.problem.empty()) {
    err << "smf2velm: " << request.input << ": " << sound.problem << '\n';
    return 1;
  }
  // A song without notes was named already; here only the part of --qb1.
  if (!sound.silence.empty() && !source.model.notes.empty())
    err << "smf2velm: " << request.input << ": " << sound.silence << '\n';

  std::string reason;
  const auto synth = SmfSynth::Open(sound.smf, font, &reason);
  if (!synth) {
    err << "smf2velm: " << reason << '\n';
    return 1;
  }
  if (request.gainDb) synth->SetGainDb(*request.gainDb);
  SaveStream stream;
  if (!stream.Open(request.output, &reason)) {
    err << "smf2velm: cannot write " << request.output << ": " << reason << '\n';
    return 1;
  }
  SaveStreamSink sink(stream);
  if (!RenderAudio(*synth, *kind, sink, &reason) || !stream.Commit(&reason)) {
    err << "smf2velm: cannot write " << request.output << ": " << reason << '\n';
    return 1;  // the stream, not committed, removes its temporary file
  }
  return 0;
}

}  // namespace orvanex
