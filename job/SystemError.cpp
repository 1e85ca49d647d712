#include "job/SystemError.h"

#include <cstring>

namespace orvanex {

std::string SystemErrorText(int error) {
  char buffer[256];
  // The GNU strerror_r: returns the text, which may or may not be `buffer`.
  return ::strerror_r(error, buffer, sizeof buffer);
}

}  // namespace orvanex
