// The port utility applying a group's changes in a simulated system with an
// installed Yb board: typed from the Adapter Select list through the port
// form and the confirmation to the changed system, then read back from the
// files, the command log and a new run.
#include "applykit.h"
#include "sysfile.h"
#include "unreadable.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace applykit;

namespace {

const char *const HOOK = "/etc/rc2.d/S99huxpcyy";

// hux with the test's own cadel (/root/cadel) in place of the platform's,
// which the simulated system installs again on every start.
std::vector<std::string> HuxWithOwnCadel()
{
    return {"/bin/sh", "-c", "cp /root/cadel /usr/bin/cadel && exec /usr/bin/hux"};
}

// Port 1's Login turned to Enable and applied; waits for the list again.
void EnableFirstLogin(Term &t)
{
    ASSERT_NO_FATAL_FAILURE(OpenGroup(t));
    t.key("Right");
    t.type(" ");
    ASSERT_TRUE(t.waitFor("ttyi1a   Term Enable")) << t.screen();
    ASSERT_NO_FATAL_FAILURE(Confirm(t, 'y'));
}

// Answers y and waits for the Adapter Select list again.
void AnswerYes(Term &t)
{
    t.type("y");
    ASSERT_TRUE(t.waitFor("Adapter Select", 60000)) << t.screen();
}

// Cells of the screen from (r, c).
std::string At(const Term &t, int r, int c, int n) { return t.cells(r, c, n); }

const std::vector<std::string> PortCommands = {"/bin/who", "/bin/enable", "/bin/disable",
                                               "/usr/bin/cadel", "/usr/lib/lpadmin",
                                               "/usr/lib/accept", "/bin/lpstat -v lp", "/bin/kill"};

mode_t Mode(const Sim &sim, const std::string &path)
{
    std::string out;
    sim.sh("stat -c %a " + path, &out);
    return static_cast<mode_t>(std::stoul(out.empty() ? "0" : out, nullptr, 8));
}

// A terminal port's login turned on: the confirmation screen, the commands
// in their order, the getty lines, the start-up script and its hook; a new
// run shows what was applied, and a second apply keeps one hook line.
TEST(HuxApply, TerminalLoginApplied)
{
    Sim sim;
    ASSERT_NO_FATAL_FAILURE(Board(sim));
    sim.clearCommandLog();
    {
        Term t(sim, {"/usr/bin/hux"});
        ASSERT_NO_FATAL_FAILURE(OpenGroup(t));
        t.key("Right");
        t.type(" ");
        ASSERT_TRUE(t.waitFor("ttyi1a   Term Enable")) << t.screen();
        ASSERT_NO_FATAL_FAILURE(Confirm(t, 0));
        EXPECT_EQ(At(t, 4, 29, 20), " Port Configuration ");
        EXPECT_EQ(At(t, 6, 28, 29), " Sorrelband Yb(ISA) Adapter 1");
        EXPECT_EQ(At(t, 7, 28, 24), " Ports : ttyi1a - ttyi1h");
        EXPECT_EQ(At(t, 9, 19, 43), "Do you want to make the changes now (y/n) ?");
        termtest::Cell q = t.cell(9, 19);
        EXPECT_EQ(q.fg, 7);
        EXPECT_EQ(q.bg, 0);
        // Only y and n answer; N and Y are not answers.
        t.type("NY");
        ASSERT_TRUE(t.waitIdle());
        EXPECT_EQ(At(t, 9, 63, 1), " ");
        ASSERT_NO_FATAL_FAILURE(AnswerYes(t));
        Leave(t);
    }
    EXPECT_EQ(sim.calls(PortCommands),
              (std::vector<std::string>{
                  "/bin/who -r (/)", "/bin/who (/)",
                  "/usr/bin/cadel -printer 9600 -fastbaud cs8 -cstopb -parenb -parodd ixon -ixoff "
                  "-rtspace -ctspace -dcdpace -dtrpace /dev/ttyi1a (/)",
                  "/bin/enable ttyi1a (/)"}));
    EXPECT_NE(sim.read("/etc/inittab").find("D1a:23:respawn:/etc/getty ttyi1a m\n"), std::string::npos);
    EXPECT_NE(sim.read("/etc/conf/init.d/pcyy").find("D1a:23:respawn:/etc/getty ttyi1a m\n"),
              std::string::npos);
    std::string rc;
    for (char p = 'a'; p <= 'h'; ++p)
        rc += std::string("/usr/bin/cadel -rtspace -ctspace -dcdpace -dtrpace -ixoff ixon /dev/ttyi1") +
              p + " 2>&1 >/dev/null\n";
    EXPECT_EQ(sim.read(RC), rc);
    EXPECT_EQ(Mode(sim, RC), 0755u);
    EXPECT_EQ(sim.read(HOOK), "sh /etc/vorn/pcyy/PCYY11A.rc 2>/dev/null\n");
    EXPECT_EQ(Mode(sim, HOOK), 0755u);

    // A new run reads the login back from the system; a second change of the
    // group leaves the hook with its one line.
    Term t(sim, {"/usr/bin/hux"});
    ASSERT_NO_FATAL_FAILURE(OpenGroup(t));
    EXPECT_TRUE(t.waitFor("ttyi1a   Term Enable")) << t.screen();
    t.key("Down");
    t.key("Right");
    t.type(" ");
    ASSERT_TRUE(t.waitFor("ttyi1b   Term Enable")) << t.screen();
    ASSERT_NO_FATAL_FAILURE(ApplyAndLeave(t));
    EXPECT_EQ(sim.read(HOOK), "sh /etc/vorn/pcyy/PCYY11A.rc 2>/dev/null\n");
    EXPECT_NE(sim.read("/etc/inittab").find("D1b:23:respawn:/etc/getty ttyi1b m\n"), std::string::npos);
}

// A cadel that keeps failing: four runs about a second apart, then the
// administrator is told, and the port is back as it was when the group was
// opened (module file, choices: a new visit shows Disable again).
TEST(HuxApply, FailingCadelIsReportedAndThePortRestored)
{
    Sim sim;
    ASSERT_NO_FATAL_FAILURE(Board(sim));
    sim.write("/root/cadel", "#!/bin/sh\necho \"$*\" >>/var/log/cadel.runs\n"
                             "echo cadel: port not answering >&2\nexit 1\n",
              0755);
    Term t(sim, HuxWithOwnCadel());
    ASSERT_NO_FATAL_FAILURE(EnableFirstLogin(t));
    auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(t.waitFor("cadel failed four times:", 60000)) << t.screen();
    auto took = std::chrono::steady_clock::now() - start;
    EXPECT_GE(took, std::chrono::seconds(3));
    EXPECT_TRUE(t.waitFor("cadel: port not answering")) << t.screen();
    EXPECT_TRUE(t.waitFor("ttyi1a configuration has not been changed.")) << t.screen();
    std::vector<std::string> runs = Lines(sim.read("/var/log/cadel.runs"));
    ASSERT_EQ(runs.size(), 4u);
    for (const std::string &r : runs)
        EXPECT_EQ(r, "-printer 9600 -fastbaud cs8 -cstopb -parenb -parodd ixon -ixoff -rtspace "
                     "-ctspace -dcdpace -dtrpace /dev/ttyi1a");
    t.type(" ");
    ASSERT_TRUE(t.waitFor("Adapter Select")) << t.screen();
    // Port 1's block is the saved one again; the others keep what F5 wrote.
    std::vector<std::string> conf = Lines(sim.read(CONF)), saved = Lines(sim.read("/etc/vorn/conf_sav"));
    ASSERT_EQ(conf.size(), 72u);
    EXPECT_EQ(std::vector<std::string>(conf.begin(), conf.begin() + 9),
              std::vector<std::string>(saved.begin(), saved.begin() + 9));
    EXPECT_EQ(conf[1], "Disable,0");
    // Nothing was applied: no login line was enabled.
    EXPECT_EQ(sim.calls(std::vector<std::string>{"enable", "/bin/enable", "/usr/bin/enable"}), std::vector<std::string>{});
    t.key("Enter");
    ASSERT_TRUE(t.waitFor("ttyi1a   Term Disable")) << t.screen();
    t.key("Esc");
    ASSERT_TRUE(t.waitFor("Adapter Select")) << t.screen();
    t.key("Esc");
    EXPECT_EQ(t.wait(), 0);
}

// A cadel that hangs: after the bound the failure screen, any key ends the
// run with status 1, and nothing the command started is left running.
TEST(HuxApply, HangingCadelEndsTheRunAndLeavesNoChild)
{
    Sim sim;
    ASSERT_NO_FATAL_FAILURE(Board(sim));
    // The hung command keeps a child that writes a heartbeat. Each beat is
    // appended: a kill between the shell's open and date's write leaves the
    // beats so far, where a truncating redirection would leave an empty file.
    sim.write("/root/cadel",
              "#!/bin/sh\n(while :; do date +%s%N >>/var/log/cadel.beat; sleep 0.2; done) &\nwait\n",
              0755);
    Term t(sim, HuxWithOwnCadel());
    ASSERT_NO_FATAL_FAILURE(EnableFirstLogin(t));
    auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(t.waitFor("UNABLE TO CONFIGURE THE PORTS.", 90000)) << t.screen();
    auto took = std::chrono::steady_clock::now() - start;
    EXPECT_GE(took, std::chrono::seconds(40));
    // The whole failure screen, drawn and waiting for its key.
    ASSERT_TRUE(t.waitFor("Press Any Key to continue.")) << t.screen();
    ASSERT_TRUE(t.waitIdle());
    int r, c;
    ASSERT_TRUE(t.find("UNABLE TO CONFIGURE THE PORTS.", &r, &c));
    EXPECT_EQ(r, 4 + 8);
    EXPECT_EQ(c, 1 + 21);
    ASSERT_TRUE(t.find("PLEASE MAKE SURE THE PORTS ARE ACCESSIBLE BEFORE RUNNING HUX.", &r, &c));
    EXPECT_EQ(r, 4 + 9);
    EXPECT_EQ(c, 1 + 8);
    // While the failure screen waits, the heartbeat has stopped.
    ASSERT_TRUE(sim.waitFileHas("/var/log/cadel.beat", "\n"));
    std::string beat = sim.read("/var/log/cadel.beat");
    t.settle(1500);
    EXPECT_EQ(sim.read("/var/log/cadel.beat"), beat) << "the hung command's child still runs";
    t.type(" ");
    EXPECT_EQ(t.wait(), 1) << t.screen();
    EXPECT_TRUE(t.lineModeSane());
}

} // namespace

