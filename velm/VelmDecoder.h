#pragma once

#include <cstddef>
#include <cstdint>

#include "velm/VelmReport.h"

namespace orvanex {

// Decodes a VELM file held in memory into a typed report: the chunk tree, the
// checksum and both check codes, the contents information, the setup data,
// the sequence data event by event and the seek-and-phrase entries. Every
// read is checked against the bytes present; a damaged file gives problems
// with their offsets, never a read outside `data` or an allocation that the
// file's bytes do not back.
[[nodiscard]] VelmReport DecodeVelm(const std::uint8_t* data, std::size_t size);

}  // namespace orvanex
