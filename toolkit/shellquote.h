// One value as one word of a shell command line, for the lines that need
// the shell (pipes, redirections, globs) and take a value into them.
#pragma once

#include <string>

// The text in single quotes, each quote in it closed, escaped and reopened:
// the shell hands it over unchanged ("a'b" becomes 'a'\''b').
std::string ShellQuote(const std::string &text);
