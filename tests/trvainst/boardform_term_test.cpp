// The Board Configuration form as the administrator uses it: fields, pages,
// help, choice lists and the address warnings.
#include "simkit.h"

namespace {

// Screen places of the form's fields: the window stands at row 5, column
// 7, the form inside its border.
int Row(int formRow) { return formRow + 6; }
// For example, the value fields start at form column 40, so the adapter type on form row 4 is
// looked for at screen row 10, column 48.
int Col(int formCol) { return formCol + 8; }

// One running form for each test. The members' order matters: t is built on sim and is destroyed
// first, because members go in reverse order of declaration.
struct Form {
    Sim sim;
    std::unique_ptr<Term> t;
    // Both files are written before the Term is made, so the program finds them when it starts.
    // ASSERT macros return from the function and cannot stand in a constructor, so a form that
    // does not come up is recorded with EXPECT and the test body still runs.
    explicit Form(const std::string &args = "-i -e", const std::string &sdevice = "", const std::string &conf = "")
    {
        if (!conf.empty())
            sim.write("/etc/vorn/trva/trvaconf", conf);
        // The given lines are added to the simulated sdevice file, whose own entries stay, while
        // conf above replaces the whole configuration file.
        if (!sdevice.empty())
            sim.write("/etc/conf/cf.d/sdevice", sim.read("/etc/conf/cf.d/sdevice") + sdevice);
        t = std::make_unique<Term>(sim, Trvainst(args));
        EXPECT_TRUE(t->waitFor("Board Configuration")) << t->screen();
        EXPECT_TRUE(t->waitIdle());
    }
    Term &operator*() { return *t; }
    Term *operator->() { return t.get(); }
    void Keys(const std::string &name, int times = 1) { t->press(name, times); }
    // Blanks at the end of the text belong to the check. Passing "Basic " instead of "Basic" also
    // proves that nothing of a longer earlier value, such as the last letter of "Custom", is left
    // behind.
    bool Shows(int formRow, int formCol, const std::string &text) const
    {
        return At(*t, Row(formRow), Col(formCol), text);
    }
    bool CursorOn(int formRow, int formCol) const
    {
        return t->cursor() == std::make_pair(Row(formRow), Col(formCol));
    }
};

TEST(BoardForm, OneBoardPageLayoutColoursAndKeyHelp)
{
    Form f;
    EXPECT_TRUE(f.Shows(0, 3, "Total number of boards to be installed:")) << f->screen();
    EXPECT_TRUE(f.Shows(0, 44, "1"));
    // Fourteen blanks are just the width of "Current Board:", so the check covers the whole label
    // of the hidden field.
    EXPECT_TRUE(f.Shows(3, 24, "              ")) << "current board hidden\n" << f->screen();
    EXPECT_TRUE(f.Shows(4, 25, "Adapter Type:  Vorn_Sorrelband_TRV/Y_ISA "));
    EXPECT_TRUE(f.Shows(5, 26, "I/O Address:  0x108"));
    EXPECT_TRUE(f.Shows(6, 23, "Memory Address:  0x000D0000"));
    EXPECT_TRUE(f.Shows(7, 24, "TTY ID Select:  Auto  "));
    EXPECT_TRUE(f.Shows(8, 18, "Installation Method:  Basic "));
    EXPECT_TRUE(f.Shows(9, 24, "Config Status:  No "));
    EXPECT_TRUE(f.Shows(11, 2, " Basic: Quick setup for TRV/NOD-16 concentrators with speed"));
    EXPECT_TRUE(f.Shows(14, 10, "and (HMX) PORTS modules individually."));
    EXPECT_EQ(2, f->cell(Row(4), Col(25)).fg);   // labels green
    // Values begin at form column 40, so column 41 is the "x" of 0x108, a drawn character and not
    // a blank.
    EXPECT_EQ(3, f->cell(Row(5), Col(41)).fg);   // values brown
    for (int r = 11; r <= 14; r++) {              // the method texts white on black
        // Rows 11 and 13 are probed near the left edge, the other two further right: the text of
        // row 14, for one, only starts at column 10, and column 4 there would be blank.
        EXPECT_EQ(7, f->cell(Row(r), Col(r == 11 || r == 13 ? 4 : 11)).fg) << r;
        EXPECT_EQ(0, f->cell(Row(r), Col(r == 11 || r == 13 ? 4 : 11)).bg) << r;
    }
    EXPECT_TRUE(f.CursorOn(0, 44));
    EXPECT_EQ(" Space=NextChoice                ArrowKeys=NextField                <ESC>=Abort ", Cells(*f, 22, 0, 80));
    EXPECT_EQ(" F1=Help            F2=Choices             F4=ShowBoard             F5=Continue ", Cells(*f, 23, 0, 80));
    auto help = f->cell(23, 2);
    EXPECT_TRUE(help.bold);
    EXPECT_EQ(7, help.fg);
    EXPECT_EQ(1, help.bg);   // red

    // One board: F3 and PgDn only beep.
    const std::string before = f->screen();
    // Bells are compared as a difference, since the count may already be above zero when the form
    // has come up.
    const size_t bells = Bells(*f);
    f.Keys("F3");
    f.Keys("PgDn");
    EXPECT_EQ(before, f->screen());
    EXPECT_EQ(bells + 2, Bells(*f));

    // Tab walks the active fields; Up goes back.
    f.Keys("Tab");
    // With one board the current board field on row 3 is hidden, so Tab goes from the count on row
    // 0 straight to the adapter type on row 4.
    EXPECT_TRUE(f.CursorOn(4, 40));
    f.Keys("Down", 2);
    EXPECT_TRUE(f.CursorOn(6, 40));
    f.Keys("Up");
    EXPECT_TRUE(f.CursorOn(5, 40));
    f.Keys("Esc");
    EXPECT_EQ(1, f->wait());
}

TEST(BoardForm, RaisingAndLoweringTheBoardCount)
{
    Form f;
    // An edit on page 1 first: it survives the rebuild of the form.
    f.Keys("Down", 3);
    // Three steps down pass rows 4 and 5 and end on the memory address, where one Space moves
    // 0x000D0000 on to 0x000D8000.
    f.Keys("Space");
    EXPECT_TRUE(f.Shows(6, 40, "0x000D8000")) << f->screen();
    f.Keys("Up", 3);
    EXPECT_TRUE(f.CursorOn(0, 44));
    f.Keys("Space", 2);
    EXPECT_TRUE(f.Shows(0, 44, "3"));
    // Space only changes the number shown. The test looks for the new pages after Tab has left the
    // count field, and the cursor then lands on row 3, which a single board does not have.
    f.Keys("Tab");
    EXPECT_TRUE(f.Shows(3, 24, "Current Board:  1")) << f->screen();
    EXPECT_TRUE(f.Shows(6, 40, "0x000D8000")) << f->screen();
    EXPECT_TRUE(f.CursorOn(3, 40));
    EXPECT_EQ(" F1=Help      F2=Choices       F3=NextBoard       F4=ShowBoard      F5=Continue ", Cells(*f, 23, 0, 80));
    // Addresses expected on the added pages, indexed by page - 2 because page 1 keeps its own
    // 0x108.
    const char *ios[] = {"0x118", "0x128"};
    for (int page = 2; page <= 3; page++) {
        f.Keys("F3");
        EXPECT_TRUE(f.Shows(3, 24, "Current Board:  " + std::to_string(page))) << f->screen();
        EXPECT_TRUE(f.Shows(4, 40, "Vorn_Sorrelband_TRV/Y_ISA "));
        EXPECT_TRUE(f.Shows(5, 40, ios[page - 2])) << f->screen();
        // The added boards take over the memory address edited on page 1. The default 0x000D0000
        // here would mean that the edit was lost before the boards were added.
        EXPECT_TRUE(f.Shows(6, 40, "0x000D8000"));
        EXPECT_TRUE(f.Shows(9, 40, "No "));
    }
    // Down to 1 from the third page: the only page is left.
    f.Keys("Up");
    EXPECT_TRUE(f.CursorOn(0, 44));
    // The count runs up to 7 and then starts again at 1, so five presses go 3, 4, 5, 6, 7, 1. A
    // different upper limit would change the number of presses needed.
    f.Keys("Space", 5);
    EXPECT_TRUE(f.Shows(0, 44, "1"));
    f.Keys("Tab");
    EXPECT_TRUE(f.Shows(3, 24, "              ")) << f->screen();
    // Page 1 must be the one that is left, although page 3 was on the screen: its I/O address is
    // 0x108, not 0x128.
    EXPECT_TRUE(f.Shows(5, 40, "0x108"));
    EXPECT_TRUE(f.Shows(6, 40, "0x000D8000"));
    EXPECT_EQ(" F1=Help            F2=Choices             F4=ShowBoard             F5=Continue ", Cells(*f, 23, 0, 80));
    f.Keys("q");
    EXPECT_EQ(1, f->wait());
}

TEST(BoardForm, AdapterTypeChangeRebuildsThePage)
{
    Form f;
    f.Keys("Tab");
    f.Keys("Space", 5);
    EXPECT_TRUE(f.Shows(4, 40, "Vorn_Sorrelband_Yov_PCI   ")) << f->screen();
    f.Keys("Tab");
    // These labels must be nowhere on the screen, so the whole screen is searched. The null
    // pointers say that the place found is not wanted.
    EXPECT_FALSE(f->find("I/O Address:", nullptr, nullptr)) << f->screen();
    EXPECT_FALSE(f->find("Memory Address:", nullptr, nullptr));
    // The fields below move up into the gap: TTY ID Select stood on row 7 of the ISA page and now
    // takes row 5, so the cursor checks of this page differ from those of an ISA page.
    EXPECT_TRUE(f.Shows(5, 24, "TTY ID Select:  Auto  ")) << f->screen();
    EXPECT_TRUE(f.Shows(6, 14, "Number of PORTS modules:  1"));
    EXPECT_TRUE(f.Shows(7, 24, "Config Status:  No "));
    EXPECT_TRUE(f.CursorOn(5, 40));
    // Back to a line board: the method field and text lines return.
    f.Keys("Up");
    f.Keys("Space", 4);
    EXPECT_TRUE(f.Shows(4, 40, "Vorn_Sorrelband_K/Y_PCI   ")) << f->screen();
    f.Keys("Tab");
    EXPECT_TRUE(f.Shows(6, 18, "Installation Method:  Basic ")) << f->screen();
    // The method texts start two rows below Config Status on either page: row 9 here with the
    // status on row 7, row 11 on the ISA page with the status on row 9.
    EXPECT_TRUE(f.Shows(9, 2, " Basic: Quick setup for K/NOD-16 concentrators with speed"));
    f.Keys("Esc");
    EXPECT_EQ(1, f->wait());
}

TEST(BoardForm, SameIoAddressOnTwoBoardsKeepsTheCursor)
{
    Form f;
    f.Keys("Space");
    f.Keys("Tab");
    f.Keys("F3");
    EXPECT_TRUE(f.Shows(5, 40, "0x118"));
    f.Keys("Down", 2);
    EXPECT_TRUE(f.CursorOn(5, 40));
    // Six steps take page 2 from 0x118 to 0x108, the address that page 1 still has. The clash is
    // reported only when Tab leaves the field.
    f.Keys("Space", 6);
    EXPECT_TRUE(f.Shows(5, 40, "0x108")) << f->screen();
    const size_t bells = Bells(*f);
    f.Keys("Tab");
    ASSERT_TRUE(f->waitFor("WARNING: It appears that both Board 1 and Board 2")) << f->screen();
    int r, c;
    ASSERT_TRUE(f->find("WARNING: It appears that both", &r, &c));
    EXPECT_EQ(12 + 2, r);
    EXPECT_EQ(18 + 3, c);
    EXPECT_TRUE(f->find("         have the same I/O Port Address: 0x108.", nullptr, nullptr));
    EXPECT_TRUE(f->find("Hit any key to continue: ", nullptr, nullptr));
    // At least two more beeps are asked for, so a further one does not fail the test.
    EXPECT_GE(Bells(*f), bells + 2);
    f->press("x");
    ASSERT_TRUE(f->waitGone("WARNING")) << f->screen();
    // After an I/O clash the cursor stays on the address, unlike after a memory clash, so that
    // another one can be chosen at once.
    EXPECT_TRUE(f.CursorOn(5, 40));
    f.Keys("Esc");
    EXPECT_EQ(1, f->wait());
}

TEST(BoardForm, AddressConflictsNameTheOtherDriver)
{
    // The I/O ranges are chosen around the form's addresses: 0x108 lies in 100-10f of xyzdrv,
    // 0x128 in 120-12f of trva. The range d4000-d5fff of memdrv lies wholly inside the board's
    // window and touches neither end of it.
    Form f("-i -e",
           "xyzdrv\tY\t1\t5\t1\t9\t100\t10f\t0\t0\n"
           "trva\tY\t1\t5\t1\t9\t120\t12f\t0\t0\n"
           "memdrv\tY\t1\t5\t1\t9\t0\t0\td4000\td5fff\n");
    f.Keys("Down", 2);
    f.Keys("Tab");
    ASSERT_TRUE(f->waitFor("WARNING: It appears that the 'xyzdrv' driver is using")) << f->screen();
    EXPECT_TRUE(f->find("         the same I/O Port Address: 0x108.", nullptr, nullptr));
    EXPECT_TRUE(f->find("reconfigure the 'xyzdrv' driver before installing", nullptr, nullptr));
    EXPECT_TRUE(f->find("Please press any key to continue: ", nullptr, nullptr));
    int r, c;
    ASSERT_TRUE(f->find("WARNING", &r, &c));
    EXPECT_EQ(10 + 2, r);
    EXPECT_EQ(18 + 3, c);
    EXPECT_EQ(4, f->cell(r, c).fg);   // blue on white
    EXPECT_EQ(7, f->cell(r, c).bg);
    f->press("Space");
    ASSERT_TRUE(f->waitGone("WARNING"));
    EXPECT_TRUE(f.CursorOn(5, 40));
    // The TRVA driver's own address is no conflict.
    f.Keys("Space", 2);
    EXPECT_TRUE(f.Shows(5, 40, "0x128"));
    f.Keys("Tab");
    EXPECT_FALSE(f->find("WARNING", nullptr, nullptr)) << f->screen();
    EXPECT_TRUE(f.CursorOn(6, 40));
    // The memory window 0x000D0000-0x000D7FFF overlaps memdrv: a warning,
    // and the cursor goes on.
    f.Keys("Tab");
    ASSERT_TRUE(f->waitFor("WARNING: It appears that the 'memdrv' driver is using")) << f->screen();
    EXPECT_TRUE(f->find("         the same Memory Address range from ", nullptr, nullptr));
    // The two ends are printed differently, the start with eight hex digits and the end with six,
    // and the text must match that exactly.
    ASSERT_TRUE(f->find("0x000D0000 to 0x0D7FFF", &r, &c));
    EXPECT_EQ(9 + 4, r);
    EXPECT_EQ(18 + 8 + 9, c);
    f->press("Space");
    ASSERT_TRUE(f->waitGone("WARNING"));
    EXPECT_TRUE(f.CursorOn(7, 40));
    f.Keys("Esc");
    EXPECT_EQ(1, f->wait());
    // The log shows that the form asks idcheck about conflicts. An I/O address is asked as a range
    // of one, 108 to 108, and the memory window as D0000 to 0D7FFF, which is the start plus
    // 0x7FFF.
    EXPECT_TRUE(Logged(f.sim, "/etc/conf/bin/idcheck -r -a -l 108 -u 108 ("));
    EXPECT_TRUE(Logged(f.sim, "/etc/conf/bin/idcheck -r -c -l D0000 -u 0D7FFF ("));
}

TEST(BoardForm, HelpTextsAndChoiceLists)
{
    Form f;
    f.Keys("Tab");
    // F1 explains the field the cursor is on, which is why Tab to the adapter type comes first.
    f.Keys("F1");
    ASSERT_TRUE(f->waitFor("ADAPTER TYPE")) << f->screen();
    EXPECT_TRUE(f->find("Press any key to continue: ", nullptr, nullptr));
    f->type(" ");
    ASSERT_TRUE(f->waitGone("ADAPTER TYPE"));

    // F2 on the count, then Esc: the count stays.
    f.Keys("Up");
    f.Keys("F2");
    ASSERT_TRUE(f->waitFor(">1")) << f->screen();
    EXPECT_TRUE(f->find("7", nullptr, nullptr));
    // Only 79 columns are compared here, so the last column of the row is left unchecked while a
    // list is open.
    EXPECT_EQ(" ArrowKeys=Select                    <ENTER>=Accept                     Q=Quit ", Cells(*f, 23, 0, 79));
    // The mark is moved to 2 before Esc. Without this step a list that wrongly accepted on Esc
    // would still leave a 1 and go unnoticed.
    f.Keys("Down");
    f.Keys("Esc");
    ASSERT_TRUE(f->waitGone(">1")) << f->screen();
    EXPECT_TRUE(f.Shows(0, 44, "1"));
    // F2 and Enter on 3: three boards.
    f.Keys("F2");
    f.Keys("Down", 2);
    f.Keys("Enter");
    // Accepting from the list rebuilds the form without a Tab, unlike stepping the count with
    // Space.
    ASSERT_TRUE(f->waitFor("Current Board:")) << f->screen();
    EXPECT_TRUE(f.Shows(0, 44, "3"));
    // The current board offers the three boards there are.
    f.Keys("Tab");
    f.Keys("F2");
    ASSERT_TRUE(f->waitFor(">1")) << f->screen();
    int r, c;
    ASSERT_TRUE(f->find(">1", &r, &c));
    // Entries stand one to a row under the marked one, in the same column: with ">1" on row r, "
    // 3" is on r + 2, and r + 3 must not hold a fourth board.
    EXPECT_TRUE(At(*f, r + 2, c, " 3"));
    EXPECT_FALSE(At(*f, r + 3, c, " 4")) << f->screen();
    f.Keys("Down");
    f.Keys("Enter");
    ASSERT_TRUE(f->waitFor("Current Board:  2")) << f->screen();
    // The memory list of an ISA board starts on the field's address.
    f.Keys("Down", 4);
    f.Keys("F2");
    ASSERT_TRUE(f->waitFor(">0x000D0000")) << f->screen();
    EXPECT_TRUE(f->find("0x000A0000", nullptr, nullptr));
    f.Keys("Down");
    f.Keys("Enter");
    // The search text has only the mark and the common start of the addresses, so it matches
    // whichever entry is marked and goes only with the list.
    ASSERT_TRUE(f->waitGone(">0x000")) << f->screen();
    EXPECT_TRUE(f.Shows(6, 40, "0x000D8000")) << f->screen();
    f.Keys("Esc");
    EXPECT_EQ(1, f->wait());
}

TEST(BoardForm, TtyIdSelectAndMethod)
{
    {
        // The inner block ends this form and its simulated system before the second one starts
        // with other options.
        Form f;
        f.Keys("Down", 4);
        EXPECT_TRUE(f.CursorOn(7, 40));
        f.Keys("Space");
        EXPECT_TRUE(f.Shows(7, 40, "Manual"));
        f.Keys("Down");
        f.Keys("Space");
        EXPECT_TRUE(f.Shows(8, 40, "Custom"));
        f.Keys("Space");
        // The method has two values, so the second Space comes back to Basic. The blank after it
        // proves that the "m" of Custom was wiped.
        EXPECT_TRUE(f.Shows(8, 40, "Basic "));
        f.Keys("Esc");
        EXPECT_EQ(1, f->wait());
    }
    // Without -i the mode is Manual.
    Form g("-c -e");
    EXPECT_TRUE(g.Shows(7, 40, "Manual")) << g->screen();
    g.Keys("Esc");
    EXPECT_EQ(1, g->wait());
}

TEST(BoardForm, MicroChannelAndPciListWithOptionM)
{
    Form f("-i -m -e");
    f.Keys("Tab");
    f.Keys("F2");
    ASSERT_TRUE(f->waitFor("Vorn_Sorrelband_K/Y_MC")) << f->screen();
    EXPECT_FALSE(f->find("Vorn_Sorrelband_K/Y_ISA", nullptr, nullptr));
    // The default board is an ISA type and not in this list. Enter without moving the mark
    // therefore takes K/Y_MC.
    f.Keys("Enter");
    ASSERT_TRUE(f->waitFor("Adapter Type:  Vorn_Sorrelband_K/Y_MC    ")) << f->screen();
    f.Keys("Esc");
    EXPECT_EQ(1, f->wait());
}

// A board whose type is in no list of the pop-up (EISA, and Micro Channel
// without -m) keeps its type when the pop-up is left with Esc.
TEST(BoardForm, EscOnTheTypeListKeepsATypeOfNoList)
{
    const struct {
        std::string type;
        std::string body;
        int memRow; // form row of the memory address, -1 for none
    } cases[] = {
        {"Vorn_Sorrelband_K/Y_EISA  ", "\tmem 0x000D0000\n\tmethod Basic\n\tstatus No\n", 5},
        {"Vorn_Sorrelband_Yov_EISA  ", "\tmem 0x000D0000\n\tstatus No\n\tmodule ports\n\t\tnports 16\n\t\tid a\n", 5},
        {"Vorn_Sorrelband_TRV/Y_MC  ", "\tmethod Basic\n\tstatus No\n", -1},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.type);
        // The form shows types blank-filled to 26 characters, but the file needs the bare name.
        // For K/Y_EISA the last non-blank is at index 23, so 24 characters are kept.
        std::string name = k.type.substr(0, k.type.find_last_not_of(' ') + 1);
        Form f("-i -e", "", "config_begin\nboard\t" + name + "\n" + k.body + "ttyname tty\nconfig_end\n");
        ASSERT_TRUE(f.Shows(4, 25, "Adapter Type:  " + k.type)) << f->screen();
        f.Keys("Tab");
        f.Keys("F2");
        ASSERT_TRUE(f->waitFor("Vorn_Sorrelband_TRV/Y_PCI")) << f->screen();
        // The board's own type is not listed, so the mark stands on K/Y_ISA instead. Esc must not
        // store that marked entry.
        EXPECT_TRUE(f->find(">Vorn_Sorrelband_K/Y_ISA", nullptr, nullptr)) << f->screen();
        f.Keys("Esc");
        ASSERT_TRUE(f->waitGone("Vorn_Sorrelband_TRV/Y_PCI")) << f->screen();
        EXPECT_TRUE(f.Shows(4, 25, "Adapter Type:  " + k.type)) << f->screen();
        // Leaving the field keeps the page of that type.
        f.Keys("Tab");
        // Row 5 holds the first field after the type on all three pages, since none of them has an
        // I/O address.
        EXPECT_TRUE(f->waitCursor(Row(5), Col(40))) << f->screen();
        EXPECT_TRUE(f.Shows(4, 25, "Adapter Type:  " + k.type)) << f->screen();
        if (k.memRow > 0) {
            EXPECT_TRUE(f.Shows(k.memRow, 23, "Memory Address:  0x000D0000")) << f->screen();
        }
        EXPECT_FALSE(f->find("I/O Address:", nullptr, nullptr)) << f->screen();
        f.Keys("Esc");
        EXPECT_EQ(1, f->wait());
    }
}

