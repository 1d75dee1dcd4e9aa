// The simulated platform: isolation from the host, persistence, the
// stand-ins and their command log, and the terminal harness itself.
#include "termtest.h"

#include <chrono>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using termtest::Command;
using termtest::Sim;
using termtest::Term;

namespace {

// platform/simsys itself with these arguments.
std::vector<std::string> Simsys(const std::vector<std::string> &args)
{
    // The separator "--" is not added here, so callers put it in their arguments before the
    // command to run inside.
    std::vector<std::string> v = termtest::SimsysCommand();
    v.insert(v.end(), args.begin(), args.end());
    return v;
}

// Gives back a new, empty folder under the state root, whatever an earlier run left there. The
// path is put between single quotes for the shell, so the name must hold no single quote.
std::string Scratch(const std::string &name)
{
    std::string dir = termtest::StateRoot() + "/" + name;
    // The status is not looked at: a folder that is not a state is refused here, and the rm below
    // still removes it.
    Command(Simsys({"--state", dir, "--reset", "--", "true"})).status(); // a state: simsys may empty it
    std::string cmd = "rm -rf '" + dir + "' && mkdir -p '" + dir + "'";
    if (system(cmd.c_str()) != 0)
        throw std::runtime_error("cannot make " + dir);
    return dir;
}

} // namespace

// The folder is set up once and both starts run against it, so harm done by the first start also
// shows in the second pass.
TEST(SimsysState, NeverUsesOrEmptiesAFolderThatIsNotAState)
{
    std::string dir = Scratch("simsys-notastate");
    std::ofstream(dir + "/keep.txt") << "a user's file\n";
    mkdir((dir + "/upper").c_str(), 0755);
    // The first pass adds --reset and the second adds nothing, as the empty list gives no
    // arguments: the refusal must not depend on a reset being asked for.
    for (const std::vector<std::string> &extra : {std::vector<std::string>{"--reset"}, {}}) {
        std::vector<std::string> args = {"--state", dir};
        args.insert(args.end(), extra.begin(), extra.end());
        args.insert(args.end(), {"--", "true"});
        Command s(Simsys(args));
        EXPECT_EQ(1, s.status()) << s.output();
        EXPECT_NE(std::string::npos, s.output().find("is not empty and is not a simulated-system state")) << s.output();
        EXPECT_NE(std::string::npos, s.output().find("Nothing was removed")) << s.output();
        // The message alone proves little, so the file is read back from the host.
        std::ifstream in(dir + "/keep.txt");
        std::string line;
        EXPECT_TRUE(std::getline(in, line) && line == "a user's file") << "keep.txt was touched";
        // A refused start must not leave the state's marker either, or the next start would take
        // the user's folder for a state.
        EXPECT_NE(0, access((dir + "/.simsys-state").c_str(), F_OK));
    }
    // An empty folder becomes a state, and --reset then empties it.
    Command made(Simsys({"--state", dir + "/new", "--", "sh", "-c", "echo x >/etc/simsys-probe"}));
    // The folder new does not exist before this start, which makes it. It lies within a folder
    // that was just refused, so the folder named by --state is what counts.
    EXPECT_EQ(0, made.status()) << made.output();
    EXPECT_EQ(0, access((dir + "/new/.simsys-state").c_str(), F_OK));
    // The test runs inside, so status 0 means that the file written by the start before is gone.
    Command reset(Simsys({"--state", dir + "/new", "--reset", "--", "sh", "-c", "test ! -e /etc/simsys-probe"}));
    EXPECT_EQ(0, reset.status()) << reset.output();
}

