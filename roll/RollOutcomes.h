#pragma once

#include <cstddef>
#include <cstdint>

#include "roll/RollModel.h"

namespace orvanex {

// The one place where the roll learns what the QB-1 does: runs the job's
// QB-1 check over the VELM bytes and sets the model's result code, every
// VELM note's outcome, each channel's window and the kept and left-out
// counts. The model's notes are those of the sequence data whose payload
// starts at `sequenceOffset`.
void ApplyQbOutcomes(RollModel& model, const std::uint8_t* data, std::size_t size, std::uint64_t sequenceOffset);

}  // namespace orvanex