// A file of more boards than the form offers shows its count whole; the
// build refuses such a file, the form lets the count be lowered.
TEST(BoardForm, CountOfMoreBoardsThanTheListShowsWhole)
{
    std::string boards;
    for (int i = 0; i < 12; i++)
        boards += "board\tVorn_Sorrelband_TRV/Y_MC\n\tmethod Basic\n\tstatus No\n";
    Form f("-i -e", "", "config_begin\n" + boards + "ttyname tty\nconfig_end\n");
    // The blank after 12 belongs to the check: the count must stand there with both digits and
    // nothing behind them.
    EXPECT_TRUE(f.Shows(0, 3, "Total number of boards to be installed:  12 ")) << f->screen();
    f.Keys("F3");
    EXPECT_TRUE(f->waitFor("Current Board:  2 ")) << f->screen();
    f.Keys("Esc");
    EXPECT_EQ(1, f->wait());
}

// The form of a file of many boards comes up in a time that grows with the
// boards, not with their square (40,000 boards took over a minute).
TEST(BoardForm, FileOfManyBoardsStartsWithoutDelay)
{
    // Sim and Term are used directly because Form would wait for the screen in its constructor,
    // before this test could set its own limit.
    Sim sim;
    std::string conf = "config_begin\n";
    for (int i = 0; i < 40000; i++)
        conf += "board\tVorn_Sorrelband_K/Y_PCI\n\tline 0\n\t\tspeed 5\n\t\tconc ky\n\t\t\tspeed 5\n"
                "\t\t\tnports 16\n\t\t\tid a\n\t\t\tmodule ports\n\t\t\t\tnports 8\n\t\t\t\tid b\n";
    sim.write("/etc/vorn/trva/trvaconf", conf + "ttyname tty\nconfig_end\n");
    Term t(sim, Trvainst("-q -e"));
    // Only the part of the row that holds the count is watched, with a limit of 30000. Ten lines
    // for each board make 400,000 lines to read first.
    EXPECT_TRUE(t.waitIn(Row(0), Col(3), Row(0), Col(60), "Total number of boards to be installed:  40000", 30000))
        << t.screen();
    t.key("Esc");
    EXPECT_EQ(1, t.wait());
}

} // namespace