namespace {

// Port 2 made an lp printer on the port form; the printer form is next.
void SecondPortPrinter(Term &t)
{
    ASSERT_NO_FATAL_FAILURE(OpenGroup(t));
    t.key("Down");
    t.type(" ");
    ASSERT_TRUE(t.waitFor("ttyi1b   Prn  N/A")) << t.screen();
    t.key("F5");
    ASSERT_TRUE(t.waitFor("Printer Configuration")) << t.screen();
    ASSERT_TRUE(t.waitFor("standard")) << t.screen();
}

// An lp printer: named, made the default, added to the spooler on the port's
// device, enabled and accepting, and set up by cadel; the start-up script
// sets printer mode again at boot.
TEST(HuxApply, PrinterAdded)
{
    Sim sim;
    ASSERT_NO_FATAL_FAILURE(Board(sim));
    sim.clearCommandLog();
    Term t(sim, {"/usr/bin/hux"});
    ASSERT_NO_FATAL_FAILURE(SecondPortPrinter(t));
    t.type("lp1");
    t.key("Right");
    t.key("Right");
    t.type(" ");
    ASSERT_TRUE(t.waitFor("lp1       standard   Yes")) << t.screen();
    ASSERT_NO_FATAL_FAILURE(ApplyAndLeave(t));
    EXPECT_EQ(sim.calls(PortCommands),
              (std::vector<std::string>{
                  "/bin/who -r (/)", "/bin/who (/)", "/bin/lpstat -v lp1 (/)",
                  "/usr/lib/lpadmin -p lp1 -v/dev/ttyi1b -m standard (/)",
                  "/usr/bin/cadel -rtspace -ctspace ttyi1b (/)", "/bin/enable lp1 (/)",
                  "/usr/lib/accept lp1 (/)", "/usr/lib/lpadmin -d lp1 (/)",
                  "/usr/bin/cadel printer 9600 -fastbaud cs8 -cstopb -parenb -parodd ixon -ixoff "
                  "-rtspace -ctspace -dcdpace -dtrpace /dev/ttyi1b (/)"}));
    std::string lp;
    EXPECT_EQ(sim.sh("lpstat -v lp1", &lp), 0);
    EXPECT_EQ(lp, "device for lp1: /dev/ttyi1b\n");
    std::string rc = sim.read(RC);
    EXPECT_NE(rc.find("/usr/bin/cadel -rtspace -ctspace -dcdpace -dtrpace -ixoff ixon /dev/ttyi1b "
                      "2>&1 >/dev/null\nsleep 1\n/usr/bin/cadel printer 9600 /dev/ttyi1b 2>&1 "
                      ">/dev/null\n"),
              std::string::npos)
        << rc;
    EXPECT_EQ(Lines(sim.read(PRNT))[7 + 3].substr(0, 9), "lp1     ,");
}

// A printer left without a name takes the port's device name, and says so.
TEST(HuxApply, BlankPrinterNameTakesTheDeviceName)
{
    Sim sim;
    ASSERT_NO_FATAL_FAILURE(Board(sim));
    sim.clearCommandLog();
    Term t(sim, {"/usr/bin/hux"});
    ASSERT_NO_FATAL_FAILURE(SecondPortPrinter(t));
    ASSERT_NO_FATAL_FAILURE(Confirm(t, 'y'));
    ASSERT_TRUE(t.waitFor("A printer name was not given for ttyi1b.", 30000)) << t.screen();
    ASSERT_TRUE(t.waitFor("Using printer name ttyi1b as a default.")) << t.screen();
    t.type(" ");
    ASSERT_TRUE(t.waitFor("Adapter Select", 60000)) << t.screen();
    Leave(t);
    EXPECT_EQ(sim.calls("/usr/lib/lpadmin -p"),
              std::vector<std::string>{"/usr/lib/lpadmin -p ttyi1b -v/dev/ttyi1b -m standard (/)"});
}

// A name the spooler gives to another device: the message, both module
// file blocks of the port back as they were, nothing added.
TEST(HuxApply, PrinterNameInUseIsRefused)
{
    Sim sim;
    ASSERT_NO_FATAL_FAILURE(Board(sim));
    ASSERT_EQ(sim.sh("/usr/lib/lpadmin -p lp1 -v/dev/ttyi1h -m standard"), 0);
    sim.clearCommandLog();
    Term t(sim, {"/usr/bin/hux"});
    ASSERT_NO_FATAL_FAILURE(SecondPortPrinter(t));
    t.type("lp1");
    ASSERT_NO_FATAL_FAILURE(Confirm(t, 'y'));
    ASSERT_TRUE(t.waitFor("Printer \"lp1\" is currently assigned to /dev/ttyi1h.", 30000))
        << t.screen();
    ASSERT_TRUE(t.waitFor("Reconfigure port ttyi1b with a different print name.")) << t.screen();
    t.type(" ");
    ASSERT_TRUE(t.waitFor("Adapter Select", 60000)) << t.screen();
    Leave(t);
    EXPECT_EQ(sim.calls(std::vector<std::string>{"/usr/lib/lpadmin", "/usr/bin/cadel", "/bin/enable"}),
              std::vector<std::string>{});
    std::vector<std::string> conf = Lines(sim.read(CONF)), csav = Lines(sim.read("/etc/vorn/conf_sav"));
    std::vector<std::string> prnt = Lines(sim.read(PRNT)), psav = Lines(sim.read("/etc/vorn/prnt_sav"));
    ASSERT_EQ(conf.size(), 72u);
    ASSERT_EQ(prnt.size(), 56u);
    EXPECT_EQ(std::vector<std::string>(conf.begin() + 9, conf.begin() + 18),
              std::vector<std::string>(csav.begin() + 9, csav.begin() + 18));
    EXPECT_EQ(std::vector<std::string>(prnt.begin() + 7, prnt.begin() + 14),
              std::vector<std::string>(psav.begin() + 7, psav.begin() + 14));
}

// Somebody logged on to a port: that port is refused with both its blocks
// back, the other changed port is applied.
TEST(HuxApply, LoggedOnPortIsRefusedOthersApplied)
{
    Sim sim;
    ASSERT_NO_FATAL_FAILURE(Board(sim));
    sim.setting("who.users", "alice ttyi1a\n");
    sim.clearCommandLog();
    Term t(sim, {"/usr/bin/hux"});
    ASSERT_NO_FATAL_FAILURE(OpenGroup(t));
    t.key("Right");
    t.type(" ");
    ASSERT_TRUE(t.waitFor("ttyi1a   Term Enable")) << t.screen();
    t.key("Down");
    t.type(" ");
    ASSERT_TRUE(t.waitFor("ttyi1b   Term Enable")) << t.screen();
    ASSERT_NO_FATAL_FAILURE(Confirm(t, 'y'));
    ASSERT_TRUE(t.waitFor("alice is logged onto port ttyi1a.", 30000)) << t.screen();
    ASSERT_TRUE(t.waitFor("No Changes to this port will be made.")) << t.screen();
    t.type(" ");
    ASSERT_TRUE(t.waitFor("Adapter Select", 60000)) << t.screen();
    Leave(t);
    EXPECT_EQ(sim.calls("/bin/enable"), std::vector<std::string>{"/bin/enable ttyi1b (/)"});
    std::vector<std::string> conf = Lines(sim.read(CONF)), csav = Lines(sim.read("/etc/vorn/conf_sav"));
    ASSERT_EQ(conf.size(), 72u);
    EXPECT_EQ(std::vector<std::string>(conf.begin(), conf.begin() + 9),
              std::vector<std::string>(csav.begin(), csav.begin() + 9));
    EXPECT_EQ(conf[9 + 1].substr(0, 7), "Enable ");
}

} // namespace

