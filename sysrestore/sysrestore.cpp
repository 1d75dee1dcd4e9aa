// sysrestore: restores the package from the diskette image that zel makes,
// after the administrator has extracted the diskette with tar. Messages go to
// standard error; 0 after a restore, 1 on every failure.
#include "config.h"
#include "tmpguard.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include <unistd.h>

static const std::string ImageFile = "/tmp/vorn.cpio";
static const std::string StatusFile = "/tmp/return.log";

// The exit status of cpio that the shell left in the status file (0 when
// the file holds no number); nullopt when the file cannot be opened.
static std::optional<int> ReadStatus()
{
    std::ifstream fp(StatusFile);
    if (!fp)
        return std::nullopt;
    int value = 0;
    if (!(fp >> value))
        value = 0;
    return value;
}

// Says what failed and why.
static void Failed(const Outcome &r) { std::fprintf(stderr, "%s\n", r.Message().c_str()); }

// A step before the extraction failed: the work files go, nothing else has
// changed.
static int Damaged(const std::string &what)
{
    RemoveFile(ImageFile);
    RemoveFile(ImageFile + ".Z");
    std::fprintf(stderr, "%s Nothing has been restored.\n", what.c_str());
    return 1;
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
    if (access((ImageFile + ".Z").c_str(), F_OK) != 0) {
        std::fprintf(stderr, "The image file: %s.Z does not exist!\n", ImageFile.c_str());
        return 1;
    }

    std::fprintf(stderr, "Uncompressing the image file: %s.Z\n", ImageFile.c_str());
    // compress writes the archive beside the .Z: whatever stands at its name
    // (a link planted there) is removed first.
    unlink(ImageFile.c_str());
    // A damaged image changes nothing: it is uncompressed and read through
    // before anything is replaced.
    if (!RunCmd({"/usr/bin/compress", "-df", ImageFile}, {"", CmdOut::Discard}) || !Exists(ImageFile))
        return Damaged("The image file " + ImageFile + ".Z cannot be uncompressed.");
    if (!RunShell("cpio -itc < " + ImageFile, {"", CmdOut::Discard}))
        return Damaged("The image archive " + ImageFile + " is damaged.");
    if (Outcome r = CopyFile("/unix", "/unix.vorn"); !r) {
        Failed(r);
        return Damaged("/unix could not be saved as /unix.vorn.");
    }

    std::fprintf(stderr, "\nExtracting files...\n");
    // The status file is made afresh, so only cpio's own status is read back.
    if (!PrepareTmpFile(StatusFile)) {
        std::fprintf(stderr, "Error opening the file: %s", StatusFile.c_str());
        return 1;
    }
    const TmpGuard tmp;
    const Outcome extract = RunShell("cpio -icvdum < " + ImageFile + "; echo $? > " + StatusFile);
    if (!tmp.Kept()) {
        std::fprintf(stderr, "The image changed /tmp; it has been set back.\n");
        RemoveFile(ImageFile);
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
        RemoveFile(ImageFile);
        return 1;
    }
    std::fprintf(stderr, "Files were extracted successfully\n");
    if (Outcome r = RemoveFile(ImageFile); !r)
        Failed(r);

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
