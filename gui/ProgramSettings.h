#pragma once

#include <QSettings>

namespace orvanex {

// The framework's settings key, under which the program keeps its settings.
inline constexpr const char* kSettingsKey = "Local AppWizard-Generated Applications";

// The program's settings: under the key, in the application title's
// section, as the framework keeps them.
[[nodiscard]] QSettings ProgramSettings();

}  // namespace orvanex
