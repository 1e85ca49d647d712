#pragma once

#include <memory>

#include "job/QbCheckContract.h"

namespace orvanex {

// The QB-1 check of one conversion job.
[[nodiscard]] std::unique_ptr<QbCheckContract> MakeQbCheck();

}  // namespace orvanex
