// The diskette image: made from the installed package onto the drive's file,
// and restored from it.
#include "zelkit.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include <fcntl.h>
#include <unistd.h>

namespace {

void ToImageMenu(Term &t, const std::string &startBox = "")
{
    ASSERT_NO_FATAL_FAILURE(ToMainMenu(t, startBox));
    t.type("s");
    ASSERT_TRUE(t.waitFor("Rebuild the Kernel")) << t.screen();
    ASSERT_TRUE(t.waitIdle()) << t.screen();
    t.type("i");
    ASSERT_TRUE(t.waitFor("Restore an Image")) << t.screen();
    ASSERT_TRUE(t.waitIdle()) << t.screen();
}

// The programs of a test build carry their sanitizers and symbols: an image
// of them is larger than a diskette, so these tests' drives hold 64 MB.
void LargeDrives(const Sim &sim) { sim.setting("diskette.kb", "65536"); }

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
    ASSERT_TRUE(t.waitIdle()) << t.screen();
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

// Restore from /dev/fd0135ds18 through the Image menu, up to the box whose
// text is `shown`.
void RestoreRoad(Term &t, const std::string &shown)
{
    ASSERT_NO_FATAL_FAILURE(ToImageMenu(t));
    t.type("r");
    ASSERT_TRUE(t.waitFor("From the media:")) << t.screen();
    ASSERT_TRUE(t.waitIdle()) << t.screen();
    t.key("F5");
    ASSERT_TRUE(t.waitFor("Insert the diskette in drive: /dev/fd0135ds18")) << t.screen();
    t.type(" ");
    ASSERT_TRUE(t.waitFor(shown, 30000)) << t.screen();
}

// From the Image menu back out of zel.
void Leave(Term &t)
{
    ASSERT_TRUE(t.waitIdle()) << t.screen();
    t.key("Esc");
    ASSERT_TRUE(t.waitIdle()) << t.screen();
    t.key("Esc");
    ASSERT_TRUE(t.waitIdle()) << t.screen();
    t.type("q");
    EXPECT_EQ(0, t.wait());
    EXPECT_TRUE(t.lineModeSane());
}

// zel from its start: an image made on the first drive, then out again.
void ImageOnTheFirstDrive(const Sim &sim, int ms)
{
    Term t(sim, Zel());
    ASSERT_NO_FATAL_FAILURE(ToImageMenu(t));
    ASSERT_NO_FATAL_FAILURE(MakeImage(t, 0, "/dev/fd0135ds18"));
    ASSERT_TRUE(t.waitFor("The image has been written to the diskette.", ms)) << t.screen();
    t.press("Space");
    ASSERT_TRUE(t.waitGone("The image has been written")) << t.screen();
    ASSERT_NO_FATAL_FAILURE(Leave(t));
}

// The key help of the menus, back from a form.
const char MENU_KEYS[] = " F1=Help           ArrowKeys=Select          <ENTER>=Accept          <ESC>=Quit ";

TEST(ZelImage, MadeOnTheDisketteAndRestored)
{
    Sim sim;
    StandIns(sim);
    LargeDrives(sim);
    ASSERT_NO_FATAL_FAILURE(Package(sim));
    std::string title;
    {
        Term t(sim, Zel());
        ASSERT_NO_FATAL_FAILURE(ToImageMenu(t));
        title = t.row(0);
        ASSERT_NO_FATAL_FAILURE(MakeImage(t, 0, "/dev/fd0135ds18"));
        // What tar printed on the plain terminal is painted over, row 0 too.
        ASSERT_TRUE(t.waitUntil("the help over the whole screen", [&] {
            return t.find("The image has been written to the diskette.", nullptr, nullptr) && t.row(0) == title;
        }, 30000)) << t.screen();
        EXPECT_NE(std::string::npos, t.output().find("COPYING FILES TO DISK..."));
        t.type(" ");
        ASSERT_TRUE(t.waitGone("The image has been written")) << t.screen();
        // Back in the menus the form's keys are no longer offered.
        EXPECT_TRUE(t.waitAt(23, 0, MENU_KEYS)) << "in the Image menu";
        ASSERT_TRUE(t.waitIdle()) << t.screen();
        t.key("Esc");
        ASSERT_TRUE(t.waitIdle()) << t.screen();
        t.key("Esc");
        ASSERT_TRUE(t.waitGone("Restore an Image")) << t.screen();
        ASSERT_TRUE(t.waitIdle()) << t.screen();
        EXPECT_TRUE(t.waitAt(23, 0, MENU_KEYS)) << "in the main menu";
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
    ASSERT_NO_FATAL_FAILURE(RestoreRoad(t, "You have successfully restored the image."));
    EXPECT_TRUE(t.waitUntil("row 0 painted over tar's listing", [&] { return t.row(0) == title; })) << t.screen();
    EXPECT_TRUE(t.waitFor("Files were extracted successfully."));
    EXPECT_TRUE(t.waitFor("You need to reboot the system with /unix."));
    t.type(" ");
    ASSERT_TRUE(t.waitFor("The image has been made successfully.")) << t.screen();
    t.type(" ");
    ASSERT_TRUE(t.waitGone("The image has been made successfully."));
    EXPECT_TRUE(t.waitAt(23, 0, MENU_KEYS)) << "back in the Image menu";
    ASSERT_NO_FATAL_FAILURE(Leave(t));
    EXPECT_EQ("trva driver\n", sim.read("/etc/conf/pack.d/trva/Driver.o"));
    EXPECT_EQ("trva\tY\t1\n", sim.read("/etc/conf/sdevice.d/trva"));
    EXPECT_EQ(unix, sim.read("/unix.vorn"));
    EXPECT_TRUE(sim.exists("/etc/inittab"));
    EXPECT_FALSE(sim.exists("/tmp/getinittab"));
    EXPECT_FALSE(sim.exists("/tmp/vorn.cpio"));
}

// The device finds go through /dev and so through /dev/shm, which every
// user can write: names a user made there stay out of the image, a port's
// name among them and the lines that newlines in a folder's name make
// ("/dev/shm/a", "/root/secret" (a root file the user cannot read),
// "/dev/shm/a/ttya02"). The port nodes of /dev itself are in it.
TEST(ZelImage, NamesUsersMadeUnderDevStayOut)
{
    Sim sim;
    StandIns(sim);
    LargeDrives(sim);
    ASSERT_NO_FATAL_FAILURE(Package(sim));
    sim.write("/root/secret", "root's own\n", 0600);
    // /dev/shm is made anew at each start: the user plants while zel starts.
    sim.write("/root/layout.sh",
              "setpriv --reuid=65534 --regid=65534 --clear-groups sh -c '"
              "mkdir /dev/shm/a && : >/dev/shm/a/ttya02 && mkdir /dev/shm/ttya03 && "
              "d=\"/dev/shm/a$(printf \"\\n/root/secret\\n/dev/shm/a\")\"; mkdir -p \"$d\" && : >\"$d/ttya02\"'\n");
    ASSERT_NO_FATAL_FAILURE(ImageOnTheFirstDrive(sim, 30000));
    std::string members;
    ASSERT_EQ(0, sim.sh("mkdir -p /root/x && cd /root/x && /usr/lib/simsys/orig/tar xf /dev/fd0135ds18 && "
                        "compress -dc tmp/vorn.cpio.Z | cpio -it 2>/dev/null", &members));
    EXPECT_NE(std::string::npos, members.find("/dev/ttya01\n")) << members;
    EXPECT_NE(std::string::npos, members.find("/etc/vorn/sysrestore\n")) << members;
    EXPECT_EQ(std::string::npos, members.find("/root/secret")) << members;
    EXPECT_EQ(std::string::npos, members.find("/dev/shm")) << members;
}

// The raw 1.44 MB drive writes like the 1.2 MB ones; a drive that tar cannot
// write reports the failure instead of the image's help.
TEST(ZelImage, FormatPerDriveAndAFailedWrite)
{
    Sim sim;
    StandIns(sim);
    LargeDrives(sim);
    ASSERT_NO_FATAL_FAILURE(Package(sim));
    sim.remove("/dev/fd1135ds18");
    Term t(sim, Zel());
    ASSERT_NO_FATAL_FAILURE(ToImageMenu(t));
    ASSERT_NO_FATAL_FAILURE(MakeImage(t, 1, "/dev/rfd0135ds18"));
    ASSERT_TRUE(t.waitFor("The image has been written to the diskette.", 30000)) << t.screen();
    EXPECT_NE("", Logged(sim, "tar cvfbk /dev/rfd0135ds18 10 1200 /tmp/vorn.cpio.Z /tmp/sysrestore (/)"));
    t.type(" ");
    ASSERT_TRUE(t.waitGone("The image has been written")) << t.screen();
    ASSERT_TRUE(t.waitIdle()) << t.screen();
    ASSERT_NO_FATAL_FAILURE(MakeImage(t, 2, "/dev/fd1135ds18"));
    ASSERT_TRUE(t.waitFor("Error encounted when executing the tar command.", 30000)) << t.screen();
    EXPECT_NE("", Logged(sim, "tar cvfbk /dev/fd1135ds18 18 1440 "));
    t.type(" ");
    ASSERT_TRUE(t.waitGone("Error encounted")) << t.screen();
    ASSERT_TRUE(t.waitIdle()) << t.screen();
    EXPECT_EQ(std::string::npos, t.screen().find("The image has been written"));
    EXPECT_TRUE(t.running());
    t.key("Esc");
    ASSERT_TRUE(t.waitIdle()) << t.screen();
    t.key("Esc");
    ASSERT_TRUE(t.waitIdle()) << t.screen();
    t.type("q");
    EXPECT_EQ(0, t.wait());
    // The failed write leaves none of its work files, the restorer's copy
    // (a root program in /tmp) with them.
    for (const char *f : {"/tmp/sysrestore", "/tmp/archive", "/tmp/rtnlog", "/tmp/vorn.cpio.Z", "/tmp/vorn.cpio.list",
                          "/tmp/vorn.find.list"})
        EXPECT_FALSE(sim.exists(f)) << f;
}

// A diskette that holds no image changes nothing, even with an old image
// file left in /tmp.
TEST(ZelImage, RestoreFromADisketteWithoutAnImage)
{
    Sim sim;
    StandIns(sim);
    ASSERT_NO_FATAL_FAILURE(Package(sim));
    sim.write("/root/other/notes", "x\n");
    sim.sh("cd /root/other && /usr/lib/simsys/orig/tar cf /dev/fd0135ds18 notes");
    sim.write("/tmp/vorn.cpio.Z", "stale\n");
    const std::string unix = sim.read("/unix");
    Term t(sim, Zel());
    ASSERT_NO_FATAL_FAILURE(RestoreRoad(t, "The image file: /tmp/vorn.cpio.Z does not exist!"));
    t.press("Space");
    EXPECT_TRUE(t.waitGone("does not exist!")) << t.screen();
    EXPECT_EQ(std::string::npos, t.screen().find("The image has been made successfully."));
    ASSERT_NO_FATAL_FAILURE(Leave(t));
    EXPECT_FALSE(sim.exists("/unix.vorn"));
    EXPECT_EQ(unix, sim.read("/unix"));
    EXPECT_EQ("trva driver\n", sim.read("/etc/conf/pack.d/trva/Driver.o"));
}

// Every member of the image on the drive: its type, mode, owner, size or
// device number, and for a regular file its checksum; one line each.
std::string Members(const Sim &sim, const std::string &names)
{
    std::string out;
    sim.sh("while read -r p; do stat -c '%n %F %a %u %g %s %t:%T' \"$p\"; [ -f \"$p\" ] && md5sum <\"$p\"; done <<'EOF'\n" +
               names + "EOF\n",
           &out);
    return out;
}

// The image's help names the commands that restore it on another system:
// typed there as it says, they bring back every file of the image.
TEST(ZelImage, RestoredOnAnotherSystemAsItsHelpSays)
{
    Sim sim;
    StandIns(sim);
    LargeDrives(sim);
    sim.write("/etc/conf/pack.d/trva/Driver.o", "trva driver\n");
    sim.write("/etc/vorn/trva/trvaconf", "conf\n");
    ASSERT_EQ(0, sim.sh("mknod -m 0620 /dev/ttya01 c 60 1"));
    std::vector<std::string> commands;
    {
        Term t(sim, Zel());
        ASSERT_NO_FATAL_FAILURE(ToImageMenu(t));
        ASSERT_NO_FATAL_FAILURE(MakeImage(t, 0, "/dev/fd0135ds18"));
        ASSERT_TRUE(t.waitFor("Label the diskette", 30000)) << t.screen();
        // The indented lines of the help, as the administrator reads them.
        int first, last, c;
        ASSERT_TRUE(t.find("restored without ZEL:", &first, &c) && t.find("Label the diskette", &last, &c));
        for (int r = first + 1; r < last; r++) {
            std::string line = t.cells(r, c, 60);
            line.erase(line.find_first_of("\xb3\xba")); // the box's border
            line.erase(line.find_last_not_of(' ') + 1);
            line.erase(0, line.find_first_not_of(' '));
            if (!line.empty())
                commands.push_back(line);
        }
        t.type(" ");
        ASSERT_NO_FATAL_FAILURE(Leave(t));
    }
    ASSERT_EQ(3u, commands.size());
    std::string script;
    for (std::string cmd : commands) {
        size_t at = cmd.find("<drive>");
        if (at != std::string::npos)
            cmd.replace(at, 7, "/dev/fd0135ds18");
        script += cmd + " || exit 1\n";
    }
    std::string names;
    ASSERT_EQ(0, sim.sh("mkdir -p /root/x && cd /root/x && /usr/lib/simsys/orig/tar xf /dev/fd0135ds18 && "
                        "compress -dc tmp/vorn.cpio.Z | cpio -it 2>/dev/null", &names));
    const std::string want = Members(sim, names);

    Sim other("ZelImage.RestoredOnAnotherSystemAsItsHelpSays.other");
    LargeDrives(other);
    other.write("/dev/fd0135ds18", sim.read("/dev/fd0135ds18"));
    std::string out;
    ASSERT_EQ(0, other.sh(script, &out)) << script << out;
    EXPECT_NE(std::string::npos, out.find("You have successfully restored the image, reboot now.")) << out;
    EXPECT_EQ(want, Members(other, names));
    for (const char *p : {"/etc/vorn/trva/trvaconf", "/etc/conf/pack.d/trva/Driver.o", "/dev/ttya01", "/unix"})
        EXPECT_NE(std::string::npos, want.find(std::string(p) + " ")) << p << "\n" << want;
}

// An image that cannot be uncompressed or read changes nothing installed,
// says so, and leaves no work file in /tmp.
TEST(ZelImage, DamagedImageChangesNothing)
{
    struct Case {
        const char *name;
        const char *spoil; // shell commands that spoil /tmp/vorn.cpio.Z
        const char *shown;
    };
    const Case cases[] = {
        {"not compressed", "echo garbage >/tmp/vorn.cpio.Z", "The image file /tmp/vorn.cpio.Z cannot be uncompressed."},
        {"truncated", "head -c 3000 /tmp/vorn.cpio.Z >/tmp/cut && mv /tmp/cut /tmp/vorn.cpio.Z",
         "The image archive /tmp/vorn.cpio is damaged."},
        {"no archive", "head -c 3000 /etc/vorn/trvainst | compress -c >/tmp/vorn.cpio.Z",
         "The image archive /tmp/vorn.cpio is damaged."},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        Sim sim("ZelImage.DamagedImageChangesNothing");
        StandIns(sim);
        LargeDrives(sim);
        ASSERT_EQ(0, sim.sh(std::string("cd / && find /etc/vorn /usr/bin/zel | cpio -oc -C1024 2>/dev/null >/tmp/vorn.cpio"
                                        " && compress -f /tmp/vorn.cpio && ") +
                            k.spoil + " && cp /etc/vorn/sysrestore /tmp/sysrestore && "
                            "/usr/lib/simsys/orig/tar cPf /dev/fd0135ds18 /tmp/vorn.cpio.Z /tmp/sysrestore && "
                            "rm /tmp/vorn.cpio.Z /tmp/sysrestore"));
        const std::string before = Members(sim, "/etc/vorn/trvainst\n/usr/bin/zel\n/unix\n");
        Term t(sim, Zel());
        ASSERT_NO_FATAL_FAILURE(RestoreRoad(t, k.shown));
        EXPECT_TRUE(t.waitFor("Nothing has been restored.")) << t.screen();
        t.type(" ");
        ASSERT_NO_FATAL_FAILURE(Leave(t));
        EXPECT_EQ(std::string::npos, t.screen().find("The image has been made successfully."));
        EXPECT_EQ(before, Members(sim, "/etc/vorn/trvainst\n/usr/bin/zel\n/unix\n"));
        for (const char *f : {"/unix.vorn", "/tmp/vorn.cpio", "/tmp/vorn.cpio.Z"})
            EXPECT_FALSE(sim.exists(f)) << f;
    }
}

// A diskette whose entry for /tmp itself is open to all: it is refused,
// /tmp keeps its sticky bit, and nothing is restored.
TEST(ZelImage, DisketteCannotChangeTmp)
{
    Sim sim;
    StandIns(sim);
    LargeDrives(sim);
    ASSERT_EQ(0, sim.sh("echo /etc/vorn/trvainst | cpio -oc 2>/dev/null >/tmp/vorn.cpio && compress -f /tmp/vorn.cpio && "
                        "chmod 0777 /tmp && /usr/lib/simsys/orig/tar cPf /dev/fd0135ds18 --no-recursion /tmp "
                        "/tmp/vorn.cpio.Z; s=$?; chmod 1777 /tmp; rm /tmp/vorn.cpio.Z; exit $s"));
    Term t(sim, Zel());
    ASSERT_NO_FATAL_FAILURE(RestoreRoad(t, "The diskette is refused: /tmp/ is not a regular file."));
    EXPECT_TRUE(t.waitFor("Nothing has been restored.")) << t.screen();
    t.type(" ");
    ASSERT_NO_FATAL_FAILURE(Leave(t));
    std::string mode;
    sim.sh("stat -c %a /tmp", &mode);
    EXPECT_EQ("1777\n", mode);
    EXPECT_FALSE(sim.exists("/unix.vorn"));
    EXPECT_FALSE(sim.exists("/tmp/vorn.cpio.Z"));
}


// The text of the message box, its rows joined by blanks.
std::string MessageText(const Term &t)
{
    int top, tc;
    if (!t.find(" Message ", &top, &tc))
        return "";
    int left = tc, right = tc + 9;
    while (left > 0 && t.cell(top, left).codepoint != 201 && t.cell(top, left).codepoint != 218)
        left--;
    while (right < t.cols() && t.cell(top, right).codepoint != 187 && t.cell(top, right).codepoint != 191)
        right++;
    std::string text;
    for (int r = top + 1; r < t.rows(); r++) {
        const unsigned cp = t.cell(r, left).codepoint;
        if (cp == 200 || cp == 192)
            break;
        std::string line = t.cells(r, left + 1, right - left - 1);
        line.erase(line.find_last_not_of(' ') + 1);
        line.erase(0, line.find_first_not_of(' '));
        if (!line.empty())
            text += (text.empty() ? "" : " ") + line;
    }
    return text;
}

// Writes the old portable ASCII cpio archive argv[1] from the lines of its
// input: "name octal-mode uid octal-rdev data" (data: a file's text or a
// link's target).
const char MakeCpio[] = R"(import sys
out = open(sys.argv[1], 'wb')
def member(ino, name, mode, uid, rdev, data):
    n = name.encode() + b'\0'
    out.write(b'070707' + b''.join(b'%06o' % v for v in (0, ino, mode, uid, 0, 1, rdev)) +
              b'%011o' % 0 + b'%06o' % len(n) + b'%011o' % len(data) + n + data)
ino = 1
for line in sys.stdin:
    name, mode, uid, rdev, data = line.rstrip('\n').split(' ', 4)
    member(ino, name, int(mode, 8), int(uid), int(rdev, 8), data.encode())
    ino += 1
member(0, 'TRAILER!!!', 0, 0, 0, b'')
)";

// A diskette that a user (uid 1000) wrote to the drive: the archive of
// `members` (lines for MakeCpio) as /tmp/vorn.cpio.Z and a restorer as
// /tmp/sysrestore, made in /var/tmp/u/tmp; `extra` runs there before tar
// takes tmp/vorn.cpio.Z, tmp/sysrestore and `more` with the names of tmp/
// stored as /tmp/ (GNU tar's transform `names` further on).
void UsersImage(const Sim &sim, const std::string &members, const std::string &extra, const std::string &more,
                const std::string &names)
{
    sim.write("/var/tmp/u/mkcpio.py", MakeCpio);
    sim.write("/var/tmp/u/members", members);
    ASSERT_EQ(0, sim.sh("mkdir -p /var/tmp/u/tmp && chown -R 1000:1000 /var/tmp/u"));
    std::string out;
    ASSERT_EQ(0, sim.run({"/usr/bin/setpriv", "--reuid=1000", "--regid=1000", "--clear-groups", "/bin/sh", "-c",
                          "cd /var/tmp/u && python3 mkcpio.py tmp/vorn.cpio <members && compress -f tmp/vorn.cpio && "
                          "printf '#!/bin/sh\\n' >tmp/sysrestore && chmod 755 tmp/sysrestore && " + extra +
                              " && /usr/lib/simsys/orig/tar -cPf /dev/fd0135ds18 --transform 's,^tmp/,/tmp/,'" + names +
                              " tmp/vorn.cpio.Z tmp/sysrestore " + more},
                         &out))
        << out;
}

// A diskette that a user wrote (the drives are open to all) with a member
// that leads elsewhere, in the diskette's tar or in the image's cpio: a
// link, a `../` name, a set-user-ID file, a device node. Restore Image
// refuses it with the member named; nothing is restored, nothing of the
// diskette is written outside the restore's own folder, and the folder goes.
TEST(ZelImage, UsersDisketteWithMembersThatLeadElsewhereIsRefused)
{
    const std::string conf = "/etc/vorn/trva/trvaconf 100644 0 0 image conf\n";
    struct Case {
        const char *name;
        std::string members; // of the cpio archive
        const char *extra;   // shell commands in /var/tmp/u before tar
        const char *more;    // further names for tar
        const char *names;   // further transforms for tar
        const char *says;
    };
    const Case cases[] = {
        {"tar: a link, then a file through it", conf, "ln -s /etc tmp/lnk && echo x >PW", "tmp/lnk PW",
         " --transform 's,^PW$,/tmp/lnk/PWNED_BY_DISKETTE,'", "The diskette is refused: /tmp/lnk is a symbolic link."},
        {"tar: ../", conf, "echo x >PW", "PW", " --transform 's,^PW$,/tmp/../etc/PWNED_BY_DISKETTE,'",
         "The diskette is refused: /tmp/../etc/PWNED_BY_DISKETTE is not a file of the image."},
        {"tar: set-user-ID restorer", conf, "chmod 4755 tmp/sysrestore", "", "",
         "The diskette is refused: /tmp/sysrestore has a set-user or set-group bit (-rwsr-xr-x)."},
        {"cpio: set-user-ID root shell", conf + "/usr/bin/rootsh_planted 104755 0 0 #!/bin/sh\n", "true", "", "",
         "The image archive /tmp/vorn.cpio is refused: /usr/bin/rootsh_planted has a set-user or set-group bit "
         "(-rwsr-xr-x)."},
        {"cpio: a link, then a file through it",
         conf + "/etc/vorn/lnk 120777 0 0 /etc\n/etc/vorn/lnk/PWNED_BY_DISKETTE 100644 0 0 x\n", "true", "", "",
         "The image archive /tmp/vorn.cpio is refused: /etc/vorn/lnk is a symbolic link."},
        {"cpio: ../", conf + "../../../../../../etc/PWNED_BY_DISKETTE 100644 0 0 x\n", "true", "", "",
         "The image archive /tmp/vorn.cpio is refused: ../../../../../../etc/PWNED_BY_DISKETTE is not a plain "
         "absolute path."},
        {"cpio: device node", conf + "/usr/bin/rootsh_planted 020666 0 0401 \n", "true", "", "",
         "The image archive /tmp/vorn.cpio is refused: /usr/bin/rootsh_planted is a device node that the package "
         "does not make."},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        Sim sim("ZelImage.UsersDisketteWithMembersThatLeadElsewhereIsRefused");
        StandIns(sim);
        ASSERT_NO_FATAL_FAILURE(Package(sim));
        sim.write("/etc/vorn/trva/trvaconf", "installed\n");
        ASSERT_NO_FATAL_FAILURE(UsersImage(sim, k.members, k.extra, k.more, k.names));
        Term t(sim, Zel());
        ASSERT_NO_FATAL_FAILURE(RestoreRoad(t, " Message "));
        EXPECT_TRUE(t.waitUntil("the refusal in the message box", [&] {
            return MessageText(t) == std::string(k.says) + " Nothing has been restored. Press ANY key to continue";
        })) << t.screen();
        t.type(" ");
        ASSERT_TRUE(t.waitGone(" Message ")) << t.screen();
        ASSERT_NO_FATAL_FAILURE(Leave(t));
        EXPECT_EQ(std::string::npos, t.output().find("The image has been made successfully."));
        EXPECT_EQ("installed\n", sim.read("/etc/vorn/trva/trvaconf"));
        EXPECT_EQ("trva driver\n", sim.read("/etc/conf/pack.d/trva/Driver.o"));
        for (const char *p : {"/etc/PWNED_BY_DISKETTE", "/etc/vorn/lnk", "/usr/bin/rootsh_planted", "/tmp/lnk",
                              "/tmp/sysrestore", "/tmp/vorn.cpio.Z", "/tmp/vorn.cpio", "/unix.vorn"})
            EXPECT_FALSE(sim.exists(p)) << p;
        std::string left;
        sim.sh("ls -d /tmp/vornimage.* 2>/dev/null", &left);
        EXPECT_EQ("", left);
    }
}

} // namespace

