#include <QApplication>

#include "app/OrvanexApp.h"
#include "process/ProcessSetup.h"

int main(int argc, char** argv) {
  // Before anything opens a file: a closed standard stream must not lend
  // its number to a save's temporary or the log (Qt writes its warnings to
  // descriptor 2). A file-size limit is a failed save, not the end.
  if (!orvanex::OpenStandardDescriptors()) return 1;
  orvanex::IgnoreFileSizeSignal();
  QApplication application(argc, argv);
  orvanex::COrvanexApp orvanex;
  QStringList arguments = QApplication::arguments();
  arguments.removeFirst();
  if (!orvanex.InitInstance(arguments)) return 1;
  return QApplication::exec();
}
