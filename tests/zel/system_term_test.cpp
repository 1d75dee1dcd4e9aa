// The System menu: the kernel rebuild and the driver update from an update
// diskette (a tar archive of ./tmp in the drive's file).
#include "relink.h"
#include "zelkit.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

using termtest::ConfirmRelink;

namespace {

const std::string PACK = "/etc/conf/pack.d/trva/";

// An installed trva package and an update diskette in /dev/fd0135ds18 whose
// ./tmp holds `members` (name and content; each compressed as name.Z).
void UpdateDisk(const Sim &sim, const std::vector<std::pair<std::string, std::string>> &members)
{
    sim.write(PACK + "Driver.o", "old driver\n");
    for (const auto &m : members)
        sim.write("/root/disk/tmp/" + m.first, m.second);
    ASSERT_EQ(0, sim.sh("cd /root/disk && for f in tmp/*; do [ -f \"$f\" ] && compress -f \"$f\"; done; "
                        "/usr/lib/simsys/orig/tar cf /dev/fd0135ds18 ./tmp"));
}

void ToUpdateForm(Term &t, const std::string &startBox = "")
{
    ASSERT_NO_FATAL_FAILURE(ToMainMenu(t, startBox));
    t.type("s");
    ASSERT_TRUE(t.waitFor("Rebuild the Kernel")) << t.screen();
    ASSERT_TRUE(t.waitIdle()) << t.screen();
    t.type("u");
    ASSERT_TRUE(t.waitFor("The Device Driver to be updated:")) << t.screen();
    ASSERT_TRUE(t.waitIdle()) << t.screen();
}

// F5 in the update form and a key for the media, up to `shown`.
void UpdateRoad(Term &t, const std::string &shown, const std::string &startBox = "")
{
    ASSERT_NO_FATAL_FAILURE(ToUpdateForm(t, startBox));
    t.key("F5");
    ASSERT_TRUE(t.waitFor("Please insert the media then press any key to continue: ")) << t.screen();
    t.type(" ");
    ASSERT_TRUE(t.waitFor(shown)) << t.screen();
}

// From the System menu back out of zel.
void LeaveSystem(Term &t)
{
    ASSERT_TRUE(t.waitIdle()) << t.screen();
    t.key("Esc");
    ASSERT_TRUE(t.waitGone("Rebuild the Kernel"));
    ASSERT_TRUE(t.waitIdle()) << t.screen();
    t.type("q");
    EXPECT_EQ(0, t.wait());
}

TEST(ZelSystem, UpdateInstallsTheDisketteDriverAndTools)
{
    Sim sim;
    StandIns(sim);
    ASSERT_NO_FATAL_FAILURE(UpdateDisk(sim, {{"trva.o", "new driver\n"}, {"lsn", "new lsn\n"}, {"RNOTE42.e", "notes\n"}}));
    sim.write("/tmp/hux", "planted\n"); // not on the diskette: never installed
    Term t(sim, Zel());
    ASSERT_NO_FATAL_FAILURE(ToUpdateForm(t));
    EXPECT_EQ("trva", t.cells(13, 55, 4)) << t.screen();
    EXPECT_EQ("/dev/fd0135ds18 ", t.cells(15, 43, 16));
    EXPECT_EQ(3, t.cell(13, 55).fg); // brown on black
    EXPECT_EQ(" Space=NextChoice ArrowKeys=NextField  F1=Help  F2=Choices F5=Ready <ESC>=Abort ",
              t.cells(23, 0, 80));
    t.press("Space"); // the only driver: Space keeps it
    EXPECT_EQ("trva", t.cells(13, 55, 4));
    t.key("F5");
    ASSERT_TRUE(t.waitFor("Please insert the media then press any key to continue: ")) << t.screen();
    t.type(" ");
    ASSERT_TRUE(t.waitFor("The trva device driver has been updated.")) << t.screen();
    EXPECT_TRUE(t.waitFor("Please rebuild the kernel with the new trva driver."));
    EXPECT_EQ("new driver\n", sim.read(PACK + "Driver.o"));
    EXPECT_EQ("old driver\n", sim.read(PACK + "Driver.old"));
    EXPECT_EQ("new lsn\n", sim.read("/usr/bin/lsn"));
    EXPECT_EQ("notes\n", sim.read("/etc/vorn/trva/RNOTE42.e"));
    EXPECT_EQ(std::string::npos, sim.read("/usr/bin/hux").find("planted"));
    EXPECT_NE(std::string::npos, sim.read("/tmp/updatelog").find("Complete the update.\n"));
    t.type(" ");
    ASSERT_TRUE(t.waitGone("The trva device driver has been updated."));
    ASSERT_TRUE(t.waitFor(" F1=Help           ArrowKeys=Select          <ENTER>=Accept          <ESC>=Quit "))
        << t.screen();
    t.key("Esc");
    ASSERT_TRUE(t.waitGone("Rebuild the Kernel"));
    ASSERT_TRUE(t.waitIdle()) << t.screen();
    t.type("q");
    EXPECT_EQ(0, t.wait());
    EXPECT_TRUE(t.lineModeSane());
}

// A diskette without the driver object, and one whose ./tmp cannot be
// extracted: the installed driver stays, and the error is shown.
TEST(ZelSystem, FailedUpdateKeepsTheInstalledDriver)
{
    for (bool listed : {false, true}) {
        SCOPED_TRACE(listed ? "extraction fails" : "no driver object");
        Sim sim("ZelSystem.FailedUpdateKeepsTheInstalledDriver");
        StandIns(sim);
        if (listed) {
            // A file whose name is longer than a file system takes is listed but cannot be extracted.
            ASSERT_NO_FATAL_FAILURE(UpdateDisk(sim, {{"trva.o", "new driver\n"}, {"a", "a\n"}}));
            ASSERT_EQ(0, sim.sh("cd /root/disk && /usr/lib/simsys/orig/tar cf /dev/fd0135ds18 ./tmp/trva.o.Z ./tmp/a.Z "
                                "--transform \"s,a\\.Z\\$,$(printf '%0300d' 0),\""));
        } else {
            ASSERT_NO_FATAL_FAILURE(UpdateDisk(sim, {{"pcyy.o", "other driver\n"}}));
        }
        Term t(sim, Zel());
        ASSERT_NO_FATAL_FAILURE(ToUpdateForm(t));
        t.key("F5");
        ASSERT_TRUE(t.waitFor("press any key to continue:")) << t.screen();
        t.type(" ");
        ASSERT_TRUE(t.waitFor("Error encounted when executing the tar command.")) << t.screen();
        EXPECT_TRUE(t.waitFor("Please refer to /tmp/tarlog and /tmp/updatelog for more detail."));
        // The error stands alone on its row, over the progress line that was there.
        int r = 0, c = 0;
        ASSERT_TRUE(t.find("Error encounted when executing the tar command.", &r, &c));
        const std::string copying = "Copying the new driver and associated files to the system...";
        EXPECT_EQ("Error encounted when executing the tar command." + std::string(copying.size() - 47, ' '),
                  t.cells(r, c, static_cast<int>(copying.size())));
        EXPECT_EQ(std::string::npos, t.screen().find("has been updated"));
        EXPECT_EQ("old driver\n", sim.read(PACK + "Driver.o"));
        EXPECT_FALSE(sim.exists(PACK + "Driver.old"));
        EXPECT_NE(std::string::npos, sim.read("/tmp/updatelog").find("the return code from tar command is "));
        t.type(" ");
        ASSERT_TRUE(t.waitGone("Error encounted"));
        ASSERT_TRUE(t.waitIdle()) << t.screen();
        t.key("Esc");
        ASSERT_TRUE(t.waitIdle()) << t.screen();
        t.type("q");
        EXPECT_EQ(0, t.wait());
    }
}

// F2 lists the drives with the current one highlighted; q leaves the field
// as it was, Enter takes the highlighted drive. Up moves on to the next field.
TEST(ZelSystem, DriveChoiceList)
{
    Sim sim;
    StandIns(sim);
    sim.sh("mkdir -p /etc/conf/pack.d/trva /etc/conf/pack.d/pcyy");
    Term t(sim, Zel());
    ASSERT_NO_FATAL_FAILURE(ToUpdateForm(t));
    EXPECT_EQ("pcyy", t.cells(13, 55, 4)) << "the first found driver";
    t.type(" ");
    EXPECT_TRUE(t.waitAt(13, 55, "trva")) << t.screen();
    t.key("Up"); // to the drive field
    ASSERT_TRUE(t.waitIdle()) << t.screen();
    t.type(" ");
    EXPECT_TRUE(t.waitAt(15, 43, "/dev/rfd0135ds18")) << t.screen();
    t.key("F2");
    ASSERT_TRUE(t.waitFor("/dev/fd196ds15")) << t.screen();
    EXPECT_TRUE(t.waitFor(" ArrowKeys=Select                     <ENTER>=Accept                     Q=Quit "));
    t.key("Down");
    t.key("Down");
    t.type("q");
    ASSERT_TRUE(t.waitGone("/dev/fd196ds15")) << t.screen();
    ASSERT_TRUE(t.waitIdle()) << t.screen();
    EXPECT_EQ("/dev/rfd0135ds18", t.cells(15, 43, 16)) << "q keeps the field";
    for (int i = 0; i < 3; i++)
        t.type(" ");
    EXPECT_TRUE(t.waitAt(15, 43, "/dev/fd096ds15  ")) << t.screen();
    // The blank-filled field text still finds its entry in the list.
    t.key("F2");
    ASSERT_TRUE(t.waitFor("/dev/fd196ds15")) << t.screen();
    ASSERT_TRUE(t.waitIdle()) << t.screen();
    t.key("Down"); // from the highlighted /dev/fd096ds15
    t.key("Enter");
    ASSERT_TRUE(t.waitGone("/dev/rfd1135ds18")) << t.screen();
    EXPECT_TRUE(t.waitAt(15, 43, "/dev/fd196ds15  ")) << t.screen();
    t.key("Esc");
    ASSERT_TRUE(t.waitIdle()) << t.screen();
    t.key("Esc");
    ASSERT_TRUE(t.waitIdle()) << t.screen();
    t.type("q");
    EXPECT_EQ(0, t.wait());
}

TEST(ZelSystem, BuildRelinksAndNoDriverShowsTheHelp)
{
    Sim sim;
    StandIns(sim);
    sim.sh("rm -rf /etc/conf/pack.d/trva /etc/conf/pack.d/pcyy /etc/conf/pack.d/pcyt /etc/conf/pack.d/mcyy");
    Term t(sim, Zel());
    ASSERT_NO_FATAL_FAILURE(ToMainMenu(t));
    t.type("s");
    ASSERT_TRUE(t.waitFor("Rebuild the Kernel")) << t.screen();
    int r, c;
    ASSERT_TRUE(t.find(" System ", &r, &c));
    t.type("u");
    ASSERT_TRUE(t.waitFor("there is no driver to update")) << t.screen();
    t.type(" ");
    ASSERT_TRUE(t.waitIdle()) << t.screen();
    t.type("b");
    ASSERT_NO_FATAL_FAILURE(ConfirmRelink(t));
    ASSERT_TRUE(t.waitIdle()) << t.screen();
    EXPECT_FALSE(Calls(sim, "./link_unix").empty());
    EXPECT_EQ("0\n", sim.read("/tmp/relink_log"));
    t.type("q");
    ASSERT_TRUE(t.waitGone("Rebuild the Kernel"));
    ASSERT_TRUE(t.waitIdle()) << t.screen();
    t.type("q");
    EXPECT_EQ(0, t.wait());
}

// Only what the diskette carried is installed, from a folder of the
// update's own: files planted in /tmp stay where they are, the Lumivistra
// object stays without a new one, /tmp keeps its mode whatever the
// diskette's ./tmp says, and the running zel is replaced.
TEST(ZelSystem, UpdateTakesOnlyWhatTheDisketteCarried)
{
    Sim sim;
    StandIns(sim);
    sim.write("/etc/conf/pack.d/lvis/Driver.o", "old lvis\n");
    ASSERT_NO_FATAL_FAILURE(UpdateDisk(sim, {{"trva.o", "new driver\n"}, {"zel", "new zel\n"}}));
    ASSERT_EQ(0, sim.sh("cd /root/disk && chmod 0777 tmp && /usr/lib/simsys/orig/tar cf /dev/fd0135ds18 ./tmp && "
                        "echo planted | compress -cf >/tmp/cadel.Z && echo planted | compress -cf >/tmp/lvis.o.Z && "
                        "chmod 666 /tmp/cadel.Z /tmp/lvis.o.Z"));
    const std::string cadel = sim.read("/usr/bin/cadel");
    Term t(sim, Zel());
    ASSERT_NO_FATAL_FAILURE(UpdateRoad(t, "The trva device driver has been updated."));
    EXPECT_EQ("new driver\n", sim.read(PACK + "Driver.o"));
    EXPECT_EQ("new zel\n", sim.read("/usr/bin/zel"));
    EXPECT_EQ(cadel, sim.read("/usr/bin/cadel"));
    EXPECT_EQ("old lvis\n", sim.read("/etc/conf/pack.d/lvis/Driver.o"));
    EXPECT_FALSE(sim.exists("/etc/conf/pack.d/lvis/Driver.old"));
    EXPECT_TRUE(sim.exists("/tmp/cadel.Z"));
    t.type(" ");
    ASSERT_TRUE(t.waitGone("The trva device driver has been updated."));
    ASSERT_NO_FATAL_FAILURE(LeaveSystem(t));
    // Once zel has ended, the simulated system is free for a look at /tmp.
    std::string out;
    sim.sh("stat -c %a /tmp; ls -d /tmp/vornupd.* 2>/dev/null", &out);
    EXPECT_EQ("1777\n", out);
}

// A diskette written by a user (the drives are open to all): `write` runs as
// uid 1000 in /var/tmp/u, which holds tmp/trva.o.Z and tmp/PWNED_BY_DISKETTE,
// with $T the plain tar and $D the drive.
void UserDisk(const Sim &sim, const std::string &write)
{
    sim.write(PACK + "Driver.o", "old driver\n");
    sim.write("/var/tmp/u/tmp/trva.o", "new driver\n");
    sim.write("/var/tmp/u/tmp/PWNED_BY_DISKETTE", "pwned\n");
    ASSERT_EQ(0, sim.sh("cd /var/tmp/u && { compress -f tmp/trva.o; [ -f tmp/trva.o.Z ]; } && chown -R 1000:1000 /var/tmp/u"));
    std::string out;
    ASSERT_EQ(0, sim.run({"/usr/bin/setpriv", "--reuid=1000", "--regid=1000", "--clear-groups", "/bin/sh", "-c",
                          "cd /var/tmp/u && T=/usr/lib/simsys/orig/tar D=/dev/fd0135ds18 && " + write},
                         &out))
        << out;
}

// Nothing of a diskette reached /etc, and the update's folder is gone (a
// look that starts the simulated system again: the build's files are then
// back as installed).
void NothingOutside(const Sim &sim)
{
    for (const char *p : {"/etc/PWNED_BY_DISKETTE", "/etc/trva.o.Z", "/etc/trva.o"})
        EXPECT_FALSE(sim.exists(p)) << p;
    std::string out;
    sim.sh("ls -d /tmp/vornupd.* 2>/dev/null", &out);
    EXPECT_EQ("", out);
}

// A diskette whose ./tmp holds a member that is neither a file nor a folder,
// or one that leads out of ./tmp: it is refused with the member named,
// nothing is written outside the update's folder, nothing is installed and
// the old driver stays.
TEST(ZelSystem, UpdateRefusesMembersThatLeadElsewhere)
{
    struct Case {
        const char *name;
        const char *write;
        const char *says;
    };
    const Case cases[] = {
        {"symbolic link", "mkdir l && ln -s /etc l/tmp && $T cf $D -C l ./tmp && $T rf $D ./tmp/trva.o.Z ./tmp/PWNED_BY_DISKETTE",
         "./tmp is a symbolic link"},
        {"hard link", "ln tmp/trva.o.Z tmp/zel.Z && $T cPf $D --transform 's,^\\./tmp/trva\\.o\\.Z$,/etc/passwd,RSh' "
                      "./tmp/trva.o.Z ./tmp/zel.Z",
         "./tmp/zel.Z is a hard link"},
        {"device node", "$T cPf $D ./tmp/trva.o.Z --transform 's,^/dev/null$,./tmp/lsn.Z,' /dev/null",
         "./tmp/lsn.Z is a device node"},
        {"../", "$T cPf $D ./tmp/trva.o.Z --transform 's,^\\./tmp/PWNED,./tmp/../../../etc/PWNED,' ./tmp/PWNED_BY_DISKETTE",
         "./tmp/../../../etc/PWNED_BY_DISKETTE is not a file of ./tmp"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        Sim sim("ZelSystem.UpdateRefusesMembersThatLeadElsewhere");
        StandIns(sim);
        ASSERT_NO_FATAL_FAILURE(UserDisk(sim, k.write));
        const std::string passwd = sim.read("/etc/passwd"), zel = sim.read("/usr/bin/zel"),
                          lsn = sim.read("/root/stand/usr/bin/lsn"); // laid down at zel's start
        Term t(sim, Zel());
        ASSERT_NO_FATAL_FAILURE(UpdateRoad(t, "The update is not complete:"));
        EXPECT_TRUE(t.waitAt(13, 9, "The diskette is refused:")) << t.screen();
        EXPECT_TRUE(t.waitAt(14, 9, std::string(k.says) + ".")) << t.screen();
        EXPECT_TRUE(t.waitAt(15, 9, "Nothing has been changed.")) << t.screen();
        EXPECT_FALSE(t.find("has been updated", nullptr, nullptr)) << t.screen();
        t.type(" ");
        ASSERT_TRUE(t.waitGone("The update is not complete:"));
        ASSERT_NO_FATAL_FAILURE(LeaveSystem(t));
        EXPECT_EQ("old driver\n", sim.read(PACK + "Driver.o"));
        EXPECT_FALSE(sim.exists(PACK + "Driver.old"));
        EXPECT_EQ(passwd, sim.read("/etc/passwd"));
        EXPECT_EQ(zel, sim.read("/usr/bin/zel"));
        EXPECT_NE(std::string::npos, sim.read("/usr/bin/lsn").find("stand-in")) << "the installed lsn stays";
        NothingOutside(sim);
    }
}

// The user swaps the diskette for one whose ./tmp leads to /etc once the
// update has checked it, while tar is starting to extract (each tar call
// waits two seconds first): what is extracted is the diskette as checked.
TEST(ZelSystem, UpdateExtractsTheDisketteItChecked)
{
    Sim sim;
    StandIns(sim);
    ASSERT_NO_FATAL_FAILURE(UserDisk(sim, "mkdir l && ln -s /etc l/tmp && $T cf swap -C l ./tmp && "
                                          "$T rf swap ./tmp/trva.o.Z ./tmp/PWNED_BY_DISKETTE && $T cf $D ./tmp/trva.o.Z"));
    sim.setting("tar.delay", "2");
    sim.write("/root/layout.sh",
              "setsid -f setpriv --reuid=1000 --regid=1000 --clear-groups sh -c 'until grep -q \"tar xvf\" "
              "/var/log/simsys/commands; do sleep 0.05; done; cat /var/tmp/u/swap >/dev/fd0135ds18 && "
              ": >/var/tmp/u/swapped' </dev/null >/dev/null 2>&1\n");
    Term t(sim, Zel());
    ASSERT_NO_FATAL_FAILURE(UpdateRoad(t, "The trva device driver has been updated."));
    EXPECT_TRUE(sim.exists("/var/tmp/u/swapped"));
    EXPECT_EQ("new driver\n", sim.read(PACK + "Driver.o"));
    t.type(" ");
    ASSERT_TRUE(t.waitGone("The trva device driver has been updated."));
    ASSERT_NO_FATAL_FAILURE(LeaveSystem(t));
    // The drive is listed for the driver object; the copy in the update's
    // folder is listed and extracted there.
    const std::vector<std::string> tar = Calls(sim, "/bin/tar ");
    ASSERT_EQ(4u, tar.size());
    const size_t at = tar[1].rfind(" (/tmp/vornupd.");
    ASSERT_NE(std::string::npos, at) << tar[1];
    const std::string dir = tar[1].substr(at + 2, tar[1].size() - at - 3);
    EXPECT_EQ(19u, dir.size()) << dir;
    EXPECT_EQ(std::vector<std::string>({"/bin/tar tvf /dev/fd0135ds18 ./tmp/trva.o.Z (/)",
                                        "/bin/tar tf " + dir + "/diskette (" + dir + ")",
                                        "/bin/tar tvf " + dir + "/diskette (" + dir + ")",
                                        "/bin/tar xvf " + dir + "/diskette ./tmp (" + dir + ")"}),
              tar);
    NothingOutside(sim);
}

// A tool that cannot be replaced is named, and the update is not reported
// as done.
TEST(ZelSystem, UpdateReportsWhatItCouldNotInstall)
{
    Sim sim;
    StandIns(sim);
    ASSERT_NO_FATAL_FAILURE(UpdateDisk(sim, {{"trva.o", "new driver\n"}, {"lsn", "new lsn\n"}}));
    sim.write("/root/layout.sh", "rm -f /usr/bin/lsn && mkdir -p /usr/bin/lsn/in-the-way\n"); // a folder where the tool goes
    Term t(sim, Zel());
    ASSERT_NO_FATAL_FAILURE(UpdateRoad(t, "The update is not complete:"));
    EXPECT_TRUE(t.waitFor("replace /usr/bin/lsn: not a regular file")) << t.screen();
    EXPECT_FALSE(t.find("has been updated", nullptr, nullptr)) << t.screen();
    EXPECT_EQ("new driver\n", sim.read(PACK + "Driver.o"));
    t.type(" ");
    ASSERT_TRUE(t.waitGone("The update is not complete:"));
    ASSERT_NO_FATAL_FAILURE(LeaveSystem(t));
}

// A tool the diskette carries that cannot be uncompressed is said, and the
// installed one stays.
TEST(ZelSystem, UpdateSaysAToolItCouldNotUncompress)
{
    Sim sim;
    StandIns(sim);
    ASSERT_NO_FATAL_FAILURE(UpdateDisk(sim, {{"trva.o", "new driver\n"}, {"lsn", "new lsn\n"}}));
    ASSERT_EQ(0, sim.sh("cd /root/disk && echo damaged >tmp/lsn.Z && /usr/lib/simsys/orig/tar cf /dev/fd0135ds18 ./tmp"));
    Term t(sim, Zel());
    ASSERT_NO_FATAL_FAILURE(UpdateRoad(t, "The update is not complete:"));
    EXPECT_TRUE(t.waitFor("The file lsn on the diskette cannot be uncompressed.")) << t.screen();
    EXPECT_FALSE(t.find("has been updated", nullptr, nullptr)) << t.screen();
    EXPECT_EQ("new driver\n", sim.read(PACK + "Driver.o"));
    EXPECT_NE(std::string::npos, sim.read("/usr/bin/lsn").find("stand-in")) << "the installed lsn stays";
    t.type(" ");
    ASSERT_TRUE(t.waitGone("The update is not complete:"));
    ASSERT_NO_FATAL_FAILURE(LeaveSystem(t));
}

// An update log that cannot be written is named on the update's screen: one
// that cannot be made stops the update before anything changes; one that
// fills up with /tmp is named beside the step that failed.
TEST(ZelSystem, UpdateNamesALogItCannotWrite)
{
    struct Case {
        const char *name;
        bool fullTmp;
        std::vector<std::string> shown;
    };
    for (const Case &k : {Case{"a folder at the log", false,
                               {"write /tmp/updatelog: Is a directory", "Nothing has been changed."}},
                          Case{"/tmp full", true, {"cd /;tar tvf ", "write /tmp/updatelog: No space left on device"}}}) {
        SCOPED_TRACE(k.name);
        Sim sim("ZelSystem.UpdateNamesALogItCannotWrite");
        StandIns(sim);
        ASSERT_NO_FATAL_FAILURE(UpdateDisk(sim, {{"trva.o", "new driver\n"}}));
        if (k.fullTmp)
            sim.fullDisk({"/tmp"});
        else
            sim.write("/root/layout.sh", "mkdir -p /tmp/updatelog/x\n");
        Term t(sim, Zel());
        // On a full /tmp the relink flag of the start is named first.
        ASSERT_NO_FATAL_FAILURE(UpdateRoad(t, "The update is not complete:",
                                           k.fullTmp ? "write /tmp/relink_log: No space left on device" : ""));
        EXPECT_TRUE(t.waitUntil("the failed steps", [&] {
            for (const std::string &line : k.shown)
                if (!t.find(line, nullptr, nullptr))
                    return false;
            return true;
        })) << t.screen();
        EXPECT_FALSE(t.find("has been updated", nullptr, nullptr)) << t.screen();
        t.type(" ");
        ASSERT_TRUE(t.waitGone("The update is not complete:"));
        ASSERT_NO_FATAL_FAILURE(LeaveSystem(t));
        sim.fullDisk({});
        EXPECT_EQ("old driver\n", sim.read(PACK + "Driver.o"));
        EXPECT_FALSE(sim.exists(PACK + "Driver.old"));
    }
}

} // namespace

namespace {

// The update puts the driver into the link kit only when no other program
// changes it: it waits for an installer at its relink, naming it, installs
// nothing while it waits, and installs once the installer is done.
TEST(ZelSystem, UpdateWaitsForTheProgramThatHoldsTheLinkKit)
{
    Sim sim;
    ASSERT_NO_FATAL_FAILURE(UpdateDisk(sim, {{"trva.o", "new driver\n"}}));
    sim.setting("link_unix.delay", "4");
    Term t(sim, BesideAnInstaller("exec /usr/bin/zel"));
    ASSERT_NO_FATAL_FAILURE(ToUpdateForm(t));
    ASSERT_EQ("trva", t.cells(13, 55, 4)) << t.screen();
    std::string pid;
    ASSERT_NO_FATAL_FAILURE(StartInstaller(sim, pid));
    ASSERT_NO_FATAL_FAILURE(F5WaitsForTheInstaller(t, "Please insert the media then press any key to continue: ", pid));
    EXPECT_TRUE(t.waitFor("it to finish..."));
    EXPECT_EQ("old driver\n", sim.read(PACK + "Driver.o"));
    ASSERT_TRUE(t.waitFor("The trva device driver has been updated.", 30000)) << t.screen();
    EXPECT_EQ("new driver\n", sim.read(PACK + "Driver.o"));
    EXPECT_EQ("old driver\n", sim.read(PACK + "Driver.old"));
    EXPECT_EQ("Kernel rebuild successful\n", sim.read("/tmp/h.out"));
    t.type(" ");
    ASSERT_TRUE(t.waitGone("The trva device driver has been updated."));
    ASSERT_NO_FATAL_FAILURE(LeaveSystem(t));
}

} // namespace
