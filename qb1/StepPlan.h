#pragma once

#include <array>
#include <cstdint>

namespace orvanex {

// One entry of the step plan: the codes of the next event and the flag that
// decides the channel's state after it (0: the note may end, 1 and 2: it
// keeps sounding; a flagged event of a channel advanced alongside another
// may be left out).
struct StepPlanEntry {
  std::uint8_t step;  // step code 0 to 15
  std::uint8_t gate;  // gate code 0 to 7
  std::uint8_t flag;  // 0, 1 or 2
};

inline constexpr int kStepPlanRows = 26;     // row a / 2, a being the units left to the target (above 48: 50)
inline constexpr int kStepPlanColumns = 50;  // column b, the units the note still sounds (above 48: 49)

using StepPlanTable = std::array<std::array<StepPlanEntry, kStepPlanColumns>, kStepPlanRows>;

extern const StepPlanTable StepPlan;

}  // namespace orvanex
