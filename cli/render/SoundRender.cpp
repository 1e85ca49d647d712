#include "cli/render/SoundRender.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <sstream>
#include <unistd.h>

#include "audio/AudioFile.h"
#include "audio/SmfSynth.h"
#include "audio/SongSound.h"
#include "audio/SoundFont.h"
#include "base/ResourceStrings.h"
#include "base/ShownText.h"
#include "cli/ProgressLine.h"
#include "cli/StandardStreams.h"
#include "cli/render/RenderOutput.h"
#include "cli/render/SoundLimits.h"
#include "process/StopRequest.h"
#include "base/ClockTime.h"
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
  // Borrowed, so the stream must outlive the sink.
  SaveStream& stream_;
};

// Standard output as the encoder's sink: the bytes go out in order, and a
// seek back (to patch a header at the end, which FLAC tries and does not
// need) finds nothing to rewrite: what it writes over is dropped.
class PipeSink : public AudioSink {
 public:
  bool Write(const void* data, std::size_t size, std::string* reason) override {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    if (position_ < end_) {  // over bytes already sent
      const std::uint64_t over = end_ - position_ < size ? end_ - position_ : size;
      position_ += over;
      bytes += over;
      size -= static_cast<std::size_t>(over);
    }
    if (size == 0) return true;
    if (position_ > end_) {
      *reason = "a gap in a stream to standard output";
      return false;
    }
    if (!WriteStandardOutput(bytes, size, reason)) return false;
    position_ += size;
    end_ = position_;
    return true;
  }
  void Seek(std::uint64_t position) override { position_ = position; }
  [[nodiscard]] std::uint64_t Position() const override { return position_; }
  [[nodiscard]] std::uint64_t Size() const override { return end_; }

 private:
  std::uint64_t position_ = 0;
  std::uint64_t end_ = 0;
};

// Passes every write on, and after the first few seconds of a render shows
// on standard error (a terminal) how much of the song is done, cut to the
// terminal's width; the line is cleared at the end.
class ProgressSink : public AudioSink {
 public:
  ProgressSink(AudioSink& sink, const SmfSynth& synth, std::uint32_t songMs, std::string name, std::ostream& err)
      : sink_(sink), synth_(synth), songMs_(songMs), name_(std::move(name)), err_(err) {}
  ~ProgressSink() override {
    if (shown_) err_ << "\r\033[K" << std::flush;
  }
  ProgressSink(const ProgressSink&) = delete;
  ProgressSink& operator=(const ProgressSink&) = delete;
  bool Write(const void* data, std::size_t size, std::string* reason) override {
    Show();
    return sink_.Write(data, size, reason);
  }
  void Seek(std::uint64_t position) override { sink_.Seek(position); }
  [[nodiscard]] std::uint64_t Position() const override { return sink_.Position(); }
  [[nodiscard]] std::uint64_t Size() const override { return sink_.Size(); }

 private:
  static constexpr std::chrono::seconds kQuietStart{1};
  static constexpr std::chrono::milliseconds kEvery{250};

  static std::string Clock(std::uint64_t ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%llu:%02llu", static_cast<unsigned long long>(ms / 60000),
                  static_cast<unsigned long long>(ms / 1000 % 60));
    return text;
  }
  void Show() {
    const auto now = std::chrono::steady_clock::now();
    if (now - start_ < kQuietStart || now - last_ < kEvery) return;
    last_ = now;
    const std::uint64_t doneMs = synth_.Frames() * 1000 / SmfSynth::kSampleRate;
    std::string line = name_ + ": " + Clock(doneMs) + " of " + Clock(songMs_) + " rendered";
    err_ << "\r\033[K" << FitToColumns(line, TerminalColumns(STDERR_FILENO)) << std::flush;
    shown_ = true;
  }
  AudioSink& sink_;
  const SmfSynth& synth_;
  std::uint32_t songMs_;
  std::string name_;
  std::ostream& err_;
  const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point last_{};
  bool shown_ = false;
};

// Passes every write on until a stop request (SIGINT, SIGTERM, the death of
// smf2velm): then the render ends at the next block.
class StoppableSink : public AudioSink {
 public:
  explicit StoppableSink(AudioSink& sink) : sink_(sink) {}
  bool Write(const void* data, std::size_t size, std::string* reason) override {
    if (StopRequested() != 0) {
      *reason = LoadResourceString(kIdsInterrupted);
      return false;
    }
    return sink_.Write(data, size, reason);
  }
  void Seek(std::uint64_t position) override { sink_.Seek(position); }
  [[nodiscard]] std::uint64_t Position() const override { return sink_.Position(); }
  [[nodiscard]] std::uint64_t Size() const override { return sink_.Size(); }

