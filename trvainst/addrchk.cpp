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

namespace {

// The other driver idcheck names for the range; "" for none and for trva.
std::string OtherOwner(bool memory, const std::string &lower, const std::string &upper)
{
    std::string owner = IdcheckOwner(memory, lower, upper);
    return owner == "trva" ? std::string() : owner;
}

} // namespace

bool ChkIoAddr(const std::string &addr)
{
    std::string bound;
    if (!IoBound(addr, bound))
        return false;
    const std::string owner = OtherOwner(false, bound, bound);
    if (owner.empty())
        return false;
    IoConflictWarning(owner, addr, "Error return from newwin in ChkIoAddr.", ProgName.c_str());
    return true;
}

bool ChkMemAddr(const std::string &addr)
{
    std::string lower, upper;
    if (!MemBounds(addr, lower, upper))
        return false;
    const std::string owner = OtherOwner(true, lower, upper);
    if (owner.empty())
        return false;
    MemConflictWarning(owner, addr, upper, "Error return from newwin in ChkMemAddr.", ProgName.c_str());
    return true;
}

void SameIoMsg(int other, int self, const std::string &addr)
{
    SameIoWarning(other, self, addr, "Error return from newwin in SameIoMsg.", ProgName.c_str());
}
