#include "pipeline/SmfConverter.h"

#include <gtest/gtest.h>
#include <string>

#include "base/ErrorCodes.h"
#include "pipeline/DefaultVoiceConverter.h"
#include "songinfo/SongInfoDefaults.h"
#include "tests/support/EventListBuilder.h"
#include "tests/support/HexBytes.h"
#include "tests/support/SmfBuilder.h"

namespace orvanex {
namespace {

using test::Bytes;
using test::Describe;
using test::Hex;
using test::SmfBuilder;
using test::TrackBuilder;

// The real preparation with the built-in voices; the confirmation answers as
// told and the build only records what it was given.
class RecordingConverter : public DefaultVoiceConverter {
 public:
  int ConfirmSongInfo() override {
    ++confirmations;
    vendorAtConfirm = SongInformation().Vendor();
    copyrightAtConfirm = SongInformation().Copyright();
    SetChannelMask(mask);
    return answer;
  }
  int BuildFile(ByteBuffer& out, const SetupRecord& setup, std::uint16_t tempo, std::uint16_t division,
                EventList& events) override {
    ++builds;
    builtSetup = setup;
    builtTempo = tempo;
    builtDivision = division;
    builtEvents = Describe(events);
    out.WriteByte(0x4D);
    if (buildThrows != 1) throw buildThrows;
    return -5;  // not examined
  }

