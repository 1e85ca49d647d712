#pragma once

#include "job/ConversionJob.h"

namespace orvanex {

// The real QB-1 check: a fresh QbConverter for every job.
[[nodiscard]] QbCheckFactory Qb1CheckFactory();

}  // namespace orvanex
