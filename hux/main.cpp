// hux: the port configuration utility.
#include "hux.h"

int main(int argc, char **argv) { return HuxMain(argc, argv); }
