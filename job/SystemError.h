#pragma once

#include <string>

namespace orvanex {

// The system's text for an errno value ("No such file or directory"),
// safe to call from several threads at once.
[[nodiscard]] std::string SystemErrorText(int error);

}  // namespace orvanex
