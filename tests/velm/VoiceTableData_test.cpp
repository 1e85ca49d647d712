/*
 * Guards the built-in voice table against accidental edits in three ways: a digest over all its
 * bytes, two records written out in full, and a structural check of every record. The digest shows
 * that something changed; the other two help to show what.
 */
#include "velm/VoiceTableData.h"

#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace orvanex {
namespace {

std::vector<std::uint8_t> Record(std::size_t program) {
  const std::uint8_t* r = kVoiceTable + program * kVoiceRecordSize;
  return {r, r + kVoiceRecordSize};
}

// FNV-1a over all 4096 bytes, computed from the published table outside the
// repository: one wrong byte anywhere changes it.
TEST(VoiceTableData, DigestOfTheWholeTable) {
  std::uint64_t h = 0xcbf29ce484222325ULL;
  for (std::size_t i = 0; i < kVoiceTableSize; ++i) h = (h ^ kVoiceTable[i]) * 0x100000001b3ULL;
  EXPECT_EQ(h, 0x21e34b1a05939ab6ULL);
}

// The first and last records are compared as vectors, so a failure prints the differing bytes and
// a shifted table is caught at both ends.
TEST(VoiceTableData, SpelledOutRecords) {
  EXPECT_EQ(Record(0), (std::vector<std::uint8_t>{0x00, 0x00, 'P',  'I',  'A',  'N',  'O',  0,    0,    0,    0,
                                                  0,    0,    0,    0,    0,    0,    0,    0,    0x21, 0x7B, 0x8C,
                                                  0xA0, 0x31, 0x57, 0x8C, 0x00, 0x00, 0x11, 0x22, 0x44, 0xF1}));
  EXPECT_EQ(Record(127), (std::vector<std::uint8_t>{0x00, 0x7F, 'G',  'U',  'N',  'S',  'H',  'O',  'T',  0,    0,
                                                    0,    0,    0,    0,    0,    0,    0,    0,    0x6C, 0x03, 0xFC,
                                                    0xA7, 0x65, 0x67, 0xFC, 0x00, 0x00, 0x33, 0x00, 0x00, 0x21}));
}

TEST(VoiceTableData, EveryRecordHasItsProgramAndBankZero) {
  for (std::size_t p = 0; p < kVoiceCount; ++p) {
    const std::uint8_t* r = kVoiceTable + p * kVoiceRecordSize;
    EXPECT_EQ(r[0], 0) << p;
    EXPECT_EQ(r[1], p) << p;
    EXPECT_EQ(r[15], 0) << p;  // at most 13 name characters
    EXPECT_EQ(r[16] | r[17] | r[18], 0) << p;
    // strlen stops inside the record because byte 15 is zero, as checked above; the name occupies
    // bytes 2 to 14 at most.
    EXPECT_GT(std::strlen(reinterpret_cast<const char*>(r + 2)), 0u) << p;
  }
}

}  // namespace
}  // namespace orvanex