namespace {

// A modem port both ways (Mio) with logins: the non-modem name disabled, the
// modem-control name enabled, the non-modem twin's Direct line in the uucp
// Devices file and its mode opened; back to a terminal, that Devices line
// goes again, the file's previous form stays in Devices.vorn, and the
// modem-control name loses its logins.
TEST(HuxApply, DialInOutAndBackToTerminal)
{
    Sim sim;
    ASSERT_NO_FATAL_FAILURE(Board(sim));
    std::string devices = sim.read("/usr/lib/uucp/Devices");
    sim.clearCommandLog();
    {
        Term t(sim, {"/usr/bin/hux"});
        ASSERT_NO_FATAL_FAILURE(OpenGroup(t));
        for (int i = 0; i < 4; ++i)
            t.type(" ");
        ASSERT_TRUE(t.waitFor("ttyi1A   Mio")) << t.screen();
        t.key("Right");
        t.type(" ");
        ASSERT_TRUE(t.waitFor("ttyi1A   Mio  Enable")) << t.screen();
        ASSERT_NO_FATAL_FAILURE(ApplyAndLeave(t));
    }
    EXPECT_EQ(sim.calls(std::vector<std::string>{"/bin/enable", "/bin/disable"}),
              (std::vector<std::string>{"/bin/disable ttyi1a (/)", "/bin/enable ttyi1A (/)"}));
    EXPECT_EQ(sim.read("/usr/lib/uucp/Devices"), devices + "Direct ttyi1a - 9600 direct\n");
    EXPECT_EQ(sim.read("/usr/lib/uucp/Devices.vorn"), devices);
    EXPECT_EQ(Mode(sim, "/dev/ttyi1a"), 0666u);

    sim.clearCommandLog();
    Term t(sim, {"/usr/bin/hux"});
    ASSERT_NO_FATAL_FAILURE(OpenGroup(t));
    ASSERT_TRUE(t.waitFor("ttyi1A   Mio  Enable")) << t.screen();
    t.type(" ");
    ASSERT_TRUE(t.waitFor("ttyi1a   Term")) << t.screen();
    ASSERT_NO_FATAL_FAILURE(ApplyAndLeave(t));
    EXPECT_EQ(sim.read("/usr/lib/uucp/Devices"), devices);
    EXPECT_EQ(sim.read("/usr/lib/uucp/Devices.vorn"), devices + "Direct ttyi1a - 9600 direct\n");
    EXPECT_EQ(sim.calls(std::vector<std::string>{"/bin/enable", "/bin/disable"}),
              (std::vector<std::string>{"/bin/disable ttyi1a (/)", "/bin/disable ttyi1A (/)"}));
    for (const std::string &line : Lines(sim.read("/etc/inittab"))) {
        if (line.find("getty ttyi1A") != std::string::npos) {
            EXPECT_NE(line.find(":off:"), std::string::npos) << line;
        }
    }
}

// A new speed: the port's getty line in the driver's init.d file and in
// /etc/inittab ends with the new label, and cadel gets its speed.
TEST(HuxApply, SpeedChangeRewritesTheGettyLines)
{
    Sim sim;
    ASSERT_NO_FATAL_FAILURE(Board(sim));
    std::string inittab = sim.read("/etc/inittab");
    sim.clearCommandLog();
    Term t(sim, {"/usr/bin/hux"});
    ASSERT_NO_FATAL_FAILURE(OpenGroup(t));
    t.key("Right");
    t.key("Right");
    t.type(" ");
    ASSERT_TRUE(t.waitFor("ttyi1a   Term Disable  sc_m")) << t.screen();
    t.type(" ");
    ASSERT_TRUE(t.waitFor("ttyi1a   Term Disable  2400")) << t.screen();
    ASSERT_NO_FATAL_FAILURE(ApplyAndLeave(t));
    std::string want = inittab;
    std::string from = "/etc/getty ttyi1a m\n";
    ASSERT_NE(want.find(from), std::string::npos);
    want.replace(want.find(from), from.size(), "/etc/getty ttyi1a 2400\n");
    EXPECT_EQ(sim.read("/etc/inittab"), want);
    EXPECT_NE(sim.read("/etc/conf/init.d/pcyy").find("D1a:23:off:/etc/getty ttyi1a 2400\n"),
              std::string::npos);
    EXPECT_EQ(sim.calls("/usr/bin/cadel"),
              std::vector<std::string>{"/usr/bin/cadel -printer 2400 -fastbaud cs8 -cstopb -parenb "
                                       "-parodd ixon -ixoff -rtspace -ctspace -dcdpace -dtrpace "
                                       "/dev/ttyi1a (/)"});
}

// Typed strings reach cadel as typed and run nothing, when applied and when
// the start-up script runs at boot.
TEST(HuxApply, TypedStringsRunNothing)
{
    Sim sim;
    ASSERT_NO_FATAL_FAILURE(Board(sim));
    sim.clearCommandLog();
    Term t(sim, {"/usr/bin/hux"});
    ASSERT_NO_FATAL_FAILURE(OpenGroup(t));
    ASSERT_NO_FATAL_FAILURE(TransparentPrintForm(t, "none    Yes"));
    ASSERT_TRUE(t.waitFor("ansi")) << t.screen();
    // A custom terminal makes the type and its strings typable: Space steps
    // Term Type to it, then the type, Onstr and the name are typed.
    t.press("Space", 22);
    ASSERT_TRUE(t.waitFor("pri1a        Term  custom")) << t.screen();
    // The step leaves the cursor on Onstr: back to the type first.
    t.key("Left");
    t.type("'>/tmp/p");
    ASSERT_TRUE(t.waitFor("pri1a        Term  '>/tmp/p")) << t.screen();
    t.key("Right");
    t.type("'>/tmp/q");
    ASSERT_TRUE(t.waitFor("'>/tmp/p   '>/tmp/q")) << t.screen();
    t.key("Right");
    t.type("x");
    t.key("Right");
    t.type("xp1");
    ASSERT_NO_FATAL_FAILURE(ApplyAndLeave(t));
    std::vector<std::string> term = sim.calls("/usr/bin/cadel term");
    ASSERT_EQ(term.size(), 1u);
    EXPECT_EQ(term[0], "/usr/bin/cadel term '>/tmp/p onstr '>/tmp/q offstr x /dev/ttyi1a (/)");
    std::string rc = sim.read(RC);
    EXPECT_NE(rc.find("/usr/bin/cadel term ''\\''>/tmp/p' onstr ''\\''>/tmp/q' offstr 'x' "
                      "/dev/ttyi1a 2>&1 >/dev/null\n"),
              std::string::npos)
        << rc;
    EXPECT_EQ(sim.sh("sh " + std::string(RC)), 0);
    for (const char *planted : {"/tmp/p", "/tmp/q", "/tmp/p'", "/tmp/q'"})
        EXPECT_FALSE(sim.exists(planted)) << planted;
}

} // namespace

