// End-to-end: `smf2velm arrange`, `convert --arrange` and the log's warning
// for a VELM file that plays at another speed than its song.
#include <filesystem>
#include <gtest/gtest.h>

#include "CliTestSupport.h"
#include "tests/support/SmfBuilder.h"

namespace orvanex {
namespace {

using test::Bytes;
using test::ReadFile;
using test::SmfBuilder;
using test::TrackBuilder;

// Copies by range, so zero bytes in the song are kept; a C string would end at the first.
std::string Text(const Bytes& bytes) { return {bytes.begin(), bytes.end()}; }

// Division 90 at 120 beats per minute: one note from 0 s to 5 s. The
// converter counts 90 / 24 = 3 ticks a clock (the remainder is lost) at the
// rate byte's 121.375 beats per minute: the note ends at unit
// round(900 * 20.597 / 3 / 4) = 1545, 6.18 s, 1.18 s (23.6%) late.
std::string Division90Song() {
  // Without a tempo event the SMF default of 120 beats per minute holds: 900 ticks at 90 a quarter
  // are 10 quarters of 0.5 s.
  TrackBuilder track;
  track.Delta(0).NoteOn(0, 60, 100).Delta(900).NoteOff(0, 60).Delta(0).EndOfTrack();
  return Text(SmfBuilder(0, 90).Track(track).Build());
}

// 120, then 250 beats per minute, on channels 2 and 5: 2 s of 120, then
// 5760 ticks (12 quarter notes of 0.24 s) of 250, 4.88 s in all.
std::string TempoChangeSong() {
  // Format 1 keeps the tempo in a track of its own. The change at tick 1920 comes after 4 quarters
  // of 0.5 s, and 240000 microseconds a quarter are 250 beats per minute.
  TrackBuilder conductor;
  conductor.Delta(0).Tempo(500000).Delta(1920).Tempo(240000).Delta(0).EndOfTrack();
  TrackBuilder notes;
  // 32 steps of 240 ticks make 7680, the 1920 before the change and the 5760 after it. Builder
  // channels count from 0, so 1 and 4 are channels 2 and 5, playing the same line an octave apart.
  for (int i = 0; i < 32; ++i) {
    notes.Delta(0).NoteOn(1, 60 + i % 12, 100).Delta(0).NoteOn(4, 48 + i % 12, 100);
    notes.Delta(240).NoteOff(1, 60 + i % 12).Delta(0).NoteOff(4, 48 + i % 12);
  }
  notes.Delta(0).EndOfTrack();
  return Text(SmfBuilder(1, 480).Track(conductor).Track(notes).Build());
}

class ArrangeTest : public testing::Test {
 protected:
  // Runs the program in the test's own folder, so that relative names in the arguments and `dir /
  // name` in the test mean the same file.
  test::ProgramResult Run(const std::vector<std::string>& args) {
    return test::RunSmf2Velm(args, dir.Path(), dir.Path());
  }
  void Put(const std::string& name, const std::string& bytes) { test::WriteFile(dir / name, bytes); }
  void CopyExample(const std::string& name) {
    std::filesystem::copy_file(test::SourceDir() + "/examples/" + name, dir / name);
  }
  test::TempFolder dir;
};

// Two ways to the same VELM file must agree byte for byte: arranging within convert, or writing
// the arranged MIDI file first and then converting its channels 1 to 4.
TEST_F(ArrangeTest, ConvertArrangeIsArrangeThenConvertWithChannels1To4) {
  CopyExample("evening_song.mid");
  CopyExample("phrases.mid");
  CopyExample("scale.mid");
  Put("change.mid", TempoChangeSong());
  Put("slow.mid", Division90Song());
  // Made here because `arrange -o` writes into it; the folders given to convert with -d are not
  // made by the test.
  std::filesystem::create_directory(dir / "arranged");
  for (const char* song : {"evening_song", "phrases", "scale", "change", "slow"}) {
    SCOPED_TRACE(song);
    const std::string in = std::string(song) + ".mid";
    const auto arranged = Run({"arrange", in, "-o", "arranged/" + in});
    EXPECT_EQ(arranged.status, 0) << arranged.err;
    EXPECT_EQ(arranged.out.rfind("arranged/" + in + ": ", 0), 0u) << arranged.out;
    EXPECT_NE(arranged.out.find(" voice"), std::string::npos) << arranged.out;
    // Both conversions get the same title, so that cannot make the files differ. Separate logs
    // keep this run's lines apart for the check after the loop.
    const auto a = Run({"convert", "-q", "--arrange", "--title", "T", "--log", "a.log", "-d", "a", in});
    const auto b =
        Run({"convert", "-q", "--channels", "1-4", "--title", "T", "--log", "b.log", "-d", "b", "arranged/" + in});
    EXPECT_EQ(a.status, 0) << a.err;
    EXPECT_EQ(b.status, 0) << b.err;
    const std::string velm = ReadFile(dir / ("a/" + std::string(song) + ".vlm"));
    // Two empty strings would also compare equal, so the first file must hold something.
    EXPECT_FALSE(velm.empty());
    EXPECT_EQ(velm, ReadFile(dir / ("b/" + std::string(song) + ".vlm")));
  }
  // The log names the song itself.
  const std::vector<std::string> log = test::LogLines(ReadFile(dir / "a.log"));
  ASSERT_FALSE(log.empty());
  // The five runs shared a.log and its first line is still the first song's, so a run adds to the
  // log and does not replace it.
  EXPECT_EQ(log[0].rfind("IN:\tevening_song.mid\tSMF size = ", 0), 0u) << log[0];
}

// The warning must stand between the song's IN and OUT lines, so it is looked up by position. It
// does not fail the run: the status stays 0.
TEST_F(ArrangeTest, TheLogWarnsBeforeOutWhenTheFilePlaysOffTheSongsSpeed) {
  Put("slow.mid", Division90Song());
  CopyExample("evening_song.mid");
  const auto r = Run({"convert", "--log", "log.txt", "slow.mid", "evening_song.mid"});
  EXPECT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> lines = test::Lines(r.out);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0].rfind("IN:\tslow.mid\t", 0), 0u);
  // 1.18 s late is shown as 1.2, and 1.18 of the song's 5 s is 23.6%.
  EXPECT_EQ(lines[1],
            "WARNING: The VELM file ends 1.2 seconds later than the song (23.6% slower); convert with --arrange to "
            "keep the song's speed.");
  EXPECT_EQ(lines[2].rfind("OUT:\tslow.vlm\t", 0), 0u);
  // evening_song.mid plays at 121.375 in place of 120 beats per minute:
  // 1.1% fast, no warning.
  EXPECT_EQ(r.out.find("VELM file ends", r.out.find("evening_song.mid")), std::string::npos) << r.out;
  // Arranged, the song plays at its speed.
  const auto arranged = Run({"convert", "--arrange", "--log", "log.txt", "-d", "arranged", "slow.mid"});
  EXPECT_EQ(arranged.status, 0) << arranged.err;
  EXPECT_EQ(arranged.out.find("VELM file ends"), std::string::npos) << arranged.out;
}

