// Small helpers of the programs that run link-kit commands and name ports:
// the driver builds of both installers and the removal programs. Kept in a
// unit of their own, apart from the screen code.
#include "devnames.h"

#include <cctype>
#include <cstdio>

bool IsMajor(const std::string &text)
{
    if (text.empty() || text.size() > 5)
        return false;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    }
    return true;
}

std::string PortLetter(int n)
{
    if (n < 1)
        return "x";
    // Bijective base 26: a to z, then aa to zz, and so on.
    std::string s;
    for (; n > 0; n = (n - 1) / 26)
        s.insert(s.begin(), static_cast<char>('a' + (n - 1) % 26));
    return s;
}

std::string PortLetterUpper(int n)
{
    std::string s = PortLetter(n);
    for (char &c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

char HexChar(int n)
{
    if (n >= 0 && n <= 9)
        return static_cast<char>('0' + n);
    if (n >= 10 && n <= 15)
        return static_cast<char>('a' + n - 10);
    return 'x';
}
