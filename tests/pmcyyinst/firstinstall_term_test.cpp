// A new user's first installations on a fresh system, from the menu: the Yt
// family through trvainst and the Yb family, each to the relinked kernel.
#include "termtest.h"
#include "zelroad.h"

#include <gtest/gtest.h>

#include <string>

using termtest::Sim;
using termtest::Term;

namespace {

// From the main menu to the Install pick list; the item at `down` is chosen.
void Install(Term &t, int down)
{
    ASSERT_NO_FATAL_FAILURE(termtest::ZelPickList(t));
    ASSERT_TRUE(t.waitFor(termtest::ZEL_PCYT)) << t.screen();
    ASSERT_TRUE(t.waitFor(termtest::ZEL_PCYY)) << "the Yb family is offered\n" << t.screen();
    ASSERT_TRUE(t.waitIdle());
    t.press("Down", down);
    t.key("Enter");
}

// Major and minor of a device node, "" when it is missing.
std::string Node(const Sim &sim, const std::string &path)
{
    std::string out;
    sim.sh("stat -c '%t,%T' " + path + " 2>/dev/null", &out);
    if (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

TEST(FirstInstall, YtAndYbFromTheMenuOnAFreshSystem)
{
    Sim sim;
    Term t(sim, {"/usr/bin/zel"});
    ASSERT_NO_FATAL_FAILURE(termtest::ZelMainMenu(t));

    // The Yt family: trvainst with pmcyyinst's board form.
    ASSERT_NO_FATAL_FAILURE(termtest::ZelInstallYt(t));

    // The Yb family: the board form, the options, the lsn stub and pcyy.
    ASSERT_NO_FATAL_FAILURE(Install(t, 2));
    ASSERT_TRUE(t.waitFor("Vorn Yb/Yd Installation", 30000)) << t.screen();
    ASSERT_TRUE(t.waitFor("Vorn_Sorrelband_8b_ISA(EIA-232/RS-422)")) << t.screen();
    EXPECT_TRUE(t.waitFor("With Modem Control:    /dev/ttyb1A - /dev/ttyb1H")) << "the names the build gives";
    ASSERT_TRUE(t.waitIdle());
    t.key("F5");
    ASSERT_TRUE(t.waitFor(" Lvistra/Altpin ")) << t.screen();
    ASSERT_TRUE(t.waitIdle());
    t.press("Space"); // Lumivistra is installed already
    t.key("F5");
    ASSERT_TRUE(t.waitFor("LSN stub driver configuration completed.", 60000)) << t.screen();
    t.type(" ");
    ASSERT_TRUE(t.waitFor("Vorn Y* device driver configuration completed.", 60000)) << t.screen();
    ASSERT_NO_FATAL_FAILURE(termtest::ZelInstallEnd(t));
    t.type("q");
    EXPECT_EQ(0, t.wait()) << t.screen();
    // The simulated system is free again once zel has ended.
    EXPECT_TRUE(sim.exists("/etc/vorn/trva/PCYT"));
    EXPECT_NE(std::string::npos, sim.read("/etc/ttytype").find("unknown ttyt1a\n")) << "the Yt entries stay";
    EXPECT_NE("", Node(sim, "/dev/ttyt1a")) << "the relink made the Yt nodes";
    EXPECT_NE("", Node(sim, "/dev/ttyt1A")) << "its modem-control name as the board form said";
    EXPECT_NE("", Node(sim, "/dev/lty000"));

    const std::string mdev = sim.read("/etc/conf/cf.d/mdevice");
    EXPECT_NE(std::string::npos, mdev.find("\npcyy\t")) << mdev;
    EXPECT_NE(std::string::npos, mdev.find("\npcy1\t")) << mdev;
    EXPECT_NE("", Node(sim, "/dev/ttyb1a")) << "the relink made the Yb nodes";
    EXPECT_NE("", Node(sim, "/dev/ttyb1A")) << "its modem-control name as the board form said";
    EXPECT_NE("", Node(sim, "/dev/prb1H"));
    EXPECT_NE("", Node(sim, "/dev/pcyydl"));
    const std::string tty = Node(sim, "/dev/ttyb1a");
    EXPECT_EQ(tty.substr(0, tty.find(',')) + ",80", tty) << "minor 128 (hex 80) of the pcyy major";
    EXPECT_NE(std::string::npos, sim.read("/etc/inittab").find(":/etc/getty ttyb1a m")) << sim.read("/etc/inittab");
    EXPECT_EQ(sim.read("/etc/vorn/pcyy/pcyyconf.bak"), sim.read("/etc/vorn/pcyy/pcyyconf"));
    EXPECT_EQ("0\n", sim.read("/tmp/relink_log"));
}

} // namespace