namespace {

// The message box holding text: every row of it, from its top border to its
// bottom border, ends in the box's right border.
bool BoxWhole(const Term &t, const std::string &text)
{
    int r, c, top, tc;
    if (!t.find(text, &r, &c) || !t.find(" Message ", &top, &tc) || top >= r)
        return false;
    int right = tc + 9;
    while (right < t.cols() && t.cell(top, right).codepoint != 187 && t.cell(top, right).codepoint != 191)
        right++;
    if (right == t.cols())
        return false;
    for (int row = top + 1; row < t.rows(); row++) {
        const unsigned cp = t.cell(row, right).codepoint;
        if (cp == 188 || cp == 217)
            return row > r;
        if (cp != 186 && cp != 179)
            return false;
    }
    return false;
}

// The files of /tmp, one name a line.
std::string TmpFiles(const Sim &sim)
{
    std::string out;
    sim.sh("ls -A /tmp | grep -v '^relink_log$'", &out);
    return out;
}

} // namespace

// With /tmp full, or with room for the lists but not for the archive, Make
// Image says which step failed, writes nothing to the diskette and leaves
// /tmp as it found it (no partial archive keeps it full).
TEST(ZelImage, FullTmpMakesNoImage)
{
    struct Case {
        const char *name;
        int roomKb; // freed in /tmp on the full disk just before zel starts
        const char *shown;
    };
    for (const Case &k : {Case{"no room", 0, "The list of files could not be written."},
                          Case{"room for the lists", 256, "The archive file could not be written."}}) {
        SCOPED_TRACE(k.name);
        Sim sim("ZelImage.FullTmpMakesNoImage");
        StandIns(sim);
        ASSERT_NO_FATAL_FAILURE(Package(sim));
        const std::string before = TmpFiles(sim), drive = sim.read("/dev/fd0135ds18");
        sim.write("/tmp/room", std::string(static_cast<size_t>(k.roomKb) * 1024, 'x'));
        sim.write("/root/layout.sh", "rm -f /tmp/room\n");
        sim.fullDisk({"/tmp"});
        {
            Term t(sim, Zel());
            // Without room the relink flag of the start is named first.
            ASSERT_NO_FATAL_FAILURE(
                ToImageMenu(t, k.roomKb == 0 ? "write /tmp/relink_log: No space left on device" : ""));
            t.type("m");
            ASSERT_TRUE(t.waitFor("Destination drive:")) << t.screen();
            t.key("F5");
            ASSERT_TRUE(t.waitUntil("the failed step in a whole message box", [&] {
                return t.find(k.shown, nullptr, nullptr) && BoxWhole(t, "No image has been made.");
            })) << t.screen();
            t.press("Space");
            ASSERT_TRUE(t.waitGone("No image has been made.")) << t.screen();
            EXPECT_EQ(std::string::npos, t.screen().find("Insert formatted diskette"));
            EXPECT_EQ(std::string::npos, t.output().find("The image has been written"));
            ASSERT_NO_FATAL_FAILURE(Leave(t));
        }
        sim.fullDisk({});
        EXPECT_EQ(before, TmpFiles(sim));
        EXPECT_EQ("", sim.logged("tar "));
        EXPECT_EQ(drive, sim.read("/dev/fd0135ds18"));
    }
}

