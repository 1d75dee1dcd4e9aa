// hux: commands and files of the system, run without a shell.
#include "huxsys.h"

#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

int RunArgv(const std::vector<std::string> &argv, std::string *out)
{
    // An empty list has no program name to pass to execvp, so it counts as a command that could
    // not be run.
    if (argv.empty())
        return -1;
    int fds[2] = {-1, -1};
    // Close-on-exec keeps the raw pipe ends out of the command; it inherits just the copies that
    // dup2 puts on 1 and 2.
    if (out && pipe2(fds, O_CLOEXEC) != 0)
        return -1;
    std::vector<char *> args;
    for (const std::string &a : argv)
        args.push_back(const_cast<char *>(a.c_str()));
    // execvp finds the end of the argument list by this null pointer.
    args.push_back(nullptr);
    pid_t pid = fork();
    if (pid < 0) {
        if (out) {
            close(fds[0]);
            close(fds[1]);
        }
        return -1;
    }
    if (pid == 0) {
        int in = open("/dev/null", O_RDONLY);
        int sink = out ? fds[1] : open("/dev/null", O_WRONLY);
        if (in < 0 || sink < 0)
            _exit(127);
        dup2(in, 0);
        dup2(sink, 1);
        dup2(sink, 2);
        execvp(args[0], args.data());
        _exit(127);
    }
    if (out) {
        // While the parent held its own write end, read would never report end of file.
        close(fds[1]);
        out->clear();
        char buf[512];
        for (;;) {
            // The pipe is drained before waitpid, since a child blocked on a full pipe would never
            // exit.
            ssize_t n = read(fds[0], buf, sizeof buf);
            if (n > 0)
                out->append(buf, static_cast<size_t>(n));
            else if (n == 0 || errno != EINTR)
                break;
        }
        close(fds[0]);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    // A failed exec comes back as 127, not as -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool HuxCopy(const std::string &from, const std::string &to)
{
    return RunArgv({"cp", from, to}) == 0;
}

bool EmptyOrMissing(const std::string &path)
{
    struct stat st;
    if (stat(path.c_str(), &st) != 0)
        return errno == ENOENT;
    return st.st_size == 0;
}
