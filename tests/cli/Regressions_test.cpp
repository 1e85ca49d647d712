// The inputs that once broke render, export and inspect (kept in
// fuzz/regressions/common, where every fuzz target replays them): each
// command now ends promptly with the refusal or the report stated here.
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>

#include "CliTestSupport.h"
#include "midi/PlayableSmf.h"

namespace orvanex {
namespace {

std::string Regression(const std::string& name) { return test::SourceDir() + "/fuzz/regressions/common/" + name; }

TEST(RegressionsTest, EachEndsWithItsRefusalOrReport) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;  // a line standard error holds
    std::string out;  // a text standard output holds
  };
  const std::string roll = "longer than a roll can show (24 h 00 min); shorten the song to draw it\n";
  const Case cases[] = {
      // Songs of 49 days: the roll's row loop wrapped and ate memory.
      {{"render", Regression("render-svg-pdf-memory-bomb-49B.mid"), "-o", "a.svg"}, 1, roll, ""},
      {{"render", Regression("render-svg-pdf-memory-bomb-49B.mid"), "-o", "a.pdf"}, 1, roll, ""},
      {{"render", Regression("render-svg-pdf-memory-bomb-49B.mid"), "-o", "a.png"}, 1, roll, ""},
      {{"render", Regression("render-memory-bomb-1392B.mid"), "-o", "a.svg"}, 1, roll, ""},
      // A channel the converter refuses: its line says so, and the next
      // file is still reported.
      {{"inspect", Regression("inspect-abort-survey-throws.mid"), test::SourceDir() + "/examples/scale.mid"},
       0,
       "",
       "      not converted: the converter refuses this channel (code -108)\n"},
      // Two score tracks, track 19 alone, a second Mtsq: every reader takes
      // the QB-1's score (track 0, its last Mtsq) and names the other.
      {{"export", Regression("two-score-tracks.vlm"), "-o", "a.mid"},
       1,
       "two-score-tracks.vlm: at byte 64: score track 1 is not read: the score is track 0\n",
       "a.mid: 750 notes"},
      {{"render", Regression("two-score-tracks.vlm"), "-o", "a.svg"},
       1,
       "two-score-tracks.vlm: at byte 64: score track 1 is not read: the score is track 0\n",
       ""},
      {{"export", Regression("export-track19-qb1-disagree.vlm"), "-o", "a.mid"},
       1,
       "export-track19-qb1-disagree.vlm: no sequence data could be read; nothing written\n",
       ""},
      {{"export", Regression("export-second-Mtsq-qb1-disagree.vlm"), "-o", "a.mid"},
       1,
       "export-second-Mtsq-qb1-disagree.vlm: at byte 4305: a second \"Mtsq\" chunk: the score is the last one\n",
       "a.mid: 1 notes"},
      // A sub-chunk header that runs past its score track: the QB-1 reads
      // on into it and plays that "Mtsq", the decoder stops at the track's
      // end. The QB-1's outcomes are not applied to the other chunk's notes.
      {{"export", Regression("export-subchunk-past-track-qb1-disagree.vlm"), "--qb1", "kept", "-o", "a.mid"},
       1,
       "export-subchunk-past-track-qb1-disagree.vlm: the QB-1 plays another \"Mtsq\" chunk than the one read "
       "here, so no note has a QB-1 outcome\n",
       ""},
      {{"render", Regression("export-subchunk-past-track-qb1-disagree.vlm"), "-o", "a.svg"},
       1,
       "the QB-1 plays another \"Mtsq\" chunk than the one drawn; no note has a QB-1 outcome\n",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1] + (c.args.size() > 3 ? " " + c.args[3] : ""));
    test::TempFolder dir;
    const auto r = test::RunSmf2Velm(c.args, dir.Path(), dir.Path());
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    EXPECT_NE(r.out.find(c.out), std::string::npos) << r.out;
  }
}

// A two-hour gap, converted and exported: no delta time of five bytes, and
// the converted file's notes come back from the exported one.
TEST(RegressionsTest, ALongGapExportsAsLegalMidi) {
  test::TempFolder dir;
  std::filesystem::copy_file(Regression("export-5byte-delta-2h-song.mid"), dir / "gap.mid");
  ASSERT_EQ(test::RunSmf2Velm({"convert", "--log", "log.txt", "gap.mid"}, dir.Path(), dir.Path()).status, 0);
  const auto r = test::RunSmf2Velm({"export", "gap.vlm", "-o", "back.mid"}, dir.Path(), dir.Path());
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string bytes = test::ReadFile(dir / "back.mid");
  std::string reason;
  EXPECT_TRUE(PlayableSmf(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), &reason)) << reason;
  std::filesystem::create_directory(dir / "again");
  std::filesystem::copy_file(dir / "back.mid", dir / "again/gap.mid");
  ASSERT_EQ(test::RunSmf2Velm({"convert", "--log", "log.txt", "again/gap.mid"}, dir.Path(), dir.Path()).status, 0);
  const auto notes = [&](const std::string& velm) {
    const std::string text = test::RunSmf2Velm({"inspect", velm}, dir.Path(), dir.Path()).out;
    std::vector<std::string> found;
    for (const std::string& line : test::SplitLines(text, "\n"))
      if (line.find("  note ") != std::string::npos) {
        std::istringstream words(line);  // the file offset first, then time, channel and note
        std::string offset, rest;
        words >> offset;
        std::getline(words, rest);
        found.push_back(rest);
      }
    return found;
  };
  EXPECT_EQ(notes("again/gap.vlm"), notes("gap.vlm"));
  EXPECT_EQ(notes("gap.vlm").size(), 2u);
}

}  // namespace
}  // namespace orvanex
