#include "qb1/QbOutcomes.h"

#include <memory>

#include "job/QbCheckContract.h"
#include "qb1/QbConverter.h"
#include "qb1/QbResult.h"

namespace orvanex {

QbOutcomes CheckQbOutcomes(const std::uint8_t* velm, std::size_t size) {
  QbOutcomes outcomes;
  if (size > UINT32_MAX) {
    outcomes.result = kQbBadFile;
    return outcomes;
  }
  const auto area = std::make_unique<std::uint8_t[]>(kQbAreaSize);
  QbConverter converter;
  std::uint32_t written = 0;
  outcomes.result =
      converter.Convert(velm, static_cast<std::uint32_t>(size), area.get(), kQbAreaSize, written, &outcomes.report);
  if (outcomes.result >= 0) outcomes.qbSize = written;
  return outcomes;
}

}  // namespace orvanex
