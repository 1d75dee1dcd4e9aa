// sysrestore: restores the package from the diskette image that zel makes,
// after the administrator has extracted the diskette with tar. Messages go to
// standard error; 0 after a restore, 1 on every failure.
#include "archlist.h"
#include "files.h"
#include "linkwork.h"
#include "runner.h"
#include "sysfile.h"
#include "textfmt.h"
#include "ttytables.h"
#include "shellquote.h"
#include "imagemembers.h"
#include "tmpguard.h"
#include "tmpfolder.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

static const std::string ImageFile = "/tmp/vorn.cpio";
static const std::string StatusFile = "/tmp/return.log";

// The exit status of cpio that the shell left in the status file (0 when
// the file holds no number); nullopt when the file cannot be opened.
static std::optional<int> ReadStatus()
{
    std::string line;
    if (!ReadFirstLine(StatusFile, line, 98))
        return std::nullopt;
    return std::atoi(line.c_str());
}

// Says what failed and why.
static void Failed(const Outcome &r) { std::fprintf(stderr, "%s\n", r.Message().c_str()); }

// Removes a work file or the used image; one that cannot go is said, and the
// run goes on.
static void RemoveOrSay(const std::string &path)
{
    if (Outcome r = RemoveFile(path); !r)
        Failed(r);
}

// A step before the extraction failed: the work files go, nothing else has
// changed.
static int Damaged(const std::string &what)
{
    RemoveOrSay(ImageFile);
    RemoveOrSay(ImageFile + ".Z");
    std::fprintf(stderr, "%s Nothing has been restored.\n", what.c_str());
    return 1;
}

// Refused before anything changed: the image stays where it is.
static int Refused(const std::string &what)
{
    std::fprintf(stderr, "%s Nothing has been restored.\n", what.c_str());
    return 1;
}

// Why the file at the image's name is not taken, "" when it is: only a
// regular file that root alone can have written (owned by root, writable by
// no one else, no other name), checked on the descriptor it is read from.
static std::string Untrusted(int fd, const struct stat &named)
{
    struct stat st;
    if (fstat(fd, &st) != 0)
        return std::string("cannot be read: ") + std::strerror(errno);
    if (st.st_dev != named.st_dev || st.st_ino != named.st_ino)
        return "changed while it was checked";
    if (st.st_uid != 0)
        return Fmt("is owned by uid %u, not by root", static_cast<unsigned>(st.st_uid));
    if (st.st_mode & (S_IWGRP | S_IWOTH))
        return Fmt("can be written by others than root (mode %04o)", static_cast<unsigned>(st.st_mode & 07777));
    if (st.st_nlink != 1)
        return Fmt("has %u links", static_cast<unsigned>(st.st_nlink));
    return "";
}

