#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "save/SaveStream.h"

namespace orvanex {

// A whole input file of a command, in a malloc'd block.
struct InputBlock {
  struct Free {
    void operator()(std::uint8_t* block) const { std::free(block); }
  };
  std::unique_ptr<std::uint8_t, Free> data;
  std::size_t length = 0;
  FileId file;  // its identity, so that an output can refuse to be it
};

// The file at `path` (ReadInput: "-" is standard input), or nothing once
// "smf2velm: cannot read PATH: REASON" is said on `err`.
[[nodiscard]] std::optional<InputBlock> ReadInputOrSay(const std::string& path, std::ostream& err);

}  // namespace orvanex
