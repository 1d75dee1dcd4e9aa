// Title header and the address warnings of the board form: addresses that
// another configured driver claims (the link kit's idcheck) and boards that
// share an I/O address.
#include "pmcyyinst.h"
#include "titleheader.h"

#include <cctype>
#include <cstdio>
#include <memory>

namespace {

// The text from the first character that pred accepts on, without
// trailing blanks; empty unless all of it is hexadecimal figures (nothing
// else goes into idcheck's command line).
template <class PRED> std::string HexFrom(const std::string &addr, PRED pred)
{
    const std::string text = Trim(addr);
    size_t i = 0;
    while (i < text.size() && !pred(static_cast<unsigned char>(text[i])))
        i++;
    std::string rest = text.substr(i);
    for (unsigned char c : rest) {
        if (!std::isxdigit(c))
            return std::string();
    }
    return rest;
}


struct TITLE {
    const char *title;
    const char *format;
};

} // namespace

void DisplayHeader()
{
    static const TITLE Install[] = {
        {"Vorn Yb/Yd Installation", "                        %s %s                 "},
        {"Vorn Yt Installation", "                     %s %s                       "},
        {"Vorn Corvinth Installation", "                     %s %s                 "},
        {"Vorn Sorrelband Installation", "                     %s %s                 "},
        {"Vorn Yb/Yd(MC) Installation", "                    %s %s                 "},
    };
    static const TITLE Change[] = {
        {"Vorn Yb/Yd Change/Show ", "                        %s %s                 "},
        {"Vorn Corvinth Change/Show", "                  %s %s                     "},
        {"Vorn Sorrelband Change/Show", "                  %s %s                     "},
        {"Vorn Yt Change/Show ", "                     %s %s                       "},
        {"Vorn Yb/Yd(MC) Change/Show ", "                    %s %s                 "},
    };
    const TITLE *t;
    if (OptI)
        t = &Install[OptP ? 0 : OptR ? 1 : OptA ? 2 : OptBigA ? 3 : 4];
    else
        t = &Change[OptP ? 0 : OptA ? 1 : OptBigA ? 2 : OptR ? 3 : 4];
    char line[128];
    std::snprintf(line, sizeof line, t->format, t->title, "Version 4.2.1");
    // The header stays for the life of the program.
    OpenTitleHeader(line, "Error return from newwin in DisplayHeader().", ProgName.c_str());
}

bool ChkIoAddr(const std::string &addr)
{
    const std::string bound = HexFrom(addr, [](unsigned char c) { return c >= '1' && c <= '9'; });
    if (bound.empty())
        return false;
    const std::string owner = IdcheckOwner(false, bound, bound);
    if (owner.empty() || owner == (OptP ? "pcyy" : "trva"))
        return false;
    IoConflictWarning(owner, addr, "Error return from newwin in ChkIoAddr().", ProgName.c_str());
    return true;
}

bool ChkMemAddr(const std::string &addr, MemWindow window)
{
    const std::string start = HexFrom(addr, [](unsigned char c) {
        return (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
    });
    if (start.size() < 2)
        return false;
    std::string end = "0";
    if (window == MemWindow::SmallIsa)
        end += start.substr(0, 2) + "1FF";
    else if (window == MemWindow::Yt)
        end += start.substr(0, 1) + (start[1] == '8' ? "FFFF" : "7FFF");
    else if (start.size() > 5)
        end += start.substr(0, 2) + "FFFF"; // a 16 MB address: its 64 KB window
    else
        end += start.substr(0, 1) + "FFFF";
    const std::string owner = IdcheckOwner(true, start, end);
    if (owner.empty())
        return false;
    if (OptP ? owner == "pcyy" : (OptA || OptBigA) ? owner == "trva" : OptR ? (owner == "pcyt" || owner == "trva") : false)
        return false;
    MemConflictWarning(owner, addr, end, "Error return from newwin in ChkMemAddr().", ProgName.c_str());
    return true;
}

void SameIoMsg(int a, int b, const std::string &addr)
{
    SameIoWarning(a, b, addr, "Error return from newwin in SameIoMsg().", ProgName.c_str());
}
