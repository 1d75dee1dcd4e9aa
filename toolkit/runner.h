// The command runner: the platform's commands run from an argument list or,
// where a shell is needed, from a command line, each waited for, logged and
// checked; and pipes closed when they go out of scope.
#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sysfile.h"

// Where a command's standard output and error go.
enum class CmdOut {
    Auto,     // discarded while the screen is in curses mode, else the terminal's
    Terminal, // the terminal's, also in curses mode (a program that takes the screen)
    Discard,  // both to /dev/null
    Capture,  // standard output into Outcome::output; standard error as Auto
};
struct CmdOpts {
    std::string cwd; // run in this folder; "" the current one
    CmdOut out = CmdOut::Auto;
    int outFd = -1;  // standard output into this open file instead (-1: as out says)
    int errFd = -1;  // standard error into this open file instead
};

// The platform's commands. RunCmd takes argv (no shell; looked up in PATH),
// RunShell a command line for /bin/sh -c where the line needs a shell
// (pipes, redirections, ";"). Both wait for the command, hand its command
// line to the log set by SetCommandLog (argv joined by blanks), and fail
// unless it exits with status 0; a non-zero status is in Outcome::status for
// the callers to whom it is an answer.
//   Outcome r = RunCmd({"/etc/conf/bin/idinstall", "-a", "trva"});
//   Outcome j = RunCmd({"./configure", "-j", "NEXTMAJOR"}, {"/etc/conf/cf.d", CmdOut::Capture});
Outcome RunCmd(const std::vector<std::string> &argv, const CmdOpts &opts = {});
Outcome RunShell(const std::string &line, const CmdOpts &opts = {});
void SetCommandLog(std::function<void(const std::string &line)> log);
std::string CommandLine(const std::vector<std::string> &argv);

// Pipes closed when they go out of scope.
struct PipeCloser {
    void operator()(std::FILE *f) const { pclose(f); }
};
using Pipe = std::unique_ptr<std::FILE, PipeCloser>;
