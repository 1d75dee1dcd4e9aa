// The toolkit as a person meets it: tkdemo runs each operation on a terminal
// inside the simulated system; the screen, the files and the commands that
// it leaves behind are read back.
#include "boards.h"
#include "termtest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using termtest::Cell;
using termtest::Sim;
using termtest::Term;

namespace {

const std::string Demo = termtest::Inside(TKDEMO);

// Lines "<prefix>01" ... each with a newline.
std::string Numbered(int n, const std::string &prefix = "line ")
{
    std::string s;
    for (int i = 1; i <= n; i++) {
        char num[16];
        std::snprintf(num, sizeof num, "%02d", i);
        s += prefix + num + "\n";
    }
    return s;
}

bool Has(const std::vector<std::string> &log, const std::string &part, size_t *at = nullptr)
{
    for (size_t i = 0; i < log.size(); i++)
        if (log[i].find(part) != std::string::npos) {
            if (at)
                *at = i;
            return true;
        }
    return false;
}

size_t Count(const std::vector<std::string> &log, const std::string &part)
{
    return static_cast<size_t>(std::count_if(log.begin(), log.end(), [&](const std::string &l) {
        return l.find(part) != std::string::npos;
    }));
}

// n cells of row r from column c, as text.
std::string Text(const Term &t, int r, int c, int n)
{
    std::string s;
    for (int i = 0; i < n; i++) {
        Cell cl = t.cell(r, c + i);
        s += cl.codepoint ? cl.text : " ";
    }
    return s;
}

// Waits until the program has written `text` (for terminals that the
// screen model cannot follow).
Term::Result OutputHas(Term &t, const std::string &text)
{
    return t.waitUntil("the output holds \"" + text + "\"",
                       [&] { return t.output().find(text) != std::string::npos; });
}

const unsigned BoxUnicode[6] = {0x250C, 0x2510, 0x2514, 0x2518, 0x2500, 0x2502}; // ┌ ┐ └ ┘ ─ │
const unsigned BoxPcDouble[6] = {201, 187, 200, 188, 205, 186};
const unsigned BoxPcSingle[6] = {218, 191, 192, 217, 196, 179};

// The corners and one cell of each side of the window at rows top..bottom,
// columns left..right.
struct Border {
    int top, left, bottom, right;
    std::vector<std::pair<int, int>> Cells() const
    {
        return {{top, left},       {top, right},     {bottom, left},     {bottom, right},
                {top, left + 1},   {bottom, right - 1}, {top + 1, left}, {bottom - 1, right}};
    }
    bool Drawn(const Term &t, const unsigned (&g)[6]) const
    {
        const unsigned want[8] = {g[0], g[1], g[2], g[3], g[4], g[4], g[5], g[5]};
        auto cells = Cells();
        for (size_t i = 0; i < cells.size(); i++)
            if (t.cell(cells[i].first, cells[i].second).codepoint != want[i])
                return false;
        return true;
    }
};

bool IsText(const Term &t, int r, int c, const std::string &text)
{
    return Text(t, r, c, static_cast<int>(text.size())) == text;
}

// The first place of text on the screen is on row `row` (and at column `col`
// unless -1).
bool FoundAt(const Term &t, const std::string &text, int row, int col = -1)
{
    int r, c;
    return t.find(text, &r, &c) && r == row && (col < 0 || c == col);
}

// ---------------------------------------------------------------- borders

// tkdemo box: a 10 x 40 window at (3, 10) drawn with DrawBox.
TEST(Borders, DrawBoxPerTerminal)
{
    struct {
        const char *term, *release;
        const unsigned (&glyphs)[6];
        int fg; // of the border, -1: not looked at
    } cases[] = {
        {"ansi", "3.2v4.2", BoxPcDouble, 3},  // brown: the PC number as it is (sco_colors)
        {"AT386", "3.2v4.2", BoxPcDouble, 3}, // brown through the colour map
        {"xterm", "3.2v4.2", BoxUnicode, 3},
        {"xterm-256color", "3.2v4.2", BoxUnicode, 3},
        {"linux", "3.2v4.2", BoxUnicode, 3},
        // OpenServer 5: the standard single-line border.
        {"ansi", "3.2v5.0.6", BoxPcSingle, -1},
        {"AT386", "3.2v5.0.6", BoxPcSingle, -1},
        {"xterm", "3.2v5.0.6", BoxUnicode, -1},
        {"linux", "3.2v5.0.6", BoxUnicode, -1},
    };
    Sim sim;
    for (const auto &c : cases) {
        std::string what = std::string(c.term) + " on " + c.release;
        sim.setting("release", c.release);
        Term t(sim, {Demo, "box"}, 24, 80, c.term);
        // The title sits centred on the top border, the progress lines at
        // column 2 of the window.
        const Border box{3, 10, 12, 49};
        ASSERT_TRUE(t.waitUntil(what + ": the box, its title and progress lines", [&] {
            return box.Drawn(t, c.glyphs) && (c.fg < 0 || (t.cell(3, 11).fg == c.fg && t.cell(3, 11).bg == 0)) &&
                   t.at(3, 26, " Title ") && t.at(5, 12, "progress one") && t.at(6, 12, "progress two");
        }, Term::Timeout, box.Cells()));
        // ^C is a key like any other: it ends the wait, no signal ends the
        // program.
        ASSERT_TRUE(t.waitIdle()) << what;
        t.type("\003");
        EXPECT_EQ(0, t.wait()) << what;
        EXPECT_NE(std::string::npos, t.output().find("box done")) << what;
        EXPECT_TRUE(t.lineModeSane()) << what;
    }
}

// wy60 is not a terminal the screen model follows: its bytes are read.
TEST(Borders, Wy60GetsThePcGlyphs)
{
    Sim sim;
    sim.setting("release", "3.2v4.2");
    Term t(sim, {Demo, "box"}, 24, 80, "wy60");
    ASSERT_TRUE(OutputHas(t, "progress two"));
    std::string out = t.output();
    for (unsigned char b : {201, 187, 200, 188, 205, 186})
        EXPECT_NE(std::string::npos, out.find(static_cast<char>(b))) << int(b);
    t.type("x");
    EXPECT_EQ(0, t.wait());

    sim.setting("release", "3.2v5.0.6");
    Term os5(sim, {Demo, "box"}, 24, 80, "wy60");
    ASSERT_TRUE(OutputHas(os5, "progress two"));
    out = os5.output();
    for (unsigned char b : {218, 191, 192, 217, 196, 179})
        EXPECT_NE(std::string::npos, out.find(static_cast<char>(b))) << int(b);
    os5.type("x");
    EXPECT_EQ(0, os5.wait());
}

// ---------------------------------------------------------------- colours

// The message box of scr2win is black on brown (the emulator's colour 3).
// Brown is PC colour 6: the ansi console numbers its colours in PC order, so
// the number reaches it unchanged where sco_colors holds (the ansi default),
// and the other terminals get curses' yellow (3) through the colour map;
// att_colors on the ansi console maps twice and shows cyan.
TEST(Colours, MessageBoxPerTerminalAndOptions)
{
    struct {
        const char *term, *release;
        std::vector<std::string> env;
        int fg, bg;
        bool mapchan;
    } cases[] = {
        {"ansi", "3.2v4.2", {}, 0, 3, false},
        {"ansi", "3.2v4.2", {"TERMOPTS=att_colors"}, 0, 6, false},
        // Black and white: no colour pair, the terminal's white on black.
        {"ansi", "3.2v4.2", {"TERMOPTS=bw"}, 7, 0, false},
        {"ansi", "3.2v4.2", {"TERMOPTS=ansi:bw;xterm:rev_colors;sco_colors"}, 7, 0, false},
        {"xterm", "3.2v4.2", {"TERMOPTS=ansi:bw;xterm:rev_colors;sco_colors"}, 0, 3, false},
        {"linux", "3.2v4.2", {"TERMOPTS=ansi:bw;xterm:rev_colors;sco_colors"}, 0, 6, false},
        {"AT386", "3.2v4.2", {}, 0, 3, false},
        {"xterm", "3.2v4.2", {}, 0, 3, false},
        {"linux", "3.2v4.2", {}, 0, 3, false},
        // OpenServer 5 runs mapchan -n unless TERMOPTS is set, and under the
        // desktop (Xdesktop_name) goes black and white whatever TERM is.
        {"xterm", "3.2v5.0.6", {}, 0, 3, true},
        {"xterm", "3.2v5.0.6", {"Xdesktop_name=scodesk"}, 7, 0, true},
        {"xterm", "3.2v5.0.6", {"TERMOPTS=", "Xdesktop_name=scodesk"}, 0, 3, false},
        {"xterm", "3.2v4.2", {"Xdesktop_name=scodesk"}, 0, 3, false},
    };
    Sim sim;
    sim.write("/tmp/help3", "first line\nsecond line\nthird\n");
    for (const auto &c : cases) {
        std::string what = std::string(c.term) + " " + c.release + (c.env.empty() ? "" : " " + c.env[0]);
        sim.setting("release", c.release);
        sim.clearCommandLog();
        Term t(sim, {Demo, "scr2win", "/tmp/help3"}, 24, 80, c.term, c.env);
        // The 'f' of the first line, and the blanks around it.
        ASSERT_TRUE(t.waitUntil(what + ": the message box's colours", [&] {
            Cell f = t.cell(18, 14);
            return t.at(22, 14, "Press any key to continue:") && f.text == "f" && f.fg == c.fg &&
                   f.bg == c.bg && t.cell(20, 70).bg == c.bg;
        }, Term::Timeout, {{18, 14}, {20, 70}}));
        t.type(" ");
        ASSERT_TRUE(t.waitFor("viewer closed")) << what;
        t.type(" ");
        EXPECT_EQ(0, t.wait()) << what;
        EXPECT_EQ(c.mapchan, Has(sim.commandLog(), "mapchan -n")) << what;
    }
}

// Field hooks: the field under the cursor stands out in reverse brown.
TEST(Colours, FormFieldHooks)
{
    Sim sim;
    sim.setting("release", "3.2v4.2");
    Term t(sim, {Demo, "form"}, 24, 80, "xterm");
    ASSERT_TRUE(t.waitFor("second"));
    // Window at (5, 5), form inside the border, fields at rows 2 and 4.
    ASSERT_TRUE(t.waitUntil("the first field in reverse brown", [&] {
        Cell first = t.cell(8, 8), second = t.cell(10, 8);
        return first.text == "f" && first.reverse && first.fg == 3 && first.bg == 0 && !second.reverse;
    }, Term::Timeout, {{8, 8}, {10, 8}}));
    t.type("j"); // FormKey: j moves down
    ASSERT_TRUE(t.waitUntil("the second field in reverse, the first plain brown", [&] {
        Cell first = t.cell(8, 8), second = t.cell(10, 8);
        return !first.reverse && first.fg == 3 && second.reverse;
    }, Term::Timeout, {{8, 8}, {10, 8}}));
    t.type("x");
    EXPECT_EQ(0, t.wait());
}

// ---------------------------------------------------------------- keys

TEST(Keys, TranslatorsOnTheTerminal)
{
    Sim sim;
    {
        Term t(sim, {Demo, "keys", "form"}, 24, 80, "ansi");
        ASSERT_TRUE(t.waitFor("tkdemo"));
        t.key("F1");
        t.type("\0061");
        t.type("\006x"); // ^F then x ends the run as x itself
        ASSERT_EQ(0, t.wait());
        EXPECT_NE(std::string::npos, t.output().find("keys: 265 265 \r\n")) << t.output();
    }
    {
        // ^Q reaches the program only where the line's flow control is off.
        Term t(sim, {"/bin/sh", "-c", "stty -ixon; exec " + Demo + " keys menu"}, 24, 80, "ansi");
        ASSERT_TRUE(t.waitFor("tkdemo"));
        t.type("\021"); // ^Q
        t.type("j");
        t.key("Down");
        t.key("Enter");
        t.type("\n");
        t.type("x");
        ASSERT_EQ(0, t.wait());
        EXPECT_NE(std::string::npos, t.output().find("keys: 1024 522 527 13 527 \r\n")) << t.output();
    }
}

// A menu of MakeItems items, driven through MenuKey; Enter names the entry.
TEST(Keys, MenuOfEntries)
{
    Sim sim;
    Term t(sim, {Demo, "menu"}, 24, 80, "xterm");
    ASSERT_TRUE(t.waitFor("- Install, Change, and Remove"));
    t.press("^Q");   // nothing happens in a menu
    t.press("j");    // Ports
    t.press("Down"); // Quit
    t.press("k");    // Ports
    ASSERT_TRUE(t.waitIdle());
    t.key("Enter");
    ASSERT_EQ(0, t.wait());
    EXPECT_NE(std::string::npos, t.output().find("chosen: Ports")) << t.output();
}

// ---------------------------------------------------------------- scr2win

TEST(Viewers, Scr2winPlacement)
{
    struct {
        int lines;
        int top;       // box top row
        int prompt;    // screen row of the prompt
        int lastShown; // number of the last line shown
    } cases[] = {
        {3, 17, 22, 3},
        {20, 0, 22, 20},
        {25, 0, 22, 20}, // what fits the 24 rows
    };
    Sim sim;
    sim.setting("release", "3.2v4.2");
    for (const auto &c : cases) {
        std::string what = std::to_string(c.lines) + " lines";
        sim.write("/tmp/help", Numbered(c.lines, "help line "));
        Term t(sim, {Demo, "scr2win", "/tmp/help"}, 24, 80, "ansi");
        char last[32];
        std::snprintf(last, sizeof last, "help line %02d", c.lastShown);
        // The standard border around 62 columns from column 12 down to row 23.
        const Border box{c.top, 12, 23, 73};
        ASSERT_TRUE(t.waitUntil(what + ": the prompt, the lines shown and the border", [&] {
            return t.at(c.prompt, 14, "Press any key to continue: ") && t.at(c.top + 1, 14, "help line 01") &&
                   t.at(c.top + c.lastShown, 14, last) && !t.find("help line 21", nullptr, nullptr) &&
                   box.Drawn(t, BoxPcSingle);
        }, Term::Timeout, box.Cells()));
        t.key("F1"); // one key closes it, whatever it is
        ASSERT_TRUE(t.waitFor("viewer closed")) << what;
        EXPECT_TRUE(t.waitGone("help line 01")) << what;
        t.type(" ");
        EXPECT_EQ(0, t.wait()) << what;
    }
}

TEST(Viewers, Scr2winKeepsTheLastCharacterOfALineWithoutNewline)
{
    Sim sim;
    sim.write("/tmp/help", "one\nlast words");
    Term t(sim, {Demo, "scr2win", "/tmp/help"}, 24, 80, "xterm");
    ASSERT_TRUE(t.waitFor("Press any key"));
    EXPECT_TRUE(t.waitFor("last words"));
    t.type(" ");
    t.type(" ");
    EXPECT_EQ(0, t.wait());
}

// ---------------------------------------------------------------- ShowFile

TEST(Viewers, ShowFilePagesOfAFortyLineFile)
{
    const std::string First = " <ESC>=Quit                                        'n' or <Page Down>=Next Page ";
    const std::string Middle = " <ESC>=Quit     'n' or <Page Down>=Next Page     'p' or <Page Up>=Previous Page ";
    const std::string Last = " <ESC>=Quit                                      'p' or <Page Up>=Previous Page ";
    Sim sim;
    sim.setting("release", "3.2v4.2");
    sim.write("/tmp/notes", Numbered(40));
    Term t(sim, {Demo, "showfile", "/tmp/notes"}, 24, 80, "xterm");
    // Lines first..last from row 6, a blank row after a short page, the
    // page's key help on the bottom row.
    auto page = [&](int first, int last, const std::string &help, const std::string &what) {
        char a[16], b[16];
        std::snprintf(a, sizeof a, "line %02d", first);
        std::snprintf(b, sizeof b, "line %02d", last);
        return t.waitUntil(what, [&] {
            return t.row(23) == help && IsText(t, 6, 3, a) && IsText(t, 6 + last - first, 3, b) &&
                   (last - first >= 15 || IsText(t, 6 + last - first + 1, 2, std::string(76, ' ')));
        });
    };
    ASSERT_TRUE(page(1, 16, First, "page 1"));
    // Key help in bold white on red, the text black on brown, the path on the
    // bottom border, ending at column 75.
    EXPECT_TRUE(t.waitUntil("the viewer's colours and path", [&] {
        Cell help = t.cell(23, 2), text = t.cell(6, 3);
        return help.bold && help.fg == 7 && help.bg == 1 && text.fg == 0 && text.bg == 3 &&
               FoundAt(t, "[/tmp/notes]", 22, 75 - 11);
    }, Term::Timeout, {{23, 2}, {6, 3}}));

    t.press("p"); // nothing before the first page
    EXPECT_TRUE(page(1, 16, First, "p on page 1"));
    t.type("n");
    EXPECT_TRUE(page(17, 32, Middle, "page 2"));
    t.key("PgDn");
    EXPECT_TRUE(page(33, 40, Last, "page 3"));
    t.press("n"); // nothing after the last page
    EXPECT_TRUE(page(33, 40, Last, "n on page 3"));
    t.press("x"); // neither does any other key
    ASSERT_TRUE(t.waitIdle());
    t.key("PgUp");
    EXPECT_TRUE(page(17, 32, Middle, "back to page 2"));
    t.type("P");
    EXPECT_TRUE(page(1, 16, First, "back to page 1"));
    t.key("Esc");
    ASSERT_TRUE(t.waitFor("viewer closed", 5000));
    t.type(" ");
    EXPECT_EQ(0, t.wait());
}

TEST(Viewers, ShowFileSinglePage)
{
    Sim sim;
    sim.write("/tmp/notes", Numbered(16));
    Term t(sim, {Demo, "showfile", "/tmp/notes"}, 24, 80, "xterm");
    ASSERT_TRUE(t.waitFor("line 16"));
    ASSERT_TRUE(
        t.waitAt(23, 0, "                             Press ANY key to continue.                         "));
    for (const char *k : {"n", "p", "PgDn", "PgUp"})
        t.press(k);
    ASSERT_TRUE(t.waitIdle());
    EXPECT_TRUE(t.waitFor("line 01"));
    t.type("z"); // any other key closes
    ASSERT_TRUE(t.waitFor("viewer closed"));
    t.type(" ");
    EXPECT_EQ(0, t.wait());
}

// ---------------------------------------------------------------- exits

// The exit message stands on the plain terminal after the screen has ended,
// and the terminal is back in line mode.
TEST(Exits, TerminalIsRestoredOnEveryExit)
{
    struct {
        std::vector<std::string> argv;
        const char *term;
        std::string message;
    } cases[] = {
        {{"fatal", "trva_install"}, "ansi", "Error return from newwin. trva_install\r\n"},
        {{"fatal"}, "xterm", "Error return from newwin.\r\n"},
        // A help text or viewer file that is missing.
        {{"scr2win", "/etc/vorn/text/info/nohelp"}, "ansi",
         "/etc/vorn/text/info/nohelp: No such file or directory\r\n"},
        {{"showfile", "/etc/vorn/text/info/nonotes"}, "xterm",
         "/etc/vorn/text/info/nonotes: No such file or directory\r\n"},
        // One that no read may take is refused at once, saying why.
        {{"scr2win", "/dev/zero"}, "ansi", "open /dev/zero: not a regular file\r\n"},
        {{"showfile", "/root/notes.fifo"}, "ansi", "open /root/notes.fifo: not a regular file\r\n"},
    };
    Sim sim;
    ASSERT_EQ(0, sim.sh("mkfifo /root/notes.fifo"));
    for (const auto &c : cases) {
        std::vector<std::string> argv = {Demo};
        argv.insert(argv.end(), c.argv.begin(), c.argv.end());
        Term t(sim, argv, 24, 80, c.term);
        EXPECT_EQ(1, t.wait()) << c.argv[0];
        EXPECT_TRUE(t.lineModeSane()) << c.argv[0];
        std::string out = t.output();
        size_t at = out.rfind(c.message);
        ASSERT_NE(std::string::npos, at) << c.argv[0] << "\n" << out;
        EXPECT_EQ(at + c.message.size(), out.size()) << c.argv[0] << ": output goes on after the message";
        // Written after the screen ended: readable where the cursor was left.
        std::string text = c.message.substr(0, c.message.size() - 2);
        EXPECT_TRUE(t.waitFor(text, 2000)) << c.argv[0] << "\n" << t.screen();
        int r, col;
        ASSERT_TRUE(t.find(text, &r, &col));
        EXPECT_EQ(0, col);
        if (c.argv[0] == "fatal" && std::string(c.term) == "xterm") { // back on the normal screen
            EXPECT_FALSE(t.find("about to fail", nullptr, nullptr)) << "still the curses screen\n"
                                                                    << t.screen();
        }
    }
}

// ---------------------------------------------------------------- error log

struct ErrLogFixture : ::testing::Test {
    Sim sim;
    void SetUp() override { sim.setting("release", "3.2v4.2"); }
};

TEST_F(ErrLogFixture, AnyNonZeroStatusAsksForTheReview)
{
    struct {
        const char *vornlog; // nullptr: no file
        bool asks;
    } cases[] = {
        {nullptr, false}, {"0\n", false}, {"1\n", true},   {"2\n", true},  {"9\n", true},
        {"10\n", true},   {"20\n", true}, {"99\n", true},  {"255\n", true},
    };
    sim.write("/tmp/instlog", "something failed\n");
    for (const auto &c : cases) {
        std::string what = c.vornlog ? c.vornlog : "(none)";
        if (c.vornlog)
            sim.write("/tmp/vornlog", c.vornlog);
        else
            sim.remove("/tmp/vornlog");
        Term t(sim, {Demo, "errlog"}, 24, 80, "xterm");
        if (c.asks) {
            ASSERT_TRUE(t.waitFor("Do you want to review the error log file (y/n)? ")) << what;
            t.type("n");
        }
        ASSERT_EQ(0, t.wait()) << what;
        EXPECT_NE(std::string::npos, t.output().find(c.asks ? "ChkErrLog=2" : "ChkErrLog=0")) << what;
    }
}

TEST_F(ErrLogFixture, QuestionAndReviewMenu)
{
    std::string log = "first error line\n\n" + std::string(100, 'A') + "\n";
    log += Numbered(300, "err ");
    sim.write("/tmp/vornlog", "1\n");
    sim.write("/tmp/instlog", log);
    Term t(sim, {Demo, "errlog"}, 24, 80, "xterm");
    ASSERT_TRUE(t.waitUntil("the question in its box", [&] {
        return FoundAt(t, "There were errors encountered during the process.", 18, 9) &&
               FoundAt(t, "Do you want to review", 19) && t.cell(16, 7).codepoint == 0x250C &&
               t.cell(21, 72).codepoint == 0x2518;
    }, Term::Timeout, {{16, 7}, {21, 72}}));
    const size_t bells = t.bells();
    t.press("x"); // not an answer: a beep, the question stays
    EXPECT_TRUE(t.waitUntil("a bell, the question still shown", [&] {
        return t.bells() == bells + 1 && FoundAt(t, "Do you want to review", 19);
    }));
    t.type("Y");
    // Window at (5, 0), items from row 6 after a blank mark: 16 rows. The
    // 100-character line: its first piece cut to 64 (the border right after
    // it), then the rest. The selected item bold white on red, the others
    // green on black.
    ASSERT_TRUE(t.waitUntil("the review's first page", [&] {
        Cell sel = t.cell(6, 2), other = t.cell(7, 2);
        return t.at(6, 2, "first error line") && t.at(7, 2, std::string(64, 'A')) &&
               t.cell(7, 66).codepoint == 0x2502 && t.at(8, 2, std::string(21, 'A') + " ") &&
               t.at(9, 2, "err 01") && t.at(21, 2, "err 13") && t.cell(22, 0).codepoint == 0x2514 &&
               sel.bold && sel.fg == 7 && sel.bg == 1 && other.fg == 2 && other.bg == 0;
    }, Term::Timeout, {{6, 2}, {7, 2}, {7, 66}, {22, 0}}));

    // The selected item: bold, the others not.
    auto selected = [&](int row, const std::string &what) {
        return t.waitUntil(what, [&] {
            for (int r = 6; r <= 21; r++)
                if (t.cell(r, 2).bold != (r == row))
                    return false;
            return true;
        }, Term::Timeout, {{row, 2}});
    };
    t.press("k"); // nothing before the first line
    EXPECT_TRUE(t.waitUntil("a bell for k", [&] { return t.bells() == bells + 2; }));
    EXPECT_TRUE(selected(6, "k on the first line"));
    t.press("j");
    EXPECT_TRUE(selected(7, "j"));
    t.press("^N");
    t.press("Down");
    EXPECT_TRUE(selected(9, "^N and Down"));
    t.press("^P");
    t.press("Up");
    EXPECT_TRUE(selected(7, "^P and Up"));
    // Paging down to the end: the review stops at its 255th line, err 252.
    t.press("^F", 20);
    EXPECT_TRUE(t.waitUntil("the review's last page", [&] {
        return t.find("err 252", nullptr, nullptr) && !t.find("err 253", nullptr, nullptr);
    }));
    t.press("^B");
    EXPECT_TRUE(t.waitGone("err 252"));
    t.type("q");
    ASSERT_EQ(0, t.wait());
    EXPECT_NE(std::string::npos, t.output().find("ChkErrLog=1 ShowErrLog=0"));
}

TEST_F(ErrLogFixture, ReviewLeavesOnEachQuitKey)
{
    sim.write("/tmp/instlog", "one\ntwo\n");
    for (const char *k : {"q", "Q", "\033", "\021"}) {
        Term t(sim, {"/bin/sh", "-c", "stty -ixon; exec " + Demo + " showerrlog"}, 24, 80, "ansi");
        ASSERT_TRUE(t.waitFor("two"));
        t.type("z"); // beeps, stays
        t.type(k);
        ASSERT_EQ(0, t.wait()) << int(k[0]);
        EXPECT_NE(std::string::npos, t.output().find("ShowErrLog=0")) << int(k[0]);
    }
}

TEST_F(ErrLogFixture, EmptyLogShowsOneLineAndReturns)
{
    for (const char *log : {"", "\n\n\n"}) {
        sim.write("/tmp/instlog", log);
        Term t(sim, {Demo, "showerrlog"}, 24, 80, "xterm");
        ASSERT_TRUE(t.waitFor("The error log file /tmp/instlog is empty.")) << t.screen();
        t.type("q");
        ASSERT_EQ(0, t.wait());
        EXPECT_NE(std::string::npos, t.output().find("ShowErrLog=0"));
    }
    sim.remove("/tmp/instlog");
    Term t(sim, {Demo, "showerrlog"}, 24, 80, "xterm");
    ASSERT_EQ(0, t.wait());
    EXPECT_NE(std::string::npos, t.output().find("ShowErrLog=1"));
}

// ---------------------------------------------------------------- relink

struct RelinkFixture : ::testing::Test {
    Sim sim;
    void SetUp() override
    {
        sim.setting("release", "3.2v4.2");
        ASSERT_EQ(0, sim.sh("mkdir -p /etc/vorn && echo 'ta01:234:off:/etc/getty ttya01 m' >/etc/conf/init.d/trva"));
        sim.clearCommandLog();
    }
    // idmkinit ran, before link_unix when that ran too, and the inittab is
    // the one it built.
    void ExpectInittabRebuilt(bool linked)
    {
        auto log = sim.commandLog();
        size_t mk = 0, lu = 0;
        ASSERT_TRUE(Has(log, "idmkinit -i /etc/conf/cf.d -o /etc/conf/cf.d -e /etc/conf/init.d", &mk));
        EXPECT_EQ(1u, Count(log, "idmkinit"));
        EXPECT_EQ(linked, Has(log, "link_unix", &lu));
        if (linked) {
            EXPECT_LT(mk, lu);
            EXPECT_EQ(1u, Count(log, "link_unix"));
            EXPECT_NE(std::string::npos, log[lu].find("(/etc/conf/cf.d)"));
        }
        std::string built = sim.read("/etc/vorn/inittab.built");
        EXPECT_NE(std::string::npos, built.find("ta01:234:off:/etc/getty ttya01 m"));
        EXPECT_EQ(built, sim.read("/etc/inittab"));
        EXPECT_FALSE(sim.exists("/etc/conf/cf.d/inittab"));
        EXPECT_FALSE(sim.exists("/tmp/getinittab"));
        std::string out;
        EXPECT_EQ(0, sim.sh("stat -c '%U %G %a' /etc/vorn/inittab.built", &out));
        EXPECT_EQ("root audit 664\n", out);
    }
};

TEST_F(RelinkFixture, DialogueAgainstALinkThatSucceeds)
{
    Term t(sim, {Demo, "relink"}, 24, 80, "xterm");
    // The title centred (CenterCol of 15 in 71 columns) in bold white on
    // blue; the window BottomRow - 6 rows by COLS - 9 columns at (5, 5).
    const int title = 5 + 35 - 8;
    ASSERT_TRUE(t.waitUntil("the relink question in its window", [&] {
        Cell tc = t.cell(5, title + 1);
        return t.at(5, title, " Relink Kernel ") && tc.bold && tc.fg == 7 && tc.bg == 4 &&
               t.at(6, 7, "Do you really want to rebuild the kernel now (y/n)? ") &&
               t.cell(5, 5).codepoint == 0x250C && t.cell(21, 75).codepoint == 0x2518;
    }, Term::Timeout, {{5, title + 1}, {5, 5}, {21, 75}}));
    t.press("?");
    EXPECT_FALSE(Has(sim.commandLog(), "idmkinit"));
    t.type("y");
    const std::vector<std::pair<int, std::string>> rows = {
        // The tab after column 2 of the window goes to its column 8.
        {7, "Re-linking the kernel ..."},
        {9, "      The UNIX Operating System will now be rebuilt."},
        {10, "      This will take a few minutes.  Please wait..."},
        {12, "Backing up /unix to /unix.old"},
        {13, "Installing new unix"},
        {14, "Setting up the new kernel environment"},
        {16, "The kernel has been successfully linked and installed."},
        {17, "      To activate it, reboot your system."},
        {20, "Press any key to continue: "}};
    ASSERT_TRUE(t.waitUntil("the relink's report", [&] {
        for (const auto &[row, text] : rows)
            if (!IsText(t, row, 7, text))
                return false;
        return t.cell(17, 15).bold;
    }, Term::Timeout, {{17, 15}}));
    t.type(" ");
    ASSERT_EQ(0, t.wait());
    EXPECT_NE(std::string::npos, t.output().find("relink done"));
    ASSERT_NO_FATAL_FAILURE(ExpectInittabRebuilt(true));
    EXPECT_EQ("0\n", sim.read("/tmp/relink_log"));
    EXPECT_EQ("0\n", sim.read("/tmp/vornlog"));
    EXPECT_NE(std::string::npos, sim.read("/tmp/instlog").find("The UNIX Kernel has been rebuilt."));
    EXPECT_TRUE(sim.exists("/unix.old")); // link_unix got its answers from yes
}

TEST_F(RelinkFixture, DialogueAgainstALinkThatFails)
{
    // Statuses that a test of the first character alone took for success.
    for (const char *status : {"1", "2", "20", "200"}) {
        sim.setting("link_unix.status", status);
        sim.write("/tmp/relink_log", "1\n");
        Term t(sim, {Demo, "relink"}, 24, 80, "xterm");
        ASSERT_TRUE(t.waitFor("(y/n)? "));
        t.type("Y");
        ASSERT_TRUE(t.waitFor("Do you want to review the error log file (y/n)? ")) << status;
        EXPECT_FALSE(t.find("successfully", nullptr, nullptr));
        t.type("y");
        ASSERT_TRUE(t.waitFor(std::string("link_unix: kernel link failed (status ") + status + ")")) << status;
        // The tabs of link_unix's output are blanks in the review.
        EXPECT_TRUE(t.find("        The UNIX Operating System will now be rebuilt.", nullptr, nullptr))
            << t.screen();
        t.type("q");
        ASSERT_EQ(0, t.wait()) << status;
        EXPECT_EQ(std::string(status) + "\n", sim.read("/tmp/vornlog"));
        EXPECT_EQ("1\n", sim.read("/tmp/relink_log")) << status << ": the relink is still due";
    }
    // Not there before: a failed relink leaves it due all the same.
    sim.remove("/tmp/relink_log");
    Term t(sim, {Demo, "relink"}, 24, 80, "xterm");
    ASSERT_TRUE(t.waitFor("(y/n)? "));
    t.type("y");
    ASSERT_TRUE(t.waitFor("review the error log"));
    t.type("n");
    ASSERT_EQ(0, t.wait());
    EXPECT_EQ("1\n", sim.read("/tmp/relink_log"));
}

TEST_F(RelinkFixture, DecliningStillRebuildsTheInittab)
{
    sim.write("/tmp/relink_log", "1\n");
    Term t(sim, {Demo, "relink"}, 24, 80, "ansi");
    ASSERT_TRUE(t.waitFor("(y/n)? "));
    t.type("N");
    ASSERT_EQ(0, t.wait());
    ASSERT_NO_FATAL_FAILURE(ExpectInittabRebuilt(false));
    EXPECT_EQ("1\n", sim.read("/tmp/relink_log"));
    EXPECT_FALSE(sim.exists("/tmp/vornlog"));
}

// The rebuild script's complaints stay off the screen; the failed step is
// said in the window whether the relink is declined, fails or succeeds.
TEST_F(RelinkFixture, FailingInittabRebuildLeavesTheScreenClean)
{
    sim.setting("idmkinit.status", "1");
    const struct {
        const char *answer, *linkStatus;
        bool review; // the failed link's review question comes first
    } roads[] = {{"n", "0", false}, {"y", "1", true}, {"y", "0", false}};
    for (const auto &road : roads) {
        SCOPED_TRACE(std::string(road.answer) + ", link_unix status " + road.linkStatus);
        sim.setting("link_unix.status", road.linkStatus);
        Term t(sim, {Demo, "relink"}, 24, 80, "xterm");
        ASSERT_TRUE(t.waitFor("(y/n)? "));
        t.type(road.answer);
        if (road.review) {
            ASSERT_TRUE(t.waitFor("Do you want to review the error log file (y/n)? ")) << t.screen();
            t.type("n");
        }
        ASSERT_TRUE(t.waitUntil("the failed rebuild said inside the window", [&] {
            return t.find("/etc/inittab was not rebuilt: /etc/conf/bin/idmkinit -i", nullptr, nullptr) &&
                   t.find("/etc/conf/cf.d -o /etc/conf/cf.d -e /etc/conf/init.d: exit status 1", nullptr, nullptr) &&
                   IsText(t, 20, 7, "Press any key to continue: ");
        })) << t.screen();
        for (int r = 6; r <= 20; r++)
            EXPECT_EQ(0x2502u, t.cell(r, 75).codepoint) << "the window's border is whole at row " << r << "\n"
                                                        << t.screen();
        t.type(" ");
        EXPECT_EQ(0, t.wait());
        EXPECT_NE(std::string::npos, t.output().find("relink done"));
        EXPECT_EQ(std::string::npos, t.output().find("idmkinit: cannot build inittab"));
        EXPECT_EQ(std::string::npos, t.output().find("cannot stat"));
    }
}

TEST_F(RelinkFixture, BatchMode)
{
    struct {
        std::vector<std::string> flags;
        const char *linkStatus;
        std::string output;
        bool linked;
        const char *relinkLog;
    } cases[] = {
        {{"-b", "-l"}, "0", "Kernel rebuild successful\nrelink done\n", true, "0\n"},
        {{"-b", "-l"}, "1", "Kernel rebuild has errors, see file /tmp/instlog for info.\nrelink done\n", true, "1\n"},
        {{"-b", "-l"}, "3", "Kernel rebuild has errors, see file /tmp/instlog for info.\nrelink done\n", true, "1\n"},
        {{"-b"}, "0", "relink done\n", false, ""},
    };
    for (const auto &c : cases) {
        std::string what = c.flags.size() == 2 ? std::string("-b -l, status ") + c.linkStatus : "-b";
        sim.setting("link_unix.status", c.linkStatus);
        sim.remove("/tmp/relink_log");
        sim.clearCommandLog();
        std::vector<std::string> argv = {Demo, "relink"};
        argv.insert(argv.end(), c.flags.begin(), c.flags.end());
        std::string out;
        EXPECT_EQ(0, sim.run(argv, &out)) << what;
        EXPECT_EQ(c.output, out) << what;
        ASSERT_NO_FATAL_FAILURE(ExpectInittabRebuilt(c.linked)) << what;
        EXPECT_EQ(c.relinkLog, sim.read("/tmp/relink_log")) << what;
    }
}

// Files planted at the work files' names beforehand are neither followed
// nor run.
TEST_F(RelinkFixture, PlantedWorkFilesAreReplaced)
{
    ASSERT_EQ(0, sim.sh("echo precious >/etc/precious; "
                        "ln -s /etc/precious /tmp/instlog; ln -s /etc/precious /tmp/vornlog; "
                        "ln -s /etc/precious /tmp/relink_log; "
                        "printf 'touch /tmp/pwned\\n' >/tmp/getinittab; chmod 666 /tmp/getinittab"));
    std::string out;
    EXPECT_EQ(0, sim.run({Demo, "relink", "-b", "-l"}, &out));
    EXPECT_EQ("Kernel rebuild successful\nrelink done\n", out);
    EXPECT_EQ("precious\n", sim.read("/etc/precious"));
    EXPECT_FALSE(sim.exists("/tmp/pwned"));
    ASSERT_NO_FATAL_FAILURE(ExpectInittabRebuilt(true));
    EXPECT_EQ("0\n", sim.read("/tmp/relink_log"));
    EXPECT_EQ(0, sim.sh("test ! -L /tmp/instlog && test ! -L /tmp/vornlog && test ! -L /tmp/relink_log"));
    EXPECT_EQ(0, sim.sh("stat -c %a /tmp/vornlog", &out));
    EXPECT_EQ("600\n", out);

    // A link to the script's name: the inittab is rebuilt all the same.
    ASSERT_EQ(0, sim.sh("ln -s /etc/precious /tmp/getinittab"));
    sim.clearCommandLog();
    EXPECT_EQ(0, sim.run({Demo, "relink", "-b"}, &out));
    EXPECT_EQ("precious\n", sim.read("/etc/precious"));
    ASSERT_NO_FATAL_FAILURE(ExpectInittabRebuilt(false));
}

// A rebuild that fails leaves /etc/inittab and the built copy as they were
// and says why: idmkinit failing, or ending well with an empty table (which
// would leave the machine with no login after the next boot).
TEST_F(RelinkFixture, FailedRebuildKeepsTheInittab)
{
    struct Case {
        const char *name, *setup, *said;
    } cases[] = {
        {"idmkinit fails", "echo 1 >/etc/simsys/idmkinit.status",
         "/etc/inittab was not rebuilt: /etc/conf/bin/idmkinit -i /etc/conf/cf.d -o /etc/conf/cf.d -e /etc/conf/init.d: "
         "exit status 1\n"},
        {"an empty table", "rm -f /etc/simsys/idmkinit.status && : >/etc/conf/cf.d/init.base && rm -f /etc/conf/init.d/*",
         "/etc/inittab was not rebuilt: idmkinit: built an empty /etc/conf/cf.d/inittab\n"},
    };
    const std::string table = "is:2:initdefault:\nta01:234:respawn:/etc/getty ttya01 m\n";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sim.write("/etc/inittab", table);
        sim.write("/etc/vorn/inittab.built", table);
        ASSERT_EQ(0, sim.sh(c.setup));
        std::string out;
        EXPECT_EQ(0, sim.run({Demo, "relink", "-b"}, &out));
        EXPECT_EQ(std::string(c.said) + "relink done\n", out);
        EXPECT_EQ(table, sim.read("/etc/inittab"));
        EXPECT_EQ(table, sim.read("/etc/vorn/inittab.built"));
        EXPECT_FALSE(sim.exists("/tmp/getinittab"));
    }
}

