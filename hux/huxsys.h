// hux: commands and files of the system, run without a shell.
#pragma once

#include <string>
#include <vector>

// Runs argv (looked up in PATH) with standard input from /dev/null and its
// output, standard error included, into *out (or /dev/null); the exit
// status, or -1 when it could not be run or was killed.
int RunArgv(const std::vector<std::string> &argv, std::string *out = nullptr);
// cp from to; true when it worked.
bool HuxCopy(const std::string &from, const std::string &to);
// A file that is absent or has size 0 (one whose status cannot be read
// counts as present).
bool EmptyOrMissing(const std::string &path);
