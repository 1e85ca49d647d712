#pragma once

#include <iosfwd>

#include "cli/render/RenderKinds.h"

namespace orvanex {

// The picture kinds of `render`: the roll laid out at --width pixels (1200
// without it), drawn with cairo into memory and saved with the job's safe
// save.
int RenderPng(const RenderSource& source, const RenderRequest& request, std::ostream& err);
int RenderSvg(const RenderSource& source, const RenderRequest& request, std::ostream& err);
int RenderPdf(const RenderSource& source, const RenderRequest& request, std::ostream& err);

}  // namespace orvanex