TEST_F(ArrangeTest, VerboseTellsTheArrangement) {
  Put("change.mid", TempoChangeSong());
  // The report goes to standard error and comes even with -q. Its 64 notes are the song's 32 steps
  // on two channels. The text is matched only as far as the word "division", which leaves the
  // chosen number open.
  const auto r = Run({"convert", "-q", "-v", "--arrange", "--channels", "2,5", "--log", "log.txt", "change.mid"});
  EXPECT_EQ(r.status, 0) << r.err;
  // Channel 5 doubles channel 2 an octave down: it takes the voices left
  // free (the bass here), so both parts sound.
  EXPECT_NE(r.err.find("smf2velm: change.mid: arranged 2 voices from channels 2, 5 (64 of 64 notes, at most 64 in "
                       "four voices; 0 moved by octaves with their phrases, 0 folded alone); rate byte 0x08 (242.750 "
                       "beats per minute), division "),
            std::string::npos)
      << r.err;
  // 2 s at 120 and 2.88 s at 250 beats per minute are 4.88 s, shown as 4.9.
  EXPECT_NE(r.err.find("the song's 1 tempo change kept; 4.9 s"), std::string::npos) << r.err;
}

TEST_F(ArrangeTest, RefusesTheInputAsOutputAndWhatTheReaderRefuses) {
  Put("change.mid", TempoChangeSong());
  // A hard link and a symbolic link have other names than the input but lead to the same file, so
  // comparing paths as text would miss them.
  std::filesystem::create_hard_link(dir / "change.mid", dir / "hard.mid");
  std::filesystem::create_symlink("change.mid", dir / "link.mid");
  for (const char* out : {"change.mid", "hard.mid", "link.mid"}) {
    const auto same = Run({"arrange", "change.mid", "-o", out});
    EXPECT_EQ(same.status, 1) << out;
    EXPECT_EQ(same.err, std::string("smf2velm: cannot write ") + out + ": The output is the input file\n");
    // The refusal must come before the output is opened for writing, or the song would already be
    // emptied.
    EXPECT_EQ(ReadFile(dir / "change.mid"), TempoChangeSong()) << out;
  }

  const std::string song = TempoChangeSong();
  // The notes track comes last, so the cut takes 7 bytes that its chunk length still counts.
  Put("cut.mid", song.substr(0, song.size() - 7));
  const auto arrange = Run({"arrange", "cut.mid", "-o", "out.mid"});
  const auto convert = Run({"convert", "-q", "--log", "log.txt", "cut.mid"});
  EXPECT_EQ(arrange.status, 1);
  EXPECT_EQ(convert.status, 1);
  // A song that cannot be read must leave no output file behind.
  EXPECT_FALSE(test::Exists(dir / "out.mid"));
  EXPECT_EQ(arrange.err.rfind("smf2velm: cut.mid: at byte ", 0), 0u) << arrange.err;
  // Both commands must word the failure alike, down to the offset.
  EXPECT_EQ(arrange.err, convert.err);
}

