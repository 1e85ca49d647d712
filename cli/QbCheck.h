#pragma once

#include <memory>

#include "job/QbCheckContract.h"

namespace orvanex {

// The QB-1 check of one conversion job: a fresh QbConverter behind the
// job's contract.
[[nodiscard]] std::unique_ptr<QbCheckContract> MakeQbCheck();

}  // namespace orvanex
