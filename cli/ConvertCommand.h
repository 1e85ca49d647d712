#pragma once

#include <iosfwd>

#include "cli/BatchRunner.h"
#include "cli/CommandLine.h"

namespace orvanex {

// `smf2velm convert`: every input through the conversion job, with `-j`
// workers, the log in input order on `out` and in the log file, messages on
// `err`. 0 when every file got an OUT line, else 1; 2 when a --log cannot be
// opened for appending; 130 or 143 after SIGINT or SIGTERM. `startThread`
// starts the workers (tests make it fail).
int RunConvert(const CommandLine& commandLine, std::ostream& out, std::ostream& err, bool progress,
               const StartThread& startThread = nullptr);

}  // namespace orvanex
