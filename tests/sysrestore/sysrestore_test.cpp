// sysrestore: the restore of an image made as zel makes it (an ASCII cpio
// archive of absolute paths, compressed), its refusals and its /tmp files.
#include "termtest.h"

#include <gtest/gtest.h>

using termtest::Sim;

namespace {

const std::string Prog = "/etc/vorn/sysrestore";

// Files of the package, archived into /tmp/vorn.cpio.Z, then changed.
void MakeImage(const Sim &sim)
{
    sim.write("/etc/vorn/trva/trvaconf", "image conf\n");
    sim.write("/etc/conf/init.d/trva", "Vb:234:respawn:/etc/getty ttyb01 m\n");
    sim.write("/unix", "image kernel\n");
    ASSERT_EQ(0, sim.sh("touch -d '2001-02-03 04:05' /etc/vorn/trva/trvaconf && "
                        "printf '/etc/vorn/trva/trvaconf\\n/etc/conf/init.d/trva\\n/unix\\n' | "
                        "cpio -oc -C1024 >/tmp/vorn.cpio 2>/dev/null && compress -fq /tmp/vorn.cpio"));
    sim.write("/etc/vorn/trva/trvaconf", "changed since\n");
    sim.remove("/etc/conf/init.d/trva");
    sim.write("/unix", "running kernel\n");
}

TEST(Sysrestore, RestoresTheImageAndRebuildsInittab)
{
    Sim sim;
    ASSERT_NO_FATAL_FAILURE(MakeImage(sim));
    std::string inode, out;
    ASSERT_EQ(0, sim.sh("stat -c %i /etc/inittab", &inode));
    ASSERT_EQ(0, sim.run({Prog}, &out)) << out;
    EXPECT_EQ(0u, out.find("Uncompressing the image file: /tmp/vorn.cpio.Z\n\nExtracting files...\n")) << out;
    EXPECT_NE(std::string::npos, out.find("/etc/vorn/trva/trvaconf")) << out; // cpio -v listing
    EXPECT_NE(std::string::npos,
              out.find("Files were extracted successfully\nYou have successfully restored the image, "
                       "reboot now.\n"))
        << out;
    EXPECT_EQ("image conf\n", sim.read("/etc/vorn/trva/trvaconf"));
    std::string mtime;
    sim.sh("date -r /etc/vorn/trva/trvaconf +%Y%m%d%H%M", &mtime);
    EXPECT_EQ("200102030405\n", mtime);
    EXPECT_EQ("image kernel\n", sim.read("/unix"));
    EXPECT_EQ("running kernel\n", sim.read("/unix.vorn"));
    // inittab comes from the restored init files.
    EXPECT_NE(std::string::npos, sim.read("/etc/inittab").find("ttyb01")) << sim.read("/etc/inittab");
    EXPECT_EQ(sim.read("/etc/inittab"), sim.read("/etc/conf/cf.d/inittab"));
    std::string now;
    sim.sh("stat -c %i /etc/inittab", &now);
    EXPECT_NE(inode, now) << "/etc/inittab was rewritten in place, not replaced";
    std::string perm;
    sim.sh("stat -c '%U %G %a' /etc/conf/cf.d/inittab", &perm);
    EXPECT_EQ("root audit 664\n", perm);
    for (const char *f : {"/tmp/vorn.cpio", "/tmp/vorn.cpio.Z", "/tmp/getinittab"})
        EXPECT_FALSE(sim.exists(f)) << f;
    EXPECT_EQ("0\n", sim.read("/tmp/return.log"));

    // The image is used up: a second run finds nothing to restore.
    sim.write("/unix", "second\n");
    EXPECT_EQ(1, sim.run({Prog}, &out));
    EXPECT_EQ("The image file: /tmp/vorn.cpio.Z does not exist!\n", out);
    EXPECT_EQ("running kernel\n", sim.read("/unix.vorn")); // untouched by the refused run
}

TEST(Sysrestore, RefusesWithoutRootCompressOrImage)
{
    Sim sim;
    ASSERT_EQ(0, sim.sh("cp /etc/vorn/sysrestore /tmp/sysrestore && chmod 755 /tmp/sysrestore"));
    std::string out;
    EXPECT_EQ(1, sim.run({"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups",
                          "/tmp/sysrestore"},
                         &out));
    EXPECT_EQ("You must be the super-user to execute \"/tmp/sysrestore\"!\n"
              "Login as root, and run \"/tmp/sysrestore\" again.\n\n",
              out);

    EXPECT_EQ(1, sim.run({Prog}, &out));
    EXPECT_EQ("The image file: /tmp/vorn.cpio.Z does not exist!\n", out);

    ASSERT_NO_FATAL_FAILURE(MakeImage(sim));
    sim.remove("/usr/bin/compress");
    EXPECT_EQ(1, sim.run({Prog}, &out));
    EXPECT_EQ("/usr/bin/compress does not exist, please install this and retry!\n", out);
    EXPECT_TRUE(sim.exists("/tmp/vorn.cpio.Z"));
    EXPECT_FALSE(sim.exists("/unix.vorn"));
}

// The files are restored, but /etc/inittab cannot be rebuilt from them: the
// restore says so instead of reporting success, and /etc/inittab stays (an
// older built copy never replaces it).
TEST(Sysrestore, FailedInittabRebuildIsReported)
{
    Sim sim;
    ASSERT_NO_FATAL_FAILURE(MakeImage(sim));
    sim.setting("idmkinit.status", "1");
    sim.write("/etc/conf/cf.d/inittab", "older built copy\n");
    const std::string inittab = sim.read("/etc/inittab");
    std::string out;
    EXPECT_EQ(1, sim.run({Prog}, &out));
    EXPECT_NE(std::string::npos, out.find("Files were extracted successfully\n")) << out;
    EXPECT_NE(std::string::npos, out.find("/etc/inittab could not be rebuilt from the restored files.\n")) << out;
    EXPECT_EQ(std::string::npos, out.find("You have successfully restored")) << out;
    EXPECT_EQ("image conf\n", sim.read("/etc/vorn/trva/trvaconf"));
    EXPECT_EQ(inittab, sim.read("/etc/inittab"));
    for (const char *f : {"/tmp/vorn.cpio", "/tmp/getinittab"})
        EXPECT_FALSE(sim.exists(f)) << f;
}

// The package's files and /unix with their checksums, and the names in /tmp
// other than the image's own.
std::string Installed(const Sim &sim)
{
    std::string out;
    sim.sh("find /etc/vorn /etc/conf /unix -type f | sort | xargs md5sum; ls -a /tmp | grep -v '^vorn\\.cpio'", &out);
    return out;
}

// A damaged image changes nothing, even with a "0" planted in the status
// file before the run or an old archive beside the .Z: it is uncompressed
// and read through before anything is replaced, and its work files go.
TEST(Sysrestore, DamagedImageChangesNothingWhateverStoodInTmp)
{
    struct Case {
        const char *name;
        const char *spoil; // shell commands that damage the image /tmp/vorn.cpio.Z
        const char *says;
    };
    const Case cases[] = {
        {"no archive", "head -c 300 /bin/ls >/tmp/vorn.cpio && compress -fq /tmp/vorn.cpio",
         "The image archive /tmp/vorn.cpio is damaged. Nothing has been restored.\n"},
        {"truncated", "head -c 12000 /tmp/vorn.cpio.Z >/tmp/cut && mv /tmp/cut /tmp/vorn.cpio.Z",
         "The image archive /tmp/vorn.cpio is damaged. Nothing has been restored.\n"},
        {"not compressed", "echo garbage >/tmp/vorn.cpio.Z",
         "The image file /tmp/vorn.cpio.Z cannot be uncompressed. Nothing has been restored.\n"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        Sim sim("Sysrestore.DamagedImageChangesNothingWhateverStoodInTmp");
        // An image whose first member differs from the installed file, then
        // 30 KB that do not compress, so that a cut image still holds it.
        ASSERT_EQ(0, sim.sh("echo image conf >/etc/vorn/trva/trvaconf && head -c 30000 /dev/urandom >/etc/vorn/big && "
                            "printf '/etc/vorn/trva/trvaconf\\n/etc/vorn/big\\n' | cpio -oc 2>/dev/null "
                            ">/tmp/vorn.cpio && compress -fq /tmp/vorn.cpio && echo installed >/etc/vorn/trva/trvaconf "
                            "&& rm /etc/vorn/big"));
        ASSERT_EQ(0, sim.sh(std::string(k.spoil) + " && echo 0 >/tmp/return.log && echo stale >/tmp/vorn.cpio"));
        const std::string before = Installed(sim);
        std::string out;
        EXPECT_EQ(1, sim.run({Prog}, &out));
        EXPECT_NE(std::string::npos, out.find(k.says)) << out;
        EXPECT_EQ(std::string::npos, out.find("successfully")) << out;
        EXPECT_EQ(std::string::npos, out.find("Extracting files")) << out;
        EXPECT_FALSE(sim.exists("/unix.vorn"));
        EXPECT_EQ(before, Installed(sim));
        EXPECT_EQ("installed\n", sim.read("/etc/vorn/trva/trvaconf"));
        EXPECT_FALSE(sim.exists("/tmp/vorn.cpio"));
        EXPECT_FALSE(sim.exists("/tmp/vorn.cpio.Z"));
    }
}

// An image whose entry for /tmp is open to all leaves /tmp as it was.
TEST(Sysrestore, ImageCannotChangeTmp)
{
    Sim sim;
    ASSERT_EQ(0, sim.sh("chmod 0777 /tmp && echo /tmp | cpio -oc 2>/dev/null >/root/img; s=$?; chmod 1777 /tmp; "
                        "compress -c /root/img >/tmp/vorn.cpio.Z && exit $s"));
    std::string out, mode;
    EXPECT_EQ(1, sim.run({Prog}, &out));
    EXPECT_NE(std::string::npos, out.find("The image changed /tmp; it has been set back.\n")) << out;
    sim.sh("stat -c %a /tmp", &mode);
    EXPECT_EQ("1777\n", mode);
}

// Links planted at the work file names lead nowhere: they are replaced, and
// the files they point at stay as they were.
TEST(Sysrestore, PlantedLinksInTmpAreNotFollowed)
{
    Sim sim;
    ASSERT_NO_FATAL_FAILURE(MakeImage(sim));
    sim.write("/etc/victim1", "one\n");
    sim.write("/etc/victim2", "two\n");
    sim.write("/etc/victim3", "three\n");
    ASSERT_EQ(0, sim.sh("ln -s /etc/victim1 /tmp/vorn.cpio && ln -s /etc/victim2 /tmp/return.log && "
                        "ln -s /etc/victim3 /tmp/getinittab"));
    std::string out;
    ASSERT_EQ(0, sim.run({Prog}, &out)) << out;
    EXPECT_EQ("one\n", sim.read("/etc/victim1"));
    EXPECT_EQ("two\n", sim.read("/etc/victim2"));
    EXPECT_EQ("three\n", sim.read("/etc/victim3"));
    EXPECT_EQ("image conf\n", sim.read("/etc/vorn/trva/trvaconf"));
}

// An image of the files named in `names` (made with the commands `make`,
// which are taken back after), beside an image of trvaconf, as
// /root/img.Z; the installed trvaconf then differs from the image's.
void CraftedImage(const Sim &sim, const std::string &make, const std::string &names)
{
    sim.write("/etc/vorn/trva/trvaconf", "image conf\n");
    sim.write("/root/made.sh", make + "\n");
    ASSERT_EQ(0, sim.sh("cd /tmp && . /root/made.sh && printf '/etc/vorn/trva/trvaconf\\n" + names +
                        "\\n' | cpio -oc 2>/dev/null >/root/img && compress -c /root/img >/root/img.Z && "
                        "rm -f /usr/bin/rootsh_planted /etc/vorn/lnk /etc/PWNED_BY_IMAGE /dev/ttya02 /root/img"));
    sim.write("/etc/vorn/trva/trvaconf", "installed\n");
}

const char *const Planted = "echo 'exec /bin/sh -p' >/usr/bin/rootsh_planted && chmod 4755 /usr/bin/rootsh_planted";

// The restore run from /tmp as root, checked to have changed nothing: what
// stands at /tmp/vorn.cpio.Z is as it was, and no file of the image is there.
void RefusedAndNothingChanged(const Sim &sim, const std::string &says)
{
    std::string before, after, out;
    sim.sh("stat -c '%F %u %a %s' /tmp/vorn.cpio.Z", &before);
    EXPECT_EQ(1, sim.sh("cd /tmp && exec /etc/vorn/sysrestore", &out));
    EXPECT_NE(std::string::npos, out.find(says + ". Nothing has been restored.\n")) << out;
    EXPECT_EQ(std::string::npos, out.find("Extracting files")) << out;
    EXPECT_EQ(std::string::npos, out.find("successfully")) << out;
    sim.sh("stat -c '%F %u %a %s' /tmp/vorn.cpio.Z", &after);
    EXPECT_EQ(before, after);
    EXPECT_EQ("installed\n", sim.read("/etc/vorn/trva/trvaconf"));
    for (const char *p : {"/usr/bin/rootsh_planted", "/etc/PWNED_BY_IMAGE", "/etc/vorn/lnk", "/dev/ttya02", "/unix.vorn"})
        EXPECT_FALSE(sim.exists(p)) << p;
    sim.sh("ls -d /tmp/vornrestore.* 2>/dev/null", &out);
    EXPECT_EQ("", out);
}

// Only an image that root alone can have written is restored: a user's
// (uid 1000) copy of a genuine image holding a set-user-ID shell, one that
// others may write, a link or a FIFO at its name are refused with the
// reason, and nothing changes.
TEST(Sysrestore, RestoresOnlyAnImageThatRootAloneWrote)
{
    struct Case {
        const char *name;
        const char *place; // puts /root/img.Z or something else at /tmp/vorn.cpio.Z
        const char *says;
    };
    const std::string user = "setpriv --reuid=1000 --regid=1000 --clear-groups ";
    const Case cases[] = {
        {"a user's", "cp /root/img.Z /var/tmp/img.Z && chmod 644 /var/tmp/img.Z && U cp /var/tmp/img.Z /tmp/vorn.cpio.Z",
         "The image file /tmp/vorn.cpio.Z is owned by uid 1000, not by root"},
        {"group-writable", "cp /root/img.Z /tmp/vorn.cpio.Z && chmod 664 /tmp/vorn.cpio.Z",
         "The image file /tmp/vorn.cpio.Z can be written by others than root (mode 0664)"},
        {"world-writable", "cp /root/img.Z /tmp/vorn.cpio.Z && chmod 606 /tmp/vorn.cpio.Z",
         "The image file /tmp/vorn.cpio.Z can be written by others than root (mode 0606)"},
        {"symbolic link", "U ln -s /root/img.Z /tmp/vorn.cpio.Z",
         "The image file /tmp/vorn.cpio.Z is a symbolic link"},
        {"FIFO", "U mkfifo /tmp/vorn.cpio.Z", "The image file /tmp/vorn.cpio.Z is not a regular file"},
        {"hard link", "cp /root/img.Z /tmp/keep.Z && chmod 600 /tmp/keep.Z && ln /tmp/keep.Z /tmp/vorn.cpio.Z",
         "The image file /tmp/vorn.cpio.Z has 2 links"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        Sim sim("Sysrestore.RestoresOnlyAnImageThatRootAloneWrote");
        ASSERT_NO_FATAL_FAILURE(CraftedImage(sim, Planted, "/usr/bin/rootsh_planted"));
        std::string place = k.place;
        for (size_t at; (at = place.find("U ")) != std::string::npos;)
            place.replace(at, 2, user);
        ASSERT_EQ(0, sim.sh(place));
        RefusedAndNothingChanged(sim, k.says);
    }
}

// An image of root's own is restored only when none of its members has a
// set-user or set-group bit (the package ships none), none is a device node
// other than a port's, a symbolic link or a name that is not a plain
// absolute path: it is decided from the listing before anything changes.
TEST(Sysrestore, RefusesMembersThePackageDoesNotShip)
{
    struct Case {
        const char *name;
        const char *make;
        const char *names;
        const char *says;
    };
    const Case cases[] = {
        {"set-user-ID", Planted, "/usr/bin/rootsh_planted",
         "/usr/bin/rootsh_planted has a set-user or set-group bit (-rwsr-xr-x)"},
        {"set-group-ID", "echo x >/usr/bin/rootsh_planted && chmod 2755 /usr/bin/rootsh_planted", "/usr/bin/rootsh_planted",
         "/usr/bin/rootsh_planted has a set-user or set-group bit (-rwxr-sr-x)"},
        {"device node elsewhere", "mknod -m 0666 /usr/bin/rootsh_planted c 1 1", "/usr/bin/rootsh_planted",
         "/usr/bin/rootsh_planted is a device node that the package does not make"},
        {"block device at a port's name", "mknod -m 0666 /dev/ttya02 b 7 0", "/dev/ttya02",
         "/dev/ttya02 is a device node that the package does not make"},
        {"symbolic link", "ln -s /etc /etc/vorn/lnk && echo x >/etc/PWNED_BY_IMAGE",
         "/etc/vorn/lnk\\n/etc/vorn/lnk/PWNED_BY_IMAGE", "/etc/vorn/lnk is a symbolic link"},
        {"../", "echo x >/etc/PWNED_BY_IMAGE", "../etc/PWNED_BY_IMAGE",
         "../etc/PWNED_BY_IMAGE is not a plain absolute path"},
        {"/..", "echo x >/etc/PWNED_BY_IMAGE", "/etc/vorn/../PWNED_BY_IMAGE",
         "/etc/vorn/../PWNED_BY_IMAGE is not a plain absolute path"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        Sim sim("Sysrestore.RefusesMembersThePackageDoesNotShip");
        ASSERT_NO_FATAL_FAILURE(CraftedImage(sim, k.make, k.names));
        ASSERT_EQ(0, sim.sh("cp /root/img.Z /tmp/vorn.cpio.Z && chmod 600 /tmp/vorn.cpio.Z"));
        RefusedAndNothingChanged(sim, std::string("The image archive /tmp/vorn.cpio is refused: ") + k.says);
    }
}

} // namespace

// The restore writes link-kit files only when no other program changes the
// link kit: it waits for an installer at its relink, naming it, and rebuilds
// the inittab after the installer's own rebuild.
TEST(Sysrestore, WaitsForTheProgramThatHoldsTheLinkKit)
{
    Sim sim;
    ASSERT_NO_FATAL_FAILURE(MakeImage(sim));
    sim.setting("link_unix.delay", "2");
    std::string out;
    ASSERT_EQ(0, sim.sh("/etc/vorn/pmcyyinst -b -p -l </dev/null >/tmp/h.out 2>&1 & holder=$!; "
                        "until grep -qs link_unix /var/log/simsys/commands; do sleep 0.05; done; " +
                            Prog + " >/tmp/w.out 2>&1; status=$?; wait; echo \"holder $holder $status\"; cat /tmp/w.out",
                        &out));
    const std::string pid = out.substr(7, out.find(' ', 7) - 7);
    EXPECT_EQ(0u, out.find("holder " + pid + " 0\n")) << out;
    EXPECT_NE(std::string::npos, out.find("The link kit is in use by pmcyyinst (process " + pid +
                                          "): waiting for it to finish...\n\nExtracting files...\n"))
        << out;
    EXPECT_NE(std::string::npos, out.find("You have successfully restored the image, reboot now.\n")) << out;
    EXPECT_EQ("image conf\n", sim.read("/etc/vorn/trva/trvaconf"));
    const std::vector<std::string> log = sim.commandLog();
    std::vector<size_t> rebuilds;
    size_t link = log.size();
    for (size_t i = 0; i < log.size(); i++) {
        if (log[i].find("link_unix") != std::string::npos && link == log.size())
            link = i;
        if (log[i].find("idmkinit") != std::string::npos)
            rebuilds.push_back(i);
    }
    // The installer's relink rebuilds the table, links, and lets go; then
    // the restore rebuilds it from the restored files.
    ASSERT_EQ(2u, rebuilds.size()) << out;
    EXPECT_LT(rebuilds[0], link);
    EXPECT_LT(link, rebuilds[1]);
}
