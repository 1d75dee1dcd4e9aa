// The work of the programs that change the link kit: work files of fixed
// names in /tmp, the private folder of a run's package files and the lock
// that lets one program at a time change the link kit.
#include "linkwork.h"
#include "runner.h"
#include "sysfile.h"
#include "textfmt.h"
#include "tkinternal.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// ---------------------------------------------------------------- fixed names

TmpWorkFile::TmpWorkFile(const std::string &path) : path_(path)
{
    if (unlink(path.c_str()) != 0 && errno != ENOENT) {
        status_ = Outcome::Errno("create " + path, errno);
        return;
    }
    fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd_ < 0) {
        status_ = Outcome::Errno("create " + path, errno);
        return;
    }
    struct stat st;
    if (fstat(fd_, &st) != 0) {
        status_ = Outcome::Errno("create " + path, errno);
    } else if (!S_ISREG(st.st_mode) || st.st_uid != geteuid() || st.st_nlink != 1) {
        status_ = Outcome::Fail("create " + path, "not a file of this program");
    }
    if (!status_) {
        close(fd_);
        fd_ = -1;
    }
}

TmpWorkFile::~TmpWorkFile()
{
    if (fd_ >= 0)
        close(fd_);
}

Outcome TmpWorkFile::Write(const std::string &text)
{
    if (!status_)
        return status_;
    if (!WriteAll(fd_, text))
        return Outcome::Errno("write " + path_, errno);
    return Outcome();
}

Outcome TmpWorkFile::Close()
{
    if (!status_)
        return status_;
    if (fd_ >= 0 && close(std::exchange(fd_, -1)) != 0)
        return Outcome::Errno("write " + path_, errno);
    return Outcome();
}

ErrLogRun RunIntoErrLog(const std::vector<std::string> &argv, const std::string &cwd)
{
    ErrLogRun run;
    TmpWorkFile log("/tmp/instlog");
    TmpWorkFile status("/tmp/vornlog");
    if (!log || !status) {
        run.files = !log ? log.Status() : status.Status();
        run.command = run.files;
        return run;
    }
    run.command = RunCmd(argv, {cwd, CmdOut::Auto, log.fd(), log.fd()});
    const int st = run.command ? 0 : run.command.status > 0 ? run.command.status : 1;
    run.files = log.Close();
    if (Outcome w = status.Write(Fmt("%d\n", st)); !w)
        run.files = w;
    if (Outcome c = status.Close(); !c && run.files)
        run.files = c;
    return run;
}

Outcome WriteRelinkFlag(bool due)
{
    TmpWorkFile flag("/tmp/relink_log");
    Outcome r = flag.Write(due ? "1\n" : "0\n");
    Outcome c = flag.Close();
    return r ? c : r;
}

// ---------------------------------------------------------------- work folder

namespace {

// Only this program writes in its folder: what is in it are its files.
void RemoveFolder(const std::string &path)
{
    int dfd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dfd >= 0) {
        if (DIR *d = fdopendir(dfd)) {
            while (const dirent *e = readdir(d)) {
                if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                    unlinkat(dirfd(d), e->d_name, 0);
            }
            closedir(d);
        } else {
            close(dfd);
        }
    }
    rmdir(path.c_str());
}

// The folders alive: a run that ends on the way (a hang-up, an exit) takes
// them along as well.
struct LiveFolders {
    std::vector<std::string> paths;
    ~LiveFolders()
    {
        for (const std::string &p : paths)
            RemoveFolder(p);
    }
};

LiveFolders &Live()
{
    static LiveFolders live;
    return live;
}

} // namespace

WorkFolder::WorkFolder()
{
    std::string templ = "/tmp/vornkit.XXXXXX";
    if (!mkdtemp(&templ[0])) {
        status_ = Outcome::Errno("create /tmp/vornkit.XXXXXX", errno);
        return;
    }
    path_ = templ;
    Live().paths.push_back(path_);
}

WorkFolder::~WorkFolder()
{
    if (path_.empty())
        return;
    RemoveFolder(path_);
    auto &paths = Live().paths;
    paths.erase(std::remove(paths.begin(), paths.end(), path_), paths.end());
}

// ---------------------------------------------------------------- the lock

namespace {

const char LOCKFILE[] = "/etc/conf/.vornlock";

int LockFd = -1;     // open while the process holds the lock
int LockUsers = 0;   // LinkKitLock objects alive
bool LockForRun = false;

// The holder's line of the lock file ("trvainst (process 42)"), or "".
std::string Holder(int fd)
{
    char buf[128];
    ssize_t n = pread(fd, buf, sizeof buf - 1, 0);
    if (n <= 0)
        return "";
    std::string line(buf, static_cast<size_t>(n));
    line = line.substr(0, line.find('\n'));
    for (char &c : line) {
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f)
            c = '?';
    }
    return line;
}

Outcome TakeLock(const std::function<void(const std::string &)> &waiting)
{
    if (LockFd >= 0)
        return Outcome();
    int fd = open(LOCKFILE, O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0)
        return Outcome::Errno(std::string("lock ") + LOCKFILE, errno);
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) {
        close(fd);
        return Outcome::Fail(std::string("lock ") + LOCKFILE, "not a file of this program");
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK) {
            int e = errno;
            close(fd);
            return Outcome::Errno(std::string("lock ") + LOCKFILE, e);
        }
        const std::string holder = Holder(fd);
        if (waiting)
            waiting("The link kit is in use by " + (holder.empty() ? std::string("another program") : holder) +
                    ": waiting for it to finish...");
        int r;
        {
            AbandonAtOnce signals; // a hang-up while waiting ends the run
            r = flock(fd, LOCK_EX);
        }
        if (r != 0) {
            int e = errno;
            close(fd);
            return Outcome::Errno(std::string("lock ") + LOCKFILE, e);
        }
    }
    // The holder's name for the next one that waits; a lock file that
    // cannot take it is no reason to stop.
    if (ftruncate(fd, 0) == 0) {
        const std::string line = Fmt("%s (process %ld)\n", program_invocation_short_name, static_cast<long>(getpid()));
        ssize_t ignored = pwrite(fd, line.data(), line.size(), 0);
        (void)ignored;
    }
    LockFd = fd;
    return Outcome();
}

void LetGo()
{
    if (LockFd < 0 || LockUsers > 0 || LockForRun)
        return;
    close(LockFd);
    LockFd = -1;
}

} // namespace

LinkKitLock::LinkKitLock(const std::function<void(const std::string &)> &waiting) : status_(TakeLock(waiting))
{
    if (status_)
        LockUsers++;
}

LinkKitLock::~LinkKitLock()
{
    if (!status_)
        return;
    LockUsers--;
    LetGo();
}

void LetGoLinkKit()
{
    LockForRun = false;
    LetGo();
}

Outcome HoldLinkKit(const std::function<void(const std::string &)> &waiting)
{
    Outcome r = TakeLock(waiting);
    if (r)
        LockForRun = true;
    return r;
}