// The built table that cannot be kept leaves /etc/inittab as it was, as the
// message says.
TEST_F(RelinkFixture, BuiltTableThatCannotBeKeptLeavesTheInittab)
{
    const std::string table = "is:2:initdefault:\nta01:234:respawn:/etc/getty ttya01 m\n";
    sim.write("/etc/inittab", table);
    ASSERT_EQ(0, sim.sh("rm -rf /etc/vorn/inittab.built && mkdir /etc/vorn/inittab.built"));
    std::string out;
    EXPECT_EQ(0, sim.run({Demo, "relink", "-b"}, &out));
    EXPECT_EQ("/etc/inittab was not rebuilt: move /etc/conf/cf.d/inittab to /etc/vorn/inittab.built: Is a directory\n"
              "relink done\n",
              out);
    EXPECT_EQ(table, sim.read("/etc/inittab"));
}

// A user (uid 1000) who keeps making links at the work files' names while
// relinks run: a name taken between the removal and the exclusive make stops
// the relink with the name and the reason, and nothing is ever written
// through a link.
TEST_F(RelinkFixture, LinksRacedIntoTheWorkFilesAreNeverWrittenThrough)
{
    ASSERT_EQ(0, sim.sh("echo precious >/etc/precious; chmod 644 /etc/precious"));
    const std::string loop = "import os\n"
                             "while os.path.exists('/tmp/attack'):\n"
                             "    for n in ('/tmp/instlog', '/tmp/vornlog'):\n"
                             "        try: os.symlink('/etc/precious', n)\n"
                             "        except OSError: pass\n";
    sim.write("/tmp/race.py", loop);
    std::string out;
    EXPECT_EQ(0, sim.sh("touch /tmp/attack; setpriv --reuid=1000 --regid=1000 --clear-groups python3 /tmp/race.py & "
                        "for i in 1 2 3 4 5 6 7 8 9 10 11 12; do " +
                            Demo + " relink -b -l; done; rm /tmp/attack; wait",
                        &out));
    EXPECT_EQ("precious\n", sim.read("/etc/precious"));
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        EXPECT_TRUE(line == "Kernel rebuild successful" || line == "relink done" ||
                    line == "The kernel could not be rebuilt: create /tmp/instlog: File exists" ||
                    line == "The kernel could not be rebuilt: create /tmp/vornlog: File exists")
            << line;
    }
}