 private:
  AudioSink& sink_;
};

// Encodes the song into `sink`, with the progress line when asked for; a
// stop request ends it (false, "Interrupted").
bool Encode(SmfSynth& synth, const AudioKind& kind, AudioSink& sink, std::uint64_t songMs, const RenderRequest& request,
            std::ostream& err, std::string* reason) {
  StoppableSink stoppable(sink);
  bool done = false;
  if (!request.progress) {
    done = RenderAudio(synth, kind, stoppable, reason);
  } else {
    ProgressSink progress(stoppable, synth, static_cast<std::uint32_t>(songMs), request.output, err);
    done = RenderAudio(synth, kind, progress, reason);
  }
  if (done && StopRequested() != 0) {
    *reason = LoadResourceString(kIdsInterrupted);
    return false;
  }
  return done;
}

// An unset or unrecognised word selects all notes without an error.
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
  std::string first;
  for (const std::string& candidate : SoundFontSearchPath()) {
    const auto found = FindSoundFont({candidate});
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
  // Only an unset variable brings in the defaults; one set to an empty string gives an empty list.
  if (path == nullptr) return DefaultSoundFontPaths();
  std::vector<std::string> list;
  std::stringstream in(path);
  // Empty items are dropped, so "a.sf2::b.sf2" gives two paths.
  for (std::string item; std::getline(in, item, ':');)
    if (!item.empty()) list.push_back(item);
  return list;
}

int RenderSound(const RenderSource& source, const RenderRequest& request, std::ostream& err) {
  const AudioKind* kind = AudioKindOf(request.extension);
  if (kind == nullptr) return 1;
  if (!request.soundFont && !FindSoundFont(SoundFontSearchPath())) {
    err << "smf2velm: " << kNoSoundFont << '\n';
    return 1;
  }

  const SongSound sound = SoundOf(source.velm, NoteSetOf(request.qb1));
  if (!sound.problem.empty()) {
    err << "smf2velm: " << ShownText(request.input) << ": " << sound.problem << '\n';
    return 1;
  }
  // Bounded before anything is synthesised: the length played, and the room
  // for it (not for standard output).
  const bool piped = IsStandardStream(request.output);
  const SoundLength& length = sound.length;
  if (const std::string refusal = SoundRefusal(piped ? std::string() : request.output, *kind, length.playedMs);
      !refusal.empty()) {
    err << "smf2velm: cannot write " << ShownText(request.output) << ": " << refusal << '\n';
    return 1;
  }
  if (length.cut)
    err << "smf2velm: " << ShownText(request.input) << ": the song goes on "
        << DurationText(length.songMs - length.lastNoteMs) << " after its last note; the sound ends with that note\n";
  // A song without notes was named already; here only the part of --qb1.
  if (!sound.silence.empty() && !source.model.notes.empty())
    err << "smf2velm: " << ShownText(request.input) << ": " << sound.silence << '\n';

  std::string reason;
  const auto synth = OpenSynth(sound.smf, request, &reason);
  if (!synth) {
    err << "smf2velm: " << reason << '\n';
    return 1;
  }
  if (request.gainDb) synth->SetGainDb(*request.gainDb);
  if (length.cut) synth->EndAt(length.lastNoteMs);
  if (piped) {
    PipeSink pipe;
    if (Encode(*synth, *kind, pipe, length.playedMs, request, err, &reason)) return 0;
    return ReportOutputFailure(err, reason);
  }
  SaveStream stream;
  stream.Refuse(request.inputFile);
  if (!stream.Open(request.output, &reason)) {
    ReportNotWritten(request.output, reason, err);
    return 1;
  }
  SaveStreamSink sink(stream);
  if (Encode(*synth, *kind, sink, length.playedMs, request, err, &reason) && stream.Commit(&reason)) return 0;
  if (stream.Placed()) ReportNotDurable(request.output, reason, err);
  else ReportNotWritten(request.output, reason, err);
  return 1;  // the stream, not committed, removes its temporary file
}

}  // namespace orvanex
