// The diskette image: made from the installed package onto the drive's file,
// and restored from it.
#include "zelkit.h"

namespace {

void ToImageMenu(Term &t)
{
    ToMainMenu(t);
    t.type("s");
    ASSERT_TRUE(t.waitFor("Rebuild the Kernel")) << t.screen();
    t.settle();
    t.type("i");
    ASSERT_TRUE(t.waitFor("Restore an Image")) << t.screen();
    t.settle();
}

void Package(const Sim &sim)
{
    sim.write("/root/stand/etc/vorn/sysrestore", "#!/bin/sh\necho restorer\n", 0755);
    sim.write("/etc/conf/pack.d/trva/Driver.o", "trva driver\n");
    sim.write("/etc/conf/sdevice.d/trva", "trva\tY\t1\n");
    ASSERT_EQ(0, sim.sh("mknod -m 0600 /dev/ttya01 c 60 1 || : >/dev/ttya01"));
}

// Make Image with F5 on the drive reached with Space `steps` times.
void MakeImage(Term &t, int steps, const std::string &drive)
{
    t.type("m");
    ASSERT_TRUE(t.waitFor("Destination drive:")) << t.screen();
    for (int i = 0; i < steps; i++)
        t.type(" ");
    t.settle();
    t.key("F5");
    ASSERT_TRUE(t.waitFor("Insert formatted diskette in drive: " + drive)) << t.screen();
    t.type(" ");
}

std::string Logged(const Sim &sim, const std::string &part)
{
    for (const std::string &l : sim.commandLog())
        if (l.find(part) != std::string::npos)
            return l;
    return "";
}

TEST(ZelImage, MadeOnTheDisketteAndRestored)
{
    Sim sim;
    StandIns(sim);
    Package(sim);
    {
        Term t(sim, Zel());
        ToImageMenu(t);
        MakeImage(t, 0, "/dev/fd0135ds18");
        ASSERT_TRUE(t.waitFor("The image has been written to the diskette.", 30000)) << t.screen();
        EXPECT_NE(std::string::npos, t.output().find("COPYING FILES TO DISK..."));
        t.type(" ");
        ASSERT_TRUE(t.waitGone("The image has been written")) << t.screen();
        t.settle();
        t.key("Esc");
        t.settle();
        t.key("Esc");
        t.settle();
        t.type("q");
        ASSERT_EQ(0, t.wait());
    }
    EXPECT_NE("", Logged(sim, "tar cvfbk /dev/fd0135ds18 18 1440 /tmp/vorn.cpio.Z /tmp/sysrestore (/)"));
    EXPECT_FALSE(sim.exists("/tmp/vorn.cpio.list"));
    EXPECT_FALSE(sim.exists("/tmp/vorn.find.list"));
    EXPECT_FALSE(sim.exists("/tmp/vorn.cpio.Z"));
    EXPECT_EQ(sim.read("/etc/vorn/sysrestore"), sim.read("/tmp/sysrestore"));
    std::string list;
    ASSERT_EQ(0, sim.sh("/usr/lib/simsys/orig/tar tPf /dev/fd0135ds18", &list));
    EXPECT_EQ("/tmp/vorn.cpio.Z\n/tmp/sysrestore\n", list);
    std::string members;
    ASSERT_EQ(0, sim.sh("mkdir -p /root/x && cd /root/x && /usr/lib/simsys/orig/tar xf /dev/fd0135ds18 && "
                        "compress -dc tmp/vorn.cpio.Z | cpio -it 2>/dev/null", &members));
    for (const char *p : {"/etc/vorn/sysrestore", "/etc/conf/pack.d/trva/Driver.o", "/etc/conf/sdevice.d/trva",
                          "/etc/conf/cf.d/mdevice", "/dev/ttya01", "/usr/bin/zel", "/unix"})
        EXPECT_NE(std::string::npos, members.find(std::string(p) + "\n")) << p << "\n" << members;

    // Lose the package's driver, then restore it from the diskette.
    sim.remove("/etc/conf/pack.d/trva/Driver.o");
    sim.remove("/etc/conf/sdevice.d/trva");
    sim.remove("/etc/inittab");
    const std::string unix = sim.read("/unix");
    Term t(sim, Zel());
    ToImageMenu(t);
    t.type("r");
    ASSERT_TRUE(t.waitFor("From the media:")) << t.screen();
    t.settle();
    t.key("F5");
    ASSERT_TRUE(t.waitFor("Insert the diskette in drive: /dev/fd0135ds18")) << t.screen();
    t.type(" ");
    ASSERT_TRUE(t.waitFor("You have successfully restored the image.", 30000)) << t.screen();
    EXPECT_TRUE(t.waitFor("Files were extracted successfully."));
    EXPECT_TRUE(t.waitFor("You need to reboot the system with /unix."));
    t.type(" ");
    ASSERT_TRUE(t.waitFor("The image has been made successfully.")) << t.screen();
    t.type(" ");
    ASSERT_TRUE(t.waitGone("The image has been made successfully."));
    t.settle();
    t.key("Esc");
    t.settle();
    t.key("Esc");
    t.settle();
    t.type("q");
    EXPECT_EQ(0, t.wait());
    EXPECT_TRUE(t.lineModeSane());
    EXPECT_EQ("trva driver\n", sim.read("/etc/conf/pack.d/trva/Driver.o"));
    EXPECT_EQ("trva\tY\t1\n", sim.read("/etc/conf/sdevice.d/trva"));
    EXPECT_EQ(unix, sim.read("/unix.vorn"));
    EXPECT_TRUE(sim.exists("/etc/inittab"));
    EXPECT_FALSE(sim.exists("/tmp/getinittab"));
    EXPECT_FALSE(sim.exists("/tmp/vorn.cpio"));
}

// The raw 1.44 MB drive writes like the 1.2 MB ones; a drive that tar cannot
// write reports the failure instead of the image's help.
TEST(ZelImage, FormatPerDriveAndAFailedWrite)
{
    Sim sim;
    StandIns(sim);
    Package(sim);
    sim.remove("/dev/fd1135ds18");
    Term t(sim, Zel());
    ToImageMenu(t);
    MakeImage(t, 1, "/dev/rfd0135ds18");
    ASSERT_TRUE(t.waitFor("The image has been written to the diskette.", 30000)) << t.screen();
    EXPECT_NE("", Logged(sim, "tar cvfbk /dev/rfd0135ds18 10 1200 /tmp/vorn.cpio.Z /tmp/sysrestore (/)"));
    t.type(" ");
    ASSERT_TRUE(t.waitGone("The image has been written")) << t.screen();
    t.settle();
    MakeImage(t, 2, "/dev/fd1135ds18");
    ASSERT_TRUE(t.waitFor("Error encounted when executing the tar command.", 30000)) << t.screen();
    EXPECT_NE("", Logged(sim, "tar cvfbk /dev/fd1135ds18 18 1440 "));
    t.type(" ");
    ASSERT_TRUE(t.waitGone("Error encounted")) << t.screen();
    t.settle();
    EXPECT_EQ(std::string::npos, t.screen().find("The image has been written"));
    EXPECT_TRUE(t.running());
    t.key("Esc");
    t.settle();
    t.key("Esc");
    t.settle();
    t.type("q");
    EXPECT_EQ(0, t.wait());
}

// A diskette that holds no image changes nothing, even with an old image
// file left in /tmp.
TEST(ZelImage, RestoreFromADisketteWithoutAnImage)
{
    Sim sim;
    StandIns(sim);
    Package(sim);
    sim.write("/root/other/notes", "x\n");
    sim.sh("cd /root/other && /usr/lib/simsys/orig/tar cf /dev/fd0135ds18 notes");
    sim.write("/tmp/vorn.cpio.Z", "stale\n");
    const std::string unix = sim.read("/unix");
    Term t(sim, Zel());
    ToImageMenu(t);
    t.type("r");
    ASSERT_TRUE(t.waitFor("From the media:")) << t.screen();
    t.key("F5");
    ASSERT_TRUE(t.waitFor("Insert the diskette in drive: /dev/fd0135ds18")) << t.screen();
    t.type(" ");
    ASSERT_TRUE(t.waitFor("The image file: /tmp/vorn.cpio.Z does not exist!")) << t.screen();
    t.type(" ");
    t.settle();
    EXPECT_FALSE(sim.exists("/unix.vorn"));
    EXPECT_EQ(unix, sim.read("/unix"));
    EXPECT_EQ("trva driver\n", sim.read("/etc/conf/pack.d/trva/Driver.o"));
    EXPECT_EQ(std::string::npos, t.screen().find("The image has been made successfully."));
    t.key("Esc");
    t.settle();
    t.key("Esc");
    t.settle();
    t.type("q");
    EXPECT_EQ(0, t.wait());
}

} // namespace