// The relink of zel's Build and of every program changes the link kit only
// when no other program does: it waits for an installer that holds it (here
// at its own relink), naming it.
TEST_F(RelinkFixture, WaitsForTheProgramThatHoldsTheLinkKit)
{
    sim.setting("link_unix.delay", "2");
    std::string out;
    sim.sh("/etc/vorn/pmcyyinst -b -p -l </dev/null >/tmp/h.out 2>&1 & holder=$!; "
           "until grep -q link_unix /var/log/simsys/commands; do sleep 0.05; done; " +
               Demo + " relink -b -l >/tmp/w.out 2>&1; wait; echo \"holder $holder\"; cat /tmp/w.out",
           &out);
    const std::string pid = out.substr(7, out.find('\n') - 7);
    EXPECT_EQ("holder " + pid + "\nThe link kit is in use by pmcyyinst (process " + pid +
                  "): waiting for it to finish...\nKernel rebuild successful\nrelink done\n",
              out);
    auto log = sim.commandLog();
    ASSERT_EQ(2u, Count(log, "link_unix"));
    ASSERT_EQ(2u, Count(log, "idmkinit"));
    size_t first = 0, second = 0;
    ASSERT_TRUE(Has(log, "link_unix", &first));
    for (size_t i = first + 1; i < log.size(); i++) {
        if (log[i].find("idmkinit") != std::string::npos) {
            second = i;
            break;
        }
    }
    EXPECT_GT(second, first) << "the second relink's inittab rebuild comes after the holder's relink";
}

