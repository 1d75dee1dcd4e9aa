// Stand-ins for the screens that F4 and F5 open from the board form (board
// pictures, Basic and custom line screens, Module Configuration); each goes
// when its own unit is part of the program. The screens answer 1: back to
// the board form.
#include "install.h"

void ShowBoard(int) {}

int BasicConf(int, int) { return 1; }
int KyCustomConf(int) { return 1; }
int TrvCustomConf(int) { return 1; }
int YovConf(int, int) { return 1; }
int SaveYov(int, int) { return 0; }
