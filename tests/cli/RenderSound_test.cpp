// End-to-end: `smf2velm render` with an audio file as OUT.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

#include "CliTestSupport.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/SmfBuilder.h"

namespace orvanex {
namespace {

using test::Exists;
using test::ReadFile;
using test::SmfBuilder;
using test::TrackBuilder;

// The sound libraries belong to the separate render program, so converting does not need them
// loaded. ldd also lists what the libraries themselves pull in, so an indirect dependency would
// show up too.
TEST(RenderSoundProgramTest, ConvertLoadsNeitherFluidSynthNorLibsndfile) {
  const std::string smf2velm = SMF2VELM_PATH;
  const std::string render = std::filesystem::path(smf2velm).parent_path() / "smf2velm-render";
  const std::string converter = test::Ldd(smf2velm);
  // Must come before the two searches that expect nothing: if ldd failed, its empty output would
  // satisfy them.
  ASSERT_NE(converter.find("libc.so"), std::string::npos) << converter;
  EXPECT_EQ(converter.find("fluidsynth"), std::string::npos) << converter;
  EXPECT_EQ(converter.find("sndfile"), std::string::npos) << converter;
  EXPECT_NE(test::Ldd(render).find("libfluidsynth"), std::string::npos);
  EXPECT_NE(test::Ldd(render).find("libsndfile"), std::string::npos);
}

// Gives each test a scratch folder and helpers that convert a built song and render it there.
class RenderSoundTest : public testing::Test {
 protected:
  // The variable is set in the test process itself and inherited by the programs it starts.
  // Clearing it in the destructor keeps it from leaking into later tests, even when an assertion
  // ends a test early.
  ~RenderSoundTest() override { unsetenv("ORVANEX_SOUNDFONT_PATH"); }

  test::ProgramResult Run(std::vector<std::string> args) {
    args.insert(args.begin(), "render");
    return test::RunSmf2Velm(args, dir.Path(), dir.Path());
  }
  // Writes the SMF and converts it; the VELM file's name.
  std::string Velm(const std::string& name, const test::Bytes& smf) {
    // The name comes without extension, as it serves for both files: "one" becomes one.mid and
    // one.vlm.
    test::WriteFile(dir / (name + ".mid"), std::string(smf.begin(), smf.end()));
    EXPECT_EQ(test::RunSmf2Velm({"convert", "--log", "log.txt", name + ".mid"}, dir.Path(), dir.Path()).status, 0);
    return name + ".vlm";
  }
  // Tests that need real sound are skipped when neither of these files is installed; the error and
  // usage tests mostly run without one.
  static bool HasSoundFont() {
    return Exists("/usr/share/sounds/sf2/default-GM.sf2") || Exists("/usr/share/sounds/sf2/TimGM6mb.sf2");
  }

