// Outcome and the whole-file read.
#include "sysfile.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void (*ReadCheck)() = nullptr;

void Check()
{
    if (ReadCheck)
        ReadCheck();
}

// The descriptor closed when it goes out of scope.
struct Fd {
    int fd;
    ~Fd()
    {
        if (fd >= 0)
            close(fd);
    }
};

Outcome Refused(const std::string &step, const std::string &reason, int err)
{
    Outcome r = Outcome::Fail(step, reason);
    r.err = err;
    errno = err;
    return r;
}

} // namespace

Outcome Outcome::Fail(std::string step, std::string reason)
{
    Outcome r;
    r.ok = false;
    r.status = -1;
    r.step = std::move(step);
    r.reason = std::move(reason);
    return r;
}

Outcome Outcome::Errno(std::string step, int err)
{
    Outcome r = Fail(std::move(step), std::strerror(err));
    r.err = err;
    errno = err;
    return r;
}

std::string Outcome::Message() const { return ok ? std::string() : step + ": " + reason; }

void SetReadCheck(void (*check)()) { ReadCheck = check; }

Outcome ReadFile(const std::string &path, std::string &text, size_t limit)
{
    text.clear();
    Check();
    Fd f{open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    if (f.fd < 0) {
        const int e = errno;
        return Outcome::Errno("open " + path, e);
    }
    struct stat st;
    if (fstat(f.fd, &st) != 0) {
        const int e = errno;
        return Outcome::Errno("stat " + path, e);
    }
    if (!S_ISREG(st.st_mode))
        return Refused("open " + path, "not a regular file", EINVAL);
    const std::string tooLarge = "larger than " + std::to_string(limit) + " bytes";
    if (static_cast<unsigned long long>(st.st_size) > limit)
        return Refused("read " + path, tooLarge, EFBIG);
    // A file that grows while it is read is refused all the same.
    text.reserve(static_cast<size_t>(st.st_size));
    char buf[8192];
    while (true) {
        ssize_t n = read(f.fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) {
            Check();
            continue;
        }
        if (n < 0) {
            const int e = errno;
            return Outcome::Errno("read " + path, e);
        }
        if (n == 0)
            break;
        if (static_cast<size_t>(n) > limit - text.size()) {
            text.clear();
            return Refused("read " + path, tooLarge, EFBIG);
        }
        text.append(buf, static_cast<size_t>(n));
        Check();
    }
    return Outcome();
}