namespace {

// A 6400 board of the shipped family file: the trva driver serves it, so a
// new speed rewrites its port's getty line in the trva driver's init.d file
// and in /etc/inittab. While the port's node is missing, cadel cannot set the
// port: the port is not changed, and both getty lines are as they were.
TEST(HuxApply, SpeedChangeOnA6400BoardRewritesTheTrvaGettyLines)
{
    Sim sim;
    ASSERT_TRUE(termtest::InstallBoards(sim, {{Family::Sb6400, sim.read("/etc/vorn/trva/sb6400conf")}}));
    ASSERT_EQ(sim.sh("/etc/conf/bin/idmkinit -i /etc/conf/cf.d -o /etc/conf/cf.d -e /etc/conf/init.d "
                     "&& mv /etc/conf/cf.d/inittab /etc/inittab"),
              0);
    sim.write("/etc/simsys/hardware", "board trva 0 0x138 8\n");
    const std::string line = "A1a:23:off:/etc/getty ttyh1a m\n";
    const std::string initd = sim.read("/etc/conf/init.d/trva"), inittab = sim.read("/etc/inittab");
    ASSERT_NE(initd.find(line), std::string::npos) << initd;
    ASSERT_NE(inittab.find(line), std::string::npos) << inittab;
    auto newSpeed = [&](const char *shown) {
        Term t(sim, {"/usr/bin/hux"});
        ASSERT_TRUE(t.waitFor("Yw (PCI)")) << t.screen();
        t.key("Enter");
        ASSERT_TRUE(t.waitFor("ttyh1h", 60000)) << t.screen();
        ASSERT_TRUE(t.waitFor("ttyh1a   Term Disable  m ")) << t.screen();
        t.key("Right");
        t.key("Right");
        t.type("  ");
        ASSERT_TRUE(t.waitFor("ttyh1a   Term Disable  2400")) << t.screen();
        ASSERT_NO_FATAL_FAILURE(Confirm(t, 'y'));
        if (shown) {
            ASSERT_TRUE(t.waitFor(shown, 90000)) << t.screen();
            t.type(" ");
        }
        ASSERT_TRUE(t.waitFor("Adapter Select", 60000)) << t.screen();
        Leave(t);
    };
    // The package makes no nodes for these ports (the 6400 auxiliary program
    // would).
    ASSERT_NO_FATAL_FAILURE(newSpeed("ttyh1a configuration has not been changed."));
    EXPECT_EQ(sim.read("/etc/conf/init.d/trva"), initd);
    EXPECT_EQ(sim.read("/etc/inittab"), inittab);

    ASSERT_EQ(sim.sh("mknod -m 0666 /dev/ttyh1a c $((0x$(stat -c %t /dev/trvadl))) 1"), 0);
    ASSERT_NO_FATAL_FAILURE(newSpeed(nullptr));
    const std::string now = "A1a:23:off:/etc/getty ttyh1a 2400\n";
    std::string want = initd;
    want.replace(want.find(line), line.size(), now);
    EXPECT_EQ(sim.read("/etc/conf/init.d/trva"), want);
    want = inittab;
    want.replace(want.find(line), line.size(), now);
    EXPECT_EQ(sim.read("/etc/inittab"), want);
}

} // namespace

