// hux in the simulated system: the start-up refusals, the driver checks, the
// numbered fatal errors, the inittab check and the old layout.
#include "huxkit.h"
#include "unreadable.h"
#include "sysfile.h"

namespace {

// The default hardware of the simulated system. The fatal-error cases that damage a file after
// installation also use it, so that the damage alone causes their error.
const char TrvaHardware[] = "board trva 0 0x118 48\nboard trva 1 0x010 24\nboard trva 2 0x020 24\nmem trva 0 0xe10 7\n"
                            "mem trva 2 0xc02 1\n";

// Installs the mixed Trva boards with the given hardware text. A failed ASSERT leaves only the
// function it stands in, so callers wrap this call in ASSERT_NO_FATAL_FAILURE too; without that a
// test would run on with a half-installed system.
void Trva(const Sim &sim, const std::string &hardware = TrvaHardware)
{
    ASSERT_NO_FATAL_FAILURE(Boards(sim, {{Family::Trva, MixedTrva()}}, hardware));
}

void RunLevel(const Sim &sim, const std::string &level) { sim.setting("runlevel", level); }

} // namespace

// Refusals print one line and end with status 1 before any screen.
TEST(HuxStartup, Refusals)
{
    Sim sim;
    std::string out;
    // setpriv drops the user, the group and the supplementary groups before it starts hux, so hux
    // itself sees an ordinary user.
    EXPECT_EQ(1, sim.run({"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "/usr/bin/hux"}, &out));
    EXPECT_EQ("You must be the super-user to execute this program! /usr/bin/hux\n", out);
    // Both levels must be refused. One system serves both rounds, because the level is set again
    // before each run.
    for (const char *level : {"S", "1"}) {
        RunLevel(sim, level);
        EXPECT_EQ(1, sim.run({"/usr/bin/hux"}, &out)) << level;
        EXPECT_EQ("This program must be run in multi user mode! /usr/bin/hux\n", out) << level;
    }
}

// No driver installed: the warning, then status 1. The run-level work file
// lives in the run's own folder: a link planted at its old name in /tmp is
// left alone and never followed, and the folder goes with the run.
TEST(HuxStartup, NoDrivers)
{
    Sim sim;
    RunLevel(sim, "2");
    Term t(sim, {"/bin/sh", "-c", "ln -s /root/victim /tmp/init_level; exec /usr/bin/hux"});
    ASSERT_TRUE(t.waitFor("Please press any key to continue:")) << t.screen();
    const char *const lines[][2] = {{"12", "WARNING: It appears that there are no Vorn"},
                                    {"13", "device drivers installed in this system."},
                                    {"15", "HUX can not be used without Vorn device drivers"},
                                    {"16", "installed."},
                                    {"20", "Please press any key to continue: "}};
    for (const auto &l : lines) {
        const std::string want = l[1];
        EXPECT_EQ(want, At(t, std::stoi(l[0]), 21, static_cast<int>(want.size()))) << t.screen();
    }
    EXPECT_EQ(BLUE, t.cell(12, 21).fg);
    EXPECT_EQ(WHITE, t.cell(12, 21).bg);
    EXPECT_EQ(RED, t.cell(10, 18).bg); // the border
    t.type("x");
    EXPECT_EQ(1, t.wait());
    EXPECT_TRUE(t.lineModeSane());
    EXPECT_FALSE(sim.exists("/root/victim"));
    std::string out;
    EXPECT_EQ(0, sim.sh("readlink /tmp/init_level", &out));
    EXPECT_EQ("/root/victim\n", out);
    EXPECT_EQ(1, sim.sh("ls /tmp | grep '^hux'", &out)) << out;
}

// A system with the kol driver alone: its link kit files are the drivers'
// presence, its boards the list, and no family file is read.
TEST(HuxStartup, KolDriverAlone)
{
    Sim sim;
    ASSERT_TRUE(termtest::InstallKol(sim));
    ASSERT_TRUE(termtest::Relink(sim));
    sim.write("/etc/simsys/hardware", "board kol 0 0x0a 8\n");
    Term t(sim, Hux());
    ASSERT_TRUE(t.waitFor(" Adapter Select ")) << t.screen();
    ASSERT_TRUE(t.waitAt(7, 2, "  1    Sorrelband Yb(ISA)       OK                      --              8   "))
        << t.screen();
    t.type("q");
    EXPECT_EQ(0, t.wait());
    EXPECT_EQ((std::vector<std::string>{"total_boards=1, pcyy=0, trva=0, kol=1"}), LogLines(sim, "total_boards"));
    EXPECT_EQ((std::vector<std::string>{"slot=0, boards=1, adapters=0"}), LogLines(sim, "slot="));
}

// A family file with CRLF line ends reads as any other.
TEST(HuxStartup, FamilyFileWithCrlfLineEnds)
{
    Sim sim;
    ASSERT_NO_FATAL_FAILURE(Trva(sim));
    ASSERT_EQ(0, sim.sh("sed -i 's/$/\\r/' /etc/vorn/trva/trvaconf && grep -c \"$(printf '\\r')\" /etc/vorn/trva/trvaconf"));
    Term t(sim, Hux());
    ASSERT_TRUE(t.waitFor("Sorrelband Yov(ISA)")) << t.screen();
    t.type("jj");
    t.key("Enter");
    ASSERT_TRUE(t.waitFor("Yov Module Select")) << t.screen();
    ASSERT_TRUE(t.waitAt(13, 32, "ttyf")) << t.screen();
    EXPECT_EQ("ttyg", At(t, 13, 40, 4));
    EXPECT_EQ(" Vorn_Sorrelband_Yov_ISA Adapter 1", At(t, 7, 30, 34));
    t.type("q");
    EXPECT_EQ(0, t.wait());
}

// Device nodes of a driver the last relink did not link open with ENXIO.
TEST(HuxStartup, DownloadDeviceError)
{
    Sim sim;
    ASSERT_NO_FATAL_FAILURE(Trva(sim));
    // Emptying the list after the installation leaves the device nodes in place with no linked
    // driver behind them.
    sim.write("/etc/conf/cf.d/unix.drivers", "");
    // The node must be there, or the open would fail for a missing file and the test would prove
    // something else.
    ASSERT_TRUE(sim.exists("/dev/trvadl"));
    Term t(sim, Hux());
    ASSERT_TRUE(t.waitFor("Press ANY key to continue")) << t.screen();
    EXPECT_EQ(" Download Device Error ", At(t, 7, 28, 23)) << t.screen();
    EXPECT_EQ(BLUE, t.cell(7, 28).bg);
    const char *const lines[][2] = {{"9", "Cannot open the download device."},
                                    {"10", "Possible causes:"},
                                    {"12", "  1) Vorn drivers are not installed."},
                                    {"13", "  2) Need to reboot after installing drivers."}};
    for (const auto &l : lines) {
        const std::string want = l[1];
        EXPECT_EQ(want, At(t, std::stoi(l[0]), 12, static_cast<int>(want.size()))) << t.screen();
    }
    EXPECT_EQ("Press ANY key to continue", At(t, 16, 27, 25));
    t.type("x");
    EXPECT_EQ(1, t.wait());
    EXPECT_TRUE(t.lineModeSane());
}

struct FatalCase {
    const char *name;
    const char *hardware;
    const char *setup; // shell commands inside before the start
    int number;
    const char *message;
    const char *detail = ""; // the row below the number: the failed step and why
};

class HuxFatal : public ::testing::TestWithParam<FatalCase> {};

// Each numbered fatal error shows its window; a key ends with status 1.
TEST_P(HuxFatal, ShowsItsWindow)
{
    const FatalCase &c = GetParam();
    Sim sim;
    ASSERT_NO_FATAL_FAILURE(Trva(sim, c.hardware));
    if (*c.setup) {
        ASSERT_EQ(0, sim.sh(c.setup));
    }
    Term t(sim, Hux());
    ASSERT_TRUE(t.waitFor("Press Any Key to Continue...")) << t.screen();
    EXPECT_EQ(" Port Configuration Utility fatal error ", At(t, 8, 20, 40)) << t.screen();
    EXPECT_EQ(WHITE, t.cell(8, 20).fg);
    EXPECT_EQ(BLUE, t.cell(8, 20).bg);
    const std::string msg = c.message;
    EXPECT_EQ(msg, At(t, 11, 4, static_cast<int>(msg.size()))) << t.screen();
    const std::string num = "Error Number: " + std::to_string(c.number);
    EXPECT_EQ(num + " ", At(t, 12, 4, static_cast<int>(num.size()) + 1)) << t.screen();
    const std::string detail = c.detail;
    EXPECT_EQ(detail + " ", At(t, 13, 4, static_cast<int>(detail.size()) + 1)) << t.screen();
    EXPECT_EQ("Press Any Key to Continue...", At(t, 14, 4, 28));
    EXPECT_EQ(RED, t.cell(14, 4).bg);
    t.type("x");
    EXPECT_EQ(1, t.wait());
    EXPECT_TRUE(t.lineModeSane());
}

INSTANTIATE_TEST_SUITE_P(
    Numbered, HuxFatal,
    ::testing::Values(
        FatalCase{"NoBoards", "", "", 37, "HUX does not support installed drivers."},
        FatalCase{"BoardRefused", "board trva 0 0x118 48\nfail trva 0 getbd\n", "", 38, "VORN_GETBD ioctl failed!",
                  "ioctl /dev/trvadl VORN_GETBD (board 0): Input/output error"},
        FatalCase{"NoPackages", TrvaHardware, "rm -rf /etc/conf/pack.d/trva", 36,
                  "/etc/conf/pack.d files are missing."},
        FatalCase{"NoGettydefs", TrvaHardware, "rm /etc/gettydefs", 1, "Unable to open /etc/gettydefs.",
                  "open /etc/gettydefs: No such file or directory"},
        FatalCase{"EmptyGettydefs", TrvaHardware, "printf '# none\\n' >/etc/gettydefs", 2,
                  "/etc/gettydefs is empty or has no valid entries."},
        FatalCase{"BadGettydefs", TrvaHardware, "printf 'a # B9600\\n\\n' >/etc/gettydefs", 3,
                  "Invalid gettydefs entry."},
        FatalCase{"BadIdLetter", TrvaHardware, "sed -i 's/id d$/id 9/' /etc/vorn/trva/trvaconf", 42,
                  "Invalid zel configuration file."}),
    [](const ::testing::TestParamInfo<FatalCase> &i) { return std::string(i.param.name); });

// A system file that no read may take, at each of its readers up to the
// Adapter Select list: a FIFO, a link to /dev/zero and a file larger than
// any real one are refused at once with the reader's fatal error and why;
// the file is left as it was.
struct RefusedCase {
    std::string name, path, make, kept, detail;
    int number;
    std::string message;
};

std::vector<RefusedCase> RefusedFiles()
{
    struct File {
        const char *tag, *path;
        int number;
        const char *message;
        size_t limit;
    } files[] = {
        {"Gettydefs", "/etc/gettydefs", 1, "Unable to open /etc/gettydefs.", SYSTEM_TABLE_MAX},
        {"Inittab", "/etc/inittab", 18, "Unable to open /etc/inittab for this adapter.", SYSTEM_TABLE_MAX},
        {"FamilyFile", "/etc/vorn/trva/trvaconf", 39, "Unable to open zel configuration file.", CONF_FILE_MAX},
    };
    std::vector<RefusedCase> cases;
    for (const File &f : files) {
        for (const termtest::UnreadableFile &k : termtest::UnreadableFiles(f.path, f.limit))
            cases.push_back({std::string(f.tag) + k.tag, f.path, k.make, k.kept, k.detail, f.number, f.message});
    }
    return cases;
}

void PrintTo(const RefusedCase &c, std::ostream *os) { *os << c.name; }

class HuxRefusedFile : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(HuxRefusedFile, EndsWithItsFatalError)
{
    const RefusedCase &c = GetParam();
    Sim sim;
    ASSERT_NO_FATAL_FAILURE(Trva(sim));
    ASSERT_EQ(0, sim.sh(c.make));
    Term t(sim, Hux());
    ASSERT_TRUE(t.waitFor("Press Any Key to Continue...")) << t.screen();
    EXPECT_EQ(c.message, At(t, 11, 4, static_cast<int>(c.message.size()))) << t.screen();
    const std::string num = "Error Number: " + std::to_string(c.number);
    EXPECT_EQ(num + " ", At(t, 12, 4, static_cast<int>(num.size()) + 1)) << t.screen();
    EXPECT_EQ(c.detail + " ", At(t, 13, 4, static_cast<int>(c.detail.size()) + 1)) << t.screen();
    t.type("x");
    EXPECT_EQ(1, t.wait(20000));
    EXPECT_TRUE(t.lineModeSane());
    EXPECT_EQ(0, sim.sh(c.kept)) << c.kept;
}

INSTANTIATE_TEST_SUITE_P(Files, HuxRefusedFile, ::testing::ValuesIn(RefusedFiles()),
                         [](const ::testing::TestParamInfo<RefusedCase> &i) { return i.param.name; });

struct InittabCase {
    const char *name;
    const char *built;    // inittab.built: "" none, "same" /etc/inittab with other blanks
    // Exit status the simulated idmkinit is told to give; it matters only in the cases where hux
    // runs it.
    int idmkinitStatus;
    // Whether /etc/inittab ends up replaced. This is not the same as idmkinit having run: in
    // RebuildFails it runs and the table stays.
    bool rebuilt;
};

class HuxInittab : public ::testing::TestWithParam<InittabCase> {};

// A differing inittab.built rebuilds /etc/inittab from the link kit, and a
// failed rebuild changes nothing; inittab.hux then holds the table in place
// (the one hux goes on to edit).
TEST_P(HuxInittab, Check)
{
    const InittabCase &c = GetParam();
    Sim sim;
    ASSERT_NO_FATAL_FAILURE(Trva(sim));
    const std::string old = "is:2:initdefault:\nold:2:respawn:/etc/getty ttyOLD m\n";
    sim.write("/etc/inittab", old);
    std::string built;
    if (std::string(c.built) == "same")
        built = "is:2:initdefault:\nold:2:respawn:/etc/getty   ttyOLD  m\n";
    else
        built = c.built;
    if (!built.empty())
        sim.write("/etc/vorn/inittab.built", built);
    sim.write("/etc/conf/cf.d/inittab", "stale:2:respawn:/etc/getty ttySTALE m\n");
    sim.setting("idmkinit.status", std::to_string(c.idmkinitStatus));
    sim.clearCommandLog();
    // A link planted at the rebuild script's name is not followed.
    Term t(sim, {"/bin/sh", "-c", "ln -s /root/victim /tmp/getinittab; exec /usr/bin/hux"});
    ASSERT_TRUE(t.waitFor("Adapter Select")) << t.screen();
    t.type("q");
    ASSERT_EQ(0, t.wait());

    EXPECT_FALSE(sim.exists("/root/victim"));
    EXPECT_EQ(sim.read("/etc/inittab"), sim.read("/etc/vorn/inittab.hux"));
    bool ran = false;
    for (const std::string &l : sim.commandLog())
        ran |= l == "/etc/conf/bin/idmkinit -i /etc/conf/cf.d -o /etc/conf/cf.d -e /etc/conf/init.d (/)";
    EXPECT_EQ(!built.empty() && std::string(c.built) != "same", ran);
    const std::string now = sim.read("/etc/inittab");
    if (c.rebuilt) {
        EXPECT_NE(old, now);
        EXPECT_NE(std::string::npos, now.find("ttya01")) << now;
        EXPECT_EQ(now, sim.read("/etc/vorn/inittab.built"));
        EXPECT_FALSE(sim.exists("/etc/conf/cf.d/inittab"));
    } else {
        EXPECT_EQ(old, now);
        EXPECT_EQ(built, sim.read("/etc/vorn/inittab.built"));
        EXPECT_EQ(std::string::npos, sim.read("/etc/vorn/inittab.hux").find("STALE"));
    }
    EXPECT_FALSE(sim.exists("/etc/inittab.new"));
}

// Differs and RebuildFails share the same built text, so the status of idmkinit alone makes their
// results differ.
INSTANTIATE_TEST_SUITE_P(Tables, HuxInittab,
                         ::testing::Values(InittabCase{"NoBuiltCopy", "", 0, false},
                                           InittabCase{"SameButBlanks", "same", 0, false},
                                           InittabCase{"Differs", "is:2:initdefault:\n", 0, true},
                                           InittabCase{"RebuildFails", "is:2:initdefault:\n", 1, false}),
                         [](const ::testing::TestParamInfo<InittabCase> &i) { return std::string(i.param.name); });

// A trace log that takes no write (here a device that is always full) does
// not stop the run; that it lost lines is said once the screen has ended.
TEST(HuxStartup, TraceLogThatLostLinesIsSaid)
{
    Sim sim;
    ASSERT_NO_FATAL_FAILURE(Trva(sim));
    Term t(sim, {"/bin/sh", "-c", "ln -sf /dev/full /etc/vorn/huxlog && exec /usr/bin/hux"});
    ASSERT_TRUE(t.waitFor("Adapter Select")) << t.screen();
    t.type("q");
    ASSERT_EQ(0, t.wait());
    EXPECT_TRUE(t.waitFor("write /etc/vorn/huxlog: lines of the trace were lost")) << t.screen();
}

// Without /etc/vorn/trvainst the log, the copies and the help texts live
// under /etc/vora.
TEST(HuxStartup, OldLayout)
{
    Sim sim;
    ASSERT_NO_FATAL_FAILURE(Trva(sim));
    // The text is written under the old folder, so seeing it after F1 shows which folder hux
    // reads.
    sim.write("/etc/vora/text/info/hux_brdsel", "old layout help\n");
    // The marker goes only after the installation. The log is removed with it, so that finding it
    // later would mean hux had written to the new folder.
    Term t(sim, {"/bin/sh", "-c", "rm -f /etc/vorn/trvainst /etc/vorn/huxlog; exec /usr/bin/hux"});
    ASSERT_TRUE(t.waitFor("Adapter Select")) << t.screen();
    t.key("F1");
    ASSERT_TRUE(t.waitFor("old layout help")) << t.screen();
    // The help window is closed first, so that the q below goes to the list.
    t.type(" ");
    ASSERT_TRUE(t.waitGone("old layout help")) << t.screen();
    t.type("q");
    ASSERT_EQ(0, t.wait());
    // Exactly one copy command must be in the log, which shows both the log's place and the
    // backup's.
    EXPECT_EQ((std::vector<std::string>{"cp /etc/inittab /etc/vora/inittab.hux"}),
              LogLines(sim, "cp ", "/etc/vora/huxlog"));
    EXPECT_EQ(sim.read("/etc/inittab"), sim.read("/etc/vora/inittab.hux"));
    EXPECT_FALSE(sim.exists("/etc/vorn/huxlog"));
}

// No printer model (no tree, or an empty one): hux_nolp once, and the
// group's forms still open.
TEST(HuxStartup, NoPrinterModels)
{
    for (const char *how : {"rm -rf /usr/spool/lp/model", "rm -rf /usr/spool/lp/model/*"}) {
        // Each round has a system of its own under its own name: a command ending in * gives
        // "Empty", the other "Gone".
        Sim sim(std::string("HuxStartup.NoPrinterModels") + (std::string(how).back() == '*' ? "Empty" : "Gone"));
        ASSERT_NO_FATAL_FAILURE(Trva(sim));
        ASSERT_EQ(0, sim.sh(how));
        Term t(sim, Hux());
        ASSERT_TRUE(t.waitFor("NO PRINTER MODELS")) << how << "\n" << t.screen();
        t.type(" ");
        ASSERT_TRUE(t.waitFor("Adapter Select")) << t.screen();
        // The notice must be gone before Enter is typed; otherwise the later check could find the
        // old one still on the screen.
        ASSERT_TRUE(t.waitGone("NO PRINTER MODELS")) << t.screen();
        t.key("Enter");
        ASSERT_TRUE(t.waitFor("TRV/Y Module Select")) << t.screen();
        t.key("Enter");
        ASSERT_TRUE(t.waitFor("F6=gettydefs")) << t.screen();
        // Opening the port form must not bring the notice up again.
        EXPECT_EQ(std::string::npos, t.screen().find("NO PRINTER MODELS"));
        t.key("Esc");
        ASSERT_TRUE(t.waitFor("TRV/Y Module Select")) << t.screen();
        t.type("q");
        EXPECT_EQ(0, t.wait()) << how;
    }
}
