// Helpers shared by the units of the driver build.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

namespace trvabuild {

// The first line a command prints, cut to 99 characters, without its last
// character (the line end); nullopt when it prints nothing.
inline std::optional<std::string> FirstLine(const std::string &cmd) { return ::FirstLine(cmd, 99); }

}  // namespace trvabuild
