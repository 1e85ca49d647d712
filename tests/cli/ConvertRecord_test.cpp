// `convert --json`: one JSON Lines record per file in place of the log
// lines, with the figures that inspect and check give of the file written.
#include "cli/ConvertRecord.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "CliTestSupport.h"

namespace orvanex {
namespace {

// Runs the smf2velm program on copies of the example songs in a temporary folder and holds its
// JSON output against other sources: file sizes on disk, the log file, and what inspect and check
// say of the same .vlm. One test covers songs that convert, the other a batch that mixes failed,
// kept and noteless outcomes. Both match records to inputs by position, so they also require the
// records to come in argument order.
class ConvertRecordTest : public testing::Test {
 protected:
  void SetUp() override {
    // Working on copies makes the outputs, which land beside their inputs, fall into the temporary
    // folder and not into the source tree.
    for (const char* name : {"evening_song", "phrases", "scale"})
      std::filesystem::copy_file(test::SourceDir() + "/examples/" + name + ".mid", dir / (std::string(name) + ".mid"));
  }
  test::ProgramResult Run(const std::vector<std::string>& args) {
    return test::RunSmf2Velm(args, dir.Path(), dir.Path());
  }
  test::TempFolder dir;
};

TEST_F(ConvertRecordTest, OneRecordPerFileWithTheFiguresOfInspectAndCheck) {
  // With two jobs the songs may finish out of turn, yet line i must still describe input i.
  const auto r = Run({"convert", "--json", "-j", "2", "--log", "log", "--songinfo",
                      test::SourceDir() + "/examples/songinfo.dat", "evening_song.mid", "phrases.mid", "scale.mid"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> lines = test::Lines(r.out);
  // Must be an ASSERT: the loop and the code after it index lines[0] to lines[2].
  ASSERT_EQ(lines.size(), 3u) << r.out;
  // The log file still gets the log lines.
  EXPECT_NE(test::ReadFile(dir / "log").find("OUT:\tscale.vlm\tVELM size = 295[byte]"), std::string::npos);
  const char* names[] = {"evening_song", "phrases", "scale"};
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(names[i]);
    const auto record = nlohmann::json::parse(lines[i]);
    const std::string vlm = std::string(names[i]) + ".vlm";
    EXPECT_EQ(record["input"], std::string(names[i]) + ".mid");
    EXPECT_EQ(record["output"], vlm);
    EXPECT_EQ(record["result"], "written");
    EXPECT_EQ(record["channels"], nlohmann::json::parse("[1,2,3,4]"));
    EXPECT_EQ(record["smfSize"], std::filesystem::file_size(dir / (std::string(names[i]) + ".mid")));

    const auto inspected = nlohmann::json::parse(Run({"inspect", "--json", vlm}).out);
    EXPECT_EQ(record["velmSize"], inspected["size"]);
    std::size_t notes = 0;
    // Only events of kind "note" count; other events in the track would inflate the figure.
    for (const auto& event : inspected["tracks"][0]["events"]) notes += event["kind"] == "note" ? 1 : 0;
    EXPECT_EQ(record["velmNotes"], notes);
    std::uint32_t leftOut = 0;
    // Each note must be kept or counted under exactly one reason; a note counted under two
    // reasons, or under none, breaks the sum below.
    for (const auto& [reason, count] : record["leftOut"].items()) leftOut += count.get<std::uint32_t>();
    EXPECT_EQ(record["kept"].get<std::uint32_t>() + leftOut, notes);

    const auto checked = nlohmann::json::parse(Run({"check", "--json", vlm}).out);
    EXPECT_EQ(record["qb1Result"], checked["result"]);
    EXPECT_EQ(record["qb1Size"], checked["qb1Size"]);
  }
  // The 3-octave warning and its line, as the log has them.
  const auto evening = nlohmann::json::parse(lines[0]);
  EXPECT_EQ(evening["leftOut"]["outsideWindow"], 2);
  // Compares the whole array, so an additional warning, another order or a lost indent of the
  // second line fails.
  EXPECT_EQ(evening["warnings"],
            nlohmann::json::parse(R"j(["WARNING: QB-1 can not play one or more notes in the generated VELM, because of 3 octaves.",
                                      "  channel 1: 2 of 12 notes lie outside its QB-1 window (C#3 to C6)"])j"));
}

TEST_F(ConvertRecordTest, FailuresAndKeptOutputsHaveTheirRecords) {
  // Text under a .mid name fails in conversion, while missing.mid, never created here, fails in
  // reading; the two give different error texts.
  test::WriteFile(dir / "notes.mid", "not a song\n");
  // With -n, this existing output makes scale.mid a kept file.
  test::WriteFile(dir / "scale.vlm", "older");
  test::WriteFile(dir / "none.dat", "");
  const auto r = Run({"convert", "--json", "-n", "--channels", "9", "--log", "log", "--songinfo", "none.dat",
                      "notes.mid", "missing.mid", "scale.mid", "phrases.mid"});
  // One failed input is enough for status 1, though the inputs after it still get their records.
  EXPECT_EQ(r.status, 1);
  const std::vector<std::string> lines = test::Lines(r.out);
  ASSERT_EQ(lines.size(), 4u) << r.out;
  // Whole objects are compared, so a failed record may not carry further keys, such as sizes or
  // note counts.
  EXPECT_EQ(nlohmann::json::parse(lines[0]), nlohmann::json::parse(R"({"input":"notes.mid","output":null,
      "result":"failed","warnings":[],"error":"Failed to convert notes.mid",
      "reasons":["notes.mid: a text file; convert reads MIDI files"]})"));
  EXPECT_EQ(nlohmann::json::parse(lines[1]), nlohmann::json::parse(R"({"input":"missing.mid","output":null,
      "result":"failed","warnings":[],"error":"ERROR: Could not read missing.mid",
      "reasons":["missing.mid: No such file or directory"]})"));
  const auto kept = nlohmann::json::parse(lines[2]);
  EXPECT_EQ(kept["result"], "kept");
  EXPECT_EQ(kept["output"], "scale.vlm");
  // Channel 9 holds nothing: the file is written without notes, with the
  // warning and the hint.
  const auto empty = nlohmann::json::parse(lines[3]);
  EXPECT_EQ(empty["result"], "written");
  EXPECT_EQ(empty["velmNotes"], 0);
  ASSERT_EQ(empty["warnings"].size(), 2u) << lines[3];
  EXPECT_EQ(empty["warnings"][1], "  hint: --channels auto converts the channels that the survey suggests");
  // Reasons stay on standard error, as without --json.
  EXPECT_NE(r.err.find("smf2velm: missing.mid: No such file or directory\n"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace orvanex