// A full file system during the rebuild: /etc/inittab stays whole and the
// failed step is named.
TEST_F(RelinkFixture, FullFileSystemKeepsTheInittabWhole)
{
    std::string entries; // about 40 KB: the built table fits, a second copy does not
    for (int i = 0; i < 600; i++)
        entries += "t" + std::to_string(1000 + i) + ":234:off:/etc/getty tty" + std::to_string(i) +
                   " m # a long comment to fill the line\n";
    sim.write("/etc/conf/init.d/trva", entries);
    std::string out;
    int st = sim.sh("cp /etc/inittab /tmp/inittab.before && tar -C /etc --exclude=./vorn -cf /tmp/etc.tar . && "
                    "mount -t tmpfs -o size=16m tmpfs /etc && tar -C /etc -xpf /tmp/etc.tar && mkdir /etc/vorn && "
                    "{ dd if=/dev/zero of=/etc/fill bs=1M 2>/dev/null; truncate -s -60K /etc/fill; } && " +
                        Demo + " relink -b && cmp /tmp/inittab.before /etc/inittab && echo same && "
                               "ls -a /etc /etc/conf/cf.d | grep -c inittab\\.",
                    &out);
    EXPECT_EQ(1, st) << out; // grep -c finds no work file left
    EXPECT_EQ("/etc/inittab was not rebuilt: write /etc/inittab: No space left on device\n"
              "relink done\nsame\n0\n",
              out);
}

