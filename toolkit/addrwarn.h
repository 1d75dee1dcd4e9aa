// Address conflicts with other configured drivers, shared by the board forms
// of the installers: the link kit's idcheck and the warnings. (addrwarn.cpp)
#pragma once

#include <string>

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
