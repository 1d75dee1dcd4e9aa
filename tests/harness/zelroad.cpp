/*
 * Drives zel through a Term by sending keys and waiting for the text each screen shows.
 * ZelInstallYt chains the shorter roads: pick list, board screens, relink, then out of the Config
 * menu. A road starts on the screen where the one before it ended, so their order matters. Nested
 * roads run inside ASSERT_NO_FATAL_FAILURE because a fatal assertion returns only from its own
 * function.
 */
#include "zelroad.h"

#include "relink.h"

namespace termtest {

const char ZEL_PCYT[] = "Vorn Sorrelband Yt and Yt 740 Family";
const char ZEL_PCYY[] = "Vorn Sorrelband Yb Family";

void ZelMainMenu(Term &t)
{
    ASSERT_TRUE(t.waitFor("Press any key to continue:")) << t.screen();
    t.type(" ");
    ASSERT_TRUE(t.waitFor("Release Notes")) << t.screen();
    ASSERT_TRUE(t.waitIdle());
}

void ZelPickList(Term &t, char list)
{
    t.type("c");
    ASSERT_TRUE(t.waitFor("Install New Products")) << t.screen();
    ASSERT_TRUE(t.waitIdle());
    t.type(std::string(1, list));
    ASSERT_TRUE(t.waitFor(" Pick List ")) << t.screen();
}

void ZelLeaveConfig(Term &t)
{
    ASSERT_TRUE(t.waitFor("Install New Products", 60000)) << t.screen();
    ASSERT_TRUE(t.waitIdle());
    t.key("Esc");
    // Waiting until the text is gone keeps the next road's first key from reaching the Config
    // menu.
    ASSERT_TRUE(t.waitGone("Install New Products")) << t.screen();
    ASSERT_TRUE(t.waitIdle());
}

void ZelInstallEnd(Term &t)
{
    ASSERT_NO_FATAL_FAILURE(RelinkYes(t));
    ASSERT_NO_FATAL_FAILURE(ZelLeaveConfig(t));
}

void ZelInstallYt(Term &t)
{
    ASSERT_NO_FATAL_FAILURE(ZelPickList(t));
    ASSERT_TRUE(t.waitFor(ZEL_PCYT)) << t.screen();
    ASSERT_TRUE(t.waitIdle());
    // The entry is chosen by position, so this single Down depends on the pick list's order.
    t.press("Down");
    t.key("Enter");
    ASSERT_TRUE(t.waitFor("Vorn Yt Installation", 30000)) << t.screen();
    ASSERT_TRUE(t.waitFor(" Board Configuration ")) << t.screen();
    ASSERT_TRUE(t.waitFor("Vorn_Sorrelband_8t_ISA")) << t.screen();
    // The modem-control names the build gives the board's ports.
    ASSERT_TRUE(t.waitFor("With Modem Control:    /dev/ttyt1A - /dev/ttyt1H")) << t.screen();
    ASSERT_TRUE(t.waitIdle());
    t.key("F5");
    ASSERT_TRUE(t.waitFor(" Lvistra/Altpin ")) << t.screen();
    ASSERT_TRUE(t.waitIdle());
    t.key("F5");
    ASSERT_TRUE(t.waitFor("Lvis driver configuration completed.", 60000)) << t.screen();
    t.type(" ");
    ASSERT_NO_FATAL_FAILURE(ZelInstallEnd(t));
}

} // namespace termtest
