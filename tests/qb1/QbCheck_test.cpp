/*
 * Converts small built VELM files through QbCheckContract and compares result code, written size
 * and per-channel window losses with worked values. WindowLosses answers for the latest Convert on
 * the same object, so each look at it follows its own Convert call. The last test goes to RunQb1
 * directly, with a listing and a counting report that must agree.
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
  // The setup block takes 84 bytes and the 1000 ms note becomes two events of 2 bytes: 84 + 4 =
  // 88.
  EXPECT_EQ(written, 88u);

  Bytes damaged = file;
  damaged[10] ^= 1;
  // A value no conversion here would write, so the check below shows that a failure leaves the
  // size untouched.
  written = 7;
  EXPECT_EQ(contract.Convert(damaged.data(), std::uint32_t(damaged.size()), area.data(), 65536, &written), -10);
  EXPECT_EQ(written, 7u);
}

TEST(QbCheck, TellsTheNotesOutsideEachWindow) {
  // Channel 0: keys 151 and 104 (window 1, MIDI keys 49 to 84; 104 is MIDI
  // 37, below it). Channel 2: two keys inside piano's window.
  VelmFile f;
  // Key 105 is MIDI 38, also below the window, so channel 0 loses two of its three notes.
  f.sequence = Cat({At(0, Key(0, 151, 25)), At(0, Key(2, 120, 25)), At(10, Key(0, 104, 25)), At(10, Key(2, 130, 25)),
                    At(10, Key(0, 105, 25)), EndMarker()});
  const Bytes file = f.Build();
  std::vector<std::uint8_t> area(65536);
  QbCheck check;
  QbCheckContract& contract = check;
  std::uint32_t written = 0;
  ASSERT_EQ(contract.Convert(file.data(), std::uint32_t(file.size()), area.data(), 65536, &written), 1);
  const std::vector<QbWindowLoss> losses = contract.WindowLosses();
  // Channel 2 loses nothing and so gets no entry.
  ASSERT_EQ(losses.size(), 1u);
  EXPECT_EQ(losses[0].velmChannel, 0);
  EXPECT_EQ(losses[0].notes, 3u);
  EXPECT_EQ(losses[0].outside, 2u);
  EXPECT_EQ(losses[0].lowKey, 49);
  EXPECT_EQ(losses[0].highKey, 84);

  // Nothing left out, or a file that does not convert: nothing to tell.
  VelmFile inside;
  inside.sequence = Cat({At(0, Key(0, 120, 25)), EndMarker()});
  const Bytes fine = inside.Build();
  // The same object converts again, so the losses of the first file must be gone.
  ASSERT_EQ(contract.Convert(fine.data(), std::uint32_t(fine.size()), area.data(), 65536, &written), 0);
  EXPECT_TRUE(contract.WindowLosses().empty());
  Bytes damaged = file;
  damaged[10] ^= 1;
  ASSERT_EQ(contract.Convert(damaged.data(), std::uint32_t(damaged.size()), area.data(), 65536, &written), -10);
  EXPECT_TRUE(contract.WindowLosses().empty());
}

// The check counts the notes without listing them: its counts are those
// of the full list, also for notes joined, displaced, too short, without a
// gate, and left without room.
TEST(QbCheck, CountsAloneAreTheListsCounts) {
  VelmFile f;
  // On channel 0, 8 ms rounds to unit 0, so key 120 displaces key 151; its repeat at 12 ms falls
  // on unit 1 and joins it. Channel 1's one-tick note starts and ends in unit 3, too short to
  // sound.
  f.sequence = Cat({At(0, Key(0, 151, 25)), At(0, Key(2, 120, 25)), At(2, Key(0, 120, 25)), At(1, Key(0, 120, 25)),
                    At(1, Key(0, 122, 25)), At(10, Key(2, 130, 0)), At(0, Key(1, 125, 1)), At(10, Key(0, 104, 25)),
                    At(10, Key(2, 130, 25)), At(10, Key(0, 105, 25)), At(3, Key(1, 140, 40)), EndMarker()});
  const Bytes file = f.Build();
  std::vector<std::uint8_t> area(65536);
  // 90 bytes hold the setup block and three events, so later notes find no room.
  for (std::uint32_t capacity : {65536u, 90u}) {
    QbNoteReport listed;
    QbNoteReport counted;
    counted.countsOnly = true;
    const QbRun a = RunQb1(file.data(), file.size(), area.data(), capacity, &listed);
    const QbRun b = RunQb1(file.data(), file.size(), area.data(), capacity, &counted);
    // A failed conversion leaves an empty report, and two empty reports would agree without
    // proving anything.
    ASSERT_GE(a.result, 0);
    EXPECT_EQ(a.result, b.result);
    EXPECT_TRUE(counted.notes.empty());
    EXPECT_EQ(listed.Counts(), counted.Counts()) << capacity;
    const std::vector<QbWindowLoss> x = WindowLossesOf(listed);
    const std::vector<QbWindowLoss> y = WindowLossesOf(counted);
    ASSERT_EQ(x.size(), y.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
      EXPECT_EQ(x[i].velmChannel, y[i].velmChannel);
      EXPECT_EQ(x[i].notes, y[i].notes);
      EXPECT_EQ(x[i].outside, y[i].outside);
    }
  }
}

}  // namespace
}  // namespace orvanex::qbtest
