/*
 * Reads a whole input for a command, turning a failed read into one error line and an empty
 * result.
 */
#include "cli/ReadInput.h"

#include <ostream>

#include "cli/StandardStreams.h"
#include "save/InputFile.h"

namespace orvanex {

std::optional<InputBlock> ReadInputOrSay(const std::string& path, std::ostream& err) {
  std::uint8_t* block = nullptr;
  InputBlock input;
  InputStatus status;
  if (ReadInput(path, &block, &input.length, &status) != ReadResult::kOk) {
    err << "smf2velm: cannot read " << path << ": " << ReadFailureText(status) << '\n';
    return std::nullopt;
  }
  // From here on InputBlock frees the malloc'd block.
  input.data.reset(block);
  input.file = status.file;
  return input;
}

}  // namespace orvanex
