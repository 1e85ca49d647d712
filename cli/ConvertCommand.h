#pragma once

#include <iosfwd>

#include "cli/CommandLine.h"

namespace orvanex {

// `smf2velm convert`: every input through the conversion job, with `-j`
// workers, the log in input order on `out` and in the log file, messages on
// `err`. 0 when every file got an OUT line, else 1.
int RunConvert(const CommandLine& commandLine, std::ostream& out, std::ostream& err, bool progress);

}  // namespace orvanex
