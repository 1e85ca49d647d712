/*
 * Opens the settings with a fixed key as the organization name and the title resource as the
 * application name.
 */
#include "gui/ProgramSettings.h"

#include <string_view>

#include "base/ResourceStrings.h"

namespace orvanex {

QSettings ProgramSettings() {
  const std::string_view title = LoadResourceString(kIdsAppTitle);
  return QSettings(kSettingsKey, QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())));
}

}  // namespace orvanex
