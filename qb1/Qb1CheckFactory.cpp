/*
 * Hands out a callable that builds a new QbCheck per call.
 */
#include "qb1/Qb1CheckFactory.h"

#include <memory>

#include "qb1/QbCheck.h"

namespace orvanex {

QbCheckFactory Qb1CheckFactory() {
  return [] { return std::unique_ptr<QbCheckContract>(std::make_unique<QbCheck>()); };
}

}  // namespace orvanex
