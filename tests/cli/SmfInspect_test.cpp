// `smf2velm inspect` of MIDI files and `convert --channels auto`, as
// separate processes.
#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "CliTestSupport.h"
#include "tests/support/SmfBuilder.h"

namespace orvanex {
namespace {

using test::SmfBuilder;
using test::TrackBuilder;

// Runs the command-line program on small songs in a temporary folder and checks its exit status,
// its printed text and the file it leaves behind. Each test writes its input with WriteFile,
// starts the program through the fixture's Run and compares the outcome with known values. The
// tests share one song with two notes on each of two channels, so the table, the JSON and the
// suggestion must all agree on the same numbers. The convert runs share one output name, so a
// result has to be read before the next run.
std::string Text(const test::Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Channel 6 holds C4 (0-480) and E4 (240-720), channel 10 two drum notes;
// nothing else. Division 480, tempo 120: tick 480 plays at 496 ms, 720 at
// S(720) = 185 units, 740 ms.
test::Bytes TwoChannelSong() {
  TrackBuilder t;
  // The builder counts channels from 0, the program from 1: 5 and 9 here are reported as 6 and 10.
  // Only channel 5 gets a program, which is why channel 10 is listed with "none given".
  t.Delta(0).Program(5, 40).Delta(0).NoteOn(5, 60, 100).Delta(0).NoteOn(9, 60, 100);
  // On channel 9 the old note ends before the new one starts at the same tick, so at most 1 sounds
  // at once; on channel 5 the second note starts while the first still sounds, which gives 2.
  t.Delta(240).NoteOn(5, 64, 100).Delta(0).NoteOff(9, 60).Delta(0).NoteOn(9, 62, 100);
  t.Delta(240).NoteOff(5, 60).Delta(0).NoteOff(9, 62).Delta(240).NoteOff(5, 64).Delta(0).EndOfTrack();
  return SmfBuilder(0, 480).Track(t).Build();
}

// Google Test builds a new fixture for each test, so each one starts with an empty folder of its
// own. The tests pass bare file names, which resolve inside that folder.
class SmfInspectTest : public testing::Test {
 protected:
  // An empty defaults file (a --songinfo file must be readable).
  void SetUp() override { test::WriteFile(dir / "none.dat", ""); }
  test::ProgramResult Run(std::vector<std::string> args) { return test::RunSmf2Velm(args, dir.Path(), dir.Path()); }
  test::TempFolder dir;
};

TEST_F(SmfInspectTest, TheSurveyAsATable) {
  test::WriteFile(dir / "song.mid", Text(TwoChannelSong()));
  const auto r = Run({"inspect", "song.mid"});
  EXPECT_EQ(r.status, 0) << r.err;
  // The expected text stops just before the VELM size, so the sizes themselves are not pinned;
  // only the wording around them is checked further down.
  const std::string head =
      "song.mid: Standard MIDI File, division 480, tempo 120 beats per minute\n"
      "Channels (each converted on its own; keys with C4 = 60, times in ms):\n"
      "  ch  notes  lowest  highest  at once  first ms  last ms  VELM notes  QB-1 kept  program\n"
      "   6      2  C4      E4             2         0      740           2          2  40 VIOLIN\n"
      "  10      2  C4      D4             1         0      496           2          2  0 PIANO (none given), "
      "percussion\n"
      "Suggested channels: 6, 10\n"
      "  converted together: 4 VELM notes, 4 kept by the QB-1\n"
      "  VELM size ";
  EXPECT_EQ(r.out.substr(0, head.size()), head);
  EXPECT_NE(r.out.find(" bytes (with the song's own texts), QB-1 result 0, QB-1 size "), std::string::npos);
}

// Channel 10's drums last 1 tick (division 480: a MIDI clock is 20 ticks)
// and become no VELM note; channel 1 plays C4 twice, the second starting
// while the first sounds; channel 3 has a program change alone.
TEST_F(SmfInspectTest, RowsSayWhyMidiNotesBecomeNoVelmNote) {
  TrackBuilder t;
  t.Delta(0).Program(2, 11).Delta(0).NoteOn(0, 60, 100).Delta(0).NoteOn(9, 36, 100).Delta(1).NoteOff(9, 36);
  t.Delta(0).NoteOn(9, 38, 100).Delta(19).NoteOff(9, 38);  // 19 ticks: still under a clock
  t.Delta(220).NoteOn(0, 60, 90).Delta(240).NoteOff(0, 60).Delta(240).NoteOff(0, 60).Delta(0).EndOfTrack();
  test::WriteFile(dir / "drums.mid", Text(SmfBuilder(0, 480).Track(t).Build()));
  const auto r = Run({"inspect", "drums.mid"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find(" PIANO (none given)\n      no VELM note: 1 joined to the same key sounding\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("percussion\n      no VELM note: 2 shorter than a MIDI clock\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("\n   3 "), std::string::npos) << r.out;  // no row for the channel without notes
  const auto j = nlohmann::json::parse(Run({"inspect", "--json", "drums.mid"}).out);
  ASSERT_EQ(j["channels"].size(), 3u);  // JSON keeps it
  EXPECT_EQ(j["channels"][1]["channel"], 3);
  EXPECT_EQ(j["channels"][0]["noVelmNote"], nlohmann::json::parse(R"({"shorterThanClock":0,"joinedToSounding":1})"));
  EXPECT_EQ(j["channels"][2]["noVelmNote"], nlohmann::json::parse(R"({"shorterThanClock":2,"joinedToSounding":0})"));
  EXPECT_EQ(j["channels"][2]["alone"]["velmNotes"], 0);
}

TEST_F(SmfInspectTest, TheSurveyAsJson) {
  test::WriteFile(dir / "song.mid", Text(TwoChannelSong()));
  const auto r = Run({"inspect", "--json", "song.mid"});
  EXPECT_EQ(r.status, 0) << r.err;
  const auto j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["kind"], "smf");
  EXPECT_EQ(j["division"], 480);
  // An ASSERT, not an EXPECT: the test must stop here if the array is short, because entries 0 and
  // 1 are read next.
  ASSERT_EQ(j["channels"].size(), 2u);
  const auto& c = j["channels"][0];
  EXPECT_EQ(c["channel"], 6);
  EXPECT_EQ(c["midiNotes"], 2);
  EXPECT_EQ(c["lowestName"], "C4");
  EXPECT_EQ(c["highestKey"], 64);
  EXPECT_EQ(c["mostAtOnce"], 2);
  EXPECT_EQ(c["program"], 40);
  EXPECT_EQ(c["voice"], "VIOLIN");
  EXPECT_EQ(c["lastNoteMs"], 740);
  EXPECT_EQ(c["alone"]["velmNotes"], 2);
  EXPECT_EQ(c["alone"]["outcomes"]["kept"], 2);
  EXPECT_EQ(c["alone"]["outcomes"]["outsideWindow"], 0);
  EXPECT_EQ(j["channels"][1]["percussion"], true);
  EXPECT_EQ(j["suggestion"]["channels"], nlohmann::json::array({6, 10}));
  EXPECT_EQ(j["suggestion"]["confirmed"]["velmNotes"], 4);
}

TEST_F(SmfInspectTest, ARefusedFileGivesTheReadersFirstProblem) {
  test::Bytes smf = TwoChannelSong();
  // 22 is the 14-byte file header plus the 8-byte track header, so the changed byte is at offset
  // 22 + 5 = 27, counted from 0. 0x85 is 133, the key the message names.
  smf[22 + 5] = 0x85;  // the key byte of the first note (after delta 00, C5 28, delta 00, 95)
  test::WriteFile(dir / "bad.mid", Text(smf));
  const auto r = Run({"inspect", "bad.mid"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out,
            "bad.mid: Standard MIDI File that cannot be read\n  at byte 27: a note message has key 133, above 127\n");
  // The refusal must also be valid JSON on the normal output, although the exit status is still 1.
  const auto j = Run({"inspect", "--json", "bad.mid"});
  EXPECT_EQ(j.status, 1);
  const auto parsed = nlohmann::json::parse(j.out);
  EXPECT_EQ(parsed["problems"][0]["offset"], 27);
}

TEST_F(SmfInspectTest, ChannelsAutoConvertsTheSuggestedChannels) {
  test::WriteFile(dir / "song.mid", Text(TwoChannelSong()));
  const auto plain = Run({"convert", "--log", "log", "--songinfo", "none.dat", "song.mid"});
  const auto lines = test::Lines(plain.out);  // the console's lines end in LF
  ASSERT_EQ(lines.size(), 5u) << plain.out;
  EXPECT_EQ(lines[1], "WARNING: The chosen channels hold no notes; notes are on channels 6, 10.");
  EXPECT_EQ(lines[2], "  hint: --channels auto converts the channels that the survey suggests");

  const auto suggested = Run({"convert", "--channels", "auto", "--log", "log", "--songinfo", "none.dat", "song.mid"});
  const auto autoLines = test::Lines(suggested.out);
  ASSERT_EQ(autoLines.size(), 4u) << suggested.out;
  EXPECT_EQ(autoLines[1], "CHANNELS:\t6, 10\tsuggested");
  EXPECT_EQ(autoLines[2].rfind("OUT:\tsong.vlm\t", 0), 0u);
  // The log file gets the line too, right after the IN line.
  EXPECT_NE(test::ReadFile(dir / "log").find("[byte]\r\nCHANNELS:\t6, 10\tsuggested\r\nOUT:\t"), std::string::npos);
  const test::Bytes velmAuto = [&] {
    const std::string s = test::ReadFile(dir / "song.vlm");
    return test::Bytes(s.begin(), s.end());
  }();
  const auto given = Run({"convert", "--channels", "6,10", "--log", "log", "--songinfo", "none.dat", "song.mid"});
  EXPECT_EQ(test::ReadFile(dir / "song.vlm"), Text(velmAuto));  // the same as choosing 6 and 10
}

}  // namespace
}  // namespace orvanex
