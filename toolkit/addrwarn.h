// Address conflicts with other configured drivers, shared by the board
// forms of the installers: the link kit's idcheck, the warning box, and the
// warnings of an I/O address or memory range in use.
#pragma once

#include <curses.h>
#include <panel.h>

#include <string>

// The installers' address warnings: a 56-column box at row y, column 18,
// blue on white inside a red border, in a panel. OpenWarnBox ends the
// program through FatalExit(failure, name) when it cannot be made;
// CloseWarnBox shows it, waits for one key, and frees it.
struct WARNWIN {
    WINDOW *win;
    PANEL *panel;
};
WARNWIN OpenWarnBox(int rows, int y, const char *failure, const char *name);
void CloseWarnBox(WARNWIN w);

// The driver that idcheck names for an I/O address range (memory false:
// idcheck -a) or a memory range (idcheck -c), bounds in hexadecimal figures;
// "" when none does or idcheck cannot tell.
std::string IdcheckOwner(bool memory, const std::string &lower, const std::string &upper);

// The warnings that owner's driver uses the board's I/O address, or its
// memory range from addr to 0x`upper`; each beeps and waits for a key.
// failure names the window in the message of a screen that cannot make it;
// prog is the program's name.
void IoConflictWarning(const std::string &owner, const std::string &addr, const char *failure, const char *prog);
void MemConflictWarning(const std::string &owner, const std::string &addr, const std::string &upper,
                        const char *failure, const char *prog);
// The warning that boards a and b (from 0) have the same I/O address addr.
void SameIoWarning(int a, int b, const std::string &addr, const char *failure, const char *prog);
