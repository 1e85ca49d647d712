#include <cmath>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "audio/AudioFile.h"
#include "audio/SmfSynth.h"
#include "audio/SoundFont.h"
#include "tests/support/SmfBuilder.h"
#include "tests/support/TempDir.h"

namespace orvanex {
namespace {

using test::SmfBuilder;
using test::TrackBuilder;

// Collects what the encoder writes, seeks included.
class MemorySink : public AudioSink {
 public:
  bool Write(const void* data, std::size_t size, std::string*) override {
    if (position_ + size > bytes_.size()) bytes_.resize(position_ + size);
    std::memcpy(bytes_.data() + position_, data, size);
    position_ += size;
    return true;
  }
  void Seek(std::uint64_t position) override { position_ = position; }
  [[nodiscard]] std::uint64_t Position() const override { return position_; }
  [[nodiscard]] std::uint64_t Size() const override { return bytes_.size(); }
  [[nodiscard]] const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
  std::uint64_t position_ = 0;
};

// A sink whose disk is full after `room` bytes.
class FullSink : public MemorySink {
 public:
  explicit FullSink(std::size_t room) : room_(room) {}
  bool Write(const void* data, std::size_t size, std::string* reason) override {
    if (Position() + size > room_) {
      *reason = "No space left on device";
      return false;
    }
    return MemorySink::Write(data, size, reason);
  }

