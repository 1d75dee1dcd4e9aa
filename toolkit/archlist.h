// An archive that root takes in from where others can write: read once into
// a file of root's own, then listed there (tar or cpio's verbose listing, an
// ls-style mode first and the name last, paired line by line with the plain
// one) and checked member by member before it is extracted from that file.
#pragma once

#include "runner.h"
#include "sysfile.h"

#include <cerrno>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

// Everything that can be read from `in` (named `from` in messages) into the
// new file `to` (made exclusively, mode 0600).
inline Outcome CopyToNew(int in, const std::string &from, const std::string &to)
{
    const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (out < 0)
        return Outcome::Errno("create " + to, errno);
    Outcome r;
    char buf[65536];
    for (;;) {
        const ssize_t n = read(in, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n < 0)
                r = Outcome::Errno("read " + from, errno);
            break;
        }
        ssize_t done = 0;
        while (done < n) {
            const ssize_t w = write(out, buf + done, static_cast<size_t>(n - done));
            if (w < 0 && errno != EINTR)
                break;
            done += w < 0 ? 0 : w;
        }
        if (done < n) {
            r = Outcome::Errno("write " + to, errno);
            break;
        }
    }
    if (close(out) != 0 && r)
        r = Outcome::Errno("write " + to, errno);
    return r;
}

// The diskette in `drive` read once into the new file `to`: what is listed
// and checked is then what is extracted, whatever is written to the drive
// meanwhile.
inline Outcome CopyDisk(const std::string &drive, const std::string &to)
{
    const int in = open(drive.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return Outcome::Errno("read " + drive, errno);
    const Outcome r = CopyToNew(in, drive, to);
    close(in);
    return r;
}

struct ArchiveMember {
    std::string mode; // "drwxr-xr-x", "-rwsr-xr-x", "lrwxrwxrwx", "crw-rw-rw-", ...
    std::string name;
    char type() const { return mode[0]; }
    bool setId() const { return mode[3] == 's' || mode[3] == 'S' || mode[6] == 's' || mode[6] == 'S'; }
    // Why a diskette member that leads elsewhere is refused: "NAME is a
    // symbolic link", "... a hard link", "... a device node"; "" for any
    // other kind.
    std::string LeadsElsewhere() const
    {
        switch (type()) {
        case 'l': return name + " is a symbolic link";
        case 'h': return name + " is a hard link";
        case 'c':
        case 'b': return name + " is a device node";
        default: return "";
        }
    }
};

// False when the two listings do not pair up: another number of lines, a
// verbose line without a mode, or one that does not end in its member's name
// (a link's line goes on with " -> " or " link to " and the target).
inline bool PairListings(const std::string &verbose, const std::string &names, std::vector<ArchiveMember> &members)
{
    std::istringstream v(verbose), n(names);
    std::string line, name;
    members.clear();
    while (std::getline(n, name)) {
        if (!std::getline(v, line) || line.size() < 11 + name.size() || line[10] != ' ')
            return false;
        const std::string tail = " " + name;
        const bool ends = line.compare(line.size() - tail.size(), tail.size(), tail) == 0;
        const bool link = line.find(tail + " -> ") != std::string::npos || line.find(tail + " link to ") != std::string::npos;
        if (!ends && !((line[0] == 'l' || line[0] == 'h') && link))
            return false;
        members.push_back({line.substr(0, 10), name});
    }
    return !std::getline(v, line);
}

// The tar archive `archive` listed, plainly and verbosely (tar run in
// `dir`), into its members; false when a listing fails or they do not pair.
inline bool ListTar(const std::string &archive, const std::string &dir, std::vector<ArchiveMember> &members)
{
    const Outcome listed = RunCmd({"tar", "tf", archive}, {dir, CmdOut::Capture});
    const Outcome verbose = RunCmd({"tar", "tvf", archive}, {dir, CmdOut::Capture});
    return listed && verbose && PairListings(verbose.output, listed.output, members);
}
