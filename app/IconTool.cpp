// Writes the program icon as a PNG file for installation:
// orvanex_icon <output.png> <size>
#include <cstdio>
#include <cstdlib>

#include "app/ProgramIcon.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <output.png> <size>\n", argv[0]);
    return 2;
  }
  const int size = std::atoi(argv[2]);
  if (size <= 0 || !orvanex::PaintProgramIcon(size).save(argv[1], "PNG")) {
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
    return 1;
  }
  return 0;
}
