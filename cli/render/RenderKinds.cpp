/*
 * Joins each row of RenderOutputs() to the function that writes it, and finds a row by the
 * extension of an output path. The table is built on first use and then shared. The lookups that
 * take no table pass this one to the overload that does; that overload and OptionMisfit work on
 * whatever table they are given.
 */
#include "cli/render/RenderKinds.h"

#include <algorithm>
#include <cctype>

#include "cli/render/PictureRender.h"
#include "cli/render/SoundRender.h"

namespace orvanex {

namespace {

// What writes each row of RenderOutputs(); null for a row nothing writes.
RenderFunction WriterOf(const RenderOutput& output) {
  // Tested before the extensions, so every sound row shares one writer whatever its extension.
  if (output.kind == "sound") return RenderSound;
  if (output.extension == ".png") return RenderPng;
  if (output.extension == ".svg") return RenderSvg;
  if (output.extension == ".pdf") return RenderPdf;
  return nullptr;
}

}  // namespace

const std::vector<RenderKind>& RenderKinds() {
  // Static, so the row pointers the lookups return stay valid after the call.
  static const std::vector<RenderKind> kinds = [] {
    std::vector<RenderKind> list;
    for (const RenderOutput& output : RenderOutputs())
      list.push_back({output.extension, output.kind, output.options, WriterOf(output), output.streams});
    return list;
  }();
  return kinds;
}

const RenderKind* RenderKindOf(std::string_view output) { return RenderKindOf(RenderKinds(), output); }

const RenderKind* RenderKindNamed(std::string_view name) {
  // Without this test "a.png" would become ".a.png" and pass as "png".
  return name.find('.') == std::string_view::npos && name.find('/') == std::string_view::npos
             ? RenderKindOf("." + std::string(name))
             : nullptr;
}

const RenderKind* RenderKindOf(const std::vector<RenderKind>& kinds, std::string_view output) {
  const std::size_t dot = output.rfind('.');
  const std::size_t slash = output.rfind('/');
  // A dot before the last slash belongs to a folder: "takes.v2/song" has its dot at 5 and its
  // slash at 8, so it has no extension.
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return nullptr;
  std::string extension(output.substr(dot));
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // The result points into `kinds`, which must outlive it.
  for (const RenderKind& kind : kinds)
    if (kind.extension == extension) return &kind;
  return nullptr;
}

std::string OptionMisfit(const std::vector<RenderKind>& kinds, const RenderKind& kind,
                         const std::vector<std::string>& given, std::string_view output) {
  auto names = [](const RenderKind& k, std::string_view option) {
    return std::find(k.options.begin(), k.options.end(), option) != k.options.end();
  };
  for (const std::string& option : given) {
    if (names(kind, option)) continue;
    std::string extensions;
    // Collects the extensions that do take the option, in table order, such as ".png, .svg".
    for (const RenderKind& other : kinds)
      if (names(other, option)) extensions += (extensions.empty() ? "" : ", ") + std::string(other.extension);
    if (extensions.empty()) continue;  // an option of every kind
    return option + " applies to " + extensions + " only, not to " + std::string(output) + " (" +
           std::string(kind.kind) + ")";
  }
  return {};
}

}  // namespace orvanex