 private:
  std::size_t room_;
};

std::string SoundFontOrSkip() {
  const auto font = FindSoundFont(DefaultSoundFontPaths());
  return font ? *font : std::string();
}

// One C4 on channel 1 from 0.5 s to 1.5 s (tempo 120, 480 ticks a quarter).
std::vector<std::uint8_t> OneNote() {
  TrackBuilder track;
  track.Delta(0).Tempo(500000).Delta(0).Program(0, 0);
  track.Delta(480).NoteOn(0, 60, 100).Delta(960).NoteOff(0, 60).Delta(0).EndOfTrack();
  return SmfBuilder(0, 480).Track(track).Build();
}

// The synthesiser for `smf` on `font`; null, with the reason as a failure,
// when it does not open.
std::unique_ptr<SmfSynth> OpenSynth(const std::vector<std::uint8_t>& smf, const std::string& font) {
  std::string reason;
  auto synth = SmfSynth::Open(smf, font, &reason);
  EXPECT_TRUE(synth) << reason;
  return synth;
}

std::vector<std::int16_t> RenderAll(SmfSynth& synth) {
  std::vector<std::int16_t> samples;
  std::vector<std::int16_t> block(2 * 4096);
  while (const std::size_t n = synth.Render(block.data(), 4096))
    samples.insert(samples.end(), block.begin(), block.begin() + 2 * n);
  return samples;
}

double Rms(const std::vector<std::int16_t>& s, double fromSeconds, double toSeconds) {
  const auto from = static_cast<std::size_t>(fromSeconds * SmfSynth::kSampleRate) * 2;
  const auto to = std::min(s.size(), static_cast<std::size_t>(toSeconds * SmfSynth::kSampleRate) * 2);
  double sum = 0;
  for (std::size_t i = from; i < to; ++i) sum += static_cast<double>(s[i]) * s[i];
  return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0.0;
}

// Sound between the note's start and end, silence before it, and after the
// release tail; the tail is kept (the audio lasts past the note's end).
TEST(RenderAudioTest, OneNoteSoundsBetweenItsStartAndEndAndDecaysAfter) {
  const std::string font = SoundFontOrSkip();
  if (font.empty()) GTEST_SKIP() << kNoSoundFont;
  auto synth = OpenSynth(OneNote(), font);
  ASSERT_TRUE(synth);
  const std::vector<std::int16_t> s = RenderAll(*synth);
  const double seconds = static_cast<double>(s.size() / 2) / SmfSynth::kSampleRate;
  EXPECT_GT(seconds, 1.5);  // the tail after the note-off is there
  EXPECT_LT(seconds, 1.5 + SmfSynth::kMaxTailSeconds);
  EXPECT_LT(Rms(s, 0.0, 0.45), 1.0);                 // before the note: nothing
  EXPECT_GT(Rms(s, 0.55, 1.45), 300.0);              // the note
  EXPECT_LT(Rms(s, seconds - 0.05, seconds), 30.0);  // sounded out at the end
}

// The audio ends once the tail has sounded out, not seconds later: a voice
// FluidSynth still counts as active (a long release far below hearing)
// adds no silence to a ringtone. -72 dB of full scale counts as silence.
TEST(RenderAudioTest, TheAudioEndsSoonAfterTheTailHasSoundedOut) {
  const std::string font = SoundFontOrSkip();
  if (font.empty()) GTEST_SKIP() << kNoSoundFont;
  auto synth = OpenSynth(OneNote(), font);
  ASSERT_TRUE(synth);
  const std::vector<std::int16_t> s = RenderAll(*synth);
  std::size_t lastLoud = 0;
  for (std::size_t i = 0; i < s.size(); ++i)
    if (std::abs(static_cast<int>(s[i])) > 8) lastLoud = i / 2;
  ASSERT_GT(lastLoud, static_cast<std::size_t>(1.5 * SmfSynth::kSampleRate));  // the tail is kept
  const double silentAtEnd = static_cast<double>(s.size() / 2 - lastLoud) / SmfSynth::kSampleRate;
  EXPECT_LT(silentAtEnd, 0.5);
}

// A rest of seconds inside the song is not its end: the note after it sounds.
TEST(RenderAudioTest, ARestInsideTheSongDoesNotEndIt) {
  const std::string font = SoundFontOrSkip();
  if (font.empty()) GTEST_SKIP() << kNoSoundFont;
  TrackBuilder track;  // C4 from 0.5 s to 1 s, E4 from 4 s to 5 s (tempo 120)
  track.Delta(0).Tempo(500000).Delta(0).Program(0, 0);
  track.Delta(480).NoteOn(0, 60, 100).Delta(480).NoteOff(0, 60);
  track.Delta(3360).NoteOn(0, 64, 100).Delta(960).NoteOff(0, 64).Delta(0).EndOfTrack();
  auto synth = OpenSynth(SmfBuilder(0, 480).Track(track).Build(), font);
  ASSERT_TRUE(synth);
  const std::vector<std::int16_t> s = RenderAll(*synth);
  EXPECT_LT(Rms(s, 2.5, 3.95), 1.0);     // the rest
  EXPECT_GT(Rms(s, 4.05, 4.95), 300.0);  // the second note
}

TEST(RenderAudioTest, NoNotesIsSilent) {
  const std::string font = SoundFontOrSkip();
  if (font.empty()) GTEST_SKIP() << kNoSoundFont;
  TrackBuilder track;
  track.Delta(0).Tempo(500000).Delta(0).Program(0, 0).Delta(960).Control(0, 7, 100).Delta(0).EndOfTrack();
  auto synth = OpenSynth(SmfBuilder(0, 480).Track(track).Build(), font);
  ASSERT_TRUE(synth);
  const std::vector<std::int16_t> s = RenderAll(*synth);
  for (std::int16_t v : s) ASSERT_EQ(v, 0);
}

TEST(RenderAudioTest, WavHeaderIsPatchedWithTheLength) {
  const std::string font = SoundFontOrSkip();
  if (font.empty()) GTEST_SKIP() << kNoSoundFont;
  auto synth = OpenSynth(OneNote(), font);
  ASSERT_TRUE(synth);
  std::string reason;
  MemorySink sink;
  ASSERT_TRUE(RenderAudio(*synth, *AudioKindOf("out.WAV"), sink, &reason)) << reason;
  const auto& b = sink.Bytes();
  ASSERT_GT(b.size(), 44u);
  EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
  const std::uint32_t riff = b[4] | b[5] << 8 | b[6] << 16 | static_cast<std::uint32_t>(b[7]) << 24;
  EXPECT_EQ(riff, b.size() - 8);
  // 44.1 kHz, 2 channels, 16 bits; the data are all frames synthesised.
  EXPECT_EQ(b[22], 2);
  EXPECT_EQ(b[24] | b[25] << 8 | b[26] << 16, 44100);
  EXPECT_EQ(b[34], 16);
  EXPECT_EQ(b.size() - 44, synth->Frames() * 4);
}

TEST(RenderAudioTest, KindsByExtension) {
  EXPECT_EQ(AudioKindOf("a.wav")->name, "WAV");
  EXPECT_EQ(AudioKindOf("a.Flac")->name, "FLAC");
  EXPECT_EQ(AudioKindOf("a.ogg")->name, "Ogg Vorbis");
  EXPECT_EQ(AudioKindOf("a.mp3"), nullptr);
  EXPECT_EQ(AudioKindOf("wav"), nullptr);
}

TEST(RenderAudioTest, FlacAndOggEncode) {
  const std::string font = SoundFontOrSkip();
  if (font.empty()) GTEST_SKIP() << kNoSoundFont;
  for (const char* path : {"x.flac", "x.ogg"}) {
    auto synth = OpenSynth(OneNote(), font);
    ASSERT_TRUE(synth);
    std::string reason;
    MemorySink sink;
    ASSERT_TRUE(RenderAudio(*synth, *AudioKindOf(path), sink, &reason)) << path << ": " << reason;
    const std::string magic(sink.Bytes().begin(), sink.Bytes().begin() + 4);
    EXPECT_EQ(magic, std::string(path) == "x.flac" ? "fLaC" : "OggS") << path;
  }
}

TEST(RenderAudioTest, AFullDiskIsReportedWithItsReason) {
  const std::string font = SoundFontOrSkip();
  if (font.empty()) GTEST_SKIP() << kNoSoundFont;
  auto synth = OpenSynth(OneNote(), font);
  ASSERT_TRUE(synth);
  std::string reason;
  FullSink sink(100000);
  EXPECT_FALSE(RenderAudio(*synth, *AudioKindOf("x.wav"), sink, &reason));
  EXPECT_EQ(reason, "No space left on device");
}

TEST(RenderAudioTest, SoundFontSearchAndErrors) {
  test::TempDir dir;
  // Nothing on the path: no font, and the error names the package.
  EXPECT_FALSE(FindSoundFont({dir / "none.sf2", dir.Path()}));
  EXPECT_NE(std::string(kNoSoundFont).find("timgm6mb-soundfont"), std::string::npos);
  // A file FluidSynth cannot load.
  test::WriteBytes(dir / "broken.sf2", "RIFF0000sfbk not a sound font");
  EXPECT_EQ(FindSoundFont({dir / "none.sf2", dir / "broken.sf2"}), dir / "broken.sf2");
  std::string reason;
  EXPECT_FALSE(SmfSynth::Open(OneNote(), dir / "broken.sf2", &reason));
  EXPECT_NE(reason.find("cannot load the sound font"), std::string::npos) << reason;
}

// Only a regular file is loaded as a sound font: a FIFO is refused at once
// (FluidSynth would wait on it for ever), and the cause is the font.
TEST(RenderAudioTest, AFifoIsNoSoundFont) {
  test::TempDir dir;
  ASSERT_EQ(::mkfifo((dir / "fifo.sf2").c_str(), 0644), 0);
  std::string reason;
  bool badFont = false;
  EXPECT_FALSE(SmfSynth::Open(OneNote(), dir / "fifo.sf2", &reason, &badFont));
  EXPECT_TRUE(badFont);
  EXPECT_EQ(reason, "FluidSynth cannot load the sound font " + dir / "fifo.sf2" + ": not a regular file");
}

// A song cut short ends there, with its tail: the note held past the end
// is released.
TEST(RenderAudioTest, EndAtCutsTheSongWithItsTail) {
  const std::string font = SoundFontOrSkip();
  if (font.empty()) GTEST_SKIP() << kNoSoundFont;
  auto synth = OpenSynth(OneNote(), font);
  ASSERT_TRUE(synth);
  synth->EndAt(1000);
  const std::vector<std::int16_t> samples = RenderAll(*synth);
  const double seconds = static_cast<double>(samples.size()) / 2 / SmfSynth::kSampleRate;
  EXPECT_GT(seconds, 1.0);
  EXPECT_LT(seconds, 1.0 + SmfSynth::kMaxTailSeconds);
  EXPECT_GT(Rms(samples, 0.6, 0.95), 100.0);
}

// The level correction goes by the font file's own name, through links as
// Debian's default-GM.sf2 is one.
TEST(RenderAudioTest, TheFontCorrectionFollowsLinksToTheFontsName) {
  test::TempDir dir;
  test::WriteBytes(dir / "FluidR3_GM.sf2", "RIFF");
  test::WriteBytes(dir / "TimGM6mb.sf2", "RIFF");
  test::WriteBytes(dir / "Other.sf2", "RIFF");
  std::filesystem::create_symlink(dir / "FluidR3_GM.sf2", dir / "default-GM.sf2");
  struct Case {
    const char* name;
    double db;
  };
  const Case cases[] = {
      {"FluidR3_GM.sf2", -3.5}, {"default-GM.sf2", -3.5}, {"TimGM6mb.sf2", 0.0},
      {"Other.sf2", 0.0},       {"missing.sf2", 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SoundFontGainDb(dir / c.name), c.db);
  }
  EXPECT_EQ(SoundFontGainDb("/nowhere/FluidR3_GM.sf2"), -3.5);  // by its name when it cannot be followed
}

}  // namespace
}  // namespace orvanex
