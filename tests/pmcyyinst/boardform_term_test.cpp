// pmcyyinst as the administrator uses it: the board form, its pages, the
// address warnings, the second screen and the files a run leaves.
#include "pmcyykit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using termtest::Sim;
using termtest::Term;

namespace {

// Screen places of the board form's fields (window at 5, 4, form at 2, 2
// inside it) and of the second screen's (window at 5, 7).
int Row(int formRow) { return formRow + 7; }
// Window column 4 plus form column 2 gives 6, so the field values at form column 30 stand in
// screen column 36.
int Col(int formCol) { return formCol + 6; }
int Row2(int formRow) { return formRow + 7; }
int Col2(int formCol) { return formCol + 9; }

// Two boards with different I/O addresses, so the file starts without a clash and the test makes
// one by hand.
const char TwoPcyy[] = "config_begin\n"
                       "board\tVorn_Sorrelband_8b_ISA(EIA-232/RS-422)\n\tio 0x320\n\tmem 0x0D0000\n\tnports 8\n"
                       "board\tVorn_Sorrelband_4b_ISA(EIA-232/RS-422)\n\tio 0x300\n\tmem 0x0D2000\n\tnports 4\n"
                       "ttyname ttyb\ncuname ttyB\nprname prb\naltpin 0\nconfig_end\n";

// One run of the program on its own simulated system. sim is declared before t, so the terminal is
// destroyed first, while the system it was started on still exists. Members reached with a dot use
// form positions; those reached with an arrow belong to the terminal and use screen positions.
struct Pmc {
    Sim sim;
    std::unique_ptr<Term> t;
    explicit Pmc(const std::string &args, const std::string &file = "", const std::string &conf = "")
    {
        FamilyFiles(sim);
        // Written after FamilyFiles, so that a test's own file wins when both use the same path.
        if (!file.empty())
            sim.write(file, conf);
        std::vector<std::string> argv{"/etc/vorn/pmcyyinst"};
        size_t pos = 0;
        while (pos < args.size()) {
            // Splits at single blanks: "-i -p" gives two arguments. Two blanks in a row would give
            // an empty argument. After the last word pos is one past the end, which stops the
            // loop.
            size_t end = args.find(' ', pos);
            if (end == std::string::npos)
                end = args.size();
            argv.push_back(args.substr(pos, end - pos));
            pos = end + 1;
        }
        t = std::make_unique<Term>(sim, argv, 24, 80, "ansi");
        // googletest's fatal checks return from the function and cannot be used in a constructor,
        // so a failed start is recorded here and the test goes on.
        EXPECT_TRUE(t->waitFor("Board Configuration")) << t->screen();
        // The title can appear before the rest of the page is drawn, so wait until the output has
        // come to rest.
        EXPECT_TRUE(t->waitIdle());
    }
    Term *operator->() { return t.get(); }
    void Keys(const std::string &name, int times = 1) { t->press(name, times); }
    bool Shows(int r, int c, const std::string &text) const { return t->at(Row(r), Col(c), text); }
    bool CursorOn(int r, int c) const { return t->cursor() == std::make_pair(Row(r), Col(c)); }
    // F5 on the form, then the second screen's own F5.
    void Continue()
    {
        Keys("F5");
        // A fatal check leaves just this helper, not the test that called it. Callers therefore
        // wrap Continue in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(t->waitFor("Lvistra/Altpin")) << t->screen();
        ASSERT_TRUE(t->waitIdle());
    }
};

TEST(PmcyyForm, PcyyPageLayoutColoursAndKeyHelp)
{
    Pmc r("-i -p");
    EXPECT_TRUE(r->at(1, 1, "                        Vorn Yb/Yd Installation Version 4.2.1                 ")) << r->screen();
    EXPECT_EQ(r->cell(2, 79).codepoint, r->cell(2, 0).codepoint) << "the title line ends inside the box";
    EXPECT_EQ(r->cell(1, 79).codepoint, r->cell(2, 0).codepoint);
    EXPECT_TRUE(r.Shows(0, 1, "Total number of boards to be installed:  1")) << r->screen();
    EXPECT_TRUE(r.Shows(2, 14, "              ")) << "one board: no current board";
    EXPECT_TRUE(r.Shows(3, 17, "Board Type:  Vorn_Sorrelband_8b_ISA(EIA-232/RS-422)"));
    EXPECT_TRUE(r.Shows(4, 16, "I/O Address:  0x320"));
    EXPECT_TRUE(r.Shows(5, 13, "Memory Address:  0x0D0000"));
    EXPECT_TRUE(r.Shows(9, 30, "/dev/ttyb1a - /dev/ttyb1h"));
    EXPECT_TRUE(r.Shows(10, 30, "/dev/ttyb1A - /dev/ttyb1H"));
    EXPECT_TRUE(r.Shows(11, 30, "/dev/prb1a - /dev/prb1h"));
    EXPECT_TRUE(r.Shows(12, 30, "/dev/prb1A - /dev/prb1H"));
    EXPECT_TRUE(r.Shows(11, 10, "Quillform Ports:"));
    EXPECT_EQ(2, r->cell(Row(3), Col(17)).fg);   // labels green
    EXPECT_TRUE(r.CursorOn(0, 42));
    EXPECT_EQ(" Space=NextChoice                ArrowKey=NextField                 <ESC>=Abort ", r->row(22));
    EXPECT_EQ(" F1=Help             F2=Choices            F4=ShowBoard             F5=Continue ", r->row(23));
    EXPECT_TRUE(r->cell(23, 2).bold);
    EXPECT_EQ(1, r->cell(23, 2).bg);   // red

    // Space on the type steps through the ISA list and rewrites the ranges.
    r.Keys("Down");
    EXPECT_TRUE(r.CursorOn(3, 30)) << r->screen();
    r.Keys("Space");
    EXPECT_TRUE(r.Shows(3, 30, "Vorn_Sorrelband_16b_ISA ")) << r->screen();
    EXPECT_TRUE(r.Shows(9, 30, "/dev/ttyb1a - /dev/ttyb1p"));
    r.Keys("Space");
    EXPECT_TRUE(r.Shows(3, 30, "Vorn_Sorrelband_2b_ISA "));
    EXPECT_TRUE(r.Shows(10, 30, "/dev/ttyb1A - /dev/ttyb1B"));

    // Tab on the memory field moves two fields on; the arrows never leave it downwards.
    r.Keys("Down");
    r.Keys("Down");
    EXPECT_TRUE(r.CursorOn(5, 30)) << r->screen();
    const size_t bells = r->bells();
    r.Keys("Down");
    EXPECT_TRUE(r.CursorOn(5, 30));
    EXPECT_EQ(bells + 1, r->bells());
    r.Keys("Tab");
    EXPECT_TRUE(r.CursorOn(3, 30)) << "wrapped past the count to the type";

    // F1 shows the field's help.
    r.Keys("F1");
    EXPECT_TRUE(r->waitFor("Board type")) << r->screen();
}

TEST(PmcyyForm, AbandonWritesTheAbortMarkerAndLeavesTheFile)
{
    for (const char *args : {"-i -p", "-c -m", "-c -r"}) {
        Pmc r(args);
        // Picks the family's file by its option letter. Searching the whole string works because
        // neither -i nor -c contains a p or an m.
        const std::string file = std::string(args).find('p') != std::string::npos ? "/etc/vorn/pcyy/pcyyconf"
                                 : std::string(args).find('m') != std::string::npos ? "/etc/vorn/mcyy/mcyyconf"
                                                                                    : "/etc/vorn/trva/pcytconf";
        const std::string before = r.sim.read(file);
        r.Keys("Esc");
        // Wait for the end of the program before looking at the files, or the checks could run
        // ahead of its last writes.
        EXPECT_EQ(1, r->wait()) << args;
        EXPECT_EQ("TRUE\n", r.sim.read("/etc/vorn/trva/ABORT")) << args;
        EXPECT_EQ(before, r.sim.read(file)) << args;
        // No backup either, so an abandoned run has not even begun to replace the file.
        EXPECT_FALSE(r.sim.exists(file + ".bak")) << args;
    }
}

TEST(PmcyyForm, MicroChannelHidesTheAddressFields)
{
    Pmc r("-i -m");
    EXPECT_TRUE(r->row(1).find("Vorn Yb/Yd(MC) Installation Version 4.2.1") != std::string::npos) << r->screen();
    EXPECT_TRUE(r.Shows(3, 30, "Vorn_Sorrelband_8b_MC(EIA-232)"));
    // Blanks are expected where the other families show the I/O and memory labels, so the labels
    // are hidden along with the values.
    EXPECT_TRUE(r.Shows(4, 16, "                    ")) << r->screen();
    EXPECT_TRUE(r.Shows(5, 13, "                    "));
    r.Keys("Down");
    r.Keys("Space");
    EXPECT_TRUE(r.Shows(3, 30, "Vorn_Sorrelband_2b_MC(EIA-232)")) << r->screen();
    EXPECT_TRUE(r.Shows(9, 30, "/dev/ttym1a - /dev/ttym1b"));
    // The list wraps after three types: one Space led from 8b to 2b, and two more lead back to 8b.
    r.Keys("Space", 2);
    EXPECT_TRUE(r.Shows(3, 30, "Vorn_Sorrelband_8b_MC(EIA-232)"));
    EXPECT_TRUE(r.Shows(12, 30, "/dev/prm1A - /dev/prm1H"));
}

TEST(PmcyyForm, RaisedCountAddsAPageWithTheNextFreeAddress)
{
    Pmc r("-i -p");
    r.Keys("Space");   // count 2
    r.Keys("Tab");
    EXPECT_TRUE(r.Shows(2, 14, "Current Board:  1")) << r->screen();
    // Leaving the count with a new value sets up the pages and puts the cursor back on the count,
    // instead of moving it on as Tab does elsewhere.
    EXPECT_TRUE(r.CursorOn(0, 42)) << r->screen();
    // Page 1 of 2 does not offer F5, because in this family the form can be left from the last
    // page alone. The key help changes with the page.
    EXPECT_EQ(" F1=Help             F2=Choices            F3=NextBoard             F4=ShowBoard", r->row(23));
    r.Keys("F3");
    EXPECT_TRUE(r.Shows(2, 14, "Current Board:  2")) << r->screen();
    // Board 1 holds 0x320, so the new board is given 0x300.
    EXPECT_TRUE(r.Shows(4, 30, "0x300"));
    EXPECT_TRUE(r.Shows(9, 30, "/dev/ttyb2a - /dev/ttyb2h"));
    EXPECT_EQ(" F1=Help       F2=Choices      F3=NextBoard      F4=ShowBoard       F5=Continue ", r->row(23));
    r.Keys("F3");
    EXPECT_TRUE(r.Shows(2, 14, "Current Board:  1")) << "F3 on the last page shows the first";
    // F5 on a page that is not the last only beeps.
    const size_t bells = r->bells();
    r.Keys("F5");
    EXPECT_EQ(bells + 1, r->bells());
    EXPECT_TRUE(r.Shows(2, 14, "Current Board:  1"));
}

TEST(PmcyyForm, SameIoAddressStopsF5)
{
    Pmc r("-i -p", "/etc/vorn/pcyy/pcyyconf", TwoPcyy);
    // Board 2 given board 1's address with F2.
    r.Keys("F3");
    r.Keys("Down", 2);
    EXPECT_TRUE(r.CursorOn(4, 30)) << r->screen();
    r.Keys("F2");
    ASSERT_TRUE(r->waitFor("<ENTER>=Accept")) << r->screen();
    r.Keys("Down");   // 0x300 -> 0x320
    r.Keys("Enter");
    EXPECT_TRUE(r.Shows(4, 30, "0x320")) << r->screen();
    r.Keys("F5");
    // The clash is accepted when it is chosen and reported at F5, which then stays on the form.
    ASSERT_TRUE(r->waitFor("WARNING: It appears that both Board 1 and Board 2")) << r->screen();
    EXPECT_TRUE(r->waitFor("have the same I/O Port Address: 0x320."));
    r.Keys("x");
    // The key that closes the warning is used up by it, and the cursor returns to the I/O address,
    // the field to be corrected.
    EXPECT_TRUE(r.CursorOn(4, 30)) << r->screen();
    EXPECT_FALSE(r->screen().find("Lvistra/Altpin") != std::string::npos);
}

TEST(PmcyyForm, AddressesClaimedByAnotherDriverWarn)
{
    // sdevice: name Y units ipl itype vector sioa eioa scma ecma.
    Pmc w("-i -r", "/etc/conf/cf.d/sdevice",
          "lp\tY\t1\t3\t1\t7\t104\t107\t0\t0\nvga\tY\t1\t0\t0\t0\t0\t0\tD4000\tD5FFF\n");
    w.Keys("Down", 2);
    EXPECT_TRUE(w.CursorOn(4, 30)) << w->screen();
    // The address is checked when the cursor leaves the field. The board's 0x104 lies in the range
    // 104 to 107 that the lp line above claims.
    w.Keys("Down");
    ASSERT_TRUE(w->waitFor("WARNING: It appears that the 'lp' driver is using")) << w->screen();
    EXPECT_TRUE(w->waitFor("the same I/O Port Address: 0x104."));
    w.Keys("x");
    EXPECT_TRUE(w.CursorOn(4, 30)) << "the cursor stays\n" << w->screen();
    // The next address in the list lies outside the range of lp, so the field can now be left.
    w.Keys("Space");   // 0x114
    w.Keys("Down");
    EXPECT_TRUE(w.CursorOn(5, 30)) << w->screen();
    w.Keys("Up");
    ASSERT_TRUE(w->waitFor("WARNING: It appears that the 'vga' driver is using")) << w->screen();
    // The whole 32K window is compared, not its start alone: D4000 to D5FFF of vga lies inside
    // 0D0000 to 0D7FFF.
    EXPECT_TRUE(w->waitFor("0x0D0000 to 0x0D7FFF"));
    w.Keys("x");
    EXPECT_TRUE(w.CursorOn(4, 30)) << "a memory warning only informs\n" << w->screen();
    bool logged = false;
    // The check goes through idcheck, and the two bounds are spelled differently: the lower has no
    // leading 0, the upper has one. The search text has to match that exactly.
    for (const std::string &l : w.sim.commandLog())
        logged |= l.find("idcheck -r -c -l D0000 -u 0D7FFF") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST(PmcyyForm, YtRunWritesTheFamilyFileWithTheNewBoard)
{
    Pmc r("-i -r");
    r.Keys("Space");   // count 2
    r.Keys("Enter");
    r.Keys("F3");
    ASSERT_NO_FATAL_FAILURE(r.Continue());
    EXPECT_TRUE(r->at(Row2(1), Col2(4), "Do you wish to install Lumivistra?  Yes")) << r->screen();
    EXPECT_TRUE(r->at(Row2(3), Col2(9), "Number of Lumivistra devices:  32"));
    EXPECT_TRUE(r->at(Row2(6), Col2(4), "Altpin setting:  Off"));
    EXPECT_EQ(" F1=Help                                                        F5=ConfigKernel ", r->row(23));
    r.Keys("Space");   // No
    EXPECT_TRUE(r->at(Row2(1), Col2(40), "No ")) << r->screen();
    r.Keys("Down");    // the device count is inactive after No
    EXPECT_EQ(std::make_pair(Row2(6), Col2(21)), r->cursor()) << r->screen();
    r.Keys("Space");   // Altpin On
    r.Keys("F5");
    EXPECT_EQ(0, r->wait()) << r->screen();
    EXPECT_FALSE(r.sim.exists("/etc/vorn/trva/ABORT"));
    EXPECT_EQ("No ", r.sim.read("/etc/vorn/lvis/lvisinstall"));
    EXPECT_EQ("32", r.sim.read("/etc/vorn/lvis/lvisno"));
    EXPECT_EQ("1\n", r.sim.read("/etc/vorn/trva/kolaltpin"));
    EXPECT_EQ("config_begin\n"
              "board\tVorn_Sorrelband_8t_ISA\n\tio 0x104\n\tmem 0x0D0000\n\tnports 8\n"
              "board\tVorn_Sorrelband_8t_ISA\n\tio 0x114\n\tmem 0x0D0000\n\tnports 8\n"
              "ttyname ttyt\ncuname ttyt\nprname prt\naltpin 1\nconfig_end\n",
              r.sim.read("/etc/vorn/trva/pcytconf"));
}

// A count lowered with an arrow or F5 keeps what was chosen on the kept
// boards' pages (before, those choices were dropped without a word).
TEST(PmcyyForm, LoweredCountKeepsTheEditsOfTheKeptBoards)
{
    const std::string three = "config_begin\n"
                              "board Vorn_Sorrelband_8t_ISA io 0x104 mem 0x0D0000 nports 8\n"
                              "board Vorn_Sorrelband_8t_ISA io 0x114 mem 0x0D0000 nports 8\n"
                              "board Vorn_Sorrelband_8t_ISA io 0x124 mem 0x0D0000 nports 8\n"
                              "ttyname ttyt\nprname prt\naltpin 0\nconfig_end\n";
    // The two ways to apply a lowered count are run from a fresh start each, and must end in the
    // same file.
    for (const char *lower : {"Down", "F5"}) {
        Pmc r("-c -r", "/etc/vorn/trva/pcytconf", three);
        // Board 1 becomes a 4t ISA board, then the count goes to 2 on the last page.
        r.Keys("Down", 2);
        // With several boards the current board is a field of its own, so it takes two Downs, not
        // one, to get from the count to the type.
        r.Keys("F2");
        ASSERT_TRUE(r->waitFor("<ENTER>=Accept")) << r->screen();
        // k moves up in the choice list, from the 8t entry to the 4t one.
        r.Keys("k");
        r.Keys("Enter");
        EXPECT_TRUE(r.Shows(3, 30, "Vorn_Sorrelband_4t_ISA ")) << r->screen();
        r.Keys("F3");
        r.Keys("F3");
        r.Keys("Home");
        // The count wraps from 7 to 1, so it passes 1 on its way to 2. Board 2 must survive that,
        // as the new count takes effect when the field is left.
        r.Keys("Space", 6);   // 3 -> 7 -> 1 -> 2
        EXPECT_TRUE(r.Shows(0, 42, "2")) << r->screen();
        r.Keys(lower);
        // Down applies the count and stays on the form, so the last page has to be reached before
        // F5. F5 applies it and goes straight on to the second screen, where another F5 would
        // already end the run.
        if (std::string(lower) == "Down") {
            r.Keys("F3");
            ASSERT_NO_FATAL_FAILURE(r.Continue());
        } else {
            ASSERT_TRUE(r->waitFor("Lvistra/Altpin")) << r->screen();
        }
        r.Keys("Space");   // No Lumivistra
        r.Keys("F5");
        EXPECT_EQ(0, r->wait()) << lower;
        // Board 1 keeps its new type and nports follows it down to 4. Board 2 is unchanged and the
        // third board is gone.
        EXPECT_EQ("config_begin\n"
                  "board\tVorn_Sorrelband_4t_ISA\n\tio 0x104\n\tmem 0x0D0000\n\tnports 4\n"
                  "board\tVorn_Sorrelband_8t_ISA\n\tio 0x114\n\tmem 0x0D0000\n\tnports 8\n"
                  "ttyname ttyt\nprname prt\naltpin 0\nconfig_end\n",
                  r.sim.read("/etc/vorn/trva/pcytconf"))
            << lower;
    }
}

// Two Corvinth boards whose hidden I/O texts are equal: nothing on the
// form can change them, so they do not stop F5.
TEST(PmcyyForm, CorvinthBoardsWithoutAddressesContinue)
{
    Pmc r("-i -a", "/etc/vorn/trva/corvconf",
          "config_begin\nboard Corvinth_Yw_8\nboard Corvinth_Yw_16\nttyname tty\nprname pr\nconfig_end\n");
    // This family numbers boards from 0 and ports in hex: board 1 has ports 000 to 007, and the 16
    // ports of board 2 run from 010 to 01f.
    EXPECT_TRUE(r.Shows(9, 30, "/dev/ttya000 - /dev/ttya007")) << r->screen();
    EXPECT_TRUE(r.Shows(4, 16, "            ")) << r->screen();
    r.Keys("F3");
    EXPECT_TRUE(r.Shows(10, 30, "/dev/A010 - /dev/A01f")) << r->screen();
    ASSERT_NO_FATAL_FAILURE(r.Continue());
    EXPECT_TRUE(r->at(Row2(6), Col2(4), "               ")) << "no Altpin question\n" << r->screen();
    r.Keys("Space");
    r.Keys("F5");
    EXPECT_EQ(0, r->wait());
    // The file comes back with no io, mem or altpin lines: values that this family's form does not
    // show are not added to its file.
    EXPECT_EQ("config_begin\nboard\tCorvinth_Yw_8\nboard\tCorvinth_Yw_16\nttyname tty\nprname pr\nconfig_end\n",
              r.sim.read("/etc/vorn/trva/corvconf"));
}

TEST(PmcyyProgram, RefusalsAndUnreadableFiles)
{
    Sim sim;
    FamilyFiles(sim);
    std::string out;
    // Run under a user id other than root, the program refuses before it needs a terminal or reads
    // a file.
    EXPECT_EQ(1, sim.sh("setpriv --reuid=65534 /etc/vorn/pmcyyinst -p 2>&1", &out));
    EXPECT_NE(std::string::npos, out.find("You must be the super-user to execute this program!")) << out;
    sim.write("/etc/vorn/pcyy/pcyyconf", "config_begin\nboard Vorn_Sorrelband_2b_ISA io zz\nconfig_end\n");
    // A file that cannot be parsed gives status 2, while one that cannot be opened gives 1 further
    // down. The screen output is thrown away and the message is caught from the error stream.
    EXPECT_EQ(2, sim.sh("TERM=ansi /etc/vorn/pmcyyinst -p </dev/null >/dev/null 2>/root/err"));
    EXPECT_NE(std::string::npos, sim.read("/root/err").find("bad number for IO port"))
        << sim.read("/root/err");
    sim.remove("/etc/vorn/pcyy/pcyyconf");
    EXPECT_EQ(1, sim.sh("TERM=ansi /etc/vorn/pmcyyinst -p </dev/null >/dev/null 2>/root/err"));
    EXPECT_NE(std::string::npos, sim.read("/root/err").find("/etc/vorn/pcyy/pcyyconf:")) << sim.read("/root/err");
}

} // namespace

namespace {

// The 6400 family: the count is fixed by the file, F5 continues from any
// page, and the second screen asks only for the Altpin setting.
TEST(PmcyyForm, SorrelbandFamilyKeepsItsCountAndLeavesLumivistraAlone)
{
    Pmc r("-c -A", "/etc/vorn/trva/sb6400conf",
          "config_begin\nboard Vorn_Sorrelband_8h_PCI nports 8\nboard Vorn_Umbrelix_RAS_48_PT2\n"
          "ttyname ttyh\nprname prh\naltpin 0\nconfig_end\n");
    EXPECT_TRUE(r->at(1, 1, "                  Vorn Sorrelband Change/Show Version 4.2.1")) << r->screen();
    EXPECT_TRUE(r.Shows(2, 14, "Current Board:  1")) << r->screen();
    EXPECT_TRUE(r.CursorOn(2, 30)) << "the count is not active\n" << r->screen();
    EXPECT_EQ(" F1=Help       F2=Choices      F3=NextBoard      F4=ShowBoard       F5=Continue ", r->row(23));
    r.Keys("Space");
    EXPECT_TRUE(r.Shows(2, 14, "Current Board:  2")) << r->screen();
    EXPECT_TRUE(r.Shows(3, 30, "Vorn_Umbrelix_RAS_48_PT2"));
    // The file gives no nports for this board, so the 48 comes from its type. Ports are numbered
    // with two digits here, not lettered.
    EXPECT_TRUE(r.Shows(9, 30, "/dev/ttyh2_01 - /dev/ttyh2_48"));
    EXPECT_TRUE(r.Shows(11, 30, "/dev/prh2_01 - /dev/prh2_48"));
    // Space on the current board wraps from 2 to 1, so the F5 that follows is pressed on the first
    // page and must still continue.
    r.Keys("Space");
    r.Keys("F5");
    // Continue() cannot be used here, as it waits for the title of the other families' second
    // screen.
    ASSERT_TRUE(r->waitFor(" Additional Options ")) << r->screen();
    EXPECT_EQ(std::string::npos, r->screen().find("Lumivistra"));
    // Altpin is the one field on this screen, so the cursor already stands on it.
    r.Keys("Space");   // Altpin On
    r.Keys("F5");
    EXPECT_EQ(0, r->wait()) << r->screen();
    EXPECT_FALSE(r.sim.exists("/etc/vorn/lvis/lvisinstall"));
    EXPECT_FALSE(r.sim.exists("/etc/vorn/lvis/lvisno"));
    EXPECT_EQ("1\n", r.sim.read("/etc/vorn/trva/kolaltpin"));
    EXPECT_EQ("config_begin\nboard\tVorn_Sorrelband_8h_PCI\n\tnports 8\nboard\tVorn_Umbrelix_RAS_48_PT2\n"
              "ttyname ttyh\nprname prh\naltpin 1\nconfig_end\n",
              r.sim.read("/etc/vorn/trva/sb6400conf"));
}

} // namespace