namespace {

// A full disk under the file a port's change replaces, or a login command
// that fails: the failure is shown, the file and the ones that follow it stay
// whole, and a port whose logins or Devices line could not be set has its
// .conf block back as the group was opened.
TEST(HuxApply, FullDiskKeepsTheReplacedFilesWhole)
{
    struct Case {
        const char *full;  // the folder on a full disk, or a setting "NAME=VALUE"
        const char *typed; // Space presses on port a from the start of its row, after Right presses
        int rights;
        const char *row;   // port a's row before the question
        const char *shown;
        std::vector<std::string> kept;
        bool restored;     // port a's .conf block is the saved one again
    };
    const Case cases[] = {
        {"/usr/lib/uucp", "    ", 0, "ttyi1A   Mio", "Unable to rewrite /usr/lib/uucp/Devices.",
         {"/usr/lib/uucp/Devices", "/usr/lib/uucp/Devices.vorn"}, true},
        {"/etc/conf/init.d", "  ", 2, "ttyi1a   Term Disable  2400",
         "Only the speed change for port ttyi1a was lost.",
         {"/etc/conf/init.d/pcyy", "/etc/inittab"}, false},
        {"enable.status=1", " ", 1, "ttyi1a   Term Enable", "ttyi1a configuration has not been changed.",
         {"/etc/conf/init.d/pcyy", "/etc/inittab"}, true},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.full);
        Sim sim;
        ASSERT_NO_FATAL_FAILURE(Board(sim));
        std::vector<std::string> before;
        for (const std::string &f : k.kept)
            before.push_back(sim.read(f));
        const std::string full = k.full;
        if (full.find('=') != std::string::npos)
            sim.setting(full.substr(0, full.find('=')), full.substr(full.find('=') + 1));
        else
            sim.fullDisk({full});
        Term t(sim, {"/usr/bin/hux"});
        ASSERT_NO_FATAL_FAILURE(OpenGroup(t));
        for (int i = 0; i < k.rights; ++i)
            t.key("Right");
        t.type(k.typed);
        ASSERT_TRUE(t.waitFor(k.row)) << t.screen();
        ASSERT_NO_FATAL_FAILURE(Confirm(t, 'y'));
        ASSERT_TRUE(t.waitFor(k.shown, 60000)) << t.screen();
        t.type(" ");
        ASSERT_TRUE(t.waitFor("Adapter Select", 60000)) << t.screen();
        Leave(t);
        for (size_t i = 0; i < k.kept.size(); ++i)
            EXPECT_EQ(sim.read(k.kept[i]), before[i]) << k.kept[i];
        std::vector<std::string> conf = Lines(sim.read(CONF)), saved = Lines(sim.read("/etc/vorn/conf_sav"));
        ASSERT_EQ(conf.size(), 72u);
        ASSERT_EQ(saved.size(), 72u);
        std::vector<std::string> block(conf.begin(), conf.begin() + 9);
        EXPECT_EQ(block == std::vector<std::string>(saved.begin(), saved.begin() + 9), k.restored)
            << conf[0] << " " << conf[1] << " " << conf[2];
        if (k.restored) {
            EXPECT_EQ(std::vector<std::string>(conf.begin(), conf.begin() + 2),
                      (std::vector<std::string>{"Term,0", "Disable,0"}));
        }
    }
}

