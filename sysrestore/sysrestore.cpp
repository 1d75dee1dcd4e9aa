// sysrestore: restores the package from the diskette image that zel makes,
// after the administrator has extracted the diskette with tar. Messages go to
// standard error; 0 after a restore, 1 on every failure.
#include "config.h"
#include "shellrun.h"
#include "tmpguard.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <unistd.h>

static const std::string ImageFile = "/tmp/vorn.cpio";
static const std::string StatusFile = "/tmp/return.log";
static const std::string InitScript = "/tmp/getinittab";

// The exit status of cpio that the shell left in the status file; 0 when the
// file holds no number.
static int ReadStatus(int &status)
{
    std::ifstream fp(StatusFile);
    if (!fp) {
        std::fprintf(stderr, "Error opening the file: %s", StatusFile.c_str());
        return -1;
    }
    status = 0;
    int value;
    if (fp >> value)
        status = value;
    return 0;
}

// A step before the extraction failed: the work files go, nothing else has
// changed.
static int Damaged(const std::string &what)
{
    unlink(ImageFile.c_str());
    unlink((ImageFile + ".Z").c_str());
    std::fprintf(stderr, "%s Nothing has been restored.\n", what.c_str());
    return 1;
}

// Rebuilds /etc/inittab from the restored link-kit files.
static void RebuildInittab()
{
    const std::string script =
        "/etc/conf/bin/idmkinit -i /etc/conf/cf.d -o /etc/conf/cf.d -e /etc/conf/init.d\n"
        "chown root /etc/conf/cf.d/inittab\n"
        "chgrp audit /etc/conf/cf.d/inittab\n"
        "chmod 0664 /etc/conf/cf.d/inittab\n"
        "cp /etc/conf/cf.d/inittab /etc/inittab\n";
    if (WriteTmpFile(InitScript, script))
        Run("sh " + InitScript + " 2>&1 > /dev/null");
    Run("rm -f " + InitScript);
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
    if (Run("/usr/bin/compress -df " + ImageFile) != 0 || access(ImageFile.c_str(), F_OK) != 0)
        return Damaged("The image file " + ImageFile + ".Z cannot be uncompressed.");
    if (Run("cpio -itc < " + ImageFile + " >/dev/null 2>&1") != 0)
        return Damaged("The image archive " + ImageFile + " is damaged.");
    if (Run("cp /unix /unix.vorn") != 0)
        return Damaged("/unix could not be saved as /unix.vorn.");

    std::fprintf(stderr, "\nExtracting files...\n");
    // The status file is made afresh, so only cpio's own status is read back.
    if (!PrepareTmpFile(StatusFile)) {
        std::fprintf(stderr, "Error opening the file: %s", StatusFile.c_str());
        return 1;
    }
    const TmpGuard tmp;
    Run("cpio -icvdum < " + ImageFile + "; echo $? > " + StatusFile);
    if (!tmp.Kept()) {
        std::fprintf(stderr, "The image changed /tmp; it has been set back.\n");
        unlink(ImageFile.c_str());
        return 1;
    }

    int status = 0;
    if (ReadStatus(status) != 0)
        return 1;
    if (status != 0) {
        std::fprintf(stderr, "An error occurred while extracting the files!\n");
        return 1;
    }
    std::fprintf(stderr, "Files were extracted successfully\n");
    Run("rm -f " + ImageFile);

    RebuildInittab();
    std::fprintf(stderr, "You have successfully restored the image, reboot now.\n");
    return 0;
}
