// printf-style formatting into a string; a unit of its own, so that a
// program that only formats links nothing else of the toolkit.
#include "textfmt.h"

#include <cstdarg>
#include <cstdio>

std::string Fmt(const char *format, ...)
{
    va_list ap;
    va_start(ap, format);
    va_list again;
    va_copy(again, ap);
    int n = std::vsnprintf(nullptr, 0, format, ap);
    va_end(ap);
    std::string s;
    if (n > 0) {
        s.resize(static_cast<size_t>(n) + 1);
        std::vsnprintf(&s[0], s.size(), format, again);
        s.resize(static_cast<size_t>(n));
    }
    va_end(again);
    return s;
}