// Drums alone: the arrangement leaves channel 10 out unless asked, and says
// how to take it.
TEST_F(ArrangeTest, DrumsAloneGetTheNoNotesWarningNamingDrums) {
  // Builder channel 9 is channel 10, the drum channel of General MIDI; the song has no notes on
  // other channels.
  TrackBuilder track;
  for (int i = 0; i < 8; ++i) track.Delta(0).NoteOn(9, 36 + i % 3, 100).Delta(240).NoteOff(9, 36 + i % 3);
  track.Delta(0).EndOfTrack();
  Put("drums.mid", Text(SmfBuilder(0, 480).Track(track).Build()));
  const auto without = Run({"convert", "--arrange", "--log", "log.txt", "drums.mid"});
  EXPECT_EQ(without.status, 0) << without.err;
  const std::vector<std::string> lines = test::Lines(without.out);
  // Leaving the notes out is no failure: the status is 0 and an OUT line still follows the
  // warning.
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[1],
            "WARNING: The chosen channels hold no notes; notes are on channel 10, which the arrangement takes with "
            "--drums.");
  EXPECT_EQ(lines[2].rfind("OUT:	drums.vlm	", 0), 0u);
  const auto with = Run({"convert", "--arrange", "--drums", "--log", "log.txt", "-d", "with", "drums.mid"});
  EXPECT_EQ(with.status, 0) << with.err;
  EXPECT_EQ(with.out.find("WARNING: The chosen channels"), std::string::npos) << with.out;
  // The same with channel 10 named.
  const auto named = Run({"convert", "--arrange", "--channels", "10", "--log", "log.txt", "-d", "named", "drums.mid"});
  // Naming the channel must count as asking for the drums, without --drums, down to the same
  // bytes.
  EXPECT_EQ(ReadFile(dir / "named/drums.vlm"), ReadFile(dir / "with/drums.vlm"));
}