// ---------------------------------------------------------------- edit_init

struct EditInitFixture : ::testing::Test {
    Sim sim;
    std::string Merge(const std::string &drv = "trva")
    {
        std::string out;
        EXPECT_EQ(0, sim.run({Demo, "editinit", drv}, &out));
        // The copies may fail (first installation): their complaints come first.
        size_t last = out.rfind('\n', out.size() >= 2 ? out.size() - 2 : 0);
        return last == std::string::npos ? out : out.substr(last + 1);
    }
};

TEST_F(EditInitFixture, MergesAndKeepsCopies)
{
    const std::string installed = "ta02:234:off:/etc/getty ttya02 m\n"
                                  "ta01:234:respawn:/etc/getty ttya01 m\n";
    const std::string fresh = "ta03:234:off:/etc/getty ttya03 m\n"
                              "ta01:234:off:/etc/getty ttya01 m %d\n";
    ASSERT_EQ(0, sim.sh("mkdir -p /etc/vorn/trva"));
    sim.write("/etc/conf/init.d/trva", installed);
    sim.write("/tmp/Init", fresh);
    EXPECT_EQ("edit_init=0\n", Merge());
    EXPECT_EQ("ta01:234:respawn:/etc/getty ttya01 m\n"
              "ta03:234:off:/etc/getty ttya03 m\n",
              sim.read("/tmp/Init"));
    EXPECT_EQ(installed, sim.read("/etc/vorn/trva/init.trva"));
    EXPECT_EQ(fresh, sim.read("/etc/vorn/trva/init.new"));
    EXPECT_EQ("ta01:234:respawn:/etc/getty ttya01 m\n"
              "ta02:234:off:/etc/getty ttya02 m\n",
              sim.read("/etc/conf/init.d/trva")); // sorted in place
    EXPECT_FALSE(sim.exists("/tmp/Init.vorn"));
}

