/*
 * Checks QbCheck through its QbCheckContract interface, as a caller holding just the contract
 * would use it. Files are put together from VELM pieces and passed to Convert, which returns 0 for
 * a whole conversion, 1 when notes were left out and a negative code on failure. WindowLosses then
 * describes the latest Convert call, so it has to be read before the next one.
 */
#include "qb1/QbCheck.h"

#include <gtest/gtest.h>
#include <vector>

#include "tests/qb1/VelmPieces.h"

namespace orvanex::qbtest {
namespace {

TEST(QbCheck, AnswersTheJobsContractWithTheConverter) {
  VelmFile f;
  f.sequence = Cat({At(0, Note(0, 1, 1, 250)), EndMarker()});
  const Bytes file = f.Build();
  std::vector<std::uint8_t> area(65536);
  QbCheck check;
  QbCheckContract& contract = check;
  std::uint32_t written = 0;
  EXPECT_EQ(contract.Convert(file.data(), std::uint32_t(file.size()), area.data(), 65536, &written), 0);
  // The 84-byte setup block and 4 bytes after it.
  EXPECT_EQ(written, 88u);

  Bytes damaged = file;
  damaged[10] ^= 1;
  // A value no conversion here would write, to show that a failed call leaves the count untouched.
  written = 7;
  EXPECT_EQ(contract.Convert(damaged.data(), std::uint32_t(damaged.size()), area.data(), 65536, &written), -10);
  EXPECT_EQ(written, 7u);
}

TEST(QbCheck, TellsTheNotesOutsideEachWindow) {
  // Channel 0: keys 151 and 104 (window 1, MIDI keys 49 to 84; 104 is MIDI
  // 37, below it). Channel 2: two keys inside piano's window.
  VelmFile f;
  f.sequence = Cat({At(0, Key(0, 151, 25)), At(0, Key(2, 120, 25)), At(10, Key(0, 104, 25)), At(10, Key(2, 130, 25)),
                    At(10, Key(0, 105, 25)), EndMarker()});
  const Bytes file = f.Build();
  std::vector<std::uint8_t> area(65536);
  QbCheck check;
  QbCheckContract& contract = check;
  std::uint32_t written = 0;
  ASSERT_EQ(contract.Convert(file.data(), std::uint32_t(file.size()), area.data(), 65536, &written), 1);
  const std::vector<QbWindowLoss> losses = contract.WindowLosses();
  // Channel 2 lost nothing, so it has no entry.
  ASSERT_EQ(losses.size(), 1u);
  EXPECT_EQ(losses[0].velmChannel, 0);
  EXPECT_EQ(losses[0].notes, 3u);
  // Keys 104 and 105 are MIDI 37 and 38, below 49; key 151 is MIDI 84, the highest key still
  // inside.
  EXPECT_EQ(losses[0].outside, 2u);
  EXPECT_EQ(losses[0].lowKey, 49);
  EXPECT_EQ(losses[0].highKey, 84);

  // Nothing left out, or a file that does not convert: nothing to tell.
  VelmFile inside;
  inside.sequence = Cat({At(0, Key(0, 120, 25)), EndMarker()});
  const Bytes fine = inside.Build();
  // The same object is used again, so the losses of the call before must be gone.
  ASSERT_EQ(contract.Convert(fine.data(), std::uint32_t(fine.size()), area.data(), 65536, &written), 0);
  EXPECT_TRUE(contract.WindowLosses().empty());
  Bytes damaged = file;
  damaged[10] ^= 1;
  ASSERT_EQ(contract.Convert(damaged.data(), std::uint32_t(damaged.size()), area.data(), 65536, &written), -10);
  EXPECT_TRUE(contract.WindowLosses().empty());
}

}  // namespace
}  // namespace orvanex::qbtest
