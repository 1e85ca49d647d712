#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace orvanex {

// Bytes of the scratch area the QB-1 form is built in.
inline constexpr std::uint32_t kQbAreaSize = 0x10000;

// The notes of one VELM channel that the QB-1 left out for lying outside the
// channel's 3-octave window; keys are MIDI key numbers.
struct QbWindowLoss {
  std::uint8_t velmChannel = 0;
  std::uint32_t notes = 0;    // VELM notes of the channel
  std::uint32_t outside = 0;  // of them, outside the window
  std::uint8_t lowKey = 0;    // the window's lowest and highest key
  std::uint8_t highKey = 0;
};

// The notes the QB-1 left out for one reason.
struct QbLossCount {
  std::string_view reason;  // words: "displaced by another note"
  std::string_view name;    // an identifier, as in JSON: "displaced"
  std::uint32_t notes = 0;
  bool window = false;  // outside the 3-octave window (the reason WindowLosses tells by channel)
};

// What the conversion job needs from the QB-1 compatibility check. One
// checker is made for each job object, at its first check, and serves its
// later jobs too: each Convert starts afresh.
class QbCheckContract {
 public:
  virtual ~QbCheckContract() = default;

  // Converts the generated VELM file (`data`, `size` bytes) into the QB-1
  // form inside `area` (`capacity` bytes). Negative: it cannot be converted.
  // Positive: it can, with notes the QB-1 cannot play. 0: fine. `*written`
  // is set only when the result is 0 or positive.
  virtual int Convert(const std::uint8_t* data, std::uint32_t size, std::uint8_t* area, std::uint32_t capacity,
                      std::uint32_t* written) = 0;

  // After a Convert with a result of 0 or more: one entry per VELM channel
  // with notes outside its window, in channel order. Empty from a check that
  // does not tell. The list is the checker's, valid until its next call.
  [[nodiscard]] virtual const std::vector<QbWindowLoss>& WindowLosses() {
    static const std::vector<QbWindowLoss> none;
    return none;
  }
  // After a Convert with a result of 0 or more: the notes left out, one entry
  // per reason that has any, in a fixed order. Empty from a check that does
  // not tell. The list is the checker's, valid until its next call.
  [[nodiscard]] virtual const std::vector<QbLossCount>& LossCounts() {
    static const std::vector<QbLossCount> none;
    return none;
  }
};

}  // namespace orvanex