TEST_F(EditInitFixture, NoMergeWhenEitherSideIsEmpty)
{
    // First installation: no installed file, no backup folder.
    sim.write("/tmp/Init", "tb02:234:off:x\ntb01:234:off:y\n");
    EXPECT_EQ("edit_init=0\n", Merge("mcyy"));
    EXPECT_EQ("tb01:234:off:y\ntb02:234:off:x\n", sim.read("/tmp/Init"));
    // An empty new file: the installed one is sorted all the same.
    sim.write("/etc/conf/init.d/mcyy", "tb02:2:off:x\ntb01:2:off:y\n");
    sim.write("/tmp/Init", "");
    EXPECT_EQ("edit_init=0\n", Merge("mcyy"));
    EXPECT_EQ("tb01:2:off:y\ntb02:2:off:x\n", sim.read("/etc/conf/init.d/mcyy"));
    EXPECT_EQ("", sim.read("/tmp/Init"));
}

TEST_F(EditInitFixture, SortsBytewiseAndIgnoresAPlantedResultFile)
{
    // Upper case before lower case, as the byte compare of the merge has it,
    // whatever locale the caller runs in.
    sim.write("/etc/conf/init.d/pcyy", "pa01:2:off:old\npA01:2:off:old\n");
    sim.write("/tmp/Init", "pa01:2:off:new\npA01:2:off:new\npB01:2:off:new\n");
    ASSERT_EQ(0, sim.sh("echo precious >/etc/precious; ln -s /etc/precious /tmp/Init.vorn"));
    ASSERT_EQ(0, sim.sh("mkdir -p /etc/vorn/pcyy"));
    std::string out;
    EXPECT_EQ(0, sim.run({"/usr/bin/env", "LC_ALL=C.UTF-8", Demo, "editinit", "pcyy"}, &out));
    EXPECT_EQ("edit_init=0\n", out);
    EXPECT_EQ("pA01:2:off:old\npB01:2:off:new\npa01:2:off:old\n", sim.read("/tmp/Init"));
    EXPECT_EQ("precious\n", sim.read("/etc/precious"));
}

