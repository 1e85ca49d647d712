#include "app/QbCheck.h"

namespace orvanex {

std::unique_ptr<QbCheckContract> MakeQbCheck() { return nullptr; }

}  // namespace orvanex
