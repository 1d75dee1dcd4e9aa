// The checked runner for the platform's commands, the checked file calls and
// the one way to replace a file.
#include "abandon.h"
#include "files.h"
#include "runner.h"
#include "runstate.h"
#include "sysfile.h"
#include "tkinternal.h"
#include "ttytables.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Empty until SetCommandLog is called. Spawn hands it each line before starting anything, so a
// command that cannot be started is logged as well.
std::function<void(const std::string &)> CommandLog;

// "/etc/inittab" gives "/etc", "/unix" gives "/", and a bare "unix" gives ".".
std::string Dirname(const std::string &path)
{
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string Basename(const std::string &path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Runs argv in a child; what Outcome needs of the result.
Outcome Spawn(const std::vector<std::string> &argv, const std::string &line, const CmdOpts &opts)
{
    if (CommandLog)
        CommandLog(line);
    Outcome r;
    if (argv.empty())
        return Outcome::Fail(line, "no command");
    bool discard = opts.out == CmdOut::Discard || (opts.out == CmdOut::Auto && InCurses);
    bool capture = opts.out == CmdOut::Capture;
    int outPipe[2] = {-1, -1};
    int errPipe[2] = {-1, -1}; // the child's exec failure, as its errno
    if ((capture && pipe2(outPipe, O_CLOEXEC) != 0) || pipe2(errPipe, O_CLOEXEC) != 0) {
        int e = errno;
        for (int fd : {outPipe[0], outPipe[1]})
            if (fd >= 0)
                close(fd);
        return Outcome::Errno(line, e);
    }
    std::vector<char *> args;
    for (const std::string &a : argv)
        args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);

    pid_t pid = fork();
    if (pid < 0) {
        int e = errno;
        for (int fd : {outPipe[0], outPipe[1], errPipe[0], errPipe[1]})
            if (fd >= 0)
                close(fd);
        return Outcome::Errno(line, e);
    }
    if (pid == 0) {
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        int e = 0;
        if (discard || capture) {
            int null = open("/dev/null", O_RDWR);
            if (null < 0)
                e = errno;
            else {
                if (discard)
                    dup2(null, 1);
                if (discard || InCurses)
                    dup2(null, 2);
                close(null);
            }
        }
        if (capture)
            dup2(outPipe[1], 1);
        if (opts.outFd >= 0)
            dup2(opts.outFd, 1);
        if (opts.errFd >= 0)
            dup2(opts.errFd, 2);
        if (!e && !opts.cwd.empty() && chdir(opts.cwd.c_str()) != 0)
            e = errno;
        if (!e) {
            execvp(args[0], args.data());
            e = errno;
        }
        ssize_t ignored = write(errPipe[1], &e, sizeof e);
        (void)ignored;
        _exit(127);
    }
    close(errPipe[1]);
    if (capture) {
        close(outPipe[1]);
        char buf[4096];
        while (true) {
            ssize_t n = read(outPipe[0], buf, sizeof buf);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            r.output.append(buf, static_cast<size_t>(n));
        }
        close(outPipe[0]);
    }
    int childErr = 0;
    ssize_t got;
    do
        got = read(errPipe[0], &childErr, sizeof childErr);
    while (got < 0 && errno == EINTR);
    close(errPipe[0]);
    int st = 0;
    while (waitpid(pid, &st, 0) < 0) {
        if (errno != EINTR) {
            int e = errno;
            return Outcome::Errno(line, e);
        }
    }
    AbandonIfSignalled();
    if (got == static_cast<ssize_t>(sizeof childErr)) {
        r = Outcome::Errno(line, childErr);
        r.status = -1;
        return r;
    }
    if (WIFEXITED(st)) {
        r.status = WEXITSTATUS(st);
        if (r.status != 0) {
            std::string out = std::move(r.output);
            r = Outcome::Fail(line, "exit status " + std::to_string(WEXITSTATUS(st)));
            r.status = WEXITSTATUS(st);
            r.output = std::move(out);
        }
        return r;
    }
    r = Outcome::Fail(line, std::string("killed by signal ") + std::to_string(WTERMSIG(st)));
    r.status = -1;
    return r;
}

} // namespace

