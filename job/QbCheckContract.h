#pragma once

#include <cstdint>

namespace orvanex {

// Bytes of the scratch area the QB-1 form is built in.
inline constexpr std::uint32_t kQbAreaSize = 0x10000;

// What the conversion job needs from the QB-1 compatibility check. One
// checker is made for each job and dropped at its end.
class QbCheckContract {
 public:
  virtual ~QbCheckContract() = default;

  // Converts the generated VELM file (`data`, `size` bytes) into the QB-1
  // form inside `area` (`capacity` bytes). Negative: it cannot be converted.
  // Positive: it can, with notes the QB-1 cannot play. 0: fine. `*written`
  // is set only when the result is 0 or positive.
  virtual int Convert(const std::uint8_t* data, std::uint32_t size, std::uint8_t* area, std::uint32_t capacity,
                      std::uint32_t* written) = 0;
};

}  // namespace orvanex