// After an update of the platform, an existing state holds the new base files,
// except those it changed itself.
TEST(SimsysState, AnUpdatedPlatformFileReplacesOnlyWhatTheStateLeftAsLaid)
{
    const std::string dir = Scratch("simsys-update"), base = dir + "/platform/base/etc/";
    // The test edits base files below, so it works on a copy of the platform and runs the simsys
    // of that copy.
    ASSERT_EQ(0, system(("cp -a '" + std::string(PLATFORM_DATA) + "' '" + dir + "/platform'").c_str()));
    // Puts status and output into one string: a failed start gives a text beginning with "failed:
    // ", so one comparison checks both.
    auto start = [&](const std::string &cmd) {
        Command c({dir + "/platform/simsys", "--build", termtest::BuildDir(), "--state", dir + "/state", "--",
                   "sh", "-c", cmd});
        return c.status() == 0 ? c.output() : "failed: " + c.output();
    };
    // A file that cannot be opened reads as an empty string.
    auto read = [](const std::string &path) {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // The texts are taken before the edits below, since the expected result is put together from
    // the old ones.
    const std::string gettydefs = read(base + "gettydefs"), ttytype = read(base + "ttytype");
    // This start has to come before the base files are edited: it lays down the old files and
    // makes ttytype one that the state has changed.
    ASSERT_EQ("", start("echo 'vt100 tty2a' >>/etc/ttytype"));
    std::ofstream(base + "gettydefs", std::ios::app) << "\nU # B38400 # B38400 SANE # login: # U\n";
    std::ofstream(base + "ttytype", std::ios::app) << "ansi tty03\n";
    std::ofstream(base + "simsys-added") << "added\n";
    const std::string sep = "--\n";
    // Three cases in one comparison. The state left gettydefs alone, so it gets the new line;
    // ttytype was changed on both sides, so it keeps "vt100 tty2a" and lacks "ansi tty03";
    // simsys-added is new in the base and appears.
    EXPECT_EQ(gettydefs + "\nU # B38400 # B38400 SANE # login: # U\n" + sep + ttytype + "vt100 tty2a\n" + sep + "added\n",
              start("cat /etc/gettydefs; echo --; cat /etc/ttytype; echo --; cat /etc/simsys-added"));
}

// A checkout and build under /tmp: inside, the simulated /tmp holds only what
// the programs put there, and a full folder is measured and put back without
// entering the trees' mounts.
TEST(SimsysState, ATreeUnderTmpStaysOutOfTheSimulatedTmp)
{
    // An array and not a pointer to a literal, because mkdtemp writes the name it chose over the X
    // characters.
    char made[] = "/tmp/simsys-tree.XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(made));
    const std::string dir = made, build = dir + "/build", simsys = termtest::BuildDir() + "/simsys";
    // The platform, and the build's installed files as its tree holds them
    // (brought up to date by a start, copied while no start installs).
    Sim installed("simsys-tree");
    // The lock is held during the copy so that no start changes the tree halfway. Hard links are
    // tried first, as they are quick and take little room; they fail across file systems, and then
    // the partial tree is removed and a real copy made. Inside sh -c, $0 is the source and $1 the
    // target.
    ASSERT_EQ(0, system(("cp -a '" + std::string(PLATFORM_DATA) + "' '" + dir + "/platform' && mkdir -p '" + build +
                         "/simsys' && flock '" + simsys + "/lock' sh -c 'cp -al \"$0\" \"$1\" 2>/dev/null || "
                         "{ rm -rf \"$1\" && cp -a \"$0\" \"$1\"; }' '" + simsys + "/root' '" + build + "/simsys/root'")
                            .c_str()));
    // The status is added to the output when it is not 0, so an expected "" stands for a start
    // that succeeded and printed nothing.
    auto start = [&](const std::vector<std::string> &args, const std::string &cmd) {
        std::vector<std::string> argv = {dir + "/platform/simsys", "--build", build};
        argv.insert(argv.end(), args.begin(), args.end());
        argv.insert(argv.end(), {"--", "sh", "-c", cmd});
        Command c(argv);
        const int st = c.status();
        return c.output() + (st == 0 ? "" : "status " + std::to_string(st) + "\n");
    };
    // Looks from the host at what the state keeps for /tmp. The starts here name no state, and
    // theirs is then simstate in the build folder.
    auto stateTmp = [&] {
        Command ls({"/bin/ls", "-A", build + "/simstate/tmp"});
        return ls.status() == 0 ? ls.output() : "failed: " + ls.output();
    };
    // The checkout itself lies in the host's /tmp, so an empty listing shows that it does not come
    // through. The file old is left behind for the starts below.
    EXPECT_EQ("", start({"--reset"}, "ls -A /tmp; test -x /etc/vorn/trvainst || echo no build; echo old >/tmp/old"));
    EXPECT_EQ("old\n", stateTmp());
    // The filler shows up in the listing while the folder is full. The cat fails for want of room,
    // which prints "full", but it has already made an empty big, hence the rm. An empty file such
    // as new can still be made.
    EXPECT_EQ(".simsys-fill\nold\nfull\n",
              start({"--full", "/tmp"}, "ls -A /tmp; cat /etc/passwd >/tmp/big 2>/dev/null || echo full; "
                                        "rm -f /tmp/big /tmp/old; : >/tmp/new"));
    // Changes made while the folder was full outlast that start: old is gone, new is there, and
    // the filler is not.
    EXPECT_EQ("new\n", start({}, "ls -A /tmp"));
    EXPECT_EQ("new\n", stateTmp());
    // A full folder with the trees' mounts beneath it: only its own files.
    EXPECT_EQ("0\n", start({"--full", "/usr/lib/simsys"}, "ls -A /usr/lib/simsys/build | wc -l; "
                                                           ": >/usr/lib/simsys/made"));
    // The file made in the full folder was kept, and the build is mounted there again with its two
    // folders, which counted as 0 entries in the start before.
    EXPECT_EQ("simstate\nsimsys\n", start({}, "test -e /usr/lib/simsys/made && ls -A /usr/lib/simsys/build"));
    // After a failed check the folder is kept and named, so that it can be looked at.
    if (HasFailure())
        std::cerr << "kept " << dir << "\n";
    else
        EXPECT_EQ(0, system(("rm -rf '" + dir + "'").c_str()));
}

// The first system holds the state while its shell waits in read, so the test decides when the
// state is set free.
TEST(SimsysState, OneSimulatedSystemAtATimeOnAState)
{
    Sim sim("simsys-lock");
    Term first(sim, {"/bin/sh", "-c", "echo first-ready; read x; echo done >/etc/simsys-first"});
    // Without this wait the commands below could get to the state before the first system does.
    ASSERT_TRUE(first.waitFor("first-ready")) << first.screen();

    // With --no-wait a state in use is an error at once, not a wait.
    Command refused(Simsys({"--state", sim.stateDir(), "--no-wait", "--", "true"}));
    EXPECT_EQ(1, refused.status());
    EXPECT_NE(std::string::npos, refused.output().find("is in use by another simulated system; not started"))
        << refused.output();

    // The file read here is written by the first system after its read ends, so "done" in the
    // output proves that the second started after that.
    Command second(Simsys({"--state", sim.stateDir(), "--", "cat", "/etc/simsys-first"}));
    ASSERT_TRUE(second.waitOutput("in use by another simulated system; waiting for it to end")) << second.output();
    EXPECT_TRUE(second.running());
    // Return ends the read; the first system then writes its file, ends and lets the second go on.
    first.type("\r");
    EXPECT_EQ(0, first.wait());
    EXPECT_EQ(0, second.status()) << second.output();
    EXPECT_NE(std::string::npos, second.output().find("done\n")) << second.output();
}

// A child of the test on the host serves as the target: its process number is passed inside, and a
// signal sent there must not arrive.
TEST(SimsysIsolation, OwnProcessesOnlyAndAReadOnlyKernelView)
{
    Sim sim("simsys-pidns");
    pid_t host = fork();
    if (host == 0) {
        pause();
        _exit(0);
    }
    std::string out;
    // The platform's init is started in the background through chroot: under
    // load ps may still see it as chroot.
    int st = sim.sh("ps -e -o comm= >/tmp/ps; grep -vx -e init -e chroot /tmp/ps | sort; kill -TERM " + std::to_string(host) +
                        " 2>/dev/null && echo reached-host; awk '$5 == \"/sys\" || $5 == \"/proc/sys\" "
                        "{ split($6, o, \",\"); print $5, o[1] }' /proc/self/mountinfo",
                    &out);
    int hst = 0;
    // With WNOHANG waitpid returns 0 while the child still runs, and its process number once it
    // has ended.
    bool alive = waitpid(host, &hst, WNOHANG) == 0;
    kill(host, SIGKILL);
    waitpid(host, nullptr, 0);
    EXPECT_EQ(0, st) << out;
    EXPECT_TRUE(alive) << "a kill from inside reached a host process";
    EXPECT_EQ("ps\nsh\nsimsys-inner\n/proc/sys ro\n/sys ro\n", out);
}

// Tries four kinds of change: a new file, a removed program, a device node and a file in /tmp.
TEST(Simsys, ChangesInsideNeverReachTheHost)
{
    Sim sim("simsys-isolation");
    ASSERT_EQ(0, sim.sh("echo inside >/etc/simsys-probe && rm -f /bin/sed && mknod /dev/simprobe c 60 0 "
                        "&& echo t >/tmp/simprobe"));
    EXPECT_NE(0, access("/etc/simsys-probe", F_OK));
    EXPECT_EQ(0, access("/bin/sed", F_OK));
    EXPECT_NE(0, access("/dev/simprobe", F_OK));
    EXPECT_NE(0, access("/tmp/simprobe", F_OK));
    // The changes must be there inside, or the checks on the host would hold for a command that
    // did nothing.
    EXPECT_EQ("inside\n", sim.read("/etc/simsys-probe"));
    EXPECT_FALSE(sim.exists("/bin/sed"));
    EXPECT_EQ("t\n", sim.read("/tmp/simprobe"));
}

TEST(Simsys, StatePersistsUntilReset)
{
    Sim sim("simsys-persist");
    ASSERT_EQ(0, sim.sh("echo kept >/etc/vorn-probe; echo 1 >/tmp/relink_log"));
    std::string out;
    EXPECT_EQ(0, sim.sh("cat /etc/vorn-probe /tmp/relink_log", &out));
    EXPECT_EQ("kept\n1\n", out);
    Sim again("simsys-persist"); // a new Sim resets the state
    // The two tests are joined by ||, so a failing status means that both files are gone.
    EXPECT_NE(0, again.sh("test -e /etc/vorn-probe || test -e /tmp/relink_log"));
}

TEST(Simsys, LaysDownThePlatformFiles)
{
    Sim sim("simsys-laid");
    for (const char *p : {"/etc/conf/cf.d/init.base", "/etc/conf/cf.d/mdevice", "/etc/conf/cf.d/sdevice",
                          "/etc/inittab", "/etc/gettydefs", "/etc/ttytype", "/unix", "/etc/conf/init.d/sio"})
        EXPECT_TRUE(sim.exists(p)) << p;
    for (const char *d : {"/etc/conf/pack.d", "/etc/conf/node.d", "/etc/conf/sdevice.d", "/etc/conf/bin"})
        EXPECT_EQ(0, sim.sh(std::string("test -d ") + d)) << d;
    EXPECT_EQ(0, sim.sh("getent group audit >/dev/null"));
    for (const char *t : {"ansi", "AT386", "wy60", "xterm", "linux"})
        EXPECT_EQ(0, sim.sh(std::string("infocmp ") + t + " >/dev/null")) << t;
    std::string out;
    // In the C locale sort goes by byte value: B is 0x42, a is 0x61 and b is 0x62, which gives "B
    // a b". A language's own order would put a first.
    EXPECT_EQ(0, sim.sh("locale | grep LC_COLLATE; printf 'b\\nB\\na\\n' | sort | tr '\\n' ' '", &out));
    EXPECT_NE(std::string::npos, out.find("LC_COLLATE=\"C\"")) << out;
    EXPECT_NE(std::string::npos, out.find("B a b")) << out;
}

// The build's programs and files are at their platform paths on every start,
// as the build has them, whatever a run before did to them; they are not
// copied into the state.
TEST(Simsys, InstallsTheBuildOnEveryStartWithoutCopyingItIntoTheState)
{
    Sim sim("simsys-install");
    const std::string bin = termtest::Inside(termtest::BuildDir()) + "/bin/";
    const std::string help = "/etc/vorn/text/info/zel_main";
    // Spoils the installed files in several ways: one overwritten, two removed, and a whole folder
    // replaced by an empty one.
    ASSERT_EQ(0, sim.sh("echo changed >/usr/bin/zel && rm /etc/vorn/trvainst /usr/bin/who && "
                        "rm -rf /etc/vorn/text && mkdir -p /etc/vorn/text"));
    struct Case {
        std::string path, mode, from; // from: the build's file, or "" for one of the platform
    } cases[] = {
        {"/usr/bin/zel", "755", bin + "zel"},
        {"/usr/bin/hux", "755", bin + "hux"},
        {"/etc/vorn/trvainst", "755", bin + "trvainst"},
        {"/etc/vorn/pmcyyinst", "755", bin + "pmcyyinst"},
        {"/etc/vorn/trvarmv", "755", bin + "trvarmv"},
        {"/etc/vorn/pmcyyrmv", "755", bin + "pmcyyrmv"},
        {"/etc/vorn/sysrestore", "755", bin + "sysrestore"},
        {"/etc/getty", "755", bin + "simgetty"},
        {"/usr/lib/simsys/init", "755", bin + "siminit"},
        {"/usr/lib/simsys/vornprobe", "755", bin + "vornprobe"},
        {"/usr/lib/simsys/libvorndrv.so", "755", termtest::Inside(termtest::BuildDir()) + "/lib/libvorndrv.so"},
        {help, "644", termtest::Inside(PLATFORM_DATA) + "/shipped" + help},
        {"/usr/bin/who", "755", termtest::Inside(PLATFORM_DATA) + "/standins/usr/bin/who"},
    };
    std::string cmd, want, got;
    // One command line covers every case, so a single run checks them. A case prints its path, its
    // mode and "same"; a file that differs loses the last word and the comparison shows which one
    // it was.
    for (const Case &c : cases) {
        cmd += "echo " + c.path + " $(stat -c %a " + c.path + ") $(cmp -s " + c.path + " " + c.from +
               " && echo same); ";
        want += c.path + " " + c.mode + " same\n";
    }
    EXPECT_EQ(0, sim.sh(cmd + "cat " + help + " >/tmp/help", &got));
    EXPECT_EQ(want, got);
    // The same file read in two ways, by a program inside and by the harness, must give the same
    // text.
    EXPECT_EQ(sim.read("/tmp/help"), sim.read(help));
    EXPECT_EQ("/usr/lib/simsys/libvorndrv.so\n", sim.read("/etc/ld.so.preload"));
    std::string du;
    // The result goes beside the state and not into it, so that it is not part of what is
    // measured. The extraction below takes the first word, the size in KB; the limit is 4 MB.
    ASSERT_EQ(0, system(("du -sk '" + sim.stateDir() + "' >'" + sim.stateDir() + ".du'").c_str()));
    std::ifstream(sim.stateDir() + ".du") >> du;
    unlink((sim.stateDir() + ".du").c_str());
    EXPECT_LT(std::stol(du), 4096) << "the state holds " << du << " KB";
}

TEST(Simsys, UnameReportsTheSetRelease)
{
    Sim sim("simsys-uname");
    std::string out;
    // grep -c counts lines, so "1" means that exactly one line of uname -X holds v5.
    EXPECT_EQ(0, sim.sh("uname -X | grep -c v5", &out));
    EXPECT_EQ("1\n", out);
    sim.setting("release", "3.2v4.2");
    EXPECT_EQ(0, sim.sh("uname -X | grep '^Release'; uname -s", &out));
    // The setting changes the release and leaves the system name of uname -s as it is.
    EXPECT_EQ("Release = 3.2v4.2\nLinux\n", out);
    EXPECT_NE(0, sim.sh("uname -X | grep v5"));
}

// uname -X and the system-information call name one release and machine.
TEST(Simsys, UnameAndTheSystemInformationCallAgree)
{
    Sim sim("simsys-sysinfo");
    struct Case {
        std::string release, machine, want;
    } cases[] = {
        {"", "", "Release = 3.2v5.0.6\nMachine = i80486\n"},
        {"3.2v4.2", "i80386", "Release = 3.2v4.2\nMachine = i80386\n"},
    };
    for (const auto &c : cases) {
        sim.setting("release", c.release);
        sim.setting("machine", c.machine);
        std::string uname, call;
        EXPECT_EQ(0, sim.sh("uname -X | grep -E '^(Release|Machine) '", &uname));
        // The probe prints the same two lines as the filtered uname -X, so both are held against
        // one expected text.
        EXPECT_EQ(0, sim.run({termtest::Inside(SYSINFOPROBE)}, &call));
        EXPECT_EQ(c.want, uname);
        EXPECT_EQ(c.want, call);
    }
}

TEST(Simsys, StandInsLogEveryCallWithItsFolder)
{
    Sim sim("simsys-log");
    // The log is emptied first, so that the count of 2 below is exact.
    sim.clearCommandLog();
    ASSERT_EQ(0, sim.sh("mapchan -n; cd /etc/conf/cf.d && what /unix >/dev/null"));
    auto log = sim.commandLog();
    ASSERT_EQ(2u, log.size());
    // An entry is the program's path, its arguments, and the folder it was called from in
    // brackets.
    EXPECT_EQ("/bin/mapchan -n (/)", log[0]);
    EXPECT_EQ("/bin/what /unix (/etc/conf/cf.d)", log[1]);
    std::string out;
    // The length is given because the text holds zero bytes; without it the string would end after
    // the x. The what command prints from behind the @(#) mark to the next zero byte, so the y
    // must not show up.
    sim.write("/unix", std::string("x\0@(#)Altos/SCO UNIX System V/386 Rel\0y", 39));
    EXPECT_EQ(0, sim.sh("what /unix", &out));
    EXPECT_EQ("/unix:\n\tAltos/SCO UNIX System V/386 Rel\n", out);
}

TEST(Simsys, IdmkinitBuildsInittabFromBaseAndInitFiles)
{
    Sim sim("simsys-idmkinit");
    sim.write("/etc/conf/init.d/trva", "ta01:234:respawn:/etc/getty ttya01 m\n");
    ASSERT_EQ(0, sim.sh("/etc/conf/bin/idmkinit -i /etc/conf/cf.d -o /etc/conf/cf.d -e /etc/conf/init.d"));
    std::string built = sim.read("/etc/conf/cf.d/inittab");
    // Position 0 means that the result begins with the whole of init.base, unchanged; the lines of
    // the init files follow it.
    EXPECT_EQ(0u, built.find(sim.read("/etc/conf/cf.d/init.base")));
    // The test did not write this line, so it shows that the platform's own entries are kept
    // beside the new one.
    EXPECT_NE(std::string::npos, built.find("t1a:234:off:/etc/getty tty1a m\n"));
    EXPECT_NE(std::string::npos, built.find("ta01:234:respawn:/etc/getty ttya01 m\n"));
}

TEST(Simsys, LinkUnixReadsItsAnswersAndEndsWithTheSetStatus)
{
    Sim sim("simsys-linkunix");
    std::string out;
    // yes answers whatever is asked, and the status of the pipeline is that of link_unix, its last
    // command.
    EXPECT_EQ(0, sim.sh("cd /etc/conf/cf.d; yes | ./link_unix", &out));
    EXPECT_NE(std::string::npos, out.find("The UNIX Kernel has been rebuilt.")) << out;
    EXPECT_NE(std::string::npos, sim.read("/unix").find("simulated kernel, linked"));
    sim.setting("link_unix.status", "3");
    EXPECT_EQ(3, sim.sh("cd /etc/conf/cf.d; yes | ./link_unix", &out));
    EXPECT_EQ(std::string::npos, out.find("has been rebuilt")) << out;
    auto log = sim.commandLog();
    ASSERT_FALSE(log.empty());
    // The name is logged as it was called, here a relative path, which the folder in brackets
    // makes clear.
    EXPECT_EQ("./link_unix (/etc/conf/cf.d)", log.back());
}

TEST(Harness, ReadsTextColoursAndEightBitCharacters)
{
    Sim sim("harness-screen");
    // The octal bytes 311, 315 and 273 are 201, 205 and 187. RED fills columns 0 to 2 and a blank
    // column 3, so they stand in columns 4 to 6. Colours 31 and 43 are foreground 1 and background
    // 3.
    Term t(sim,
           {"/bin/sh", "-c",
            "printf '\\033[H\\033[2J\\033[1;31;43mRED\\033[0m \\311\\315\\273\\n'; read x; echo got:$x; "
            "exit 4"},
           24, 80, "ansi");
    ASSERT_TRUE(t.waitFor("RED")) << t.screen();
    auto c = t.cell(0, 0);
    EXPECT_EQ("R", c.text);
    EXPECT_TRUE(c.bold);
    EXPECT_EQ(1, c.fg);
    EXPECT_EQ(3, c.bg);
    EXPECT_EQ(201u, t.cell(0, 4).codepoint);
    EXPECT_EQ(205u, t.cell(0, 5).codepoint);
    EXPECT_EQ(187u, t.cell(0, 6).codepoint);
    t.type("abc");
    t.key("Enter");
    ASSERT_TRUE(t.waitFor("got:abc")) << t.screen();
    EXPECT_EQ(4, t.wait());
    EXPECT_TRUE(t.lineModeSane());
    // The counterpart to the shell above: this one ends with its terminal still in raw mode, which
    // the harness must notice.
    Term raw(sim, {"/bin/sh", "-c", "stty raw -echo"});
    EXPECT_EQ(0, raw.wait());
    EXPECT_FALSE(raw.lineModeSane());
}

TEST(Harness, SendsTheFunctionKeysOfTheTerminalType)
{
    Sim sim("harness-keys");
    for (const char *term : {"ansi", "xterm"}) {
        // In raw mode dd gets the bytes without a Return, and it ends after three, the length of
        // F1 on both terminals. od prints the escape byte as 033.
        Term t(sim, {"/bin/sh", "-c", "stty raw -echo; dd bs=1 count=3 2>/dev/null | od -An -c"}, 24, 80,
               term);
        t.key("F1");
        ASSERT_TRUE(t.waitFor("033")) << term << "\n" << t.screen();
        EXPECT_EQ(0, t.wait());
        std::string want = std::string(term) == "ansi" ? "033   [   M" : "033   O   P";
        EXPECT_NE(std::string::npos, t.screen().find(want)) << term << "\n" << t.screen();
    }
}

// The waits hold off until the program has answered and waits for the next
// key, however slowly it gets there.
TEST(Harness, WaitIdleReturnsOnlyWhenTheProgramWaitsForAKey)
{
    Sim sim("harness-idle");
    // The loop prints nothing for a while after the key, so a wait that merely looked for a quiet
    // screen would return before "got:abc" is there.
    Term t(sim, {"/bin/sh", "-c",
                 "sleep 1; echo ready; read x; i=0; while [ $i -lt 20000 ]; do i=$((i+1)); done; "
                 "echo got:$x; read y; sleep 30"});
    ASSERT_TRUE(t.waitIdle());
    EXPECT_NE(std::string::npos, t.screen().find("ready")) << t.dump();
    t.type("abc\r");
    ASSERT_TRUE(t.waitIdle());
    EXPECT_NE(std::string::npos, t.screen().find("got:abc")) << t.dump();
    // Text typed but not yet read: not idle; a program asleep: not idle.
    t.type("\r");
    // The Return ends the second read and the shell goes into its sleep of 30 seconds, far longer
    // than this wait.
    auto busy = t.waitIdle(1500);
    EXPECT_FALSE(busy);
    EXPECT_NE(std::string::npos, std::string(busy.message()).find("did not wait for a key within 1500 ms")) << busy.message();
    // The message shows the screen with row numbers: row 0 is "ready", row 1 the echo of the typed
    // abc, and row 2 the answer.
    EXPECT_NE(std::string::npos, std::string(busy.message()).find(" 2|got:abc")) << busy.message();
}

TEST(Harness, AFailingCheckShowsTheScreenAndTheCheckedCells)
{
    Sim sim("harness-dump");
    Term t(sim, {"/bin/sh", "-c", "printf '\\033[H\\033[2J\\033[1;31;43mRED\\033[0m \\033[7mrev\\033[0m'; read x"});
    ASSERT_TRUE(t.waitLook(0, 0, 3, termtest::Look().bold().fg(1).bg(3)));
    ASSERT_TRUE(t.waitLook(0, 4, 3, termtest::Look().reverse()));
    ASSERT_TRUE(t.waitAt(0, 0, "RED rev"));
    // The area runs from column 2 to column 6 of row 0, which holds "D rev".
    ASSERT_TRUE(t.waitIn(0, 2, 0, 6, "D re"));
    // The text is red, so a look with foreground 2 cannot come to hold and the wait runs out after
    // 300 ms. The seven characters of "RED rev" leave the cursor in column 7.
    auto r = t.waitLook(0, 0, 2, termtest::Look().fg(2), 300);
    ASSERT_FALSE(r);
    const std::string m = r.message();
    for (const char *want : {"2 cells from 0,0 look fg 2 did not hold within 300 ms", " 0|RED rev ",
                             "cell 0,0: 'R' bold fg 1 bg 3", "cell 0,1: 'E' bold fg 1 bg 3", "cursor at 0,7"})
        EXPECT_NE(std::string::npos, m.find(want)) << want << "\n" << m;
    // RED stands in row 0, outside the area searched, so it must not be found.
    EXPECT_FALSE(t.waitIn(1, 0, 23, 79, "RED", 100));
}

TEST(Harness, WaitsForAFileAndSignalsTheProgram)
{
    Sim sim("harness-file");
    Term t(sim, {"/bin/sh", "-c",
                 "trap 'echo hup >/tmp/signalled; exit 3' HUP; sleep 1; echo one >/tmp/f; sleep 1; "
                 "echo two >>/tmp/f; read x"});
    EXPECT_TRUE(sim.waitFileHas("/tmp/f", "one"));
    // Waits for the exact content: after the first echo the file holds just "one" and its newline,
    // which is not yet enough.
    EXPECT_TRUE(sim.waitFile("/tmp/f", "one\ntwo\n"));
    auto missing = sim.waitFile("/tmp/none", "x", 100);
    EXPECT_NE(std::string::npos, std::string(missing.message()).find("/tmp/none never held exactly")) << missing.message();
    // By the time the shell waits in read its trap is set, so the signal runs the trap and status
    // 3 comes from there.
    ASSERT_TRUE(t.waitIdle());
    t.signal(SIGHUP);
    EXPECT_EQ(3, t.wait());
    EXPECT_EQ("hup\n", sim.read("/tmp/signalled"));
}

// A driver package in /tmp/p for idinstall.
std::string Package(const std::string &name)
{
    // Gives the beginning of a command line and ends in "&& ", so the caller adds the command to
    // run, which then starts in /tmp/p. The name becomes part of a printf format, so it must hold
    // no % or backslash.
    return "mkdir -p /tmp/p && cd /tmp/p && printf '" + name + "\\tIocrwi\\tiScHc\\t" + name +
           "\\t0\\t60\\t1\\t1\\t-1\\n' >Master && printf '" + name +
           "\\tY\\t1\\t5\\t0\\t0\\t0\\t0\\t0\\t0\\n' >System && ";
}

// On a full disk the link kit's commands say so and end with a failure; the
// tables and the kernel stay as they were, or (when idinstall -u removed the
// old package first) hold no line twice.
TEST(Simsys, LinkKitCommandsOnAFullDiskFailAndKeepTheirFiles)
{
    Sim sim("simsys-fulldisk");
    ASSERT_EQ(0, sim.sh(Package("vtst") + "/etc/conf/bin/idinstall -a -k vtst && cd /etc/conf/cf.d && "
                                          "yes | ./link_unix >/dev/null"));
    const std::vector<std::string> kept = {"/etc/conf/cf.d/mdevice", "/etc/conf/cf.d/sdevice",
                                           "/etc/conf/sdevice.d/vtst", "/etc/conf/cf.d/unix", "/unix"};
    std::vector<std::string> before;
    for (const auto &f : kept)
        before.push_back(sim.read(f));
    // Entry 0 is mdevice. Without the line of vtst in it the package was not installed, and the
    // comparisons below would prove nothing.
    ASSERT_NE(std::string::npos, before[0].find("vtst\t")) << before[0];

    // From here on there is no room under /etc/conf. /unix lies outside it, so its staying the
    // same shows that a failed link does not touch the running kernel's file.
    sim.fullDisk({"/etc/conf"});
    struct Case {
        std::string cmd, message;
        bool unchanged;
    } cases[] = {
        {Package("vnew") + "/etc/conf/bin/idinstall -a vnew", "idinstall: ERROR: cannot write /etc/conf/", true},
        {"cd /etc/conf/cf.d && yes | ./link_unix", "link_unix: cannot write /etc/conf/cf.d/unix", true},
        {Package("vtst") + "/etc/conf/bin/idinstall -u -k vtst", "idinstall: ERROR: cannot write /etc/conf/", false},
    };
    for (const auto &c : cases) {
        std::string out;
        EXPECT_EQ(1, sim.sh(c.cmd, &out)) << c.cmd << "\n" << out;
        EXPECT_NE(std::string::npos, out.find(c.message)) << out;
        EXPECT_EQ(std::string::npos, out.find("has been rebuilt")) << out;
        // The flag is part of the loop's condition, so a case that may change the tables compares
        // nothing. That case comes last, since the ones before it need the files as they were
        // saved.
        for (size_t i = 0; i < kept.size() && c.unchanged; i++)
            EXPECT_EQ(before[i], sim.read(kept[i])) << c.cmd << ": " << kept[i];
        std::string twice;
        // Both tables are sorted together and uniq -d prints repeated lines, so a line that stood
        // once in each table would be reported too.
        EXPECT_EQ(0, sim.sh("cd /etc/conf/cf.d && sort mdevice sdevice | uniq -d", &twice));
        EXPECT_EQ("", twice) << c.cmd;
    }
    std::string left;
    // A failed command must also clear away the .new files, beside the kernel as well as in the
    // link kit.
    EXPECT_EQ(0, sim.sh("find /etc/conf /unix* -name '*.new'", &left));
    EXPECT_EQ("", left);
}
