/*
 * Accepts text up to the larger of the limit and the given length: with limit 10 and given 14, 15
 * is Invalid.
 */
#include "gui/TypingLimitValidator.h"

#include <algorithm>

namespace orvanex {

TypingLimitValidator::TypingLimitValidator(int limit, QObject* parent) : QValidator(parent), limit_(limit) {}

QValidator::State TypingLimitValidator::validate(QString& input, int&) const {
  return input.size() <= std::max(limit_, given_) ? Acceptable : Invalid;
}

}  // namespace orvanex
