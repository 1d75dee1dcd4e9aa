// Stand-in for the board pictures that F4 opens from the board form; it
// goes when their unit is part of the program.
#include "install.h"

void ShowBoard(int) {}
