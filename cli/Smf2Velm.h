#pragma once

namespace orvanex {

// The whole program: parses the command line and runs `convert`, `inspect`
// or `check`, or hands `render` to the render program. Returns the exit
// status: 0 when every file got an OUT line (or the file inspected or
// checked is sound), 1 when not, 2 for a usage error; for `render`, the
// render program's.
int RunSmf2Velm(int argc, const char* const* argv);

}  // namespace orvanex