// ---------------------------------------------------------------- system

TEST(System, OpenServer5AndRelease)
{
    struct {
        const char *release;
        std::string output;
    } cases[] = {
        {"3.2v5.0.6", "os5=1 release=3.2v5.0.6\n"},
        {"3.2v4.2", "os5=0 release=3.2v4.2\n"},
        {"3.2v2", "os5=0 release=3.2v2\n"},
    };
    Sim sim;
    for (const auto &c : cases) {
        sim.setting("release", c.release);
        sim.clearCommandLog();
        std::string out;
        EXPECT_EQ(0, sim.run({Demo, "os5"}, &out));
        EXPECT_EQ(c.output, out);
        EXPECT_EQ(1u, Count(sim.commandLog(), "uname -X")) << "ten questions, one pipeline";
    }
}

} // namespace

// ---------------------------------------------------------------- abandoned runs

// A hang-up, termination or quit ends the run as its Esc path does: the
// screen ended, the terminal back in line mode, the hook's clean-up done.
TEST(Abandon, SignalsEndTheRunThroughTheHook)
{
    Sim sim;
    for (int sig : {SIGHUP, SIGTERM, SIGQUIT}) {
        Term t(sim, {Demo, "abandon"}, 24, 80, "xterm");
        ASSERT_TRUE(t.waitFor("waiting for keys")) << sig;
        t.type("a");
        ASSERT_TRUE(t.waitFor("keys: 97")) << sig << "\n" << t.screen();
        ASSERT_TRUE(t.signal(sig)) << sig;
        EXPECT_EQ(1, t.wait(20000)) << sig;
        EXPECT_TRUE(t.lineModeSane()) << sig;
        EXPECT_NE(std::string::npos, t.output().find("abandoned\r\n")) << sig;
        EXPECT_TRUE(t.waitFor("abandoned", 2000)) << sig << ": written after the screen ended\n" << t.screen();
        EXPECT_FALSE(sim.exists("/tmp/tkdemo.marker")) << sig;
    }
}

