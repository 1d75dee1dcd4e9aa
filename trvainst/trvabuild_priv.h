// Helpers shared by the units of the driver build.
#pragma once

#include <cstdio>
#include <string>

namespace trvabuild {

// printf-style formatting into a string.
template <typename... Args>
std::string Fmt(const char *format, Args... args)
{
    int n = std::snprintf(nullptr, 0, format, args...);
    if (n <= 0)
        return std::string();
    std::string s(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(&s[0], s.size(), format, args...);
    s.resize(static_cast<size_t>(n));
    return s;
}

}  // namespace trvabuild