TEST_F(ArrangeTest, InspectArrangeShowsTheVoices) {
  CopyExample("evening_song.mid");
  const auto text = Run({"inspect", "--arrange", "evening_song.mid"});
  EXPECT_EQ(text.status, 0) << text.err;
  const std::vector<std::string> lines = test::Lines(text.out);
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[0].rfind("evening_song.mid: arranged for the QB-1: rate byte 0x11 (121.375 beats per minute)", 0),
            0u);
  // The melody (channel 1) and the bass (channel 2); the QB-1 keeps all 18.
  EXPECT_EQ(lines[3].substr(0, 22), "      1  melody     12");
  // The bass sits in voice 4, not in the next number after the melody. Its 6 notes and the
  // melody's 12 make the 18 of the total line.
  EXPECT_EQ(lines[4].substr(0, 22), "      4  bass        6");
  EXPECT_EQ(lines[5],
            "Song: 12 onsets, 18 notes (unison doublings once), at most 18 in four voices; 18 taken "
            "(100.0% of the notes, 100.0% of the limit)");
  // With channel 1 alone, only the melody's 12 notes are left.
  const auto json = Run({"inspect", "--arrange", "--json", "--channels", "1", "evening_song.mid"});
  EXPECT_EQ(json.status, 0) << json.err;
  EXPECT_NE(json.out.find("\"voices\":[{\"voice\":1,\"channels\":[1],\"notes\":12"), std::string::npos) << json.out;
  EXPECT_NE(json.out.find("\"qb1Kept\":12"), std::string::npos) << json.out;
  // Status 2 marks a refused command line, unlike the 1 of a song that cannot be read: here
  // --channels comes without --arrange.
  EXPECT_EQ(Run({"inspect", "--channels", "1", "evening_song.mid"}).status, 2);
}

// One line on program 0, then 40 from 1 s (six notes), then 0 again (two
// notes): the change to 40 takes a free voice slot; the one back to 0
// cannot (a slot holds 0), so those notes play 40, and inspect says so.
TEST_F(ArrangeTest, InspectArrangeReportsProgramChangesKeptAndReplaced) {
  TrackBuilder track;
  // Each note lasts 240 ticks, 0.25 s at the default 120 beats per minute, so note 4, and program
  // 40 with it, begins at 1.000 s. Notes 4 to 9 are the six on 40; 10 and 11 are the two after the
  // change back.
  for (int i = 0; i < 12; ++i) {
    if (i == 0 || i == 10) track.Delta(0).Program(0, 0);
    if (i == 4) track.Delta(0).Program(0, 40);
    track.Delta(0).NoteOn(0, 60 + i % 5, 100).Delta(240).NoteOff(0, 60 + i % 5);
  }
  track.Delta(0).EndOfTrack();
  Put("programs.mid", Text(SmfBuilder(0, 480).Track(track).Build()));
  const auto text = Run({"inspect", "--arrange", "programs.mid"});
  EXPECT_EQ(text.status, 0) << text.err;
  const std::vector<std::string> lines = test::Lines(text.out);
  ASSERT_GE(lines.size(), 7u) << text.out;
  EXPECT_EQ(lines[2].substr(lines[2].find("program") - 2, 29), "  program             changes") << lines[2];
  EXPECT_NE(lines[3].find("0 PIANO                   1         2 "), std::string::npos) << lines[3];
  // 8 notes, not 6: the two that asked for program 0 again are counted with program 40, which they
  // play.
  EXPECT_EQ(lines[4], "  voice 1 changes to program 40 VIOLIN at 1.000 s (8 notes)");
  EXPECT_EQ(lines[5], "  voice 1: 2 notes of program 0 PIANO play 40 VIOLIN");
  EXPECT_EQ(lines[7],
            "  2 notes play the program their voice has in place of their own (a voice changes program only to one no "
            "other holds, while one of the eight voice slots is free)");
  // The JSON form must tell the same: 8 notes on program 40 from 1.0 s, and 2 of them in place of
  // program 0.
  const auto json = Run({"inspect", "--arrange", "--json", "programs.mid"});
  EXPECT_EQ(json.status, 0) << json.err;
  EXPECT_NE(json.out.find("\"program\":0,\"voiceName\":\"PIANO\",\"programChanges\":[{\"program\":40,\"voiceName\":"
                          "\"VIOLIN\",\"seconds\":1.0,\"notes\":8}],\"programsReplaced\":[{\"program\":0,\"playedAs\":40,"
                          "\"notes\":2}],\"notesReplaced\":2,"),
            std::string::npos)
      << json.out;
}

