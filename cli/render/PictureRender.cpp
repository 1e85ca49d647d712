/*
 * Lays the roll out, draws it into memory and saves it, for three picture formats; the public
 * functions differ in nothing but the format they pass on.
 */
#include "cli/render/PictureRender.h"

#include <ostream>

#include "base/ShownText.h"
#include "cli/render/CairoRoll.h"
#include "cli/render/RenderOutput.h"

namespace orvanex {

namespace {

int RenderPicture(const RenderSource& source, const RenderRequest& request, PictureFormat format, std::ostream& err) {
  RollLayoutOptions options;
  // Without --width the layout's own default stands.
  if (request.width) options.width = *request.width;
  const RollScene scene = LayOutRoll(source.model, options);
  std::vector<std::uint8_t> bytes;
  std::string error;
  // Drawing is complete before SaveOutput is called, so a picture that cannot be drawn never
  // reaches the saving step.
  if (!DrawPicture(scene, format, bytes, error)) {
    err << "smf2velm: cannot draw " << ShownText(request.output) << ": " << error << '\n';
    return 1;
  }
  return SaveOutput(request.output, bytes, request.inputFile, err) ? 0 : 1;
}

}  // namespace

int RenderPng(const RenderSource& source, const RenderRequest& request, std::ostream& err) {
  return RenderPicture(source, request, PictureFormat::kPng, err);
}

int RenderSvg(const RenderSource& source, const RenderRequest& request, std::ostream& err) {
  return RenderPicture(source, request, PictureFormat::kSvg, err);
}

int RenderPdf(const RenderSource& source, const RenderRequest& request, std::ostream& err) {
  return RenderPicture(source, request, PictureFormat::kPdf, err);
}

}  // namespace orvanex
