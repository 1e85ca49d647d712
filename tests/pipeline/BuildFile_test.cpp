// The file assembly, from a prepared event list to the signed VELM file.

#include <cstring>
#include <gtest/gtest.h>
#include <string>

#include "pipeline/VelmConverter.h"
#include "songinfo/InfoText.h"
#include "songinfo/SongInfo.h"
#include "tests/support/EventListBuilder.h"
#include "tests/support/PianoSetup.h"
#include "tests/support/VelmAssembler.h"
#include "velm/FileVerifier.h"
#include "velm/ScoreTrackChunk.h"

namespace orvanex {
namespace {

using test::Bytes;
using test::Cat;
using test::ChunkBytes;
using test::Hex;
using test::OwnedEvents;
using test::SignedFile;
using test::ToHex;

using test::PianoSetup;

Bytes Build(VelmConverter& converter, const EventList& events, std::uint16_t tempo = 120, std::uint16_t division = 480,
            const SetupRecord& setup = PianoSetup()) {
  ByteBuffer out;
  EXPECT_EQ(converter.BuildFile(out, setup, tempo, division, const_cast<EventList&>(events)), 0);
  return test::BufferBytes(out);
}

TEST(BuildFileTest, OneNoteSongDerivedByHand) {
  // Key 60 (0x3C) on channel 0 from tick 0 to tick 480: one quarter note at
  // tempo 120, division 480, the converter's 4 ms time base.
  OwnedEvents events;
  events.Add(0, {0x90, 0x3C, 0x64}, 480);
  VelmConverter converter;
  const Bytes file = Build(converter, events.list);

  // Sequence data ("Mtsq"):
  //   rate byte R = TempoRate(120): 8739 / 480 = 18.2 -> F = 18 -> 0x11.
  //   header, all at duration 0:
  //     00 FF F0 06 43 01 80 31 11 F7            exclusive with R (10 bytes)
  //     00 00 31|71|B1|F1 00                     bank 0, channels 0-3
  //     00 00 30|70|B0|F0 00                     program 0
  //     00 00 37|77|B7|F7 7F                     volume 127, unconverted
  //   the note: c = 480 / 24 = 20 ticks per clock; E = 8739 / 18 / 4 =
  //   121.375; m = 60000 / E / 24 = 20.597 ms; f = m / 20 / 4 = 0.25747
  //   units per tick. Duration S(0) - S(0) = 0; gate S(480) = round(123.58)
  //   = 124 = 0x7C, one byte. Key 60 lies in octave 0's window (37-84), so
  //   no shift: octave index (60 - 37) / 12 = 1, note 60 mod 12 = 0 -> 12;
  //   note byte 0x00 + 0x10 + 0x0C = 0x1C.
  //     00 1C 7C
  //   no marks, so no end-of-song marker; end of sequence 00 00 00 00.
  //   58 + 3 + 4 = 65 bytes.
  const Bytes sequence = Hex(R"(
      00 FF F0 06 43 01 80 31 11 F7
      00 00 31 00  00 00 71 00  00 00 B1 00  00 00 F1 00
      00 00 30 00  00 00 70 00  00 00 B0 00  00 00 F0 00
      00 00 37 7F  00 00 77 7F  00 00 B7 7F  00 00 F7 7F
      00 1C 7C
      00 00 00 00)");
  ASSERT_EQ(sequence.size(), 65u);
  // Setup data ("Mtsu"): the rate message and slot 0's voice message, 30 bytes.
  const Bytes setupData = Hex(R"(
      FF F0 05 43 02 80 11 F7
      FF F0 13 43 02  00 00 00 F1 21 7B 8C A0 31 57 8C 00 00 11 22 44  F7)");
  // Score track 0 ("MTR" 00): format 0, sequence 0, both time bases code 2
  // (4 ms), channel status 0, then Mtsu and Mtsq (no MspI: no marks).
  // Payload 6 + 38 + 73 = 117 = 0x75.
  const Bytes track =
      ChunkBytes("MTR\0", Cat({Hex("00 00 02 02 00 00"), ChunkBytes("Mtsu", setupData), ChunkBytes("Mtsq", sequence)}));
  ASSERT_EQ(ToHex(track).substr(0, 23), "4D 54 52 00 00 00 00 75");
  // Contents information of an empty record: the five codes 00 and the two
  // signed fields; 25 bytes. "MMMD" size N = 33 + 125 + 2 = 160 = 0xA0,
  // the file N + 8 = 168 bytes.
  const Bytes contents = Hex(R"(00 00 00 00 00 "A0:R512  ,A2:R512  ,")");
  const Bytes expected = SignedFile(contents, track, kSignatureMask);
  ASSERT_EQ(expected.size(), 168u);
  EXPECT_EQ(ToHex(file), ToHex(expected));

  // The record keeps the two signed texts, "R512" and the check characters
  // found in the file: payload at 16, A0's text at 16 + 5 + 3 = 24, A2's at
  // 24 + 6 + 1 + 3 = 34.
  const SongInfo& info = converter.SongInformation();
  EXPECT_EQ(info.AuxText(0), std::string(expected.begin() + 24, expected.begin() + 30));
  EXPECT_EQ(info.AuxText(2), std::string(expected.begin() + 34, expected.begin() + 40));
  EXPECT_TRUE(info.AuxText(1).empty());
}

TEST(BuildFileTest, EmptySongHasSetupBeforeEmptySequenceAndNoSeekPhraseInfo) {
  OwnedEvents events;
  VelmConverter converter;
  SetupRecord setup = PianoSetup();
  setup.slots[0].bank = 0xFF;  // no voice: the setup data stays empty
  const Bytes file = Build(converter, events.list, 120, 480, setup);
  VelmLayout layout;
  ASSERT_TRUE(LocateVelmParts(file.data(), file.size(), layout));
  ASSERT_EQ(layout.tracks.size(), 1u);
  const std::size_t t = layout.tracks[0].start;
  // MTR header, 6 header bytes, "Mtsu" with no payload, "Mtsq" of 62 bytes
  // (58 header bytes and the end of sequence): 6 + 8 + 8 + 62 = 84 = 0x54.
  EXPECT_EQ(ToHex(Bytes(file.begin() + t, file.begin() + t + 30)),
            ToHex(Hex(R"("MTR" 00 00 00 00 54 00 00 02 02 00 00 "Mtsu" 00 00 00 00 "Mtsq" 00 00 00 3E)")));
  EXPECT_TRUE(VerifyVelmFile(file.data(), file.size()).AllHold());
}

// Returns the option data of the file's contents information.
std::string OptionText(const Bytes& file) {
  VelmLayout layout;
  EXPECT_TRUE(LocateVelmParts(file.data(), file.size(), layout));
  return std::string(file.begin() + layout.contentsStart + 8 + 5, file.begin() + layout.contentsEnd);
}

struct SongCase {
  const char* name;
  void (*fill)(OwnedEvents&);
  void (*texts)(SongInfo&);
  bool hasMarks;
};

void OneNote(OwnedEvents& e) { e.Add(0, {0x90, 0x3C, 0x64}, 480); }

void SeveralChannels(OwnedEvents& e) {
  e.Add(0, {0xC1, 0x05})
      .Add(0, {0xB2, 0x07, 0x50})
      .Add(0, {0x90, 0x3C, 0x64}, 960)
      .Add(10, {0x91, 0x60, 0x64}, 500)
      .Add(20, {0x92, 0x18, 0x64}, 900)
      .Add(240, {0xB0, 0x01, 0x40})
      .Add(300, {0x93, 0x00, 0x64}, 700)
      .Add(480, {0xB3, 0x0B, 0x30})
      .Add(600, {0x92, 0x05, 0x64}, 800);
}

void Marks(OwnedEvents& e) {
  e.Add(0, {0x00}, 0, StartPoint)
      .Add(0, {0xFF, 0x7F, 0x00}, 0, 3)
      .Add(0, {0x90, 0x3C, 0x64}, 480)
      .Add(480, {0xFF, 0x7F, 0x00}, 0, 4)
      .Add(480, {0x90, 0x3E, 0x64}, 960)
      .Add(960, {0xFF, 0x7F, 0x00}, 0, 3)
      .Add(960, {0x90, 0x40, 0x64}, 1440)
      .Add(1440, {0x00}, 0, StopPoint);
}

// 200000 ticks at f = 0.257 is about 51500 units: three gates and more.
void LongNote(OwnedEvents& e) { e.Add(0, {0x90, 0x30, 0x64}, 200000); }

void NoTexts(SongInfo&) {}

void SongTexts(SongInfo& info) {
  SongTextBlock block;
  block.SetTitle(EscapeInfoText("Title"));
  block.SetArtist(EscapeInfoText("Artist"));
  info.SetTextBlock(block);
  info.SetCopyright(EscapeInfoText("(c) 2001 Someone"));
  info.SetCopyStatus(0x01);
}

void TagsInTexts(SongInfo& info) {
  SongTextBlock block;
  block.SetTitle(EscapeInfoText("A2:x"));
  block.SetComposer(EscapeInfoText("A0:R512  ,A2:R512  ,"));
  info.SetTextBlock(block);
  info.SetVendor(EscapeInfoText(R"(a,b\c\,d,)"));
}

const SongCase kSongs[] = {
    {"OneNote", OneNote, NoTexts, false},
    {"SeveralChannels", SeveralChannels, SongTexts, false},
    {"StartStopAndPhrases", Marks, SongTexts, true},
    {"NoteLongerThanOneGate", LongNote, NoTexts, false},
    {"TagsCommasAndBackslashesInTexts", OneNote, TagsInTexts, false},
};

TEST(BuildFileTest, EverySongVerifiesAndBuildsTheSameTwice) {
  for (const SongCase& c : kSongs) {
    OwnedEvents events;
    c.fill(events);
    VelmConverter converter;
    c.texts(converter.SongInformation());
    const Bytes first = Build(converter, events.list);
    const VelmFileCheck check = VerifyVelmFile(first.data(), first.size());
    EXPECT_TRUE(check.AllHold()) << c.name;
    // A second conversion starts with the signed texts of the first still in
    // the record; the file must not depend on them.
    const Bytes second = Build(converter, events.list);
    EXPECT_EQ(ToHex(first), ToHex(second)) << c.name;

    VelmLayout layout;
    ASSERT_TRUE(LocateVelmParts(first.data(), first.size(), layout)) << c.name;
    // One score track holding Mtsu, MspI only with marks, and Mtsq.
    ASSERT_EQ(layout.tracks.size(), 1u) << c.name;
    ByteBuffer in;
    in.Write(first.data() + layout.tracks[0].start,
             static_cast<std::int64_t>(layout.tracks[0].end - layout.tracks[0].start));
    in.Rewind();
    const ScoreTrackChunk track(in);
    EXPECT_EQ(track.Id(), kScoreTrackIdBase) << c.name;
    EXPECT_NE(track.SetupData(), nullptr) << c.name;
    EXPECT_NE(track.SequenceData(), nullptr) << c.name;
    EXPECT_EQ(track.SeekPhraseInfo() != nullptr, c.hasMarks) << c.name;
    if (c.hasMarks) {
      EXPECT_EQ(track.SeekPhraseInfo()->PayloadSize(), 52u) << c.name;  // st, sp, 3 phrases
    }
  }
}

TEST(BuildFileTest, TextsStayIntactAroundTheCheckCodes) {
  OwnedEvents events;
  OneNote(events);
  VelmConverter converter;
  TagsInTexts(converter.SongInformation());
  const Bytes file = Build(converter, events.list);
  const std::string text = OptionText(file);
  const std::string a0 = converter.SongInformation().AuxText(0);
  const std::string a2 = converter.SongInformation().AuxText(2);
  EXPECT_EQ(text, std::string(R"(ST:A2:x,SW:A0:R512  \,A2:R512  \,,VN:a\,b\\c\\\,d\,,A0:)") + a0 + ",A2:" + a2 + ",");
  EXPECT_EQ(a0.substr(0, 4), "R512");
  EXPECT_EQ(a2.substr(0, 4), "R512");
}

TEST(BuildFileTest, LeftoverAuxTextsOfAnyLengthDoNotChangeTheFile) {
  OwnedEvents events;
  OneNote(events);
  VelmConverter fresh;
  const Bytes expected = Build(fresh, events.list);
  VelmConverter used;
  used.SongInformation().SetAuxText(0, "x");
  used.SongInformation().SetAuxText(2, "R512ZZ and more");
  EXPECT_EQ(ToHex(Build(used, events.list)), ToHex(expected));
}

}  // namespace
}  // namespace orvanex