// A drive holds what its diskette holds: an image of the test build's
// programs does not fit. tar stops at the diskette's end, zel says the
// image is too large, and nothing is left in /tmp.
TEST(ZelImage, TooLargeForTheDisketteIsRefused)
{
    struct Case {
        int steps; // Space presses from the first drive
        const char *drive;
        size_t bytes; // what the drive holds
        const char *said;
    };
    for (const Case &k : {Case{0, "/dev/fd0135ds18", 1474560, "does not fit on a diskette of 1440 KB."},
                          Case{4, "/dev/fd096ds15", 1228800, "does not fit on a diskette of 1200 KB."}}) {
        SCOPED_TRACE(k.drive);
        Sim sim("ZelImage.TooLargeForTheDisketteIsRefused");
        StandIns(sim);
        const std::string before = TmpFiles(sim);
        {
            Term t(sim, Zel());
            ASSERT_NO_FATAL_FAILURE(ToImageMenu(t));
            ASSERT_NO_FATAL_FAILURE(MakeImage(t, k.steps, k.drive));
            ASSERT_TRUE(t.waitUntil("the refusal in a whole message box", [&] {
                return t.find("Error encounted when executing the tar command.", nullptr, nullptr) &&
                       t.find(k.said, nullptr, nullptr) && BoxWhole(t, k.said);
            }, 60000)) << t.screen();
            EXPECT_NE(std::string::npos, t.output().find("No space left on device"));
            t.press("Space");
            ASSERT_TRUE(t.waitGone("Error encounted")) << t.screen();
            EXPECT_EQ(std::string::npos, t.output().find("The image has been written"));
            ASSERT_NO_FATAL_FAILURE(Leave(t));
        }
        EXPECT_EQ(before, TmpFiles(sim));
        EXPECT_EQ(k.bytes, sim.read(k.drive).size());
    }
}

