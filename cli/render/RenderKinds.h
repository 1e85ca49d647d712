#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/RenderOptions.h"
#include "roll/RollModel.h"

namespace orvanex {

// The song to render: its roll model (notes, outcomes, problems) and the
// VELM bytes it came from (the file read, or the MIDI file converted in
// memory).
struct RenderSource {
  RollModel model;
  std::vector<std::uint8_t> velm;
};

// Writes OUT for one kind of output; returns the exit status (0 or 1),
// diagnostics on `err`.
using RenderFunction = int (*)(const RenderSource& source, const RenderRequest& request, std::ostream& err);

// One output extension: the kind it belongs to, the options that apply to
// it (every option named in some row and not in this one is a usage error
// for it) and what writes it.
struct RenderKind {
  std::string_view extension;  // lower case, with the dot
  std::string_view kind;       // "picture", "sound"
  std::vector<std::string_view> options;
  RenderFunction render;
  bool streams = true;  // can go to standard output (a WAV file patches its header at the end)
};

// Every extension `render` writes, in the order its help lists them.
[[nodiscard]] const std::vector<RenderKind>& RenderKinds();

// The row for OUT's extension (any letter case), or null.
[[nodiscard]] const RenderKind* RenderKindOf(std::string_view output);

// The row for an extension as --format gives it ("png", any letter case),
// or null.
[[nodiscard]] const RenderKind* RenderKindNamed(std::string_view name);

// The row of `kinds` for OUT's extension (any letter case), or null.
[[nodiscard]] const RenderKind* RenderKindOf(const std::vector<RenderKind>& kinds, std::string_view output);

// The usage error for the first of the `given` options ("--width") that
// some row of `kinds` names and `kind` does not, or empty when every given
// option applies to OUT's kind. Options no row names apply to every kind.
[[nodiscard]] std::string OptionMisfit(const std::vector<RenderKind>& kinds, const RenderKind& kind,
                                       const std::vector<std::string>& given, std::string_view output);

}  // namespace orvanex
