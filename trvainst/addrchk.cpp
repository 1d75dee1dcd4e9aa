// Address conflict checks: which configured driver claims an I/O address or
// memory window (the link kit's idcheck), and duplicate I/O addresses.
#include "install.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace {

// The hexadecimal figures of an address text after its "0x"; false when
// the text is anything else (nothing else goes into the command line).
bool HexFigures(const std::string &text, std::string &figures)
{
    const std::string addr = text.substr(0, text.find_last_not_of(' ') + 1);
    if (addr.size() < 3 || addr[0] != '0' || (addr[1] != 'x' && addr[1] != 'X'))
        return false;
    figures = addr.substr(2);
    for (unsigned char c : figures) {
        if (!std::isxdigit(c))
            return false;
    }
    return true;
}

std::string WithoutLeadingZeros(const std::string &figures)
{
    auto pos = figures.find_first_not_of('0');
    return pos == std::string::npos ? std::string("0") : figures.substr(pos);
}

void Put(WINDOW *win, int row, int col, const std::string &text) { mvwaddstr(win, row, col, text.c_str()); }

WARNWIN OpenWarning(int rows, int y, const char *failure) { return OpenWarnBox(rows, y, failure, ProgName.c_str()); }

} // namespace

bool IoBound(const std::string &addr, std::string &bound)
{
    std::string figures;
    if (!HexFigures(addr, figures))
        return false;
    bound = WithoutLeadingZeros(figures);
    return true;
}

bool MemBounds(const std::string &addr, std::string &lower, std::string &upper)
{
    std::string figures;
    if (!HexFigures(addr, figures) || figures.size() > 8)
        return false;
    lower = WithoutLeadingZeros(figures);
    unsigned long long end = std::strtoull(figures.c_str(), nullptr, 16) + 0x7FFF;
    char text[24];
    std::snprintf(text, sizeof text, "0%llX", end);
    upper = text;
    return true;
}

std::string IdcheckOwner(const std::string &command)
{
    std::string line;
    if (!PipeLine(command, line) || line.empty() || line == "trva")
        return std::string();
    return line;
}

int ChkIoAddr(const std::string &addr)
{
    std::string bound;
    if (!IoBound(addr, bound))
        return 0;
    std::string owner = IdcheckOwner("/etc/conf/bin/idcheck -r -a -l " + bound + " -u " + bound);
    if (owner.empty())
        return 0;
    beep();
    WARNWIN w = OpenWarning(12, 10, "Error return from newwin in ChkIoAddr.");
    Put(w.win, 2, 3, "WARNING: It appears that the '" + owner + "' driver is using");
    Put(w.win, 3, 3, "         the same I/O Port Address: " + addr + ".");
    Put(w.win, 5, 3, "Please use another I/O address for this board or");
    Put(w.win, 6, 3, "reconfigure the '" + owner + "' driver before installing");
    Put(w.win, 7, 3, "this driver.");
    Put(w.win, 10, 3, "Please press any key to continue: ");
    CloseWarnBox(w);
    return 1;
}

int ChkMemAddr(const std::string &addr)
{
    std::string lower, upper;
    if (!MemBounds(addr, lower, upper))
        return 0;
    std::string owner = IdcheckOwner("/etc/conf/bin/idcheck -r -c -l " + lower + " -u " + upper);
    if (owner.empty())
        return 0;
    beep();
    WARNWIN w = OpenWarning(13, 9, "Error return from newwin in ChkMemAddr.");
    Put(w.win, 2, 3, "WARNING: It appears that the '" + owner + "' driver is using");
    Put(w.win, 3, 3, "         the same Memory Address range from ");
    Put(w.win, 4, 8, "         " + addr + " to 0x" + upper);
    Put(w.win, 6, 3, "Please use another Memory address for this board or");
    Put(w.win, 7, 3, "reconfigure the '" + owner + "' driver before installing");
    Put(w.win, 8, 3, "this driver.");
    Put(w.win, 11, 3, "Please press any key to continue: ");
    CloseWarnBox(w);
    return 1;
}

void SameIoMsg(int other, int self, const std::string &addr)
{
    WARNWIN w = OpenWarning(10, 12, "Error return from newwin in SameIoMsg.");
    beep();
    Put(w.win, 2, 3,
        "WARNING: It appears that both Board " + std::to_string(other + 1) + " and Board " +
            std::to_string(self + 1));
    Put(w.win, 3, 3, "         have the same I/O Port Address: " + addr + ".");
    Put(w.win, 5, 3, "Please use a unique I/O addresses for each board.");
    Put(w.win, 8, 3, "Hit any key to continue: ");
    CloseWarnBox(w);
}
