/*
 * Hands arguments and standard streams to RunRender and exits with its status.
 */
#include <iostream>

#include "cli/render/RenderCommand.h"

int main(int argc, char** argv) { return orvanex::RunRender(argc, argv, std::cout, std::cerr); }
