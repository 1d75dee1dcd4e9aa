#include "shellquote.h"

#include <cctype>
#include <cstring>

std::string ShellQuote(const std::string &text)
{
    std::string q = "'";
    for (char c : text) {
        if (c == '\'')
            q += "'\\''";
        else
            q += c;
    }
    return q + "'";
}

std::string ShellWord(const std::string &text)
{
    if (text.empty())
        return ShellQuote(text);
    for (unsigned char c : text)
        if (!std::isalnum(c) && !std::strchr("_-./,+:=@%", c))
            return ShellQuote(text);
    return text;
}
