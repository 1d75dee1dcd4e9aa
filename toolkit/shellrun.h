// system() on a command line: the older form, unchecked and unlogged, that
// RunCmd and RunShell replace. Only for the call sites not yet moved to them.
#pragma once

#include <cstdlib>
#include <string>

inline int Run(const std::string &cmd) { return std::system(cmd.c_str()); }