// The message of a lost speed change whose message file cannot be made
// (a folder at its name) is shown from memory, with the file and why.
TEST(HuxApply, LostSpeedChangeShownWhenItsMessageFileCannotBeMade)
{
    Sim sim;
    ASSERT_NO_FATAL_FAILURE(Board(sim));
    ASSERT_EQ(0, sim.sh("mkdir /etc/vorn/msgfile"));
    sim.fullDisk({"/etc/conf/init.d"});
    Term t(sim, {"/usr/bin/hux"});
    ASSERT_NO_FATAL_FAILURE(OpenGroup(t));
    t.key("Right");
    t.key("Right");
    t.type("  ");
    ASSERT_TRUE(t.waitFor("ttyi1a   Term Disable  2400")) << t.screen();
    ASSERT_NO_FATAL_FAILURE(Confirm(t, 'y'));
    ASSERT_TRUE(t.waitFor("Only the speed change for port ttyi1a was lost.", 60000)) << t.screen();
    EXPECT_TRUE(t.waitFor("Unable to make work file /etc/vorn/msgfile:")) << t.screen();
    EXPECT_TRUE(t.waitFor("Is a directory.")) << t.screen();
    t.type(" ");
    ASSERT_TRUE(t.waitFor("Adapter Select", 60000)) << t.screen();
    Leave(t);
    EXPECT_EQ(0, sim.sh("test -d /etc/vorn/msgfile"));
}

