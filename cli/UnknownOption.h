#pragma once

#include <CLI/CLI.hpp>
#include <optional>
#include <string>

namespace orvanex {

// The usage error for the first of argv[first] to argv[argc - 1] that looks
// like an option ("-x", "--xyz=1") but is none of `app`'s, up to a "--":
// "-x: unknown option; name such a file as ./-x or after --". Values of
// options that take one are passed over ("--title -x" is a title). Nothing
// when every one is known.
[[nodiscard]] std::optional<std::string> UnknownOption(const CLI::App& app, int argc, const char* const* argv,
                                                       int first);

}  // namespace orvanex
