#pragma once

#include <CLI/CLI.hpp>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "save/SaveStream.h"

namespace orvanex {

// The options of `smf2velm render`, defined once: smf2velm-render parses
// them, and smf2velm shows them in --help-all (and so in its man page)
// without loading the render program's libraries.

// What --gain takes, in dB.
inline constexpr int kRenderMinGainDb = -40;
inline constexpr int kRenderMaxGainDb = 20;

// What `smf2velm render` was asked for. Options of one kind of output stay
// unset unless given.
struct RenderRequest {
  std::string input;
  std::string output;
  std::optional<std::string> channels;   // --channels, as given
  std::optional<int> width;              // --width, pictures
  std::optional<std::string> soundFont;  // --soundfont, sound
  std::optional<std::string> qb1;        // --qb1 all|kept|left-out, sound
  std::optional<double> gainDb;          // --gain, sound
  std::optional<std::string> format;     // --format: the kind when OUT is "-"
  std::string extension;                 // the kind's, from OUT or --format (".png")
  bool quiet = false;                    // -q: no progress line
  bool progress = false;                 // standard error is a terminal and -q not given
  FileId inputFile;                      // the input's identity: never written
  bool arrange = false;                  // --arrange: the arranged song (MIDI input)
  bool drums = false;                    // --drums: with its drums voice
};

// The options taken as text, so that a bad value is reported in the
// option's own words.
struct RenderTexts {
  std::optional<std::string> width;
  std::optional<std::string> gain;
};

// One output extension, the kind it belongs to and the options that apply
// to it (an option named in some row and not in this one is a usage error
// for it).
struct RenderOutput {
  std::string_view extension;  // lower case, with the dot
  std::string_view kind;       // "picture", "sound"
  std::vector<std::string_view> options;
  bool streams = true;  // can go to standard output (a WAV file patches its header at the end)
};

// Every extension `render` writes, in the order its help lists them.
[[nodiscard]] const std::vector<RenderOutput>& RenderOutputs();

// ".png, .svg, ...": the extensions, in that order.
[[nodiscard]] std::string RenderExtensionList();

// render's command line, bound to `request` and `texts`.
[[nodiscard]] std::unique_ptr<CLI::App> RenderCommandLine(RenderRequest& request, RenderTexts& texts);

// render's help, as `smf2velm render --help` prints it.
[[nodiscard]] std::string RenderHelp();

}  // namespace orvanex
