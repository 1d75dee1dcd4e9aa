// A new administrator's first use of the TRV/Y family on a fresh system, all
// from the menu with the real programs: installed, a port changed with hux,
// the family removed, and installed again with the relink left to zel's exit.
#include "relink.h"
#include "zelkit.h"
#include "zelroad.h"

namespace {

const char TRVA[] = "Vorn Sorrelband TRV/Y, K/Y and Yov Family";

// From the Install pick list, the TRVA family through its board form, the
// Basic screens and the Lumivistra build, up to the driver build's relink
// question.
void InstallTrva(Term &t)
{
    ASSERT_NO_FATAL_FAILURE(termtest::ZelPickList(t));
    ASSERT_TRUE(t.waitFor(TRVA)) << t.screen();
    ASSERT_TRUE(t.waitIdle());
    t.key("Enter");
    ASSERT_TRUE(t.waitFor(" Board Configuration ", 30000)) << t.screen();
    ASSERT_TRUE(t.waitFor("Vorn_Sorrelband_TRV/Y_ISA")) << t.screen();
    ASSERT_TRUE(t.waitIdle());
    t.key("F5");
    ASSERT_TRUE(t.waitFor("Basic Configuration")) << t.screen();
    ASSERT_TRUE(t.waitIdle());
    t.key("F5");
    ASSERT_TRUE(t.waitFor(" TRV/Y Line Configuration ")) << t.screen();
    ASSERT_TRUE(t.waitIdle());
    t.key("F5");
    ASSERT_TRUE(t.waitFor(" Lvistra/Altpin ")) << t.screen();
    ASSERT_TRUE(t.waitIdle());
    t.key("F5");
    ASSERT_TRUE(t.waitFor("Lvis driver configuration completed.", 60000)) << t.screen();
    t.type(" ");
    ASSERT_TRUE(t.waitFor("TRVA device drivers installed.", 60000)) << t.screen();
    ASSERT_TRUE(t.waitFor("Do you want to rebuild the kernel now (y/n)?", 60000)) << t.screen();
}

// The first concentrator's port 1 given a login through Ports, back to the
// main menu.
void EnableFirstLogin(Term &t)
{
    t.type("p");
    ASSERT_TRUE(t.waitFor(" Adapter Select ", 30000)) << t.screen();
    ASSERT_TRUE(t.waitFor("Sorrelband TRV/Y(ISA)    OK")) << t.screen();
    ASSERT_TRUE(t.waitIdle());
    t.key("Enter");
    ASSERT_TRUE(t.waitFor("TRV/Y Module Select")) << t.screen();
    ASSERT_TRUE(t.waitIdle());
    t.key("Enter");
    ASSERT_TRUE(t.waitFor(" Port Configuration ", 60000)) << t.screen();
    ASSERT_TRUE(t.waitFor("ttya01   Term Disable")) << t.screen();
    ASSERT_TRUE(t.waitIdle());
    t.key("Right");
    t.type(" ");
    ASSERT_TRUE(t.waitFor("ttya01   Term Enable")) << t.screen();
    ASSERT_TRUE(t.waitIdle());
    t.key("F5");
    ASSERT_TRUE(t.waitFor("Do you want to make the changes now (y/n) ?")) << t.screen();
    t.type("y");
    ASSERT_TRUE(t.waitFor(" Adapter Select ", 60000)) << t.screen();
    ASSERT_TRUE(t.waitIdle());
    t.key("Esc");
    ASSERT_TRUE(t.waitFor("Release Notes")) << t.screen();
    ASSERT_TRUE(t.waitIdle());
}

// Config, Remove: the family and Lumivistra go, the relink is left due;
// back in the Config menu.
void RemoveTrva(Term &t)
{
    ASSERT_NO_FATAL_FAILURE(termtest::ZelPickList(t, 'r'));
    ASSERT_TRUE(t.waitFor(TRVA)) << t.screen();
    ASSERT_TRUE(t.waitIdle());
    t.key("Enter");
    ASSERT_TRUE(t.waitFor("Vorn Sorrelband K/Y, TRV/Y and Yov boards (y/n)?", 30000)) << t.screen();
    t.type("y");
    ASSERT_TRUE(t.waitFor("Do you wish to remove Lumivistra devices also (y/n)?", 30000)) << t.screen();
    t.type("y");
    ASSERT_TRUE(t.waitFor("Do you want to rebuild the kernel now (y/n)?", 60000)) << t.screen();
    t.type("n");
    ASSERT_NO_FATAL_FAILURE(termtest::ZelLeaveConfig(t));
}

bool Has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

TEST(ZelFirstUse, TrvaInstalledUsedRemovedAndInstalledAgain)
{
    Sim sim;
    Term t(sim, {"/usr/bin/zel"});
    ASSERT_NO_FATAL_FAILURE(termtest::ZelMainMenu(t));

    ASSERT_NO_FATAL_FAILURE(InstallTrva(t));
    ASSERT_NO_FATAL_FAILURE(termtest::ZelInstallEnd(t));
    ASSERT_NO_FATAL_FAILURE(EnableFirstLogin(t));
    EXPECT_TRUE(Has(sim.read("/etc/inittab"), "Ea01:23:respawn:/etc/getty ttya01 m\n")) << sim.read("/etc/inittab");
    EXPECT_TRUE(sim.exists("/etc/vorn/trva/TRV11A.conf"));

    ASSERT_NO_FATAL_FAILURE(RemoveTrva(t));
    EXPECT_EQ("1\n", sim.read("/tmp/relink_log"));
    EXPECT_FALSE(sim.exists("/etc/vorn/trva/TRVA"));
    EXPECT_FALSE(sim.exists("/etc/conf/pack.d/trva"));
    EXPECT_FALSE(sim.exists("/etc/vorn/trva/TRV11A.conf"));
    EXPECT_FALSE(sim.exists("/etc/conf/init.d/trva")) << "/etc/inittab follows at the relink";

    // The second pass reads what the first left: trvaconf, the backups, the logs.
    ASSERT_NO_FATAL_FAILURE(InstallTrva(t));
    t.type("n");
    ASSERT_NO_FATAL_FAILURE(termtest::ZelLeaveConfig(t));
    t.type("q");
    ASSERT_TRUE(t.waitFor(" WARNING ")) << t.screen();
    ASSERT_TRUE(t.waitFor("Do you want to rebuild the kernel now (y/n)?")) << t.screen();
    t.type("y");
    ASSERT_NO_FATAL_FAILURE(termtest::ConfirmRelink(t));
    EXPECT_EQ(0, t.wait()) << t.screen();
    EXPECT_TRUE(t.lineModeSane());
    EXPECT_EQ("0\n", sim.read("/tmp/relink_log"));
    EXPECT_TRUE(sim.exists("/etc/vorn/trva/TRVA"));
    EXPECT_TRUE(sim.exists("/etc/conf/pack.d/trva/Driver.o"));
    EXPECT_TRUE(sim.exists("/etc/conf/pack.d/lvis"));
    EXPECT_TRUE(Has(sim.read("/etc/inittab"), "Ea01:23:off:/etc/getty ttya01 m\n")) << sim.read("/etc/inittab");
    std::string nodes;
    EXPECT_EQ(0, sim.sh("test -c /dev/ttya01 && test -c /dev/trvadl && test -c /dev/lty000", &nodes)) << nodes;
}

} // namespace
