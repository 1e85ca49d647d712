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
  EXPECT_EQ(written, 88u);

  Bytes damaged = file;
  damaged[10] ^= 1;
  written = 7;
  EXPECT_EQ(contract.Convert(damaged.data(), std::uint32_t(damaged.size()), area.data(), 65536, &written), -10);
  EXPECT_EQ(written, 7u);
}

}  // namespace
}  // namespace orvanex::qbtest