// The package as `./dev run` installs it, its programs built without the
// sanitizers and stripped (the build that ZelShipped.Build makes): Make Image
// writes it whole on a 1.44 MB diskette.
TEST(ZelShipped, ImageFitsOnADiskette)
{
    Sim sim;
    const std::vector<std::string> programs = {"/usr/bin/zel",        "/usr/bin/hux",       "/etc/vorn/trvainst",
                                               "/etc/vorn/pmcyyinst", "/etc/vorn/trvarmv",  "/etc/vorn/pmcyyrmv",
                                               "/etc/vorn/sysrestore"};
    for (const std::string &p : programs) {
        std::ifstream in(std::string(SHIPPED_ROOT) + p, std::ios::binary);
        const std::string shipped((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(shipped.empty()) << p << " is not in the shipped build";
        EXPECT_EQ(std::string::npos, shipped.find(".symtab")) << p << " is not stripped";
        sim.write("/root/stand" + p, shipped, 0755); // put in place at zel's start
    }
    ASSERT_NO_FATAL_FAILURE(ImageOnTheFirstDrive(sim, 60000));
    std::string list;
    ASSERT_EQ(0, sim.sh("/usr/lib/simsys/orig/tar tPf /dev/fd0135ds18", &list));
    EXPECT_EQ("/tmp/vorn.cpio.Z\n/tmp/sysrestore\n", list);
    std::string members;
    ASSERT_EQ(0, sim.sh("mkdir -p /root/x && cd /root/x && /usr/lib/simsys/orig/tar xf /dev/fd0135ds18 && "
                        "cmp tmp/sysrestore /root/stand/etc/vorn/sysrestore && "
                        "compress -dc tmp/vorn.cpio.Z | cpio -it 2>/dev/null", &members));
    for (const std::string &p : programs)
        EXPECT_NE(std::string::npos, members.find(p + "\n")) << p << "\n" << members;
}

namespace {

// The restore writes the link kit's files only when no other program changes
// the link kit: it waits for an installer at its relink, naming it, restores
// nothing while it waits, and restores once the installer is done.
TEST(ZelImage, RestoreWaitsForTheProgramThatHoldsTheLinkKit)
{
    Sim sim;
    LargeDrives(sim);
    // An image of one link-kit file, the file then gone from the system.
    sim.write("/etc/conf/sdevice.d/trva", "trva\tY\t1\n");
    ASSERT_EQ(0, sim.sh("mkdir -p /root/disk/tmp && "
                        "echo /etc/conf/sdevice.d/trva | cpio -oc >/root/disk/tmp/vorn.cpio 2>/dev/null && "
                        "compress -f /root/disk/tmp/vorn.cpio && rm /etc/conf/sdevice.d/trva && "
                        "printf '#!/bin/sh\\n' >/root/disk/tmp/sysrestore && chmod 755 /root/disk/tmp/sysrestore && "
                        "cd /root/disk && /usr/lib/simsys/orig/tar cf /dev/fd0135ds18 tmp/vorn.cpio.Z tmp/sysrestore"));
    sim.setting("link_unix.delay", "4");
    Term t(sim, BesideAnInstaller(Zel()[2]));
    ASSERT_NO_FATAL_FAILURE(ToImageMenu(t));
    t.type("r");
    ASSERT_TRUE(t.waitFor("From the media:")) << t.screen();
    ASSERT_TRUE(t.waitIdle()) << t.screen();
    std::string pid;
    ASSERT_NO_FATAL_FAILURE(StartInstaller(sim, pid));
    ASSERT_NO_FATAL_FAILURE(F5WaitsForTheInstaller(t, "Insert the diskette in drive: /dev/fd0135ds18", pid));
    EXPECT_FALSE(sim.exists("/etc/conf/sdevice.d/trva"));
    ASSERT_TRUE(t.waitFor("You have successfully restored the image.", 30000)) << t.screen();
    EXPECT_EQ("trva\tY\t1\n", sim.read("/etc/conf/sdevice.d/trva"));
    EXPECT_EQ("Kernel rebuild successful\n", sim.read("/tmp/h.out"));
    t.type(" ");
    ASSERT_TRUE(t.waitFor("The image has been made successfully.")) << t.screen();
    t.type(" ");
    ASSERT_TRUE(t.waitGone("The image has been made successfully."));
    ASSERT_NO_FATAL_FAILURE(Leave(t));
}

} // namespace
