// The port utility applying a group's changes in a simulated system with an
// installed Yb board: typed from the Adapter Select list through the port
// form and the confirmation to the changed system, then read back from the
// files, the command log and a new run.
#include "boards.h"
#include "termtest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <sys/stat.h>
#include <vector>

using termtest::Family;
using termtest::Sim;
using termtest::Term;

namespace {

const char *const PCYYCONF = "config_begin\nboard\tVorn_Sorrelband_8b_ISA(EIA-232/RS-422)\n"
                             "\tio 0x200\n\tmem 0xD0000\n\tnports 8\n"
                             "ttyname ttyi\nprname pri\naltpin 0\nconfig_end\n";
const char *const CONF = "/etc/vorn/pcyy/PCYY11A.conf";
const char *const PRNT = "/etc/vorn/pcyy/PCYY11A.prnt";
const char *const RC = "/etc/vorn/pcyy/PCYY11A.rc";
const char *const HOOK = "/etc/rc2.d/S99huxpcyy";

// An installed, relinked Yb board of eight ports, and the files hux shows.
void Board(const Sim &sim)
{
    ASSERT_EQ("", termtest::InstallBoards(sim, {{Family::Pcyy, PCYYCONF}}));
    if (!sim.exists("/usr/spool/lp/model/standard"))
        sim.write("/usr/spool/lp/model/standard", "#!/bin/sh\n", 0755);
    for (const char *h : {"hux_nolp", "hux_config", "hux_type", "hux_brddn"})
        if (!sim.exists(std::string("/etc/vorn/text/info/") + h))
            sim.write(std::string("/etc/vorn/text/info/") + h, std::string(h) + " help\n");
}

// Lines of a file.
std::vector<std::string> Lines(const std::string &text)
{
    std::vector<std::string> out;
    size_t at = 0;
    while (at < text.size()) {
        size_t nl = text.find('\n', at);
        out.push_back(text.substr(at, nl == std::string::npos ? std::string::npos : nl - at));
        if (nl == std::string::npos)
            break;
        at = nl + 1;
    }
    return out;
}

// The command log's lines that begin with one of the prefixes.
std::vector<std::string> Logged(const Sim &sim, const std::vector<std::string> &prefixes)
{
    std::vector<std::string> out;
    for (const std::string &l : sim.commandLog())
        for (const std::string &p : prefixes)
            if (l.compare(0, p.size(), p) == 0) {
                out.push_back(l);
                break;
            }
    return out;
}

// hux with the test's own cadel (/root/cadel) in place of the platform's,
// which the simulated system installs again on every start.
std::vector<std::string> HuxWithOwnCadel()
{
    return {"/bin/sh", "-c", "cp /root/cadel /usr/bin/cadel && exec /usr/bin/hux"};
}

// Opens the board's group: the port form with its eight ports.
void OpenGroup(Term &t)
{
    ASSERT_TRUE(t.waitFor("Adapter Select")) << t.screen();
    t.key("Enter");
    ASSERT_TRUE(t.waitFor("F6=gettydefs", 60000)) << t.screen();
    ASSERT_TRUE(t.waitFor("ttyi1h")) << t.screen();
}

// F5 from the port form, then the answer to the confirmation.
void Confirm(Term &t, char answer)
{
    t.key("F5");
    ASSERT_TRUE(t.waitFor("Do you want to make the changes now (y/n) ?")) << t.screen();
    t.type(std::string(1, answer));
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
    EXPECT_EQ(Logged(sim, {"enable", "/bin/enable", "/usr/bin/enable"}), std::vector<std::string>{});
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
    // The hung command keeps a child that writes a heartbeat.
    sim.write("/root/cadel",
              "#!/bin/sh\n(while :; do date +%s%N >/var/log/cadel.beat; sleep 0.2; done) &\nwait\n",
              0755);
    Term t(sim, HuxWithOwnCadel());
    ASSERT_NO_FATAL_FAILURE(EnableFirstLogin(t));
    auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(t.waitFor("UNABLE TO CONFIGURE THE PORTS.", 90000)) << t.screen();
    auto took = std::chrono::steady_clock::now() - start;
    EXPECT_GE(took, std::chrono::seconds(40));
    int r, c;
    ASSERT_TRUE(t.find("UNABLE TO CONFIGURE THE PORTS.", &r, &c));
    EXPECT_EQ(r, 4 + 8);
    EXPECT_EQ(c, 1 + 21);
    ASSERT_TRUE(t.find("PLEASE MAKE SURE THE PORTS ARE ACCESSIBLE BEFORE RUNNING HUX.", &r, &c));
    EXPECT_EQ(r, 4 + 9);
    EXPECT_EQ(c, 1 + 8);
    EXPECT_TRUE(t.waitFor("Press Any Key to continue.")) << t.screen();
    // While the failure screen waits, the heartbeat has stopped.
    std::string beat = sim.read("/var/log/cadel.beat");
    ASSERT_NE(beat, "");
    t.settle(1500);
    EXPECT_EQ(sim.read("/var/log/cadel.beat"), beat) << "the hung command's child still runs";
    t.type(" ");
    EXPECT_EQ(t.wait(), 1);
    EXPECT_TRUE(t.lineModeSane());
}

} // namespace