int main(int, char **argv)
{
    const char *name = argv[0] ? argv[0] : "sysrestore";
    if (getuid() != 0) {
        std::fprintf(stderr, "You must be the super-user to execute \"%s\"!\n", name);
        std::fprintf(stderr, "Login as root, and run \"%s\" again.\n\n", name);
        return 1;
    }
    // Run from /tmp as root: the commands below come from the system's own
    // directories only.
    setenv("PATH", "/bin:/sbin:/usr/sbin:/usr/bin", 1);

    if (access("/usr/bin/compress", F_OK) != 0) {
        std::fprintf(stderr, "/usr/bin/compress does not exist, please install this and retry!\n");
        return 1;
    }
    // The image is taken only from a file that root alone can have written,
    // read through the descriptor that was checked into a folder of this
    // run's own, and uncompressed, listed and extracted there.
    const std::string imageZ = ImageFile + ".Z";
    struct stat named;
    if (lstat(imageZ.c_str(), &named) != 0) {
        if (errno == ENOENT) {
            std::fprintf(stderr, "The image file: %s.Z does not exist!\n", ImageFile.c_str());
            return 1;
        }
        return Refused("The image file " + imageZ + " cannot be read: " + std::strerror(errno) + ".");
    }
    if (S_ISLNK(named.st_mode))
        return Refused("The image file " + imageZ + " is a symbolic link.");
    if (!S_ISREG(named.st_mode))
        return Refused("The image file " + imageZ + " is not a regular file.");
    const int fd = open(imageZ.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return Refused("The image file " + imageZ + " cannot be read: " + std::strerror(errno) + ".");
    if (const std::string why = Untrusted(fd, named); !why.empty()) {
        close(fd);
        return Refused("The image file " + imageZ + " " + why + ".");
    }
    // A folder of this run's own, removed with what is in it at the end.
    const TmpFolder work("/tmp/vornrestore.XXXXXX");
    if (!work.made) {
        close(fd);
        Failed(Outcome::Errno("create /tmp/vornrestore.XXXXXX", work.made.err));
        return Refused("The image cannot be taken in.");
    }
    const std::string archive = work.path + "/vorn.cpio";
    const Outcome copied = CopyToNew(fd, imageZ, archive + ".Z");
    close(fd);
    if (!copied) {
        Failed(copied);
        return Refused("The image cannot be taken in.");
    }

    std::fprintf(stderr, "Uncompressing the image file: %s.Z\n", ImageFile.c_str());
    // A damaged image changes nothing: it is uncompressed and read through
    // before anything is replaced.
    if (!RunCmd({"/usr/bin/compress", "-df", archive}, {"", CmdOut::Discard}) || !Exists(archive))
        return Damaged("The image file " + ImageFile + ".Z cannot be uncompressed.");
    const Outcome names = RunShell("cpio -itc < " + ShellQuote(archive) + " 2>/dev/null", {"", CmdOut::Capture});
    const Outcome verbose = RunShell("cpio -itcv < " + ShellQuote(archive) + " 2>/dev/null", {"", CmdOut::Capture});
    std::vector<ArchiveMember> members;
    if (!names || !verbose || !PairListings(verbose.output, names.output, members))
        return Damaged("The image archive " + ImageFile + " is damaged.");
    for (const ArchiveMember &m : members)
        if (const std::string why = Unshipped(m); !why.empty())
            return Refused("The image archive " + ImageFile + " is refused: " + why + ".");

    // The restored link-kit files are written while no other program changes
    // the link kit.
    const LinkKitLock lock([](const std::string &text) { std::fprintf(stderr, "%s\n", text.c_str()); });
    if (!lock) {
        Failed(lock.Status());
        std::fprintf(stderr, "Nothing has been restored.\n");
        return 1;
    }

    // The image is used up, as its uncompressing would have left it; an old
    // archive at the archive's name goes too.
    struct stat now;
    if (lstat(imageZ.c_str(), &now) == 0 && now.st_dev == named.st_dev && now.st_ino == named.st_ino)
        RemoveOrSay(imageZ);
    RemoveOrSay(ImageFile);
    if (Outcome r = CopyFile("/unix", "/unix.vorn"); !r) {
        Failed(r);
        std::fprintf(stderr, "/unix could not be saved as /unix.vorn. Nothing has been restored.\n");
        return 1;
    }

    std::fprintf(stderr, "\nExtracting files...\n");
    // The status file is made afresh, so only cpio's own status is read back.
    if (!PrepareTmpFile(StatusFile)) {
        std::fprintf(stderr, "Error opening the file: %s", StatusFile.c_str());
        return 1;
    }
    const TmpGuard tmp;
    const Outcome extract = RunShell("cpio -icvdum < " + ShellQuote(archive) + "; echo $? > " + StatusFile);
    if (!tmp.Kept()) {
        std::fprintf(stderr, "The image changed /tmp; it has been set back.\n");
        return 1;
    }

    const std::optional<int> status = ReadStatus();
    if (!status) {
        std::fprintf(stderr, "Error opening the file: %s", StatusFile.c_str());
        return 1;
    }
    // The shell's own status: the status file could not be written.
    if (!extract)
        Failed(extract);
    if (*status != 0 || !extract) {
        std::fprintf(stderr, "An error occurred while extracting the files!\n");
        return 1;
    }
    std::fprintf(stderr, "Files were extracted successfully\n");

    // /etc/inittab from the restored link-kit files; the built table is kept
    // where idmkinit built it.
    if (Outcome r = RebuildInittab("/etc/conf/cf.d/inittab"); !r) {
        Failed(r);
        std::fprintf(stderr, "/etc/inittab could not be rebuilt from the restored files.\n");
        return 1;
    }
    std::fprintf(stderr, "You have successfully restored the image, reboot now.\n");
    return 0;
}