bool WriteAll(int fd, const std::string &text)
{
    size_t off = 0;
    while (off < text.size()) {
        ssize_t n = write(fd, text.data() + off, text.size() - off);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // A write may take only part: of 10 bytes with 4 written, off becomes 4 and the next round
        // sends the other 6.
        off += static_cast<size_t>(n);
    }
    return true;
}

// ---------------------------------------------------------------- system files

Outcome RemoveIxanyIn(const std::string &path, const std::string &backup)
{
    std::string text;
    Outcome r = ReadFile(path, text);
    if (!r)
        return r;
    // The first copy is the system's own file; a later one would be a file
    // that a build already edited.
    if (!Exists(backup) && !(r = CopyFile(path, backup)))
        return r;
    const std::string ixany = " IXANY";
    std::string edited;
    size_t from = 0, at;
    // Copies the text between the matches. In "BRKINT IXANY ICRNL" the match is at 6, so "BRKINT"
    // is kept and from becomes 12; the rest appended below gives "BRKINT ICRNL".
    while ((at = text.find(ixany, from)) != std::string::npos) {
        edited.append(text, from, at - from);
        from = at + ixany.size();
    }
    // Any match moves from to at least 6, so 0 means nothing was found, and the file is not
    // rewritten.
    if (from == 0)
        return Outcome();
    edited.append(text, from, std::string::npos);
    return ReplaceFile(path, edited);
}

Outcome RemoveIxany() { return RemoveIxanyIn("/etc/gettydefs", "/etc/gettydefs.sco"); }

// ---------------------------------------------------------------- commands

void SetCommandLog(std::function<void(const std::string &line)> log) { CommandLog = std::move(log); }

// Arguments are joined without quoting, so the line serves for logs and messages and cannot be
// split back into the same arguments.
std::string CommandLine(const std::vector<std::string> &argv)
{
    std::string line;
    for (const std::string &a : argv) {
        if (!line.empty())
            line += ' ';
        line += a;
    }
    return line;
}

// No shell is involved: each argument reaches the command as it stands, spaces and special
// characters included.
Outcome RunCmd(const std::vector<std::string> &argv, const CmdOpts &opts)
{
    return Spawn(argv, CommandLine(argv), opts);
}

// The shell returns the status of its last command, so an earlier failure in the line shows only
// if the line itself records it.
Outcome RunShell(const std::string &line, const CmdOpts &opts)
{
    return Spawn({"/bin/sh", "-c", line}, line, opts);
}

// ---------------------------------------------------------------- files

Outcome ReplaceFile(const std::string &path, const std::string &text, mode_t mode)
{
    struct stat st;
    bool existed = stat(path.c_str(), &st) == 0;
    if (!existed && errno != ENOENT)
        return Outcome::Errno("stat " + path, errno);
    if (existed && !S_ISREG(st.st_mode))
        return Outcome::Fail("replace " + path, "not a regular file");

    // The new file is made beside the old one, as "/etc/.inittab.XXXXXX" for "/etc/inittab", so
    // that the rename stays within one file system. Readers then find either the old file or the
    // complete new one.
    std::string tmp = Dirname(path) + "/." + Basename(path) + ".XXXXXX";
    int fd = mkostemp(&tmp[0], O_CLOEXEC);
    if (fd < 0)
        return Outcome::Errno("create " + path, errno);
    // errno is saved first, since close and unlink may change it. The temporary file is gone
    // before a pending signal may end the run.
    auto fail = [&](const std::string &step) {
        int e = errno;
        if (fd >= 0)
            close(fd);
        unlink(tmp.c_str());
        AbandonIfSignalled();
        return Outcome::Errno(step + " " + path, e);
    };
    BlockAbandon block; // a signal ends the run once the file is whole or gone
    if (!WriteAll(fd, text))
        return fail("write");
    // mkostemp creates the file with mode 0600, so the mode has to be set in either case; the mode
    // argument counts only for a file that did not exist.
    if (fchmod(fd, existed ? (st.st_mode & 07777) : mode) != 0)
        return fail("chmod");
    // The owner is changed only when it differs, so a user without root rights can still replace a
    // file of their own.
    if (existed && (st.st_uid != geteuid() || st.st_gid != getegid()) &&
        fchown(fd, st.st_uid, st.st_gid) != 0)
        return fail("chown");
    // The data must be on disk before the rename, or a crash could leave the name on an incomplete
    // file.
    if (fsync(fd) != 0)
        return fail("sync");
    int closing = fd;
    // Cleared before the result is tested, so that fail does not close the descriptor a second
    // time.
    fd = -1;
    if (close(closing) != 0)
        return fail("close");
    if (rename(tmp.c_str(), path.c_str()) != 0)
        return fail("rename");
    return Outcome();
}

