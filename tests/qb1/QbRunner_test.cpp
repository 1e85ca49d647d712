#include "qb1/QbRunner.h"

#include <gtest/gtest.h>
#include <vector>

#include "qb1/QbResult.h"
#include "tests/qb1/VelmPieces.h"

namespace orvanex::qbtest {
namespace {

TEST(QbRunner, GivesResultAndSizeWithOrWithoutTheNoteReport) {
  // Channel 0: key 151 inside piano's window, key 104 below it.
  VelmFile f;
  f.sequence = Cat({At(0, Key(0, 151, 25)), At(10, Key(0, 104, 25)), EndMarker()});
  const Bytes file = f.Build();
  std::vector<std::uint8_t> area(65536);

  const QbRun plain = RunQb1(file.data(), file.size(), area.data(), 65536);
  EXPECT_EQ(plain.result, 1);  // one note left out
  EXPECT_EQ(plain.qbSize, 88u);

  QbNoteReport report;
  const QbRun reported = RunQb1(file.data(), file.size(), area.data(), 65536, &report);
  EXPECT_EQ(reported.result, plain.result);
  EXPECT_EQ(reported.qbSize, plain.qbSize);
  ASSERT_TRUE(report.complete);
  ASSERT_EQ(report.notes.size(), 2u);
  for (const QbNote& note : report.notes)  // in the order the outcomes became known
    EXPECT_EQ(note.outcome, note.index == 1 ? QbNoteOutcome::kOutsideWindow : QbNoteOutcome::kKept) << note.index;
}

TEST(QbRunner, AFileTheQb1CannotReadHasNoSize) {
  VelmFile f;
  f.sequence = Cat({At(0, Note(0, 1, 1, 250)), EndMarker()});
  Bytes damaged = f.Build();
  damaged[10] ^= 1;
  std::vector<std::uint8_t> area(65536);
  QbNoteReport report;
  report.complete = true;
  const QbRun run = RunQb1(damaged.data(), damaged.size(), area.data(), 65536, &report);
  EXPECT_EQ(run.result, kQbChecksum);
  EXPECT_EQ(run.qbSize, 0u);
  EXPECT_FALSE(report.complete);

  // 4 GiB or more cannot be handed to the QB-1 at all; nothing is read.
  const QbRun huge = RunQb1(damaged.data(), std::size_t{1} << 32, area.data(), 65536, &report);
  EXPECT_EQ(huge.result, kQbBadFile);
  EXPECT_EQ(huge.qbSize, 0u);
  EXPECT_TRUE(report.notes.empty());
}

}  // namespace
}  // namespace orvanex::qbtest
