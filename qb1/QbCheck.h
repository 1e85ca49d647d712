#pragma once

#include <cstdint>

#include "job/QbCheckContract.h"
#include "qb1/QbConverter.h"

namespace orvanex {

// The conversion job's QB-1 check, answered by one QbConverter.
class QbCheck final : public QbCheckContract {
 public:
  int Convert(const std::uint8_t* data, std::uint32_t size, std::uint8_t* area, std::uint32_t capacity,
              std::uint32_t* written) override {
    std::uint32_t n = 0;
    const int result = converter_.Convert(data, size, area, capacity, n);
    if (result >= 0 && written != nullptr) *written = n;
    return result;
  }

 private:
  QbConverter converter_;
};

}  // namespace orvanex
