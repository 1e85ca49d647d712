// The whole road of one file: SMF on disk, the real converter, the real
// QB-1 check, the VELM file beside the input and the log lines.
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "job/ConversionJob.h"
#include "job/ConversionLog.h"
#include "pipeline/DefaultVoiceConverter.h"
#include "qb1/Qb1CheckFactory.h"
#include "qb1/QbConverter.h"
#include "songinfo/SongTextBlock.h"
#include "tests/job/RecordingPane.h"
#include "tests/support/SmfBuilder.h"
#include "tests/support/TempDir.h"
#include "velm/FileVerifier.h"
#include "velm/VelmDecoder.h"

namespace orvanex {
namespace {

using test::Bytes;
using test::SmfBuilder;
using test::TrackBuilder;

// Confirms every song with the channels the test chose.
struct ConfirmingConverter : DefaultVoiceConverter {
  std::uint16_t mask = 0x000F;
  std::optional<std::string> typedTitle;  // as the user types it in the dialog
  int ConfirmSongInfo() override {
    SetChannelMask(mask);
    if (typedTitle) {
      SongTextBlock block = SongInformation().TextBlock();
      block.SetTitle(*typedTitle);
      SongInformation().SetTextBlock(block);
    }
    return 1;
  }
};

struct NoMessages : MessageBox {
  std::vector<std::string> shown;
  void ShowMessage(std::string_view caption, std::string_view text) override {
    shown.push_back(std::string(caption) + "|" + std::string(text));
  }
};

void WriteFile(const std::string& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Outcome {
  std::vector<std::string> lines;
  Bytes velm;
  std::vector<std::string> log;  // KqcQB1.log split at CR LF
};

Outcome Convert(const Bytes& smf, std::uint16_t mask = 0x000F, std::optional<std::string> typedTitle = {}) {
  test::TempDir dir;
  const std::string input = dir.Path() + "/song.mid";
  WriteFile(input, smf);
  ConfirmingConverter converter;
  converter.mask = mask;
  converter.typedTitle = std::move(typedTitle);
  test::RecordingPane pane;
  NoMessages box;
  LogFileSink sink(LogFileSink::PathIn(dir.Path() + "/"));
  ConversionJob job(converter, Qb1CheckFactory(), pane, box, &sink);
  job.ConvertFile(input);
  Outcome out;
  for (std::string line : pane.lines) {
    const auto at = line.find(dir.Path());
    if (at != std::string::npos) line.replace(at, dir.Path().size(), "DIR");
    out.lines.push_back(line);
  }
  out.velm = ReadFile(dir.Path() + "/song.vlm");
  const Bytes log = ReadFile(dir.Path() + "/KqcQB1.log");
  std::string text(log.begin(), log.end());
  for (std::size_t at; (at = text.find("\r\n")) != std::string::npos; text.erase(0, at + 2))
    out.log.push_back(text.substr(0, at));
  return out;
}

std::uint32_t Qb1Size(const Bytes& velm) {
  std::vector<std::uint8_t> area(kQbAreaSize);
  std::uint32_t written = 0;
  QbConverter qb;
  const int result = qb.Convert(velm.data(), static_cast<std::uint32_t>(velm.size()), area.data(),
                                static_cast<std::uint32_t>(area.size()), written);
  EXPECT_GE(result, 0);
  return written;
}

TEST(EndToEnd, OneSongBecomesAVerifiedFileAndALoggedOutcome) {
  const Bytes smf = SmfBuilder(0, 480)
                        .Track(TrackBuilder()
                                   .Delta(0)
                                   .Program(0, 0)
                                   .Delta(0)
                                   .NoteOn(0, 60, 100)
                                   .Delta(480)
                                   .NoteOff(0, 60)
                                   .Delta(0)
                                   .NoteOn(0, 64, 100)
                                   .Delta(480)
                                   .NoteOff(0, 64)
                                   .Delta(0)
                                   .EndOfTrack())
                        .Build();
  const Outcome out = Convert(smf);
  ASSERT_FALSE(out.velm.empty());
  EXPECT_TRUE(VerifyVelmFile(out.velm.data(), out.velm.size()).AllHold());
  const std::string velmSize = std::to_string(out.velm.size());
  const std::string qbSize = std::to_string(Qb1Size(out.velm));
  const std::vector<std::string> expected = {
      "IN:\tDIR/song.mid\tSMF size = " + std::to_string(smf.size()) + "[byte]",
      "OUT:\tDIR/song.vlm\tVELM size = " + velmSize + "[byte]\tQB1 size = " + qbSize + "[byte]",
      "",
  };
  EXPECT_EQ(out.lines, expected);
  ASSERT_EQ(out.log.size(), 3u);
  EXPECT_EQ(out.log[2], "");
  EXPECT_GT(Qb1Size(out.velm), 84u);  // the setup block and some notes
}

// Key 24 lies below every QB-1 window of the piano: the file is still
// written, with the 3-octave warning before its OUT line.
TEST(EndToEnd, ANoteOutsideTheWindowsWarnsAndStillWrites) {
  const Bytes smf = SmfBuilder(0, 480)
                        .Track(TrackBuilder()
                                   .Delta(0)
                                   .NoteOn(0, 60, 100)
                                   .Delta(480)
                                   .NoteOff(0, 60)
                                   .Delta(0)
                                   .NoteOn(0, 127, 100)
                                   .Delta(480)
                                   .NoteOff(0, 127)
                                   .Delta(0)
                                   .NoteOn(0, 0, 100)
                                   .Delta(480)
                                   .NoteOff(0, 0)
                                   .Delta(0)
                                   .EndOfTrack())
                        .Build();
  const Outcome out = Convert(smf);
  ASSERT_EQ(out.lines.size(), 5u);
  EXPECT_EQ(out.lines[1], "WARNING: QB-1 can not play one or more notes in the generated VELM, because of 3 octaves.");
  // QB-1 keys 67 to 194 (MIDI + 67) span octave indices -1 to 9: piano's
  // preferred window 1 lies inside them, MIDI keys 49 (C#3) to 84 (C6).
  EXPECT_EQ(out.lines[2], "  channel 1: 2 of 3 notes lie outside its QB-1 window (C#3 to C6)");
  EXPECT_EQ(out.lines[3].rfind("OUT:\tDIR/song.vlm\t", 0), 0u);
  EXPECT_TRUE(VerifyVelmFile(out.velm.data(), out.velm.size()).AllHold());
}

// A two-note chord on one monophonic QB-1 channel and a key above every
// window: the counts of the other reasons follow the window's lines.
TEST(EndToEnd, NotesLeftOutForOtherReasonsFollowTheWindowLines) {
  TrackBuilder track;
  track.Delta(0).NoteOn(0, 60, 100).Delta(0).NoteOn(0, 64, 100).Delta(480).NoteOff(0, 60).Delta(0).NoteOff(0, 64);
  track.Delta(0).NoteOn(0, 127, 100).Delta(480).NoteOff(0, 127);
  const Outcome out = Convert(SmfBuilder(0, 480).Track(track.Delta(0).EndOfTrack()).Build());
  ASSERT_EQ(out.lines.size(), 6u);
  EXPECT_EQ(out.lines[1], "WARNING: QB-1 can not play one or more notes in the generated VELM, because of 3 octaves.");
  EXPECT_EQ(out.lines[2], "  channel 1: 1 of 3 notes lies outside its QB-1 window (C#3 to C6)");
  EXPECT_EQ(out.lines[3], "WARNING: QB-1 leaves out notes for reasons other than its 3 octaves: displaced by another note: 1.");
  EXPECT_EQ(out.lines[4].rfind("OUT:\tDIR/song.vlm\t", 0), 0u);
}

// The channel line names the MIDI channel the user chose, not the VELM one.
TEST(EndToEnd, TheWindowLineNamesTheChosenChannel) {
  TrackBuilder track;
  track.Delta(0).NoteOn(2, 60, 100).Delta(10).NoteOn(5, 60, 100).Delta(470).NoteOff(2, 60).Delta(0).NoteOff(5, 60);
  for (int key : {100, 101, 60}) track.Delta(0).NoteOn(5, key, 100).Delta(480).NoteOff(5, key);
  const Outcome out = Convert(SmfBuilder(0, 480).Track(track.Delta(0).EndOfTrack()).Build(), 0x0024);
  ASSERT_EQ(out.lines.size(), 5u) << out.lines[1];
  // Channel 6 (VELM channel 1): keys 60 to 101, QB-1 127 to 168, indices 3
  // to 7: window 1 is the first candidate inside the range.
  EXPECT_EQ(out.lines[2], "  channel 6: 2 of 4 notes lie outside its QB-1 window (C#3 to C6)");
}

TEST(EndToEnd, ASongWithoutNotesIsWrittenWithAWarning) {
  const Bytes smf = SmfBuilder(0, 480).Track(TrackBuilder().Delta(0).Program(0, 5).Delta(480).EndOfTrack()).Build();
  const Outcome out = Convert(smf);
  ASSERT_EQ(out.lines.size(), 4u);
  EXPECT_EQ(out.lines[1], "WARNING: The song holds no notes.");
  EXPECT_EQ(out.lines[2].rfind("OUT:\tDIR/song.vlm\t", 0), 0u) << out.lines[2];
}

TEST(EndToEnd, AMaskDroppingEveryChannelStillBuildsAnEmptySong) {
  const Bytes smf =
      SmfBuilder(0, 480)
          .Track(TrackBuilder().Delta(0).NoteOn(0, 60, 100).Delta(480).NoteOff(0, 60).Delta(0).EndOfTrack())
          .Build();
  const Outcome out = Convert(smf, 0x0002);
  // The reader found events, so the song is built and confirmed; the mask
  // then drops every one of them and the file holds an empty sequence. The
  // line before OUT says where the notes are.
  ASSERT_EQ(out.lines.size(), 4u);
  EXPECT_EQ(out.lines[1], "WARNING: The chosen channels hold no notes; notes are on channel 1.");
  EXPECT_EQ(out.lines[2].rfind("OUT:\tDIR/song.vlm\t", 0), 0u) << out.lines[2];
  EXPECT_TRUE(VerifyVelmFile(out.velm.data(), out.velm.size()).AllHold());
}

// A title written in Latin-1 that ends in "\xE9" (e-acute, a CP932 lead
// byte) and a copyright with a Latin-1 "\xA9" (a half-width katakana in
// CP932): the lone lead byte is dropped, so that it cannot take the comma
// that ends the title's field; the copyright is kept as it is; both warn.
TEST(EndToEnd, SongTextsOfAnotherCodePageNeverBreakTheContentsInformation) {
  TrackBuilder track;
  track.Delta(0).Meta(0x01, std::string_view("Tvnq\x01JP:Caf\xE9"));
  track.Delta(0).Meta(0x02, std::string_view("\xA9 1995 Orvanex, Inc."));
  track.Delta(0).NoteOn(0, 60, 100).Delta(480).NoteOff(0, 60).Delta(0).EndOfTrack();
  const Bytes smf = SmfBuilder(0, 480).Track(track).Build();

  const Outcome out = Convert(smf);
  ASSERT_FALSE(out.velm.empty());
  EXPECT_TRUE(VerifyVelmFile(out.velm.data(), out.velm.size()).AllHold());
  const VelmReport report = DecodeVelm(out.velm.data(), out.velm.size());
  std::vector<std::string> fields;
  for (const ContentsField& f : report.contents.fields) fields.push_back(f.tag + ":" + f.text);
  ASSERT_EQ(fields.size(), 4u);
  EXPECT_EQ(fields[0], "ST:Caf");
  EXPECT_EQ(fields[1], "CR:\xA9 1995 Orvanex, Inc.");
  EXPECT_EQ(fields[2].substr(0, 7), "A0:R512");
  EXPECT_EQ(fields[3].substr(0, 7), "A2:R512");
  ASSERT_EQ(out.lines.size(), 5u);
  EXPECT_EQ(out.lines[1],
            "WARNING: Title from the MIDI file ends in a lone CP932 lead byte (0xE9), which is dropped: \"Caf\"");
  EXPECT_EQ(out.lines[2],
            "WARNING: Copyright(c) from the MIDI file is not all CP932 text (0xA9 at byte 1 reads as a lone "
            "half-width katakana); its bytes are kept: \"\\xA9 1995 Orvanex, Inc.\"");
  EXPECT_EQ(out.lines[3].rfind("OUT:\tDIR/song.vlm\t", 0), 0u) << out.lines[3];

  // A title typed in the dialog replaces the file's: no word about it.
  const Outcome typed = Convert(smf, 0x000F, "Caf\x82\xA0");
  ASSERT_EQ(typed.lines.size(), 4u);
  EXPECT_EQ(typed.lines[1].rfind("WARNING: Copyright(c) from the MIDI file", 0), 0u) << typed.lines[1];
  const VelmReport typedReport = DecodeVelm(typed.velm.data(), typed.velm.size());
  ASSERT_FALSE(typedReport.contents.fields.empty());
  EXPECT_EQ(typedReport.contents.fields[0].text, "Caf\x82\xA0");
}

// Channel 2's change to 35 comes after channel 1's first note, so the
// header gives channel 2 program 0; channel 3 holds 35 in a slot already,
// and the voice slots delete the change: channel 2 plays 0 PIANO, and the
// log says so before the OUT line. The file is the same as ever.
TEST(EndToEnd, AProgramChangeTheVoiceSlotsCannotKeepWarns) {
  TrackBuilder t;
  t.Delta(0).Program(0, 0).Delta(0).Program(2, 35);
  t.Delta(0).NoteOn(0, 60, 100).Delta(0).NoteOn(2, 64, 100);
  t.Delta(10).Program(1, 35).Delta(10).NoteOn(1, 48, 100);
  t.Delta(460).NoteOff(0, 60).Delta(0).NoteOff(1, 48).Delta(0).NoteOff(2, 64).Delta(0).EndOfTrack();
  const Outcome out = Convert(SmfBuilder(0, 480).Track(t).Build());
  ASSERT_EQ(out.lines.size(), 4u);
  // Tick 10: S(10) = round(10 x 0.257466) = 3 units, 12 ms.
  EXPECT_EQ(out.lines[1],
            "WARNING: Channel 2: the voice slots cannot keep its program change to 35 FRET LESS at 12 ms; 0 PIANO "
            "plays instead.");
  EXPECT_EQ(out.lines[2].rfind("OUT:\tDIR/song.vlm\t", 0), 0u) << out.lines[2];
  EXPECT_EQ(out.log[1], out.lines[1]);
}

}  // namespace
}  // namespace orvanex
