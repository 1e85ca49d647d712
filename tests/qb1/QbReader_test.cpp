// The input side: file check, chunk walk, seek-and-phrase tags, exclusive
// messages and the first pass.
#include <functional>
#include <gtest/gtest.h>

#include "qb1/QbConverter.h"
#include "tests/qb1/QbRun.h"
#include "tests/qb1/VelmPieces.h"

namespace orvanex::qbtest {
namespace {

// Like a generated file: rate and piano voice in the setup data, the
// sequence header's tempo message and controls, one note.
Bytes Generated() {
  VelmFile f;
  f.setup = Cat({TempoMessage(0x11), VoiceMessage(0, 0, 0, 0xF1, H("21 7B 8C A0 31 57 8C 00 00 11 22 44"))});
  f.sequence = Cat({At(0, SequenceTempo(0x11)), At(0, Control(0, 1, 0)), At(0, Control(0, 0, 0)),
                    At(0, Control(0, 7, 127)), At(0, Note(0, 1, 1, 250)), EndMarker()});
  return f.Build();
}

std::size_t TrackHeaderAt(const Bytes& file) {
  for (std::size_t i = 0; i + 3 < file.size(); ++i) {
    if (file[i] == 'M' && file[i + 1] == 'T' && file[i + 2] == 'R') return i + 8;
  }
  return 0;
}

TEST(QbReader, GeneratedFileConverts) {
  const Outcome out = ConvertFile(Generated());
  EXPECT_EQ(out.result, 0);
  EXPECT_EQ(out.written, 84u + 6);  // tempo code 0x11: note end 98 units, three events
}

TEST(QbReader, DamagedFilesGiveTheirCodes) {
  struct Case {
    const char* name;
    std::function<void(Bytes&)> damage;
    bool resign;  // recompute the checksum after the damage
    int expected;
  };
  const Case cases[] = {
      {"bit flipped in the contents", [](Bytes& f) { f[18] ^= 0x10; }, false, kQbChecksum},
      {"bit flipped in the track", [](Bytes& f) { f[TrackHeaderAt(f) + 20] ^= 0x01; }, false, kQbChecksum},
      {"bit flipped in the checksum", [](Bytes& f) { f.back() ^= 0x80; }, false, kQbChecksum},
      {"size field claims 10 more bytes", [](Bytes& f) { f[7] += 10; }, false, kQbTruncated},
      {"size field near the 32-bit limit", [](Bytes& f) { f[4] = f[5] = f[6] = f[7] = 0xFF; }, false, kQbTruncated},
      {"first chunk not MMMD", [](Bytes& f) { f[3] = 'X'; }, true, kQbBadFile},
      {"format type 1", [](Bytes& f) { f[TrackHeaderAt(f)] = 1; }, true, kQbFormatType},
      {"sequence type 1", [](Bytes& f) { f[TrackHeaderAt(f) + 1] = 1; }, true, kQbSequenceType},
      {"duration code 4", [](Bytes& f) { f[TrackHeaderAt(f) + 2] = 4; }, true, kQbTimeBase},
      {"duration code 15", [](Bytes& f) { f[TrackHeaderAt(f) + 2] = 15; }, true, kQbTimeBase},
      {"duration code 32", [](Bytes& f) { f[TrackHeaderAt(f) + 2] = 32; }, true, kQbTimeBase},
      {"gate code 4", [](Bytes& f) { f[TrackHeaderAt(f) + 3] = 4; }, true, kQbTimeBase},
      {"file cut by one byte", [](Bytes& f) { f.pop_back(); }, false, kQbTruncated},
      {"file shorter than a chunk header", [](Bytes& f) { f.resize(5); }, false, kQbChunkHeader},
  };
  for (const Case& c : cases) {
    Bytes file = Generated();
    c.damage(file);
    if (c.resign) Sign(file);
    EXPECT_EQ(ConvertFile(file).result, c.expected) << c.name;
  }
}

TEST(QbReader, EveryValidTimeBaseCodeIsAccepted) {
  for (std::uint8_t code : {0, 1, 2, 3, 16, 17, 18, 19}) {
    Bytes file = Generated();
    file[TrackHeaderAt(file) + 2] = code;
    file[TrackHeaderAt(file) + 3] = code;
    Sign(file);
    EXPECT_GE(ConvertFile(file).result, 0) << int(code);
  }
}

TEST(QbReader, BadNumbersInTheSequenceData) {
  struct Case {
    const char* name;
    Bytes sequence;
    int expected;
  };
  const Case cases[] = {
      // The first pass steps over gates itself: a third byte with bit 7 is -1.
      {"gate third byte with bit 7", Cat({{0x00, 0x11, 0x81, 0x80, 0x80}, EndMarker()}), kQbBadFile},
      {"duration third byte with bit 7", Cat({{0x81, 0x80, 0x80, 0xFF, 0x00}, EndMarker()}), kQbTruncated},
      {"note without its gate", {0x00, 0x11}, kQbTruncated},
      {"exclusive message running out of data", {0x00, 0xFF, 0xF0, 0x13, 0x43, 0x02, 0x00, 0x01}, kQbExclusive},
  };
  for (const Case& c : cases) {
    VelmFile f;
    f.sequence = c.sequence;
    EXPECT_EQ(ConvertFile(f.Build()).result, c.expected) << c.name;
  }
}

TEST(QbReader, ChunksMustEndAtTheChecksum) {
  // A trailing chunk declares 5 bytes but carries 4: the walk then reads the
  // checksum one byte late and ends one byte past the file chunk.
  Bytes file = FileChunk(Cat({Chunk("CNTI", Text("ST:x,")), Chunk("XTRA", {1, 2, 3, 4})}));
  file[file.size() - 2 - 4 - 1] = 5;
  Sign(file);
  file.push_back(0);
  EXPECT_EQ(ConvertFile(file).result, kQbChunkEnd);
}

TEST(QbReader, TrackShorterThanItsHeaderIsRefused) {
  const Bytes file = FileChunk(Cat({Chunk(Bytes{'M', 'T', 'R', 0}, {0, 0, 2, 2}), Chunk("CNTI", Text("ST:Song,"))}));
  EXPECT_EQ(ConvertFile(file).result, kQbChunkEnd);
}

TEST(QbReader, BytesAfterTheFileChunkChangeNothing) {
  Bytes file = Generated();
  const Outcome plain = ConvertFile(file);
  file.insert(file.end(), {0xFF, 0xF0, 0x13, 0x00, 0x4D});
  const Outcome padded = ConvertFile(file);
  EXPECT_EQ(padded.result, plain.result);
  EXPECT_EQ(padded.form, plain.form);
}

TEST(QbReader, OnlyScoreTrackZeroIsConverted) {
  VelmFile f;
  f.trackNumber = 1;
  f.sequence = Cat({At(0, Note(0, 1, 1, 250)), EndMarker()});
  const Outcome out = ConvertFile(f.Build());
  EXPECT_EQ(out.result, 0);
  EXPECT_EQ(out.form, SetupBlock(kPiano));  // an empty channel list: no events
}

TEST(QbReader, SequenceWithoutEndMarkerIsReadToItsEnd) {
  VelmFile f;
  f.sequence = At(0, Note(0, 1, 1, 250));
  EXPECT_EQ(ConvertFile(f.Build()).form, Cat({SetupBlock(kPiano), H("44 7F 44 2D")}));
}

// Tempo codes: a later tempo message replaces an earlier one; a message
// whose second byte is not 02 sets nothing; a message declared 3 bytes long
// is still read to its tempo byte, and the position moves back to its end,
// so the tempo byte is read once more as the next setup byte.
TEST(QbReader, TempoMessagesOfTheSetupData) {
  struct Case {
    const char* name;
    Bytes setup;
    std::uint8_t code;  // in the setup block's tempo block
  };
  const Case cases[] = {
      {"none", {}, 0x1E},
      {"one", TempoMessage(0x11), 0x11},
      {"the second of two", Cat({TempoMessage(0x11), TempoMessage(0x08)}), 0x08},
      {"second byte 01", {0xFF, 0xF0, 0x05, 0x43, 0x01, 0x80, 0x11, 0xF7}, 0x1E},
      {"declared shorter than its fields", {0xFF, 0xF0, 0x03, 0x43, 0x02, 0x80, 0x14}, 0x14},
  };
  for (const Case& c : cases) {
    VelmFile f;
    f.setup = c.setup;
    f.sequence = EndMarker();
    const Outcome out = ConvertFile(f.Build());
    EXPECT_EQ(out.result, 0) << c.name;
    EXPECT_EQ(out.form, SetupBlock(kPiano, c.code)) << c.name;
  }
}

// The sequence header's tempo message (43 01 80 ...) sets no tempo code;
// one written like the setup data's does.
TEST(QbReader, TempoMessagesInTheSequenceData) {
  VelmFile f;
  f.sequence = Cat({At(0, SequenceTempo(0x11)), EndMarker()});
  EXPECT_EQ(ConvertFile(f.Build()).form, SetupBlock(kPiano, 0x1E));
  f.sequence = Cat({At(0, TempoMessage(0x09)), EndMarker()});
  EXPECT_EQ(ConvertFile(f.Build()).form, SetupBlock(kPiano, 0x09));
}

// Start and stop points. Sequence: a note of key 128 at 0 ms (gate 100 ms),
// a no-operation event of 500 ms, then key 116 at 500 ms (gate 1000 ms).
// Event offsets: 0, 3, 6.
VelmFile StartFile(const Bytes& seekPhrase) {
  VelmFile f;
  f.seekPhrase = seekPhrase;
  f.sequence = Cat({At(0, Key(0, 128, 25)), At(125, Nop()), At(0, Key(0, 116, 250)), EndMarker()});
  return f;
}
Bytes St(std::uint32_t offset) { return Cat({Text("st:"), Be32(offset), Text(",")}); }

TEST(QbReader, StartPointOnAnEventBoundaryDropsEarlierNotes) {
  // Start at offset 6, reached at 500 ms: the key-128 note is not counted.
  // Key 116 at T = MsToUnits(500) = 28 = S0: no rest. Its end is
  // MsToUnits(1500) = 85; the final instant 84. From 28: a = 56 -> 50,
  // b = 57 -> 49: F71 (48, gate 56): 44 7F; a = 8, b = 9: 471 (6, gate 17):
  // 44 27; a = 2, b = 3: 120 (2, gate 3): 44 0A.
  const Outcome out = ConvertFile(StartFile(St(6)).Build());
  EXPECT_EQ(out.result, 0);
  EXPECT_EQ(out.form, Cat({SetupBlock(kPiano), H("44 7F 44 27 44 0A")}));
}

TEST(QbReader, StartPointOffABoundaryFiltersNothing) {
  // Offset 5 is inside the second event: the track's point is never
  // reached, the global start is taken at offset 6 (500 ms, S0 = 28).
  // Key 128 at T = 0 (c = 12: 0x84) lasts to MsToUnits(100) = 6; the rest
  // channel at 28 is already past T and is replaced by the note. At T = 28:
  // a = 28, b = 6: 371 (4, gate 17): 84 1F; a = 24, b = 2: 910 (24, gate
  // 2): 84 49, the note ends. Then key 116 as in the boundary case.
  const Outcome out = ConvertFile(StartFile(St(5)).Build());
  EXPECT_EQ(out.result, 0);
  EXPECT_EQ(out.form, Cat({SetupBlock(kPiano), H("84 1F 84 49 44 7F 44 27 44 0A")}));
}

TEST(QbReader, SeekPhraseTagsAreReadByTheirLengths) {
  const Bytes expected = ConvertFile(StartFile(St(6)).Build()).form;
  struct Case {
    const char* name;
    Bytes seekPhrase;
  };
  const Case cases[] = {
      // Phrase offsets full of commas: value bytes are data.
      {"phrase before start", Cat({Text("PA:"), Be32(0x2C2C2C2C), Be32(0x2C2C2C2C), Text(","), St(6)})},
      {"stop and unknown tags before start", Cat({Text("xy:,"), Text("sp:"), Be32(1000), Text(","), St(6)})},
  };
  for (const Case& c : cases) EXPECT_EQ(ConvertFile(StartFile(c.seekPhrase).Build()).form, expected) << c.name;
  // Three value bytes are not a start offset: no point, so nothing filtered
  // and the first note's channel rests from 0.
  const Bytes shortTag = Cat({Text("st:"), {0, 0, 6}});
  EXPECT_EQ(ConvertFile(StartFile(shortTag).Build()).form, ConvertFile(StartFile({}).Build()).form);
}

TEST(QbReader, StopPointDropsLaterNotesAndEndsTheLastOne) {
  // Key 116 at 0 ms for 2000 ms (event bytes 0-3); a 1000 ms no-operation
  // event (4-7); the stop point at offset 8, reached at 1000 ms; key 118 at 1000 ms is not before
  // the stop and is not counted. The final instant MsToUnits(1000) = 56
  // cuts the first note there: 44 7F 44 2D as for a 1000 ms note.
  VelmFile f;
  f.seekPhrase = Cat({Text("sp:"), Be32(8), Text(",")});
  f.sequence = Cat({At(0, Key(0, 116, 500)), At(250, Nop()), At(0, Key(0, 118, 250)), EndMarker()});
  const Outcome out = ConvertFile(f.Build());
  EXPECT_EQ(out.result, 0);
  EXPECT_EQ(out.form, Cat({SetupBlock(kPiano), H("44 7F 44 2D")}));
}

}  // namespace
}  // namespace orvanex::qbtest