bool OpenConf(const std::string &path, std::istringstream &in)
{
    std::string text;
    if (!ReadFile(path, text, CONF_FILE_MAX))
        return false;
    in.str(text);
    in.clear();
    return true;
}

Outcome WriteMarker(const std::string &path, const std::string &text) { return ReplaceFile(path, text); }

Outcome CopyFile(const std::string &from, const std::string &to)
{
    std::string text;
    Outcome r = ReadFile(from, text);
    if (!r)
        return r;
    struct stat st;
    // The mode matters only when the target is new, since ReplaceFile keeps that of an existing
    // one. The mask drops set-id and sticky bits.
    mode_t mode = stat(from.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0644;
    return ReplaceFile(to, text, mode);
}

Outcome MoveFile(const std::string &from, const std::string &to)
{
    if (rename(from.c_str(), to.c_str()) == 0)
        return Outcome();
    // rename cannot cross file systems; only that error leads to the copy. The source is removed
    // after the copy has succeeded, so a failure never loses the file.
    if (errno != EXDEV)
        return Outcome::Errno("move " + from + " to " + to, errno);
    Outcome r = CopyFile(from, to);
    if (!r)
        return r;
    return RemoveFile(from);
}

Outcome RemoveFile(const std::string &path)
{
    // A file that is already missing counts as removed.
    if (unlink(path.c_str()) != 0 && errno != ENOENT)
        return Outcome::Errno("remove " + path, errno);
    return Outcome();
}

// ---------------------------------------------------------------- logs

LogFile::LogFile(const std::string &path)
    : path_(path), fd_(open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666))
{
    // The failure is kept, not raised: Write and Close then return false without touching a
    // descriptor.
    if (fd_ < 0)
        status_ = Outcome::Errno("write " + path_, errno);
}

LogFile::~LogFile()
{
    if (fd_ >= 0)
        close(fd_);
}

LogFile::LogFile(LogFile &&other) noexcept
    : path_(std::move(other.path_)), fd_(std::exchange(other.fd_, -1)), status_(std::move(other.status_))
{
}

LogFile &LogFile::operator=(LogFile &&other) noexcept
{
    if (this != &other) {
        if (fd_ >= 0)
            close(fd_);
        path_ = std::move(other.path_);
        fd_ = std::exchange(other.fd_, -1);
        status_ = std::move(other.status_);
    }
    return *this;
}

// The first error is final: with the descriptor gone, later writes do nothing and keep returning
// this failure. An error number of 0 is reported as EIO.
void LogFile::Failed(int err)
{
    status_ = Outcome::Errno("write " + path_, err ? err : EIO);
    close(fd_);
    fd_ = -1;
}

bool LogFile::Write(const std::string &text)
{
    if (fd_ >= 0 && !WriteAll(fd_, text))
        Failed(errno);
    return status_.ok;
}

// A write error may show up only at close, and the destructor ignores it, so callers that need the
// result must call this. A second call returns the same status.
bool LogFile::Close()
{
    if (fd_ >= 0) {
        if (close(std::exchange(fd_, -1)) != 0)
            status_ = Outcome::Errno("write " + path_, errno);
    }
    return status_.ok;
}
