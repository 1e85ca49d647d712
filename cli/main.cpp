#include "cli/Signals.h"
#include "cli/Smf2Velm.h"
#include "process/ProcessSetup.h"

int main(int argc, char** argv) {
  // Before anything opens a file: a closed standard stream must not lend
  // its number to a save's temporary or the log.
  if (!orvanex::OpenStandardDescriptors()) return 1;
  orvanex::InstallSignalHandlers();
  return orvanex::RunSmf2Velm(argc, argv);
}
