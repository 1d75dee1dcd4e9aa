// trvainst: installs the TRVA driver for the boards configured on screen.
#include "install.h"

int main(int argc, char **argv) { return TrvaMain(argc, argv); }