// Bad input: a song without notes or with one note warns with --arrange
// as it does without, and the file is a valid one (checksum, check codes,
// and the QB-1 check converts it).
TEST_F(ArrangeTest, ASongWithoutNotesOrWithOneNoteWarnsAsWithoutArrange) {
  struct Case {
    const char* name;
    std::string song;
    std::vector<std::string> warnings;
  };
  TrackBuilder none, one;
  // Controller events alone give the track 480 ticks of length but no note, so this case is a
  // readable song and not an empty track.
  none.Delta(0).Control(0, 7, 100).Delta(480).Control(0, 7, 90).Delta(0).EndOfTrack();
  one.Delta(0).NoteOn(0, 60, 100).Delta(480).NoteOff(0, 60).Delta(0).EndOfTrack();
  const Case cases[] = {
      {"none", Text(SmfBuilder(0, 480).Track(none).Build()), {"WARNING: The song holds no notes."}},
      {"one", Text(SmfBuilder(0, 480).Track(one).Build()), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Put(std::string(c.name) + ".mid", c.song);
    for (const char* folder : {"plain", "arranged"}) {
      std::vector<std::string> args = {"convert", "--log", "log.txt", "-d", folder, std::string(c.name) + ".mid"};
      // Options follow the command word, so --arrange goes in at index 1, just after "convert".
      if (std::string(folder) == "arranged") args.insert(args.begin() + 1, "--arrange");
      const auto r = Run(args);
      EXPECT_EQ(r.status, 0) << r.err;
      std::vector<std::string> warnings;
      for (const std::string& line : test::Lines(r.out))
        if (line.rfind("WARNING", 0) == 0) warnings.push_back(line);
      // The lists are compared whole, so a warning that only one of the two ways gives fails the
      // test too.
      EXPECT_EQ(warnings, c.warnings) << folder;
      const std::string velm = std::string(folder) + "/" + c.name + ".vlm";
      const auto inspect = Run({"inspect", velm});
      EXPECT_EQ(inspect.status, 0) << inspect.out;
      for (const char* ok : {"Checksum: ok", "Check code A0: ok", "Check code A2: ok"})
        EXPECT_NE(inspect.out.find(ok), std::string::npos) << folder << "\n" << inspect.out;
      EXPECT_EQ(Run({"check", velm}).status, 0);
    }
  }
}

// Some options exclude or need each other: `auto` is refused with --arrange, and --drums is
// refused without it.
TEST_F(ArrangeTest, ChannelOptionsWithArrange) {
  Put("change.mid", TempoChangeSong());
  const auto automatic = Run({"convert", "--arrange", "--channels", "auto", "change.mid"});
  EXPECT_EQ(automatic.status, 2);
  EXPECT_NE(automatic.err.find("--channels auto does not go with --arrange"), std::string::npos) << automatic.err;
  EXPECT_EQ(Run({"convert", "--drums", "change.mid"}).status, 2);
  // Any number of source channels.
  const auto many = Run({"arrange", "change.mid", "-o", "many.mid", "--channels", "1-8"});
  EXPECT_EQ(many.status, 0) << many.err;
  // Plain convert takes channels 1-4 in the tests above but must refuse a fifth, though arrange
  // accepted 1-8 just before.
  EXPECT_EQ(Run({"convert", "--channels", "1-5", "change.mid"}).status, 2);
}

}  // namespace
}  // namespace orvanex
