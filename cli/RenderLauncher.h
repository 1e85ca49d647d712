#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace orvanex {

// The file name of the render program, installed beside smf2velm.
inline constexpr const char* kRenderProgram = "smf2velm-render";

// `smf2velm render`: runs the render program found in `programDirectory`
// (never through PATH or a shell) with `arguments`, waits for it and gives
// its exit status; 1 after saying why on `err` when it cannot be run.
// SIGINT and SIGTERM are passed on to it (it abandons its save and exits
// with 130 or 143, which smf2velm then gives too); it gets SIGTERM when
// smf2velm dies, so it never writes its output for a dead parent.
int RunRenderProgram(const std::string& programDirectory, const std::vector<std::string>& arguments, std::ostream& err);

}  // namespace orvanex
