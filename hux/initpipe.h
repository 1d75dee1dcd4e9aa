// The timed runner for the commands that act on a port and may hang on it
// (cadel, disable of a port's logins): each run is a shell in a process group
// of its own, its first output line read back; the runs share one bound.
#pragma once

#include <chrono>
#include <functional>
#include <string>

enum class RunEnd {
    Quiet,    // the command ended without printing anything
    Output,   // it printed something (the commands print only errors)
    TimedOut, // the bound passed: the whole process group was killed
};

struct TimedRun {
    RunEnd end;
    std::string line; // the first output line, at most 79 characters
};

// Runs "sh -c CMD" with its standard output and error on one pipe, until it
// ends or the deadline passes.
TimedRun RunUntil(const std::string &cmd, std::chrono::steady_clock::time_point deadline);

enum class PipeEnd {
    Quiet,    // a run printed nothing
    Failed,   // every run printed an error
    TimedOut, // the bound passed
};

// Up to `runs` runs of the command, one second apart, while each prints an
// error, all within `bound`; each run and each error line is written to the
// log when there is one.
PipeEnd RunRetried(const std::string &cmd, std::chrono::milliseconds bound, int runs,
                   const std::function<void(const std::string &)> &log);