  test::TempFolder dir;
};

// The 16-bit samples of a WAV file written by render (44-byte header).
std::vector<std::int16_t> WavSamples(const std::string& bytes) {
  // Anything too short for the header or not starting with RIFF gives an empty list, so callers
  // check the size or the length before they trust silence.
  std::vector<std::int16_t> s;
  if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0) return s;
  // Samples are stored low byte first: 34 12 is 0x1234. The bytes go through unsigned char, since
  // a negative char would spread its sign over the high byte. A single byte left at the end is
  // ignored.
  for (std::size_t i = 44; i + 1 < bytes.size(); i += 2)
    s.push_back(static_cast<std::int16_t>(static_cast<unsigned char>(bytes[i]) |
                                          (static_cast<unsigned char>(bytes[i + 1]) << 8)));
  return s;
}

// Root mean square level between two times in seconds, over both channels together. The samples
// are interleaved stereo at 44100 frames a second, so 0.5 s is frame 22050 and index 44100.
// Doubling after the cast keeps the start on a whole frame. The end is cut to the data's length,
// and an empty range gives 0 instead of a division by zero.
double Rms(const std::vector<std::int16_t>& s, double from, double to) {
  const auto a = static_cast<std::size_t>(from * 44100) * 2;
  const auto b = std::min(s.size(), static_cast<std::size_t>(to * 44100) * 2);
  double sum = 0;
  for (std::size_t i = a; i < b; ++i) sum += static_cast<double>(s[i]) * s[i];
  return b > a ? std::sqrt(sum / static_cast<double>(b - a)) : 0.0;
}

// C4 from 0.5 s to 1.5 s, tempo 120. VELM times: units of 4 ms at the
// rate's 121.375 beats per minute, so the note lies at 0.494 s to 1.483 s.
test::Bytes OneNote() {
  // With 480 ticks and 500000 microseconds to a beat, 480 ticks are 0.5 s and 960 are 1.0 s. The
  // VELM start then is 0.5 * 120 / 121.375 = 0.494 s.
  TrackBuilder track;
  track.Delta(0).Tempo(500000).Delta(480).NoteOn(0, 60, 100).Delta(960).NoteOff(0, 60).Delta(0).EndOfTrack();
  return SmfBuilder(0, 480).Track(track).Build();
}

// The measured windows keep a distance from the note's edges, which absorbs the shift to 0.494 s
// and 1.483 s. The levels are loose bounds on a scale up to 32767, so they hold for different
// sound fonts.
TEST_F(RenderSoundTest, OneNoteSoundsFromItsStartToItsEndThenDecays) {
  if (!HasSoundFont()) GTEST_SKIP() << "no General MIDI sound font installed";
  const std::string velm = Velm("one", OneNote());
  const auto r = Run({velm, "-o", "one.wav"});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto s = WavSamples(ReadFile(dir / "one.wav"));
  // Two samples make one frame, hence the halving before the division by the rate.
  const double seconds = static_cast<double>(s.size() / 2) / 44100;
  EXPECT_GT(seconds, 1.5);
  // Before the note the level must be next to nothing, during it clearly audible, and in the last
  // 0.05 s nearly faded out.
  EXPECT_LT(Rms(s, 0.0, 0.45), 1.0);
  EXPECT_GT(Rms(s, 0.55, 1.45), 300.0);
  EXPECT_LT(Rms(s, seconds - 0.05, seconds), 30.0);
}

// All notes of this melody lie in the QB-1's window: none is left out, so
// the sound of the left-out notes is silence.
TEST_F(RenderSoundTest, LeftOutNotesOfASongWithoutThemAreSilent) {
  if (!HasSoundFont()) GTEST_SKIP() << "no General MIDI sound font installed";
  const std::string velm = Velm("one", OneNote());
  const auto r = Run({velm, "-o", "left.wav", "--qb1", "left-out"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "smf2velm: " + velm + ": The chosen part holds no notes; the QB-1 leaves out none.\n");
  const auto s = WavSamples(ReadFile(dir / "left.wav"));
  ASSERT_FALSE(s.empty());
  for (std::int16_t v : s) ASSERT_EQ(v, 0);
  const auto kept = Run({velm, "-o", "kept.flac", "--qb1", "kept"});
  EXPECT_EQ(kept.status, 0) << kept.err;
  EXPECT_EQ(kept.err, "");
  EXPECT_EQ(ReadFile(dir / "kept.flac").substr(0, 4), "fLaC");
}

// Both cases in the table fail before any sound is made, so they need no installed font. The part
// after the loop does.
TEST_F(RenderSoundTest, ErrorsSayWhyAndLeaveNoFile) {
  const std::string velm = Velm("one", OneNote());
  test::WriteFile(dir / "broken.sf2", "RIFF0000sfbk not a sound font");
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* soundFontPath;  // ORVANEX_SOUNDFONT_PATH, or null
    std::string message;
  };
  // In the first case the variable names a file that does not exist, and the expected message says
  // no font was found even on a machine that has one installed. In the second the file exists and
  // starts with RIFF, so the loading itself has to fail.
  const Case cases[] = {
      {"no sound font",
       {velm, "-o", "a.wav"},
       "none.sf2",
       "smf2velm: no General MIDI sound font found: install Debian's timgm6mb-soundfont (or fluid-soundfont-gm), "
       "or give one with --soundfont\n"},
      {"a sound font FluidSynth cannot load",
       {velm, "-o", "a.wav", "--soundfont", "broken.sf2"},
       nullptr,
       "smf2velm: FluidSynth cannot load the sound font broken.sf2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case sets or clears the variable, so none depends on what the one before it left
    // behind. The path is made absolute through dir.
    if (c.soundFontPath) setenv("ORVANEX_SOUNDFONT_PATH", (dir / c.soundFontPath).c_str(), 1);
    else unsetenv("ORVANEX_SOUNDFONT_PATH");
    const auto r = Run(c.args);
    EXPECT_EQ(r.status, 1);
    // Compared over the message's own length, because the second message goes on after the file's
    // name.
    EXPECT_EQ(r.err.substr(0, c.message.size()), c.message) << r.err;
    EXPECT_FALSE(Exists(dir / "a.wav"));
  }
  // An output in a missing folder: the save's reason.
  if (!HasSoundFont()) return;
  unsetenv("ORVANEX_SOUNDFONT_PATH");
  const auto r = Run({velm, "-o", "missing/a.wav"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("smf2velm: cannot write missing/a.wav: "), std::string::npos) << r.err;
  // A failed save must not leave a working file behind; any name containing ".orvanex" in the
  // scratch folder would be one.
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
    EXPECT_EQ(entry.path().filename().string().find(".orvanex"), std::string::npos) << entry.path();
}

// The ending of OUT decides which options fit: --width goes with pictures, --soundfont and --qb1
// with sound. x.sf2 does not exist, yet the status is 2 and not 1, so the mismatch is reported
// ahead of any trouble with the file.
TEST_F(RenderSoundTest, OptionsOfAnotherKindAreUsageErrors) {
  const std::string velm = Velm("one", OneNote());
  EXPECT_EQ(Run({velm, "-o", "a.wav", "--width", "800"}).status, 2);
  EXPECT_EQ(Run({velm, "-o", "a.png", "--soundfont", "x.sf2"}).status, 2);
  EXPECT_EQ(Run({velm, "-o", "a.png", "--qb1", "kept"}).status, 2);
  EXPECT_EQ(Run({velm, "-o", "a.wav", "--qb1", "some"}).status, 2);
  EXPECT_FALSE(Exists(dir / "a.wav"));
  EXPECT_FALSE(Exists(dir / "a.png"));
}

// Channels without a note are said, in the words of convert's warning, for
// sound and pictures alike; the file is written all the same.
TEST_F(RenderSoundTest, ChosenChannelsWithoutNotesAreSaid) {
  TrackBuilder track;  // notes on channel 10 only
  track.Delta(0).Tempo(500000).Delta(480).NoteOn(9, 38, 100).Delta(480).NoteOff(9, 38).Delta(0).EndOfTrack();
  test::WriteFile(dir / "drums.mid", [&] {
    const test::Bytes b = SmfBuilder(0, 480).Track(track).Build();
    return std::string(b.begin(), b.end());
  }());
  struct Case {
    std::vector<std::string> args;
    bool sound;
  };
  const Case cases[] = {
      {{"drums.mid", "-o", "drums.png"}, false},
      {{"drums.mid", "-o", "drums.svg", "--channels", "1,2"}, false},
      {{"drums.mid", "-o", "drums.wav"}, true},
      {{"drums.mid", "-o", "drums.ogg", "--qb1", "left-out"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[2]);
    if (c.sound && !HasSoundFont()) continue;
    const auto r = Run(c.args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "smf2velm: drums.mid: The chosen channels hold no notes; notes are on channel 10.\n");
    EXPECT_TRUE(Exists(dir / c.args[2]));
  }
  const auto drums = Run({"drums.mid", "--channels", "10", "-o", "drums10.png"});
  EXPECT_EQ(drums.status, 0);
  EXPECT_EQ(drums.err, "");
  // The VELM file convert writes from it holds no note at all.
  ASSERT_EQ(test::RunSmf2Velm({"convert", "--log", "log.txt", "drums.mid"}, dir.Path(), dir.Path()).status, 0);
  const auto velm = Run({"drums.vlm", "-o", "drums-vlm.png"});
  EXPECT_EQ(velm.status, 0);
  EXPECT_EQ(velm.err, "smf2velm: drums.vlm: The song holds no notes.\n");
}

// --gain moves the level by its decibels; the limiter keeps every sample
// below full scale however much is asked.
TEST_F(RenderSoundTest, GainMovesTheLevelAndNothingClips) {
  if (!HasSoundFont()) GTEST_SKIP() << "no General MIDI sound font installed";
  const std::string velm = Velm("one", OneNote());
  ASSERT_EQ(Run({velm, "-o", "plain.wav"}).status, 0);
  const double plain = Rms(WavSamples(ReadFile(dir / "plain.wav")), 0.55, 1.45);
  struct Case {
    const char* gain;
    double ratio;  // of the RMS to that without --gain
  };
  const Case cases[] = {{"-6", 0.501}, {"+6", 1.995}, {"-20.5", 0.0944}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gain);
    const auto r = Run({velm, "-o", "gain.wav", "--gain", c.gain});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NEAR(Rms(WavSamples(ReadFile(dir / "gain.wav")), 0.55, 1.45) / plain, c.ratio, c.ratio * 0.03);
  }
  // Ten notes at once, 20 dB up: far over full scale before the limiter.
  TrackBuilder chord;
  chord.Delta(0).Tempo(500000);
  for (int ch = 0; ch < 4; ++ch) chord.Delta(0).Control(ch, 7, 127);
  for (int ch = 0; ch < 4; ++ch) chord.Delta(0).NoteOn(ch, 40 + 7 * ch, 127);
  chord.Delta(1920);
  for (int ch = 0; ch < 4; ++ch) chord.NoteOff(ch, 40 + 7 * ch).Delta(0);
  chord.EndOfTrack();
  const std::string loud = Velm("loud", SmfBuilder(0, 480).Track(chord).Build());
  const auto r = Run({loud, "-o", "loud.wav", "--gain", "20"});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto s = WavSamples(ReadFile(dir / "loud.wav"));
  ASSERT_FALSE(s.empty());
  int peak = 0;
  for (std::int16_t v : s) peak = std::max(peak, std::abs(static_cast<int>(v)));
  EXPECT_LE(peak, 29205);  // -1 dB of full scale
  EXPECT_GT(peak, 25000);  // limited, not silenced
  for (const char* bad : {"21", "-41", "loud", "", "6dB"}) {
    SCOPED_TRACE(bad);
    const auto usage = Run({velm, "-o", "bad.wav", "--gain", bad});
    EXPECT_EQ(usage.status, 2);
    EXPECT_NE(usage.err.find("--gain"), std::string::npos) << usage.err;
  }
  EXPECT_EQ(Run({velm, "-o", "bad.png", "--gain", "3"}).status, 2);
}

// Pins single phrases, so the wording around them can change. The help must say that the
// instruments stand in for the handset's own voices.
TEST_F(RenderSoundTest, HelpSaysTheTimbreIsGeneralMidiNotTheHandsets) {
  const auto r = Run({"--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("General MIDI"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("FM voices"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("the timbre is not"), std::string::npos) << r.out;
}

// Notes of `seconds` apart at tempo 120 (480 ticks a quarter), then, with
// `afterSeconds`, one volume control that long after the last note.
test::Bytes Spaced(int notes, std::uint32_t seconds, std::uint32_t afterSeconds = 0) {
  TrackBuilder track;
  track.Delta(0).Tempo(500000);
  for (int i = 0; i < notes; ++i) track.Delta(i == 0 ? 0 : seconds * 960).NoteOn(0, 60, 100).Delta(480).NoteOff(0, 60);
  if (afterSeconds > 0) track.Delta(afterSeconds * 960).Control(0, 7, 100);
  return SmfBuilder(0, 480).Track(track.Delta(0).EndOfTrack()).Build();
}

// A render is bounded before it starts: a song past the longest sound is
// refused at once, naming the ceiling; one whose last control comes ten
// minutes after its last note ends with that note, and says so.
TEST_F(RenderSoundTest, LongSongsAreRefusedOrCutBeforeTheyStart) {
  if (!HasSoundFont()) GTEST_SKIP() << "no General MIDI sound font installed";
  const std::string hours = Velm("hours", Spaced(3, 4 * 3600));
  const auto refused = Run({hours, "-o", "hours.wav"});
  EXPECT_EQ(refused.status, 1);
  // Eight hours at tempo 120 last 7 h 54 min at the rate byte's 121.375 beats per minute.
  EXPECT_EQ(refused.err,
            "smf2velm: cannot write hours.wav: the song lasts 7 h 54 min, longer than a sound render allows "
            "(6 h 00 min); shorten the song to render it\n");
  EXPECT_FALSE(Exists(dir / "hours.wav"));

  const std::string tail = Velm("tail", Spaced(2, 1, 600));
  const auto cut = Run({tail, "-o", "tail.wav"});
  EXPECT_EQ(cut.status, 0) << cut.err;
  EXPECT_NE(cut.err.find("smf2velm: tail.vlm: the song goes on 9 min 5"), std::string::npos) << cut.err;
  EXPECT_NE(cut.err.find(" s after its last note; the sound ends with that note\n"), std::string::npos) << cut.err;
  const double seconds = static_cast<double>(WavSamples(ReadFile(dir / "tail.wav")).size() / 2) / 44100;
  EXPECT_GT(seconds, 1.5);
  EXPECT_LT(seconds, 15.0);
}

// A render that would not fit the target's free space is refused before it
// starts (here a 1 MB file system and a minute of sound, 10.6 MB as WAV).
TEST_F(RenderSoundTest, ARenderPastTheFreeSpaceIsRefusedFirst) {
  if (!HasSoundFont()) GTEST_SKIP() << "no General MIDI sound font installed";
  const std::string velm = Velm("minute", Spaced(2, 60));
  std::filesystem::create_directory(dir / "small");
  const int status = test::RunOnSmallTmpfs(dir / "small", 1 << 20, [&] {
    const auto r = Run({velm, "-o", "small/minute.wav"});
    const bool said = r.err.find(
                          "smf2velm: cannot write small/minute.wav: the sound needs about 11 MB, and only 2 MB "
                          "are free there") == 0 ||
                      r.err.find(
                          "smf2velm: cannot write small/minute.wav: the sound needs about 11 MB, and only 1 MB "
                          "are free there") == 0;
    return r.status == 1 && said && !Exists(dir / "small/minute.wav") ? 0 : 1;
  });
  if (status == test::kNoTmpfs) GTEST_SKIP() << "cannot mount a tmpfs here";
  EXPECT_EQ(status, 0);
}

// A damaged first entry of the search path is skipped: the next one plays.
TEST_F(RenderSoundTest, ADamagedSearchPathEntryIsSkipped) {
  if (!HasSoundFont()) GTEST_SKIP() << "no General MIDI sound font installed";
  const std::string velm = Velm("one", OneNote());
  test::WriteFile(dir / "broken.sf2", "RIFF0000sfbk not a sound font");
  const std::string good = Exists("/usr/share/sounds/sf2/TimGM6mb.sf2") ? "/usr/share/sounds/sf2/TimGM6mb.sf2"
                                                                        : "/usr/share/sounds/sf2/default-GM.sf2";
  setenv("ORVANEX_SOUNDFONT_PATH", (dir / "broken.sf2" + ":" + good).c_str(), 1);
  const auto r = Run({velm, "-o", "one.wav"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_GT(WavSamples(ReadFile(dir / "one.wav")).size(), 44100u);
}

// A long render shows how far it is on a terminal (here a pseudo-terminal
// 30 columns wide, through script(1)), cut to its width; -q and a standard
// error that is no terminal (every other test here) show nothing.
TEST_F(RenderSoundTest, ALongRenderShowsItsProgressOnATerminal) {
  if (!HasSoundFont()) GTEST_SKIP() << "no General MIDI sound font installed";
  if (!Exists("/usr/bin/script")) GTEST_SKIP() << "no script(1)";
  TrackBuilder t;  // 7:45 as the VELM file plays it: a short note every 10 s (9600 ticks at 120 beats per minute)
  for (int i = 0; i < 48; ++i) t.Delta(i == 0 ? 0 : 9120).NoteOn(0, 60, 100).Delta(480).NoteOff(0, 60);
  t.Delta(0).EndOfTrack();
  const test::Bytes smf = SmfBuilder(0, 480).Track(t).Build();
  test::WriteFile(dir / "long.mid", std::string(smf.begin(), smf.end()));
  const auto onTerminal = [&](const std::string& options) {
    return test::RunProgram(
        "/usr/bin/script",
        {"-qec", "stty cols 30; '" SMF2VELM_PATH "' render long.mid -o long.ogg " + options, "/dev/null"}, dir.Path(),
        dir.Path());
  };
  const auto shown = onTerminal("");
  ASSERT_EQ(shown.status, 0) << shown.out;
  EXPECT_NE(shown.out.find("\r\033[Klong.ogg: "), std::string::npos) << shown.out;
  EXPECT_NE(shown.out.find(" of 7:45 render"), std::string::npos) << shown.out;  // cut at 29 characters
  EXPECT_EQ(shown.out.find(" of 7:45 rendered"), std::string::npos) << shown.out;
  const auto quiet = onTerminal("-q");
  EXPECT_EQ(quiet.status, 0);
  EXPECT_EQ(quiet.out.find("rende"), std::string::npos) << quiet.out;
}

}  // namespace
}  // namespace orvanex
