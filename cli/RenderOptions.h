#pragma once

#include <CLI/CLI.hpp>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvanex {

// The options of `smf2velm render`, defined once: smf2velm-render parses
// them, and smf2velm shows them in --help-all (and so in its man page)
// without loading the render program's libraries.

// What --gain takes, in dB.
inline constexpr int kRenderMinGainDb = -40;
inline constexpr int kRenderMaxGainDb = 20;

// The arguments as given, before they are checked.
struct RenderArguments {
  std::string input;
  std::string output;
  std::optional<std::string> channels;
  std::optional<std::string> width;      // pictures
  std::optional<std::string> soundFont;  // sound
  std::optional<std::string> qb1;        // sound
  std::optional<std::string> gain;       // sound
};

// One output extension, the kind it belongs to and the options that apply
// to it (an option named in some row and not in this one is a usage error
// for it).
struct RenderOutput {
  std::string_view extension;  // lower case, with the dot
  std::string_view kind;       // "picture", "sound"
  std::vector<std::string_view> options;
};

// Every extension `render` writes, in the order its help lists them.
[[nodiscard]] const std::vector<RenderOutput>& RenderOutputs();

// ".png, .svg, ...": the extensions, in that order.
[[nodiscard]] std::string RenderExtensionList();

// render's command line, bound to `arguments`.
[[nodiscard]] std::unique_ptr<CLI::App> RenderCommandLine(RenderArguments& arguments);

// render's help, as `smf2velm render --help` prints it.
[[nodiscard]] std::string RenderHelp();

}  // namespace orvanex
