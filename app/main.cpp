#include <QApplication>

#include "app/OrvanexApp.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  orvanex::COrvanexApp orvanex;
  QStringList arguments = QApplication::arguments();
  arguments.removeFirst();
  if (!orvanex.InitInstance(arguments)) return 1;
  return QApplication::exec();
}
