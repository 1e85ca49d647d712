#include "cli/render/RenderKinds.h"

#include <algorithm>
#include <cctype>

#include "cli/render/PictureRender.h"

namespace orvanex {

const std::vector<RenderKind>& RenderKinds() {
  static const std::vector<RenderKind> kinds = {
      {".png", "picture", {"--width"}, RenderPng},
      {".svg", "picture", {"--width"}, RenderSvg},
      {".pdf", "picture", {"--width"}, RenderPdf},
  };
  return kinds;
}

const RenderKind* RenderKindOf(std::string_view output) {
  const std::size_t dot = output.rfind('.');
  const std::size_t slash = output.rfind('/');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return nullptr;
  std::string extension(output.substr(dot));
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const RenderKind& kind : RenderKinds())
    if (kind.extension == extension) return &kind;
  return nullptr;
}

bool IsKindOption(std::string_view option) {
  for (const RenderKind& kind : RenderKinds())
    if (std::find(kind.options.begin(), kind.options.end(), option) != kind.options.end()) return true;
  return false;
}

}  // namespace orvanex