// Input at its end is no key: the run is abandoned instead of spinning.
TEST(Abandon, InputAtItsEndAbandonsTheRun)
{
    Sim sim;
    Term t(sim, {"/bin/sh", "-c", "exec \"$0\" abandon </dev/null", Demo}, 24, 80, "xterm");
    EXPECT_EQ(1, t.wait(20000));
    EXPECT_NE(std::string::npos, t.output().find("abandoned")) << t.output();
    EXPECT_FALSE(sim.exists("/tmp/tkdemo.marker"));
}

// Every screen program reads its keys through the toolkit's key source: input
// that ends (end of file, no descriptor at all, a terminal hung up) abandons
// the run where it waits for a key, with the terminal back in line mode.
TEST(Abandon, EveryScreenProgramEndsWhenItsInputIsGone)
{
    const char YovConf[] = "config_begin\nboard\tVorn_Sorrelband_Yov_ISA\n\tio 0x200\n\tmem 0xd8000\n"
                           "\tmethod Basic\n\tstatus Yes\n\tmodule ports\n\t\tnports 16\n\t\tid f\n"
                           "ttyname tty\nprname pr\naltpin 0\nconfig_end\n";
    const char YbConf[] = "config_begin\nboard\tVorn_Sorrelband_8b_ISA(EIA-232/RS-422)\n\tio 0x300\n"
                          "\tmem 0xD0000\n\tnports 8\nttyname ttyb\nprname prb\nconfig_end\n";
    struct Program {
        std::vector<std::string> argv;
        std::function<void(const Sim &)> setUp;
        std::string question; // on the screen when the first key is read
        std::string left;     // a marker the abandoned run takes back
    };
    const Program programs[] = {
        {{"/usr/bin/zel"}, [](const Sim &) {}, "Press any key to continue", "/tmp/errfile"},
        {{"/etc/vorn/trvainst", "-c", "-e"},
         [](const Sim &sim) { sim.write("/etc/vorn/trva/TRVA", "TRUE\n"); },
         "<ESC>=Abort", "/etc/vorn/trva/TRVACONFIG"},
        {{"/usr/bin/hux"},
         [&](const Sim &sim) {
             ASSERT_TRUE(termtest::InstallBoards(sim, {{termtest::Family::Trva, YovConf}}));
         },
         "Adapter Select", ""},
        {{"/etc/vorn/trvarmv", "-r"},
         [&](const Sim &sim) {
             sim.write("/etc/vorn/trva/TRVA", "TRUE\n");
             sim.write("/etc/vorn/trva/trvaconf", YovConf);
         },
         "Please press any key to abort:", ""},
        {{"/etc/vorn/pmcyyrmv", "-p"},
         [&](const Sim &sim) { sim.write("/etc/vorn/pcyy/pcyyconf", YbConf); },
         "Please press any key to abort:", ""},
    };
    // Shell words that start the program ("$0" "$@") with its input gone.
    const struct {
        const char *what, *start;
    } inputs[] = {
        {"end of file", "exec \"$0\" \"$@\" </dev/null"},
        {"no descriptor", "exec \"$0\" \"$@\" <&-"},
        {"hung-up terminal",
         "exec python3 -c 'import os, sys\n"
         "m, s = os.openpty(); os.close(m); os.dup2(s, 0); os.close(s)\n"
         "os.execv(sys.argv[1], sys.argv[1:])' \"$0\" \"$@\""},
    };
    for (const auto &p : programs) {
        Sim sim("Abandon.InputGone" + std::to_string(&p - programs));
        ASSERT_NO_FATAL_FAILURE(p.setUp(sim));
        for (const auto &in : inputs) {
            std::string what = p.argv[0] + ", " + in.what;
            std::vector<std::string> argv = {"/bin/sh", "-c", in.start};
            argv.insert(argv.end(), p.argv.begin(), p.argv.end());
            Term t(sim, argv);
            EXPECT_EQ(1, t.wait(60000)) << what << "\n" << t.screen();
            EXPECT_TRUE(t.lineModeSane()) << what;
            EXPECT_NE(std::string::npos, t.output().find(p.question)) << what << "\n" << t.screen();
            if (!p.left.empty()) {
                EXPECT_FALSE(sim.exists(p.left)) << what;
            }
        }
    }
}