// A new speed on a port with logins: the running getty ends and init starts
// the port's getty again with the new label.
TEST(HuxApply, SpeedChangeReplacesTheRunningGetty)
{
    Sim sim;
    ASSERT_NO_FATAL_FAILURE(Board(sim));
    {
        Term t(sim, {"/usr/bin/hux"});
        ASSERT_NO_FATAL_FAILURE(EnableFirstLogin(t));
        ASSERT_TRUE(t.waitFor("Adapter Select", 60000)) << t.screen();
        Leave(t);
    }
    // The gettys of port a as ps shows them, kept up to date beside hux.
    Term t(sim, {"/bin/sh", "-c",
                 "(while :; do ps -eo pid=,args= | grep '[/]etc/getty ttyi1a ' >/root/g.new; "
                 "mv /root/g.new /root/gettys; sleep 0.1; done) & exec /usr/bin/hux"});
    ASSERT_TRUE(sim.waitFileHas("/root/gettys", "/etc/getty ttyi1a m\n"));
    const std::string old = sim.read("/root/gettys");
    ASSERT_NO_FATAL_FAILURE(OpenGroup(t));
    ASSERT_TRUE(t.waitFor("ttyi1a   Term Enable   m ")) << t.screen();
    t.key("Right");
    t.key("Right");
    t.type("  ");
    ASSERT_TRUE(t.waitFor("ttyi1a   Term Enable   2400")) << t.screen();
    ASSERT_NO_FATAL_FAILURE(Apply(t));
    // One getty, a new process with the new label.
    const std::string pid = old.substr(0, old.find('/'));
    EXPECT_TRUE(t.waitUntil("the getty started again", [&] {
        const std::string now = sim.read("/root/gettys");
        return now.find("/etc/getty ttyi1a 2400\n") != std::string::npos &&
               std::count(now.begin(), now.end(), '\n') == 1 && now.compare(0, pid.size(), pid) != 0;
    })) << old << sim.read("/root/gettys");
    Leave(t);
}

} // namespace

