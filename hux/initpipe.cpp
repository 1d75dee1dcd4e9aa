/*
 * Runs a shell command and repeats it while it prints something: RunUntil reduces one run to
 * quiet, timed out or a first line, and RunRetried loops on that result, with all runs and pauses
 * drawing on one deadline.
 */
#include "initpipe.h"

#include "config.h"

#include <cerrno>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

int MillisLeft(Clock::time_point deadline)
{
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

} // namespace

TimedRun RunUntil(const std::string &cmd, Clock::time_point deadline)
{
    CmdOpts opts;
    opts.out = CmdOut::Capture;
    opts.errToOutput = true;
    opts.captureMax = 4096;
    opts.deadline = deadline;
    Outcome r = RunShell(cmd, opts);
    if (r.err == ETIMEDOUT)
        return {RunEnd::TimedOut, ""};
    std::string out = r.output;
    // A shell that could not be started says so as its error line.
    if (out.empty() && r.err != 0)
        out = r.Message();
    if (out.empty())
        return {RunEnd::Quiet, ""};
    size_t nl = out.find('\n');
    std::string line = nl == std::string::npos ? out : out.substr(0, nl + 1);
    // The cut can drop the newline, so RunRetried adds one back when it logs the line.
    if (line.size() > 79)
        line.resize(79);
    return {RunEnd::Output, line};
}

PipeEnd RunRetried(const std::string &cmd, std::chrono::milliseconds bound, int runs,
                   const std::function<void(const std::string &)> &log)
{
    Clock::time_point deadline = Clock::now() + bound;
    for (int count = 0; count < runs; ++count) {
        if (log)
            log("initpipe cmd=" + cmd + "\nCOUNT = " + std::to_string(count) + "\n\n");
        TimedRun r = RunUntil(cmd, deadline);
        if (r.end == RunEnd::TimedOut)
            return PipeEnd::TimedOut;
        if (r.end == RunEnd::Quiet)
            return PipeEnd::Quiet;
        if (log)
            log("initpipe return code = " + r.line +
                (r.line.empty() || r.line.back() != '\n' ? "\n" : ""));
        // With a second or less left, the pause would use up the bound, so it waits out the rest
        // and reports a timeout. With 800 ms left it sleeps 800 ms and starts no further run, even
        // if some remain.
        if (MillisLeft(deadline) <= 1000) {
            std::this_thread::sleep_until(deadline);
            return PipeEnd::TimedOut;
        }
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    return PipeEnd::Failed;
}
