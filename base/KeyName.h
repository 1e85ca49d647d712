#pragma once

#include <string>

namespace orvanex {

// The name of a MIDI key with C4 = key 60: "C4", "C#4", ... "G9".
[[nodiscard]] std::string KeyName(int key);

}  // namespace orvanex
