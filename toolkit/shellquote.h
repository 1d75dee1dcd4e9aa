// One value as one word of a shell command line, for the lines that need
// the shell (pipes, redirections, globs) and take a value into them.
#pragma once

#include <string>

// The text in single quotes, each quote in it closed, escaped and reopened:
// the shell hands it over unchanged ("a'b" becomes 'a'\''b').
std::string ShellQuote(const std::string &text);

// A plain word (letters, digits and any of "_-./,+:=@%") as it is, anything
// else through ShellQuote: for the command lines that are also logged, whose
// text stays as it was for the names they take.
std::string ShellWord(const std::string &text);