  int answer = 1;
  std::uint16_t mask = 0;
  int buildThrows = 1;  // 1: return normally
  int confirmations = 0;
  int builds = 0;
  std::string vendorAtConfirm;
  std::string copyrightAtConfirm;
  SetupRecord builtSetup{};
  std::uint16_t builtTempo = 0;
  std::uint16_t builtDivision = 0;
  std::string builtEvents;
};

// A converter whose voice libraries were never set.
class NoVoicesConverter : public VelmConverter {};

int RunOn(SmfConverter& converter, Bytes smf, ByteBuffer& output) {
  ByteBuffer input;
  test::WrapBytes(input, smf);
  return converter.RunConversion(input, output);
}

int ThrownCode(SmfConverter& converter, const Bytes& smf) {
  ByteBuffer output;
  try {
    RunOn(converter, smf, output);
  } catch (int code) {
    return code;
  }
  return 12345;
}

// Format 1, 480 ticks per quarter:
//   track 1: tempo 600000 us (100 bpm) at 0, cue "START" and End of Track at 480
//   track 2: channel 1 program 24 and volume 100 at 0, notes on channels 1
//            and 2 from 0 to 960, channel 3 program 33 at 960, a channel 3
//            note from 1900 to 2000, End of Track at 2000
Bytes SampleSong() {
  return SmfBuilder(1, 480)
      .Track(TrackBuilder().Delta(0).Tempo(600000).Delta(480).Meta(0x07, "START").Delta(0).EndOfTrack())
      .Track(TrackBuilder()
                 .Delta(0)
                 .Program(1, 24)
                 .Delta(0)
                 .Control(1, 7, 100)
                 .Delta(0)
                 .NoteOn(1, 60, 100)
                 .Delta(0)
                 .NoteOn(2, 62, 100)
                 .Delta(960)
                 .NoteOff(1, 60)
                 .Delta(0)
                 .NoteOff(2, 62)
                 .Delta(0)
                 .Program(3, 33)
                 .Delta(940)
                 .NoteOn(3, 64, 90)
                 .Delta(100)
                 .NoteOff(3, 64)
                 .Delta(0)
                 .EndOfTrack())
      .Build();
}

TEST(RunConversion, WholePipelineWithMask000A) {
  RecordingConverter converter;
  converter.mask = 0x000A;  // channels 1 and 3 become 0 and 1
  ByteBuffer output;
  EXPECT_EQ(RunOn(converter, SampleSong(), output), 0);
  EXPECT_EQ(converter.builds, 1);
  EXPECT_EQ(converter.builtTempo, 100);  // (300000 + 60000000) div 600000
  EXPECT_EQ(converter.builtDivision, 480);
  // Channel 2's note is gone; the start point at 480 gets a stop point at
  // the last event's tick (End of Track at 2000), sorted last at that tick;
  // the program change to 24 before the first note is held by slot 0 and
  // deleted, the one to 33 takes slot 2 and stays.
  EXPECT_EQ(converter.builtEvents,
            "0:FF 51 03 09 27 C0 | 0:B0 07 64 | 0:90 3C 64-960 | 480:FF 07 05 53 54 41 52 54#8 | "
            "480:FF 2F 00 | 960:C1 21 | 1900:91 40 5A-2000 | 2000:FF 2F 00 | 2000:00#9");
  // Channel 0 (was 1): program 24 (0x18), volume 100 (0x64); channels 1-3
  // program 0; banks 0 for channels 0-3.
  EXPECT_EQ(Hex(&converter.builtSetup, 56),
            "00 00 00 00 FF FF FF FF FF FF FF FF FF FF FF FF "
            "18 00 00 00 FF FF FF FF FF FF FF FF FF FF FF FF "
            "64 7F 7F 7F 7F 7F 7F 7F 7F 7F 7F 7F 7F 7F 7F 7F "
            "FF FF FF FF FF FF FF FF");
  EXPECT_EQ(Hex(&converter.builtSetup.slots[0], 16), "00 00 18 71 41 DB E5 7E 32 DB F0 00 10 21 42 00");
  EXPECT_EQ(Hex(&converter.builtSetup.slots[1], 16), "01 00 00 F1 21 7B 8C A0 31 57 8C 00 00 11 22 44");
  EXPECT_EQ(Hex(&converter.builtSetup.slots[2], 16), "02 00 21 F0 0A D3 C9 65 1A 97 F8 00 00 11 22 44");
  EXPECT_EQ(Hex(&converter.builtSetup.slots[3], 3), "03 FF FF");
  EXPECT_EQ(output.Size(), 1);
}

TEST(RunConversion, MaskZeroKeepsEveryChannel) {
  RecordingConverter converter;
  ByteBuffer output;
  EXPECT_EQ(RunOn(converter, SampleSong(), output), 0);
  EXPECT_NE(converter.builtEvents.find("0:92 3E 64-960"), std::string::npos);
  EXPECT_NE(converter.builtEvents.find("1900:93 40 5A-2000"), std::string::npos);
}

TEST(RunConversion, WithoutVoiceLibrariesReturnsMinus100UnreadInput) {
  NoVoicesConverter converter;
  Bytes garbage = test::TextBytes("not a MIDI file");
  ByteBuffer input;
  test::WrapBytes(input, garbage);
  ByteBuffer output;
  EXPECT_EQ(converter.RunConversion(input, output), Code(ConversionResult::kNotReady));
  EXPECT_EQ(input.Position(), 0);
  EXPECT_EQ(output.Size(), 0);
}

TEST(RunConversion, NoEventsReturnsMinus100WithoutAsking) {
  // Only note-offs and no End of Track: the reader makes no event at all.
  RecordingConverter converter;
  ByteBuffer output;
  const Bytes smf = SmfBuilder(0, 480).Track(TrackBuilder().Delta(0).NoteOff(0, 60).Delta(10).NoteOff(0, 61)).Build();
  EXPECT_EQ(RunOn(converter, smf, output), Code(ConversionResult::kNotReady));
  EXPECT_EQ(converter.confirmations, 0);
  EXPECT_EQ(output.Size(), 0);
}

TEST(RunConversion, DeclinedConfirmationReturns1AndBuildsNothing) {
  for (const int answer : {0, 2, -1}) {
    RecordingConverter converter;
    converter.answer = answer;
    ByteBuffer output;
    EXPECT_EQ(RunOn(converter, SampleSong(), output), Code(ConversionResult::kDeclined)) << answer;
    EXPECT_EQ(converter.confirmations, 1);
    EXPECT_EQ(converter.builds, 0);
    EXPECT_EQ(output.Size(), 0);
  }
}

TEST(RunConversion, BaseConfirmationDeclines) {
  DefaultVoiceConverter converter;
  ByteBuffer output;
  EXPECT_EQ(RunOn(converter, SampleSong(), output), Code(ConversionResult::kDeclined));
  EXPECT_EQ(converter.TimeBaseMs(), 4);
}

TEST(RunConversion, ReadFailureMidMergeDeletesTheEventsReadSoFar) {
  // Track 1's events at tick 0 are listed when track 2's note with key byte
  // 0x80 fails the read at tick 100; the leak checker sees any survivor.
  RecordingConverter converter;
  const Bytes smf = SmfBuilder(1, 480)
                        .Track(TrackBuilder().Delta(0).Tempo(500000).Delta(0).NoteOn(0, 60, 1).Delta(500).EndOfTrack())
                        .Track(TrackBuilder().Delta(100).Raw({0x90, 0x80, 0x40}).Delta(0).EndOfTrack())
                        .Build();
  EXPECT_EQ(ThrownCode(converter, smf), Code(ConversionFailure::kMalformedSmf));
  EXPECT_EQ(converter.confirmations, 0);
  // Track 2's data starts at 14 + 8 + 16 + 8 = 46: delta 46, status 47, key 48.
  EXPECT_EQ(converter.ReadProblem().offset, 48u);
  EXPECT_EQ(converter.ReadProblem().text, "a note message has key 128, above 127");
  // What the job gives as the reason of its "Failed to convert" line.
  EXPECT_EQ(converter.FailureReason(), "at byte 48: a note message has key 128, above 127");
  // The next conversion starts without it.
  ByteBuffer output;
  EXPECT_EQ(RunOn(converter, SampleSong(), output), 0);
  EXPECT_EQ(converter.ReadProblem().text, "");
  EXPECT_EQ(converter.FailureReason(), "");
}

TEST(RunConversion, BuildFailurePassesThroughAndDeletesTheEvents) {
  RecordingConverter converter;
  converter.buildThrows = Code(ConversionFailure::kReadPastEnd);
  EXPECT_EQ(ThrownCode(converter, SampleSong()), Code(ConversionFailure::kReadPastEnd));
  EXPECT_EQ(converter.builds, 1);
}

TEST(ConvertSmf, RefillsTheSongInformationFromTheDefaultsBeforeReading) {
  const SongInfoDefaults saved = DefaultSongInfo;
  DefaultSongInfo.SetVendor("a,b");
  DefaultSongInfo.SetCopyright("Default");
  RecordingConverter converter;
  converter.SongInformation().SetVendor("left from the last file");
  Bytes smf =
      SmfBuilder(0, 480)
          .Track(TrackBuilder().Delta(0).Meta(0x02, "(C) 2002").Delta(0).NoteOn(0, 60, 1).Delta(10).EndOfTrack())
          .Build();
  ByteBuffer input;
  test::WrapBytes(input, smf);
  ByteBuffer output;
  EXPECT_EQ(converter.ConvertSmf(input, output), 0);
  DefaultSongInfo = saved;
  EXPECT_EQ(converter.vendorAtConfirm, "a\\,b");        // escaped default
  EXPECT_EQ(converter.copyrightAtConfirm, "(C) 2002");  // the file's own notice wins
}

TEST(SmfConverter, KeepsTheSourceName) {
  DefaultVoiceConverter converter;
  converter.SetSourceName("C:\\music\\song.mid");
  EXPECT_EQ(converter.SourceName(), "C:\\music\\song.mid");
}

}  // namespace
}  // namespace orvanex
