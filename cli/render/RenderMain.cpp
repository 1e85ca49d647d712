#include <iostream>

#include "cli/Signals.h"
#include "cli/render/RenderCommand.h"
#include "process/StopRequest.h"

// SIGINT and SIGTERM (also the one smf2velm's death sends) stop the render
// as they stop a batch: the save in progress is abandoned, its temporary
// removed, and the exit status is 130 or 143.
int main(int argc, char** argv) {
  orvanex::InstallSignalHandlers();
  const int status = orvanex::RunRender(argc, argv, std::cout, std::cerr);
  if (const int stop = orvanex::StopRequested(); stop != 0) return orvanex::StopExitStatus(stop);
  return status;
}
