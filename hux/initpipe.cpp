/*
 * Runs a shell command against a fixed point in time and repeats it while it prints something.
 * RunRetried sets one deadline and hands it to each RunUntil, which reads the pipe to end of file,
 * then lets Reap collect the shell, or KillGroup end it when time runs out. Output, not the exit
 * status, decides the result, so a failed pipe or fork is also reported as an output line and
 * retried.
 */
#include "initpipe.h"

#include <cerrno>
#include <cstring>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

int MillisLeft(Clock::time_point deadline)
{
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

// Waits for the child until the deadline; false when it is still running.
bool Reap(pid_t pid, Clock::time_point deadline)
{
    for (;;) {
        int status;
        pid_t r = waitpid(pid, &status, WNOHANG);
        // An error other than EINTR also ends the wait, as there is then no child left to collect.
        if (r == pid || (r < 0 && errno != EINTR))
            return true;
        if (Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void KillGroup(pid_t pid)
{
    // The negative pid addresses the whole group, so programs started by the shell die with it;
    // the wait below then collects the shell.
    kill(-pid, SIGKILL);
    int status;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

} // namespace

TimedRun RunUntil(const std::string &cmd, Clock::time_point deadline)
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return {RunEnd::Output, "pipe: " + std::string(strerror(errno))};
    pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return {RunEnd::Output, "fork: " + std::string(strerror(errno))};
    }
    if (pid == 0) {
        setpgid(0, 0);
        dup2(fds[1], STDOUT_FILENO);
        dup2(fds[1], STDERR_FILENO);
        execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char *>(nullptr));
        _exit(127);
    }
    // Parent and child both set the group, so it exists whichever runs first and KillGroup can
    // rely on it.
    setpgid(pid, pid);
    close(fds[1]);

    std::string out;
    bool eof = false;
    while (!eof) {
        int wait = MillisLeft(deadline);
        if (wait == 0)
            break;
        pollfd p{fds[0], POLLIN, 0};
        int n = poll(&p, 1, wait);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        char buf[512];
        ssize_t got = read(fds[0], buf, sizeof buf);
        if (got < 0 && errno == EINTR)
            continue;
        // Past 4096 bytes the output is still read but dropped, so that a talkative command does
        // not block on a full pipe.
        if (got <= 0)
            eof = true;
        else if (out.size() < 4096)
            out.append(buf, static_cast<size_t>(got));
    }
    close(fds[0]);
    // End of file alone is not enough: a command may close its output and keep running.
    if (!eof || !Reap(pid, deadline)) {
        KillGroup(pid);
        return {RunEnd::TimedOut, ""};
    }
    if (out.empty())
        return {RunEnd::Quiet, ""};
    size_t nl = out.find('\n');
    std::string line = nl == std::string::npos ? out : out.substr(0, nl + 1);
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
        // The pause alone would use up this second, so the rest of the bound is slept out and
        // reported as a timeout, even after the last run.
        if (MillisLeft(deadline) <= 1000) {
            std::this_thread::sleep_until(deadline);
            return PipeEnd::TimedOut;
        }
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    return PipeEnd::Failed;
}
