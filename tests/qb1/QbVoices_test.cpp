// QB-1 channels: programs, banks, volumes, voice records, windows and the
// setup block.
#include <gtest/gtest.h>

#include "qb1/QbConverter.h"
#include "tests/qb1/QbRun.h"
#include "tests/qb1/VelmPieces.h"

namespace orvanex::qbtest {
namespace {

TEST(QbWindows, ChoiceExamples) {
  struct Case {
    const char* name;
    int lowest, highest;  // keys
    std::uint8_t flags;   // bit 4 + w: window w allowed; bits 1-0 preferred
    int window;
  };
  const Case cases[] = {
      // Indices 2-4 lie inside window 0; window 1 (preferred) overlaps 2 only.
      {"fits window 0 though 1 is preferred", 104, 139, 0xF1, 0},
      {"fits the preferred window", 116, 151, 0xF1, 1},
      // Keys 104-163, indices 2-6: window 1 lies inside the range.
      {"wide span gets a window inside it", 104, 163, 0xF1, 1},
      {"program 119 allows window 0 only", 116, 151, 0x10, 0},
      // No counting note: lowest 255, highest 0 fit any window.
      {"no note: the preferred window", 255, 0, 0x62, 2},
      {"no note: first allowed in candidate order", 255, 0, 0x23, 1},  // order 3, (4), 2, (5), 1
      // Indices 1-4, windows 2 and 3 allowed, 3 preferred: 3 overlaps 0, 2 overlaps 1.
      {"largest overlap 1", 92, 139, 0xC3, 2},
      // Indices 0-4, windows 1 and 3, 3 preferred: overlaps 0 and 2.
      {"largest overlap 2", 80, 139, 0xA3, 1},
      // Index 2 only, windows 2 and 3: neither overlaps; the first candidate.
      {"no overlap at all", 104, 115, 0xC3, 3},
      {"no window allowed", 116, 116, 0x01, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(QbConverter::ChooseWindow(std::uint8_t(c.lowest), std::uint8_t(c.highest), c.flags), c.window) << c.name;
  }
}

// Piano record bytes 0-7: 21 7B 8C A0 31 57 8C 00, window settings 00 11 22
// 44. Byte 0 takes bits 6-4 of the setting in bits 7-5, byte 4 bits 2-0.
TEST(QbSetupBlock, WindowSettingGoesIntoVoiceBytes0And4) {
  struct Case {
    const char* name;
    Bytes notes;
    Bytes record;
  };
  const Case cases[] = {
      {"window 0: setting 00", Cat({At(0, Key(0, 104, 25)), At(0, Key(0, 139, 25))}), H("01 7B 8C A0 11 57 8C 00")},
      {"window 1: setting 11", At(0, Key(0, 116, 25)), kPiano},
      // Keys above 151 need an octave shift: +1 octave makes 151 key 163
      // (index 6, window 2), +2 key 175 (index 7, window 3).
      {"window 2: setting 22", Cat({At(0, Control(0, 2, 1)), At(0, Key(0, 151, 25))}), H("41 7B 8C A0 51 57 8C 00")},
      {"window 3: setting 44", Cat({At(0, Control(0, 2, 2)), At(0, Key(0, 151, 25))}), H("81 7B 8C A0 91 57 8C 00")},
  };
  for (const Case& c : cases) {
    VelmFile f;
    f.sequence = Cat({c.notes, EndMarker()});
    const Outcome out = ConvertFile(f.Build());
    EXPECT_EQ(out.result, 0) << c.name;
    EXPECT_EQ(Bytes(out.form.begin(), out.form.begin() + 84), SetupBlock(c.record)) << c.name;
  }
}

// Attenuation A goes into bits 7-4 of voice byte 7 (its bits 3-0) and bits
// 1-0 of byte 6 (its bits 5-4). Piano bytes 6 and 7: 8C 00.
TEST(QbSetupBlock, FirstVolumeSetsTheAttenuation) {
  struct Case {
    const char* name;
    Bytes controls;
    std::uint8_t byte6, byte7;
  };
  const Case cases[] = {
      {"no volume keeps the voice's bytes", {}, 0x8C, 0x00},
      {"127: attenuation 0", At(0, Control(0, 7, 127)), 0x8C, 0x00},
      {"0: attenuation 63", At(0, Control(0, 7, 0)), 0x8F, 0xF0},
      {"8: attenuation 63", At(0, Control(0, 7, 8)), 0x8F, 0xF0},
      {"9: attenuation 61 (3D)", At(0, Control(0, 7, 9)), 0x8F, 0xD0},
      {"64: attenuation 16", At(0, Control(0, 7, 64)), 0x8D, 0x00},
      {"only the first volume counts", Cat({At(0, Control(0, 7, 64)), At(0, Control(0, 7, 0))}), 0x8D, 0x00},
      {"200 has no attenuation: the voice's bytes", At(0, Control(0, 7, 200)), 0x8C, 0x00},
      {"volume on a channel without notes is ignored", At(0, Control(1, 7, 0)), 0x8C, 0x00},
  };
  for (const Case& c : cases) {
    VelmFile f;
    f.sequence = Cat({c.controls, At(0, Key(0, 116, 25)), EndMarker()});
    const Outcome out = ConvertFile(f.Build());
    ASSERT_EQ(out.result, 0) << c.name;
    EXPECT_EQ(out.form[2 + 6], c.byte6) << c.name;
    EXPECT_EQ(out.form[2 + 7], c.byte7) << c.name;
  }
}

// Program 119 (E0 3F C0 0F C3 FD BC 00, settings 76 00 00 00, flags 10)
// allows window 0 only: keys 104 to 139.
TEST(QbSetupBlock, ProgramChangesChooseTheDefaultVoice) {
  const Bytes cymbal = H("E0 3F C0 0F C3 FD BC 00");  // window 0, setting 76: bytes 0 and 4 unchanged
  struct Case {
    const char* name;
    Bytes controls;
    Bytes record;
  };
  const Case cases[] = {
      {"program 119", At(0, Control(0, 0, 119)), cymbal},
      {"a second program change changes nothing", Cat({At(0, Control(0, 0, 119)), At(0, Control(0, 0, 5))}), cymbal},
      {"bank select alone keeps program 0", At(0, Control(0, 1, 3)), kPiano},
      {"program 200 has no voice: piano", At(0, Control(0, 0, 200)), kPiano},
      {"bank 200 has no voice: piano", Cat({At(0, Control(0, 1, 200)), At(0, Control(0, 0, 119))}), kPiano},
  };
  for (const Case& c : cases) {
    VelmFile f;
    f.sequence = Cat({c.controls, At(0, Key(0, 116, 25)), EndMarker()});
    const Outcome out = ConvertFile(f.Build());
    EXPECT_EQ(Bytes(out.form.begin() + 2, out.form.begin() + 10), c.record) << c.name;
  }
}

TEST(QbSetupBlock, FewerThanFourChannelsRepeatChannelZerosRecord) {
  // Channel 0 plays program 119, channel 1 piano: records 119, piano, 119, 119.
  VelmFile f;
  f.sequence = Cat({At(0, Control(0, 0, 119)), At(0, Key(0, 116, 25)), At(0, Key(1, 116, 25)), EndMarker()});
  const Bytes cymbal = H("E0 3F C0 0F C3 FD BC 00");
  const Outcome out = ConvertFile(f.Build());
  EXPECT_EQ(Bytes(out.form.begin(), out.form.begin() + 84), SetupBlock(cymbal, kPiano, cymbal, cymbal, 0x1E));
}

// Voices defined in the file replace the default ones for their bank and
// program; the first definition of a voice number counts, and the lowest
// voice number with the bank and program is the one used.
TEST(QbSetupBlock, RegisteredVoicesComeFromTheFile) {
  const Bytes own = H("01 02 03 04 05 06 07 08 10 20 30 40");  // settings 10 20 30 40
  const Bytes other = H("AA AA AA AA AA AA AA AA 00 00 00 00");
  VelmFile f;
  f.setup =
      Cat({VoiceMessage(3, 0, 0, 0xF1, other), VoiceMessage(2, 0, 0, 0xF1, own), VoiceMessage(2, 0, 0, 0xF1, other)});
  f.sequence = Cat({At(0, Key(0, 116, 25)), EndMarker()});
  // Window 1, setting 20: byte 0 = 01 | 2 << 5 = 41, byte 4 = 05 | 0 << 5 = 05.
  const Outcome out = ConvertFile(f.Build());
  EXPECT_EQ(Bytes(out.form.begin() + 2, out.form.begin() + 10), H("41 02 03 04 05 06 07 08"));
}

// A voice that allows no window leaves its channel without one: all its
// notes are left out, and the setup block uses window 1's setting.
TEST(QbSetupBlock, VoiceWithoutAllowedWindowLeavesEveryNoteOut) {
  VelmFile f;
  f.setup = VoiceMessage(0, 0, 0, 0x01, H("01 02 03 04 05 06 07 08 10 20 30 40"));
  f.sequence = Cat({At(0, Key(0, 116, 25)), EndMarker()});
  const Outcome out = ConvertFile(f.Build());
  EXPECT_EQ(out.result, kQbNotesLeftOut);
  EXPECT_EQ(out.form, SetupBlock(H("41 02 03 04 05 06 07 08")));
}

TEST(QbSetupBlock, NoteOutsideTheWindowIsLeftOut) {
  // Program 119, window 0 (keys 104-139, offset -12): key 151 is left out.
  // Key 116: c = 116 + 12 - 116 = 12, octave code 2, note code 1: 0x84;
  // as a 1000 ms note: 84 7F 84 2D.
  VelmFile f;
  f.sequence = Cat({At(0, Control(0, 0, 119)), At(0, Key(0, 116, 250)), At(0, Key(0, 151, 250)), EndMarker()});
  const Outcome out = ConvertFile(f.Build());
  EXPECT_EQ(out.result, kQbNotesLeftOut);
  EXPECT_EQ(Events(out), "84 7F 84 2D");
  // With an area for the setup block only, both remarks add up.
  EXPECT_EQ(ConvertFile(f.Build(), 84).result, kQbNotesLeftOut + kQbOutputFull);
}

}  // namespace
}  // namespace orvanex::qbtest
