#pragma once

#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace orvanex::test {

// Gives this test program a settings store of its own, removed when it
// ends: the desktop tests run side by side, and one program's stored folder
// or window size must not reach another's.
inline void UsePrivateSettings() {
  QStandardPaths::setTestModeEnabled(true);
  static QTemporaryDir folder;
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path());
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder.path());
}

}  // namespace orvanex::test
