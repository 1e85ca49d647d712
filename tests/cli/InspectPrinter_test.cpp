// The inspect command's text and JSON forms of a decoded file, and its exit
// status.
#include "cli/InspectPrinter.h"

#include <gtest/gtest.h>
#include <sstream>

#include "CliTestSupport.h"
#include "cli/CliConverter.h"
#include "velm/VelmDecoder.h"

namespace orvanex {
namespace {

using Bytes = std::vector<std::uint8_t>;

// An example song converted with empty defaults and no options.
Bytes GeneratedFile(const std::string& example = "evening_song.mid") {
  const std::string smf = test::ReadFile(test::SourceDir() + "/examples/" + example);
  // Attach is given a plain malloc block of the song's size. Nothing here frees it afterwards;
  // that is left to the buffer.
  auto* block = static_cast<std::uint8_t*>(std::malloc(smf.size()));
  std::copy(smf.begin(), smf.end(), block);
  ByteBuffer in;
  in.Attach(block, static_cast<std::int32_t>(smf.size()));
  ByteBuffer out;
  CliConverter converter{SongInfoChoices{}};
  // A failed conversion gives an empty vector instead of a test failure, so callers see it through
  // their own checks.
  if (converter.ConvertSmf(in, out) != 0) return {};
  return Bytes(out.Data(), out.Data() + out.Size());
}

// MIDI keys by name, as the event lines show them: key 60 is C4.
TEST(InspectTextTest, KeyNames) {
  // The octave is key / 12 - 1 and the remainder picks the name: 61 is 5 * 12 + 1, so C# in octave
  // 4, and 127 is 10 * 12 + 7, so G in octave 9. The cases hold both ends of the range and both
  // sides of the step from octave -1.
  const struct {
    int key;
    const char* name;
  } kCases[] = {{0, "C-1"}, {11, "B-1"}, {60, "C4"}, {61, "C#4"}, {67, "G4"}, {127, "G9"}};
  for (const auto& c : kCases) EXPECT_EQ(KeyName(c.key), c.name) << c.key;
}

// evening_song.mid has start and stop marks; scale.mid has none.
TEST(InspectTextTest, SeekAndPhraseEntriesOrNone) {
  // Decodes and prints in memory, without running the program. The name "f.vlm" is just a label
  // for the report; no such file exists.
  const auto text = [](const Bytes& file) {
    std::ostringstream out;
    PrintInspectText(DecodeVelm(file.data(), file.size()), "f.vlm", out);
    return out.str();
  };
  const std::string marked = text(GeneratedFile());
  EXPECT_NE(marked.find("  Seek and phrase:\n    st "), std::string::npos) << marked;
  const std::string plain = text(GeneratedFile("scale.mid"));
  EXPECT_NE(plain.find("  Seek and phrase: none\n"), std::string::npos) << plain;
}

// Samples one value from each part of the report instead of comparing it whole. Rates are JSON
// numbers, while an event's bytes are text in hexadecimal.
TEST(InspectJsonTest, JsonCarriesTheSameReport) {
  const Bytes file = GeneratedFile();
  ASSERT_FALSE(file.empty());
  const auto j = InspectJson(DecodeVelm(file.data(), file.size()), "f.vlm");
  EXPECT_EQ(j["file"], "f.vlm");
  EXPECT_EQ(j["sound"], true);
  EXPECT_EQ(j["checksum"]["ok"], true);
  EXPECT_EQ(j["checkCodes"]["A2"]["ok"], true);
  // Pins the nesting: the third child of the second child of the outermost chunk is the sequence
  // data.
  EXPECT_EQ(j["chunks"][0]["children"][1]["children"][2]["id"], "Mtsq");
  EXPECT_EQ(j["tracks"][0]["setup"][0]["rate"], 0x11);
  EXPECT_EQ(j["tracks"][0]["events"][0]["bytes"], "43 01 80 31 11 F7");
  EXPECT_EQ(j["tracks"][0]["events"].back()["kind"], "end");
  EXPECT_TRUE(j["problems"].empty());
}

// Runs the built program on a sound file and on a copy with one false size, so the two verdicts
// differ through those four bytes alone.
TEST(InspectProgramTest, DamagedFileEndsWithStatusOne) {
  test::TempFolder dir;
  const Bytes good = GeneratedFile();
  Bytes huge = good;
  // Bytes 4 to 7 are the outermost chunk's size, highest byte first: FF FF FF F0 is 4294967280.
  // The name and the size take 8 bytes, hence the good.size() - 8 bytes that do follow.
  huge[4] = 0xFF, huge[5] = 0xFF, huge[6] = 0xFF, huge[7] = 0xF0;
  test::WriteFile(dir / "good.vlm", std::string(good.begin(), good.end()));
  test::WriteFile(dir / "huge.vlm", std::string(huge.begin(), huge.end()));
  const auto ok = test::RunSmf2Velm({"inspect", "good.vlm"}, dir.Path(), dir.Path());
  EXPECT_EQ(ok.status, 0);
  EXPECT_NE(ok.out.find("\nChecksum: ok ("), std::string::npos);
  EXPECT_NE(ok.out.find("\nVerdict: sound\n"), std::string::npos);
  const auto bad = test::RunSmf2Velm({"inspect", "huge.vlm"}, dir.Path(), dir.Path());
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.out.find("  0x00000004: the \"MMMD\" chunk declares 4294967280 bytes, but only " +
                         std::to_string(good.size() - 8) + " follow its header\n"),
            std::string::npos)
      << bad.out;
  // With a size that runs past the end of the file, the checksum is reported as not checked, which
  // is neither ok nor wrong.
  EXPECT_NE(bad.out.find("\nChecksum: not checked\n"), std::string::npos);
  EXPECT_NE(bad.out.find("\nVerdict: damaged\n"), std::string::npos);
  const auto json = test::RunSmf2Velm({"inspect", "--json", "huge.vlm"}, dir.Path(), dir.Path());
  EXPECT_EQ(json.status, 1);
  const auto parsed = nlohmann::json::parse(json.out);
  EXPECT_EQ(parsed["sound"], false);
  // The same place as 0x00000004 in the text form: the offset of the size field, not of the
  // chunk's start.
  EXPECT_EQ(parsed["problems"][0]["offset"], 4);
}

}  // namespace
}  // namespace orvanex
