/*
 * Checks where the loader puts the bytes of each voice record and which entry a bank and program
 * pair selects. Loading tests change a private copy from TableCopy, pass it through Load and
 * compare the result with ExpectedEntry, which works from the unchanged kVoiceTable. Lookup tests
 * compare addresses where the choice of library matters, since two libraries loaded from the same
 * table hold equal bytes.
 */
#include "velm/VoiceLibrary.h"

#include <cstring>
#include <gtest/gtest.h>
#include <vector>

#include "base/ErrorCodes.h"
#include "velm/VoiceTableData.h"

namespace orvanex {
namespace {

std::vector<std::uint8_t> TableCopy() { return {kVoiceTable, kVoiceTable + kVoiceTableSize}; }

void Load(VoiceLibrary& library, std::vector<std::uint8_t>& bytes) {
  ByteBuffer view;
  view.Wrap(bytes.data(), static_cast<std::int32_t>(bytes.size()), false);
  LoadVoiceLibrary(library, view);
}

// Takes the raw object bytes, so a change to the size, padding or field order of VoiceEntry also
// shows up as a failure.
std::vector<std::uint8_t> EntryBytes(const VoiceEntry& entry) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(&entry);
  return {p, p + sizeof entry};
}

// Entry layout from the record: bytes 0-16 = record 2-18, 17-19 = 0,
// 20-31 = record 19-30, 32 = record 31.
std::vector<std::uint8_t> ExpectedEntry(const std::uint8_t* record) {
  // The pieces are 17 + 3 + 13 = 33 bytes long, so an equal comparison also holds
  // sizeof(VoiceEntry) to 33. Record bytes 0 and 1, the bank and the program, are left out of the
  // entry.
  std::vector<std::uint8_t> entry(record + 2, record + 19);
  entry.insert(entry.end(), 3, 0x00);
  entry.insert(entry.end(), record + 19, record + 32);
  return entry;
}

TEST(VoiceLibrary, LoadsEveryRecordIntoItsEntry) {
  auto bytes = TableCopy();
  VoiceLibrary library;
  Load(library, bytes);
  for (std::size_t p = 0; p < kVoiceCount; ++p)
    EXPECT_EQ(EntryBytes(library.entries[p]), ExpectedEntry(kVoiceTable + p * kVoiceRecordSize)) << p;
  EXPECT_EQ(library.bank, 0);
}

TEST(VoiceLibrary, FindVoiceZeroZeroIsThePiano) {
  auto bytes = TableCopy();
  VoiceLibrary library;
  Load(library, bytes);
  const VoiceEntry& piano = FindVoice(library, library, 0, 0);
  EXPECT_STREQ(reinterpret_cast<const char*>(piano.name), "PIANO");
  const std::uint8_t voice[12] = {0x21, 0x7B, 0x8C, 0xA0, 0x31, 0x57, 0x8C, 0x00, 0x00, 0x11, 0x22, 0x44};
  EXPECT_EQ(0, std::memcmp(piano.voiceBytes, voice, sizeof voice));
  EXPECT_EQ(piano.windowFlags, 0xF1);
}

TEST(VoiceLibrary, BankZeroUsesTheFirstLibraryOtherBanksTheSecond) {
  auto first = TableCopy();
  auto second = TableCopy();
  VoiceLibrary one;
  VoiceLibrary two;
  Load(one, first);
  Load(two, second);
  // Libraries loaded from the same table are equal: bank 1 and bank 0 agree.
  EXPECT_EQ(EntryBytes(FindVoice(one, two, 1, 24)), EntryBytes(FindVoice(one, two, 0, 24)));
  two.entries[24].windowFlags = 0x00;  // make the libraries tell apart
  EXPECT_EQ(&FindVoice(one, two, 0, 24), &one.entries[24]);
  EXPECT_EQ(&FindVoice(one, two, 1, 24), &two.entries[24]);
  EXPECT_EQ(&FindVoice(one, two, 255, 24), &two.entries[24]);
}

// Neither library needs loading, as addresses alone are compared. 127 and 128 lie on either side
// of the upper limit, and -1 is just below the lower one.
TEST(VoiceLibrary, ProgramOutsideTheTableSelectsEntryZero) {
  VoiceLibrary one;
  VoiceLibrary two;
  EXPECT_EQ(&FindVoice(one, two, 0, 200), &one.entries[0]);
  EXPECT_EQ(&FindVoice(one, two, 0, 128), &one.entries[0]);
  EXPECT_EQ(&FindVoice(one, two, 0, -1), &one.entries[0]);
  EXPECT_EQ(&FindVoice(one, two, 0, 127), &one.entries[127]);
}

TEST(VoiceLibrary, RecordProgramByteChoosesTheEntry) {
  auto bytes = TableCopy();
  bytes[0 * 32 + 1] = 1;  // record 0 claims program 1
  bytes[1 * 32 + 1] = 0;  // record 1 claims program 0
  bytes[127 * 32] = 3;    // the last record's bank is the library's bank
  VoiceLibrary library;
  Load(library, bytes);
  // ExpectedEntry ignores record bytes 0 and 1, so the unchanged table still supplies the wanted
  // bytes after the swap.
  EXPECT_EQ(EntryBytes(library.entries[1]), ExpectedEntry(kVoiceTable));
  EXPECT_EQ(EntryBytes(library.entries[0]), ExpectedEntry(kVoiceTable + 32));
  // Records 0 to 126 still say bank 0, so the 3 can come only from the last record.
  EXPECT_EQ(library.bank, 3);
}

TEST(VoiceLibrary, RecordWithProgramAbove127IsSkipped) {
  auto bytes = TableCopy();
  bytes[2 * 32 + 1] = 200;  // no entry 200: nothing is written out of bounds
  VoiceLibrary library;
  Load(library, bytes);
  // An entry that no record claims keeps the zeros of a new library, and loading carries on with
  // record 3.
  EXPECT_EQ(EntryBytes(library.entries[2]), std::vector<std::uint8_t>(sizeof(VoiceEntry), 0x00));
  EXPECT_EQ(EntryBytes(library.entries[3]), ExpectedEntry(kVoiceTable + 3 * 32));
}

TEST(VoiceLibrary, ShortTableRaisesReadPastEnd) {
  auto bytes = TableCopy();
  bytes.resize(kVoiceTableSize - 1);
  VoiceLibrary library;
  try {
    Load(library, bytes);
    // FAIL returns from the test instead of throwing an int, so the handler below does not take it
    // for the expected code.
    FAIL() << "no code raised";
  } catch (int code) {
    EXPECT_EQ(code, Code(ConversionFailure::kReadPastEnd));
  }
}

}  // namespace
}  // namespace orvanex
