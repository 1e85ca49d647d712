#include "cli/Smf2Velm.h"

int main(int argc, char** argv) { return orvanex::RunSmf2Velm(argc, argv); }
