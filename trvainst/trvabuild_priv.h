// Helpers shared by the units of the driver build.
#pragma once

#include <cstdio>
#include <optional>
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

// The first line a command prints, cut to 99 characters, without its last
// character (the line end); nullopt when it prints nothing.
inline std::optional<std::string> FirstLine(const std::string &cmd) { return ::FirstLine(cmd, 99); }

}  // namespace trvabuild