namespace {

// A Devices file that no read may take (a FIFO, a link to /dev/zero, one
// larger than any real one) when a port becomes a modem port: the change
// says why, and the file and its saved copy stay as they were.
TEST(HuxApply, DevicesFileNoReadMayTakeIsLeftAsItWas)
{
    const std::string p = "/usr/lib/uucp/Devices", saved = "/usr/lib/uucp/Devices.vorn";
    for (const termtest::UnreadableFile &k : termtest::UnreadableFiles(p, SYSTEM_TABLE_MAX)) {
        SCOPED_TRACE(k.make);
        Sim sim;
        ASSERT_NO_FATAL_FAILURE(Board(sim));
        // The group's files, extracted while Devices is whole.
        ASSERT_NO_FATAL_FAILURE(ExtractGroup(sim));
        sim.write(saved, "Direct tty1a - 9600 direct\n");
        ASSERT_EQ(0, sim.sh(k.make));
        Term t(sim, {"/usr/bin/hux", "-n"});
        ASSERT_NO_FATAL_FAILURE(OpenGroup(t));
        t.type("    ");
        ASSERT_TRUE(t.waitFor("ttyi1A   Mio")) << t.screen();
        ASSERT_NO_FATAL_FAILURE(Confirm(t, 'y'));
        ASSERT_TRUE(t.waitFor(k.detail + ".", 60000)) << t.screen();
        EXPECT_TRUE(t.waitFor(p + " has not been changed.")) << t.screen();
        t.type(" ");
        ASSERT_TRUE(t.waitFor("Adapter Select", 60000)) << t.screen();
        Leave(t);
        EXPECT_EQ(0, sim.sh(k.kept)) << k.kept;
        EXPECT_EQ("Direct tty1a - 9600 direct\n", sim.read(saved));
    }
}

} // namespace
