// The Config menu and the Pick List: which families each action offers on a
// system, and the command line each choice runs.
#include "zelkit.h"

namespace {

// The four names are compared cell by cell with the rows of the list, so they must match the
// screen's wording exactly, spaces and brackets included.
const std::string TRVA = "Vorn Sorrelband TRV/Y, K/Y and Yov Family";
const std::string PCYT = "Vorn Sorrelband Yt and Yt 740 Family";
const std::string PCYY = "Vorn Sorrelband Yb Family";
const std::string MCYY = "Vorn Sorrelband Yb(MC) Family";

// A system with the TRVA package files only; `extra` adds to it.
void Layout(const Sim &sim, const std::string &extra)
{
    // The script is only written here, not run. It clears the directories and marker files that
    // the cases vary before `extra` runs, so whatever `extra` creates survives. The mkdir comes
    // ahead of it too, because a touch in /etc/vorn/trva fails without the directory.
    sim.write("/root/layout.sh", std::string("rm -rf /etc/vorn/pcyy /etc/vorn/mcyy /etc/vorn/trva/TRVA /etc/vorn/trva/PCYT "
                        "/etc/conf/pack.d/trva /etc/conf/pack.d/pcyy /etc/conf/pack.d/mcyy; mkdir -p /etc/vorn/trva; " +
                        extra + "\n"));
}

// One row of the table. `offered` is the complete list in screen order, and `chosen` counts from 0
// within it, so it is also the number of Down presses.
struct PickCase {
    std::string setup;   // shell commands laying out the system
    std::string args;    // zel's options
    char action;         // i, c or r in the Config menu
    std::vector<std::string> offered;
    int chosen;          // index of the item chosen with Enter
    std::string command; // the call it makes
};

const std::vector<PickCase> &PickCases()
{
    // Neighbouring rows differ in one condition to show its effect. With pack.d/trva present,
    // install calls trvainst with -c instead of -i. With /etc/vorn/mcyy present, PCYT is offered
    // for install only under -p. Under -p the trvainst calls gain -m, except when changing TRVA.
    static const std::vector<PickCase> cases = {
        {"", "", 'i', {TRVA, PCYT}, 0, "/etc/vorn/trvainst -i -e"},
        {"mkdir -p /etc/conf/pack.d/trva", "", 'i', {TRVA, PCYT}, 0, "/etc/vorn/trvainst -c -e"},
        {"mkdir -p /etc/conf/pack.d/trva", "-p", 'i', {TRVA, PCYT}, 0, "/etc/vorn/trvainst -c -e -m"},
        {"", "-p", 'i', {TRVA, PCYT}, 0, "/etc/vorn/trvainst -i -e -m"},
        {"mkdir /etc/vorn/mcyy", "", 'i', {TRVA, MCYY}, 1, "/etc/vorn/pmcyyinst -i -m"},
        {"mkdir /etc/vorn/mcyy", "-p", 'i', {TRVA, PCYT, MCYY}, 1, "/etc/vorn/trvainst -i -r -m"},
        {"mkdir /etc/vorn/pcyy", "", 'i', {TRVA, PCYT, PCYY}, 2, "/etc/vorn/pmcyyinst -i -p"},
        {"", "", 'i', {TRVA, PCYT}, 1, "/etc/vorn/trvainst -i -r"},
        {"touch /etc/vorn/trva/TRVA /etc/vorn/trva/PCYT; mkdir -p /etc/conf/pack.d/pcyy", "-p", 'c',
         {TRVA, PCYT, PCYY}, 0, "/etc/vorn/trvainst -c -e"},
        {"touch /etc/vorn/trva/TRVA /etc/vorn/trva/PCYT", "-p", 'c', {TRVA, PCYT}, 1, "/etc/vorn/trvainst -c -r -m"},
        {"touch /etc/vorn/trva/PCYT", "", 'c', {PCYT}, 0, "/etc/vorn/trvainst -c -r"},
        {"touch /etc/vorn/trva/PCYT; mkdir -p /etc/conf/pack.d/mcyy", "", 'c', {MCYY}, 0, "/etc/vorn/pmcyyinst -c -m"},
        {"mkdir -p /etc/conf/pack.d/pcyy", "", 'c', {PCYY}, 0, "/etc/vorn/pmcyyinst -c -p"},
        {"touch /etc/vorn/trva/TRVA /etc/vorn/trva/PCYT", "", 'r', {TRVA, PCYT}, 0, "/etc/vorn/trvarmv -e"},
        {"touch /etc/vorn/trva/TRVA /etc/vorn/trva/PCYT", "", 'r', {TRVA, PCYT}, 1, "/etc/vorn/trvarmv -r"},
        {"mkdir -p /etc/conf/pack.d/pcyy /etc/conf/pack.d/mcyy", "", 'r', {PCYY, MCYY}, 0, "/etc/vorn/pmcyyrmv -p"},
        {"mkdir -p /etc/conf/pack.d/pcyy /etc/conf/pack.d/mcyy", "", 'r', {PCYY, MCYY}, 1, "/etc/vorn/pmcyyrmv -m"},
    };
    return cases;
}

// The parameter is an index into PickCases(), not the case itself.
class Pick : public ::testing::TestWithParam<size_t> {};

TEST_P(Pick, OffersTheFamiliesAndRunsTheCommand)
{
    const PickCase &k = PickCases()[GetParam()];
    // The index in the name gives each case a simulated system of its own name.
    Sim sim("ZelPick" + std::to_string(GetParam()));
    StandIns(sim);
    Layout(sim, k.setup);
    Term t(sim, Zel(k.args));
    ASSERT_NO_FATAL_FAILURE(ToMainMenu(t));
    t.type("c");
    ASSERT_TRUE(t.waitFor("Install New Products")) << t.screen();
    // The menu's text can appear before drawing has ended, so the test waits for a quiet screen
    // before it sends the next key.
    ASSERT_TRUE(t.waitIdle()) << t.screen();
    t.type(std::string(1, k.action));
    ASSERT_TRUE(t.waitFor(" Pick List ")) << t.screen();
    ASSERT_TRUE(t.waitIdle()) << t.screen();
    int r, c;
    ASSERT_TRUE(t.find(" Pick List ", &r, &c));
    EXPECT_EQ(11, r);
    // The title is in row 11, so item i is in row 12 + i.
    for (size_t i = 0; i < k.offered.size(); i++)
        EXPECT_EQ(k.offered[i], t.cells(12 + static_cast<int>(i), 22, static_cast<int>(k.offered[i].size())))
            << t.screen();
    // Three families fill rows 12 to 14, which puts this check on row 15. A family too many would
    // show its first letter there, which the loop above would miss.
    EXPECT_EQ(196u, t.cell(12 + static_cast<int>(k.offered.size()), 22).codepoint)
        << "the border follows: nothing more is offered\n" << t.screen();
    // The highlight starts on the first item, so `chosen` 2 takes two presses.
    for (int i = 0; i < k.chosen; i++)
        t.key("Down");
    ASSERT_TRUE(t.waitIdle()) << t.screen();
    EXPECT_TRUE(ToolCalls(sim).empty()) << "moving runs nothing";
    t.key("Enter");
    ASSERT_TRUE(t.waitGone(" Pick List ")) << t.screen();
    ASSERT_TRUE(t.waitFor("Install New Products"));
    ASSERT_TRUE(t.waitIdle()) << t.screen();
    // Comparing the whole vector also proves that the choice made a single call.
    EXPECT_EQ(std::vector<std::string>{k.command + " (/)"}, ToolCalls(sim));
    t.key("Esc");
    ASSERT_TRUE(t.waitGone("Install New Products"));
    ASSERT_TRUE(t.waitIdle()) << t.screen();
    t.type("q");
    EXPECT_EQ(0, t.wait());
    EXPECT_TRUE(t.lineModeSane());
}

// The end of the range is exclusive: 0 to 16 covers the 17 rows. A row added to the table is not
// run until this number grows, and a number above the row count would index past the vector.
INSTANTIATE_TEST_SUITE_P(Zel, Pick, ::testing::Range<size_t>(0, 17));

// Leaving the list runs nothing; a letter only moves the highlight; the next
// list is built from what the program left on disk.
TEST(ZelConf, ListFollowsTheDiskAndOnlyEnterRuns)
{
    Sim sim;
    StandIns(sim);
    Layout(sim, "touch /etc/vorn/trva/TRVA");
    // The marker goes away during the tool call, so the lists opened afterwards have no family
    // left to offer.
    sim.write("/root/child.sh", "rm -f /etc/vorn/trva/TRVA\n");
    Term t(sim, Zel());
    ASSERT_NO_FATAL_FAILURE(ToMainMenu(t));
    t.type("c");
    ASSERT_TRUE(t.waitFor("Install New Products"));
    ASSERT_TRUE(t.waitIdle()) << t.screen();
    t.type("r");
    ASSERT_TRUE(t.waitFor(" Pick List ")) << t.screen();
    t.key("Esc");
    ASSERT_TRUE(t.waitGone(" Pick List ")) << t.screen();
    ASSERT_TRUE(t.waitIdle()) << t.screen();
    t.type("c");
    ASSERT_TRUE(t.waitFor(" Pick List ")) << t.screen();
    // Every family name begins with V, so this letter matches an item and could be mistaken for a
    // choice.
    t.type("V");
    ASSERT_TRUE(t.waitIdle()) << t.screen();
    EXPECT_TRUE(t.running());
    // Covers both the list left with Esc and the letter just typed.
    EXPECT_TRUE(ToolCalls(sim).empty());
    t.key("Enter");
    ASSERT_TRUE(t.waitGone(" Pick List "));
    ASSERT_TRUE(t.waitIdle()) << t.screen();
    EXPECT_EQ(std::vector<std::string>{"/etc/vorn/trvainst -c -e (/)"}, ToolCalls(sim));
    // The Change item stays current; Remove finds nothing now.
    t.type("r");
    ASSERT_TRUE(t.waitFor("No board family applies to this choice")) << t.screen();
    t.type(" ");
    ASSERT_TRUE(t.waitIdle()) << t.screen();
    t.type("c");
    // Change has its own wording for an empty list, different from Remove's above.
    ASSERT_TRUE(t.waitFor("nothing to change or show")) << t.screen();
    t.type(" ");
    ASSERT_TRUE(t.waitIdle()) << t.screen();
    t.key("F1");
    ASSERT_TRUE(t.waitFor("Each choice opens a pick list")) << t.screen();
    t.type(" ");
    ASSERT_TRUE(t.waitIdle()) << t.screen();
    // The first q closes the Config menu, and the one after it ends the program from the main
    // menu.
    t.type("q");
    ASSERT_TRUE(t.waitGone("Install New Products"));
    ASSERT_TRUE(t.waitIdle()) << t.screen();
    t.type("q");
    EXPECT_EQ(0, t.wait());
    // Still the one call from Enter: the two empty lists and the help added none.
    EXPECT_EQ(1u, ToolCalls(sim).size());
}

} // namespace
