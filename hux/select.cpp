// hux: concentrator, module, T1 bank and port-group selection, device names.
#include "hux.h"

int CurPos = 1, CurLineIdx = 0;

int KySelect() { return KEY_F(4); }
int TrvSelect() { return KEY_F(4); }
int YovSelect() { return KEY_F(4); }
int T1BankSelect() { return KEY_F(4); }
int UBRconf() { return KEY_F(4); }
int PortsByKind(const BOARDROW &, int, int) { return 0; }
int PortOffset(int n) { return n; }
void MakeDevNames(int, std::array<PortEntry, MAXPORTS> &) {}
