// Unit tests of the toolkit's logic: key maps, rows, colour options and
// pairs, text pieces, paging, the error-log lines, the init merge and the
// /tmp work files.
#include "abandon.h"
#include "driverbuild.h"
#include "files.h"
#include "initmerge.h"
#include "linkkit.h"
#include "linkwork.h"
#include "menus.h"
#include "panels.h"
#include "procgone.h"
#include "runner.h"
#include "sysfile.h"
#include "terminal.h"
#include "tkinternal.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <future>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <algorithm>
#include <csignal>

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const int CF = 6; // ^F

// Keeps the low five bits, which is how ASCII control codes relate to letters: 'Q' is 0x51, so
// Ctl('Q') is 0x11, or 17.
int Ctl(char c) { return c & 0x1f; }

// Runs a key map over the keys given; also reports how many it read.
template <class Map>
int MapKeys(Map map, std::deque<int> keys, size_t *read = nullptr)
{
    // The map is handed a reader that it calls once for each key it wants, so n ends as the number
    // of keys consumed. A case must hold at least as many keys as its map reads, because front()
    // on an empty deque is undefined. The deque is taken by value, so popping leaves the caller's
    // table whole.
    size_t n = 0;
    int r = map([&] {
        n++;
        int k = keys.front();
        keys.pop_front();
        return k;
    });
    if (read)
        *read = n;
    return r;
}

struct KeyCase {
    std::deque<int> keys;
    int expect;
};

TEST(Keys, FormKeyMap)
{
    // ^F is a prefix: with a digit after it the result is that function key, so ^F 5 gives
    // KEY_F(5), which is 264 + 5 = 269. With another key after it, that second key comes back
    // unmapped: 'j' alone is KEY_DOWN, but ^F j stays 'j'. Upper case 'H' is not a movement key.
    const KeyCase cases[] = {
        {{'h'}, KEY_LEFT},     {{'j'}, KEY_DOWN},      {{'k'}, KEY_UP},
        {{'l'}, KEY_RIGHT},    {{CF, '5'}, 269},       {{CF, '0'}, KEY_F(0)},
        {{CF, '9'}, KEY_F(9)}, {{CF, 'x'}, 'x'},       {{CF, CF}, CF},
        {{CF, 'j'}, 'j'},      {{'a'}, 'a'},           {{KEY_F(1)}, KEY_F(1)},
        {{Ctl('Q')}, Ctl('Q')}, {{KEY_DOWN}, KEY_DOWN}, {{'H'}, 'H'},
    };
    for (const KeyCase &c : cases) {
        size_t read = 0;
        EXPECT_EQ(c.expect, MapKeys(FormKeyMap, c.keys, &read)) << "first key " << c.keys.front();
        // The read count must equal the keys given: one for a plain key, two after ^F. A map that
        // read ahead after a plain key would swallow the user's next keystroke.
        EXPECT_EQ(c.keys.size(), read) << "first key " << c.keys.front();
    }
}

TEST(Keys, MenuKeyMap)
{
    // Ctl('J') is the newline code 10 and Ctl('H') the backspace code 8, so those two keys step
    // through matches, while '\r' passes through unchanged. The ^F prefix works as in the form
    // map.
    const KeyCase cases[] = {
        {{Ctl('N')}, REQ_NEXT_ITEM},   {{'j'}, REQ_NEXT_ITEM},      {{'l'}, REQ_NEXT_ITEM},
        {{Ctl('P')}, REQ_PREV_ITEM},   {{'h'}, REQ_PREV_ITEM},      {{'k'}, REQ_PREV_ITEM},
        {{KEY_DOWN}, REQ_NEXT_MATCH},  {{KEY_RIGHT}, REQ_NEXT_MATCH}, {{Ctl('J')}, REQ_NEXT_MATCH},
        {{KEY_UP}, REQ_PREV_MATCH},    {{KEY_LEFT}, REQ_PREV_MATCH}, {{Ctl('H')}, REQ_PREV_MATCH},
        {{Ctl('Z')}, REQ_PREV_MATCH},  {{Ctl('X')}, REQ_CLEAR_PATTERN}, {{KEY_LL}, REQ_LAST_ITEM},
        {{Ctl('Q')}, MENU_QUIT},       {{CF, '3'}, KEY_F(3)},       {{CF, 'q'}, 'q'},
        {{'\r'}, '\r'},                {{27}, 27},                  {{'Q'}, 'Q'},
        {{KEY_F(2)}, KEY_F(2)},
    };
    for (const KeyCase &c : cases)
        EXPECT_EQ(c.expect, MapKeys(MenuKeyMap, c.keys)) << "first key " << c.keys.front();
    // The request values the programs rely on.
    EXPECT_EQ(1024, MENU_QUIT);
    // MENU_QUIT has to lie above the menu library's own request codes, or a quit could not be told
    // from a request meant for menu_driver.
    EXPECT_GT(MENU_QUIT, MAX_MENU_COMMAND);
    EXPECT_EQ(521, REQ_LAST_ITEM);
    EXPECT_EQ(528, REQ_PREV_MATCH);
}

TEST(Screen, BottomRowRule)
{
    // From 24 lines up the answer is the last row counted from zero, so 25 lines give 24. The
    // smaller screens tried, 23 and 10 lines, both give 24.
    const int cases[][2] = {{23, 24}, {24, 23}, {25, 24}, {40, 39}, {10, 24}};
    for (const auto &c : cases)
        EXPECT_EQ(c[1], BottomRowFor(c[0])) << "LINES " << c[0];
}

// ---------------------------------------------------------------- colours

TEST(Colours, TermSectionSelection)
{
    // Sections are split at ';' and each may start with a terminal name and ':'. A terminal that
    // is not listed gets the last section, with its name stripped if it has one: xterm gets
    // "rev_colors" from "ansi:bw;vt100:rev_colors". A closing ';' makes the last section empty, so
    // xterm then gets nothing.
    struct {
        const char *opts, *term, *expect;
    } cases[] = {
        {"ansi:bw;vt100:rev_colors;sco_colors", "ansi", "bw"},
        {"ansi:bw;vt100:rev_colors;sco_colors", "vt100", "rev_colors"},
        {"ansi:bw;vt100:rev_colors;sco_colors", "xterm", "sco_colors"},
        {"ansi:bw;vt100:rev_colors", "xterm", "rev_colors"},
        {"ansi:bw;vt100:rev_colors;", "xterm", ""},
        {"bw,rev_colors", "anything", "bw,rev_colors"},
        {"ansix:bw;ansi:ul", "ansi", "ul"},   // the whole name must match
        {"ans:bw;ansi:ul", "ansi", "ul"},
        {"ansi:bw", "ansi", "bw"},
        {"", "ansi", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.expect, TermSection(c.opts, c.term)) << c.opts << " for " << c.term;
}

TEST(Colours, TokensApplyLeftToRight)
{
    // The expected flags stand in the order ScoColors, RevColors, BwMode, UlMode, and UlMode
    // starts as 1. A leading '!' clears a flag, and att_colors is the opposite of sco_colors, so
    // "!att_colors" sets ScoColors. Commas, semicolons and colons all separate tokens; empty and
    // unknown tokens change nothing.
    struct {
        const char *opts;
        AttrFlags expect;
    } cases[] = {
        {"sco_colors", {1, 0, 0, 1}},
        {"sco_colors,!sco_colors", {0, 0, 0, 1}},
        {"!att_colors", {1, 0, 0, 1}},
        {"!att_colors;att_colors", {0, 0, 0, 1}},
        {"rev_colors:bw", {0, 1, 1, 1}},
        {"rev_colors,!rev_colors,bw,!bw,!ul", {0, 0, 0, 0}},
        {"bogus,,BW,bw", {0, 0, 1, 1}},
    };
    for (const auto &c : cases) {
        // A new AttrFlags for each case starts from the defaults, so flags set by one option
        // string cannot leak into the next.
        AttrFlags f;
        ApplyTermOpts(c.opts, f);
        EXPECT_EQ(c.expect.ScoColors, f.ScoColors) << c.opts;
        EXPECT_EQ(c.expect.RevColors, f.RevColors) << c.opts;
        EXPECT_EQ(c.expect.BwMode, f.BwMode) << c.opts;
        EXPECT_EQ(c.expect.UlMode, f.UlMode) << c.opts;
    }
}

// The colour numbers that reach the pair for each default terminal.
TEST(Colours, DefaultsPerTerminal)
{
    // Two steps can change a pair: the map, which here turns 6 into 3, 1 into 4 and 4 into 1 and
    // leaves 0 and 7, and then the swap of foreground and background. AT386 in reverse takes both:
    // 1/7 maps to 4/7 and swaps to 7/4. With sco_colors, as for ansi, the numbers skip the map.
    struct {
        const char *term;
        chtype attr;
        int fg, bg, pairFg, pairBg;
    } cases[] = {
        {"ansi", 0, 6, 0, 6, 0},             // sco_colors: unchanged
        {"ansi", A_REVERSE, 1, 7, 7, 1},     // rev_colors: swapped
        {"vt100", 0, 6, 0, 3, 0},            // through the map
        {"vt100", A_REVERSE, 1, 7, 4, 7},    // not swapped
        {"AT386", A_REVERSE, 1, 7, 7, 4},    // mapped and swapped
        {"AT386", A_STANDOUT, 6, 0, 0, 3},
        {"xterm", A_BOLD, 7, 4, 7, 1},
    };
    for (const auto &c : cases) {
        AttrFlags f;
        // The same f passes through DefaultTermOpts and ApplyTermOpts before AttrColors reads it.
        // The default string can hold several sections, so TermSection must first pick the one for
        // this terminal.
        std::string opts = DefaultTermOpts(c.term, f);
        ApplyTermOpts(TermSection(opts, c.term), f);
        // AttrColors rewrites its colour arguments in place, so it gets copies and the table keeps
        // the input for the failure message.
        int fg = c.fg, bg = c.bg;
        AttrColors(f, c.attr, fg, bg);
        EXPECT_EQ(c.pairFg, fg) << c.term << " " << c.fg << "/" << c.bg;
        EXPECT_EQ(c.pairBg, bg) << c.term << " " << c.fg << "/" << c.bg;
    }
}

TEST(Colours, PairTableHoldsThirtyTwo)
{
    // Pair numbers start at 1, since curses keeps pair 0 for the terminal's default colours. That
    // leaves 0 free to mean that the table is full. The added flag tells a new entry from one that
    // was found.
    PairTable t;
    bool added = false;
    EXPECT_EQ(1, PairFor(t, 6, 0, &added));
    EXPECT_TRUE(added);
    EXPECT_EQ(1, PairFor(t, 6, 0, &added));
    EXPECT_FALSE(added);
    EXPECT_EQ(2, PairFor(t, 0, 6, &added)); // order matters
    // Fills entries 3 to 32 with combinations not used yet: i = 2 gives 2/1 and i = 31 gives 7/4.
    // The backgrounds run from 1 to 4, so none meets the 6/0 and 0/6 pairs made above, and 7/7 is
    // still new afterwards.
    for (int i = 2; i < 32; i++)
        EXPECT_EQ(i + 1, PairFor(t, i % 8, i / 8 + 1, &added));
    EXPECT_EQ(32, t.PairCount);
    EXPECT_EQ(0, PairFor(t, 7, 7, &added)); // the 33rd combination
    EXPECT_FALSE(added);
    EXPECT_EQ(32, t.PairCount);
    EXPECT_EQ(2, PairFor(t, 0, 6, &added)); // earlier pairs still answer
    EXPECT_EQ(32, PairFor(t, 31 % 8, 31 / 8 + 1, &added));
}

// Windows and menu items on a screen that writes to nowhere.
class OffScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        out_ = std::fopen("/dev/null", "w");
        in_ = std::fopen("/dev/null", "r");
        // Windows need an initialised curses screen, and newterm can make one without a real
        // terminal. It finds xterm in the terminfo database; without that entry it returns null
        // and the assertion stops the test.
        screen_ = newterm("xterm", out_, in_);
        ASSERT_NE(nullptr, screen_);
    }
    void TearDown() override
    {
        // The order matters: endwin still writes to the screen's output stream and delscreen frees
        // the screen that uses both streams, so the streams are closed last.
        endwin();
        delscreen(screen_);
        std::fclose(out_);
        std::fclose(in_);
    }
    std::FILE *out_ = nullptr, *in_ = nullptr;
    SCREEN *screen_ = nullptr;
};

TEST_F(OffScreen, CenterCol)
{
    // The column is half of what the text leaves free in the 78 columns, rounded down: (78 - 9) /
    // 2 is 34 and (78 - 15) / 2 is 31. Text wider than the window starts at column 0 instead of a
    // negative one.
    WINDOW *w = newwin(18, 78, 0, 0);
    ASSERT_NE(nullptr, w);
    EXPECT_EQ(34, CenterCol(w, 10));
    EXPECT_EQ(34, CenterCol(w, 9));
    EXPECT_EQ(31, CenterCol(w, 15));
    EXPECT_EQ(0, CenterCol(w, 100));
    delwin(w);
}

TEST_F(OffScreen, MakeItemsUpToTheNullNameAndAtMost512)
{
    std::vector<std::string> names;
    for (int i = 0; i < 600; i++)
        names.push_back("item" + std::to_string(i));
    // The entries hold c_str() pointers into names, so names must be complete before this point:
    // growing the vector could move its strings and leave the pointers dangling.
    std::vector<MENTRY> table;
    for (const std::string &n : names)
        table.push_back({n.c_str(), "- what it does"});
    table.push_back({nullptr, nullptr});
    for (size_t len : {size_t{3}, size_t{600}}) {
        // One length is below the limit and one above it: 3 entries give 3 items, 600 give 512.
        // The user pointer of an item is the address of its entry in t, not of a copy, so t has to
        // outlive the items.
        std::vector<MENTRY> t(table.begin(), table.begin() + static_cast<long>(len));
        t.push_back({nullptr, nullptr});
        ITEM **items = MakeItems(t.data());
        size_t n = 0;
        while (items[n])
            n++;
        EXPECT_EQ(std::min(len, size_t{512}), n);
        EXPECT_STREQ("item2", ItemName(items[2]));
        EXPECT_STREQ("- what it does", item_description(items[2]));
        EXPECT_EQ(&t[1], item_userptr(items[1]));
        // The items are freed one by one before the array, because the array holds the last
        // pointers to them. The array itself goes back through std::free, not delete.
        for (size_t i = 0; i < n; i++)
            free_item(items[i]);
        std::free(items);
    }
}

// ---------------------------------------------------------------- text pieces

std::vector<std::string> Pieces(const std::string &text, size_t width, size_t max = SIZE_MAX)
{
    // The stream is opened for reading, so the buffer behind the const_cast is not written. Empty
    // text reads from /dev/null instead, since fmemopen is allowed to fail for a size of zero.
    std::FILE *f = fmemopen(const_cast<char *>(text.data()), text.size(), "r");
    if (text.empty())
        f = std::fopen("/dev/null", "r");
    File holder(f);
    return ReadPieces(f, width, max);
}

TEST(Text, PiecesOfLines)
{
    // A piece keeps its newline, so a blank line is the piece "\n", and a last line without a
    // newline comes back without one. The width counts text without the newline: 59 characters and
    // a newline fit in one piece.
    EXPECT_EQ((std::vector<std::string>{"ab\n", "\n", "c"}), Pieces("ab\n\nc", 59));
    std::string line59(59, 'x'), line60(60, 'y');
    // A line of the full width is one piece; a longer one is cut.
    EXPECT_EQ((std::vector<std::string>{line59 + "\n", "z\n"}), Pieces(line59 + "\nz\n", 59));
    EXPECT_EQ((std::vector<std::string>{std::string(59, 'y'), "y\n"}), Pieces(line60 + "\n", 59));
    // The third argument limits the number of pieces, so the fourth line is left unread.
    EXPECT_EQ(3u, Pieces("1\n2\n3\n4\n", 59, 3).size());
    EXPECT_TRUE(Pieces("", 59).empty());
    EXPECT_EQ("ab", PieceText("ab\n"));
    EXPECT_EQ("ab", PieceText("ab")); // no newline: nothing of the text is lost
}

TEST(Text, Scr2winBoxPlacement)
{
    // The box has four rows more than the lines shown, and the lines shown are at most 22 and at
    // most the screen's lines less 4. The top is 24 less the rows, not below 0, whatever the
    // screen height: 3 lines make 7 rows from row 17, and 22 lines on a 40-line screen make 26
    // rows from row 0.
    struct {
        int n, lines;
        BoxPlace expect;
    } cases[] = {
        {3, 24, {7, 17, 3}},   // prompt at row 5 of the box
        {20, 24, {24, 0, 20}}, // ends at row 23
        {0, 24, {4, 20, 0}},
        {25, 24, {24, 0, 20}}, // longer texts show what fits
        {25, 40, {26, 0, 22}}, // and never more than 22 lines
    };
    for (const auto &c : cases) {
        BoxPlace p = Scr2winPlace(c.n, c.lines);
        EXPECT_EQ(c.expect.rows, p.rows) << c.n;
        EXPECT_EQ(c.expect.top, p.top) << c.n;
        EXPECT_EQ(c.expect.shown, p.shown) << c.n;
    }
}

TEST(Text, PagerOverFortyLines)
{
    // The top is the number of the first line shown, counted from 1, and a page holds 16 lines, so
    // 40 lines have pages at 1, 17 and 33.
    Pager pg = PagerFor(40);
    EXPECT_FALSE(pg.single);
    std::vector<int> tops;
    EXPECT_EQ(" <ESC>=Quit                                        'n' or <Page Down>=Next Page ",
              std::string(PagerHelp(pg)));
    PagerKey(pg, 'p'); // nothing before the first page
    EXPECT_EQ(1, pg.top);
    // Clearing due by hand means that a true value afterwards can only come from the key. It is
    // set when the page changes and stays false when the key has no page to go to.
    pg.due = false;
    PagerKey(pg, 'n');
    EXPECT_EQ(17, pg.top);
    EXPECT_TRUE(pg.due);
    EXPECT_EQ(" <ESC>=Quit     'n' or <Page Down>=Next Page     'p' or <Page Up>=Previous Page ",
              std::string(PagerHelp(pg)));
    PagerKey(pg, KEY_NPAGE);
    EXPECT_EQ(33, pg.top);
    EXPECT_EQ(" <ESC>=Quit                                      'p' or <Page Up>=Previous Page ",
              std::string(PagerHelp(pg)));
    pg.due = false;
    PagerKey(pg, 'N'); // nothing after the last page
    EXPECT_EQ(33, pg.top);
    EXPECT_FALSE(pg.due);
    PagerKey(pg, 'x'); // other keys do nothing
    PagerKey(pg, ERR);
    EXPECT_FALSE(pg.quit);
    PagerKey(pg, KEY_PPAGE);
    PagerKey(pg, 'P');
    EXPECT_EQ(1, pg.top);
    PagerKey(pg, 27);
    EXPECT_TRUE(pg.quit);
}

TEST(Text, PagerSinglePageAndBoundaries)
{
    // Sixteen lines just fill one page. Here other keys quit, but the paging keys and ERR still do
    // not, so a read that returns no key cannot close the text.
    Pager pg = PagerFor(16);
    EXPECT_TRUE(pg.single);
    EXPECT_EQ("                             Press ANY key to continue.                         ",
              std::string(PagerHelp(pg)));
    // The braces around 'n' and 'p' turn them into int, because a braced list in a range-for needs
    // one element type and the curses keys are int.
    for (int k : {int{'n'}, int{'p'}, KEY_NPAGE, KEY_PPAGE, ERR})
        PagerKey(pg, k);
    EXPECT_FALSE(pg.quit);
    EXPECT_EQ(1, pg.top);
    PagerKey(pg, ' ');
    EXPECT_TRUE(pg.quit);

    // 32 lines end exactly with the page at 17, so a second 'n' stays there. One line more, 33,
    // opens a third page that holds just that line.
    Pager two = PagerFor(32); // the second page is the last
    PagerKey(two, 'n');
    EXPECT_EQ(17, two.top);
    EXPECT_EQ(" <ESC>=Quit                                      'p' or <Page Up>=Previous Page ",
              std::string(PagerHelp(two)));
    PagerKey(two, 'n');
    EXPECT_EQ(17, two.top);
    Pager three = PagerFor(33);
    PagerKey(three, 'n');
    PagerKey(three, 'n');
    EXPECT_EQ(33, three.top);

    for (int n : {1, 16, 17, 40}) {
        Pager p = PagerFor(n);
        // The key is pressed in the loop's step, so the row is measured on the first page and
        // again after each 'n'. This reaches the first, middle, last and single-page forms, all of
        // which must fill 80 columns.
        for (int i = 0; i < 3; i++, PagerKey(p, 'n'))
            EXPECT_EQ(80u, std::string(PagerHelp(p)).size());
    }
}

// ---------------------------------------------------------------- work files

TEST(WorkFiles, AnyStatusButZeroIsAFailure)
{
    // An empty line and a zero with a blank after it count as success, while "01" is a failure, so
    // looking at the first character alone would not be enough.
    struct {
        const char *line;
        bool failed;
    } cases[] = {
        {"0", false}, {"1", true},   {"2", true},   {"9", true},  {"10", true},
        {"20", true}, {"99", true},  {"200", true}, {"255", true}, {"", false},
        {"0 ", false}, {"01", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.failed, VornlogFailed(c.line)) << "'" << c.line << "'";
}

TEST(WorkFiles, ErrorLogLines)
{
    std::vector<std::string> pieces;
    for (int i = 0; i < 300; i++)
        pieces.push_back(i % 2 ? "line " + std::to_string(i) + "\n" : "\n");
    std::vector<std::string> lines = ErrLogLines(pieces);
    ASSERT_EQ(150u, lines.size()); // pieces of one character are skipped
    EXPECT_EQ("line 1", lines[0]);

    // The length test counts the newline: "x\n" has two characters and is kept, where a bare "\n"
    // is skipped. Of these 300 pieces the first 255 are returned.
    pieces.assign(300, "x\n");
    EXPECT_EQ(255u, ErrLogLines(pieces).size());

    // Each piece is cut to 64 characters and the rest is dropped, not carried over: of 79 'a' the
    // last 15 are lost, and the next piece starts its own line. A leading tab becomes eight spaces
    // and the byte 0xE9 becomes '?'.
    lines = ErrLogLines({std::string(79, 'a'), std::string(21, 'b') + "\n", "\tThe UNIX\n", "caf\xe9\n"});
    ASSERT_EQ(4u, lines.size());
    EXPECT_EQ(std::string(64, 'a'), lines[0]);
    EXPECT_EQ(std::string(21, 'b'), lines[1]);
    EXPECT_EQ("        The UNIX", lines[2]);
    EXPECT_EQ("caf?", lines[3]);
}

// ---------------------------------------------------------------- init merge

std::vector<std::string> Lines(std::initializer_list<const char *> l)
{
    return std::vector<std::string>(l.begin(), l.end());
}

TEST(InitMerge, KeepsInstalledLinesOfStayingPorts)
{
    // An id in both lists keeps the installed line, so ta01 stays on respawn. An id found only
    // among the installed lines is dropped, as ta02 is, and one found only among the new lines is
    // added, as ta03 is.
    auto installed = Lines({"ta01:234:respawn:/etc/getty ttya01 m\n", "ta02:234:off:/etc/getty ttya02 m\n"});
    auto fresh = Lines({"ta01:234:off:/etc/getty ttya01 m\n", "ta03:234:off:/etc/getty ttya03 m\n"});
    EXPECT_EQ(Lines({"ta01:234:respawn:/etc/getty ttya01 m\n", "ta03:234:off:/etc/getty ttya03 m\n"}),
              MergeInit(installed, fresh));
    // Merging a list with itself changes nothing, so repeating a build is harmless to the entries.
    EXPECT_EQ(installed, MergeInit(installed, installed));
    // Installed entries after the last new one go; new ones after the
    // installed ones come.
    EXPECT_EQ(Lines({"a01:y\n"}), MergeInit(Lines({"a01:y\n", "zz1:y\n"}), Lines({"a01:x\n"})));
    // The %d has to come through untouched, which it would not if a line were used as a printf
    // format.
    EXPECT_EQ(Lines({"a01:y\n", "b02:%d\n"}), MergeInit(Lines({"a01:y\n"}), Lines({"a01:x\n", "b02:%d\n"})));
    // Shorter ids take the colon along: "a1:" and "a12:" differ.
    EXPECT_EQ(Lines({"a1:x\n"}), MergeInit(Lines({"a12:y\n"}), Lines({"a1:x\n"})));
    // Only the first four characters are compared, bytewise.
    EXPECT_EQ(Lines({"ta01:old\n", "\xe1xx:new\n"}),
              MergeInit(Lines({"ta01:old\n", "tb01:old\n"}), Lines({"ta01:new\n", "\xe1xx:new\n"})));
}

class TmpDir : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the X characters in place, so the template must be a writable array
        // and not a string literal.
        char tmpl[] = "/tmp/tktestXXXXXX";
        ASSERT_NE(nullptr, mkdtemp(tmpl));
        dir = tmpl;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string Slurp(const std::string &p)
    {
        // A file that cannot be opened reads as an empty string, so comparing the result with real
        // contents also shows that the file exists.
        std::ifstream in(p);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string dir;
};

// The first line of a status or flag file: a FIFO or a folder at the name
// (a user's, planted in /tmp) is refused at once, never waited on.
TEST_F(TmpDir, FirstLineOfARegularFileOnly)
{
    const std::string file = dir + "/status", fifo = dir + "/fifo", folder = dir + "/folder";
    std::ofstream(file) << "0\nsecond\n";
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
    ASSERT_EQ(0, mkdir(folder.c_str(), 0700));
    std::string line;
    EXPECT_TRUE(ReadFirstLine(file, line));
    EXPECT_EQ("0", line);
    EXPECT_TRUE(ReadFirstLine(file, line, 1));
    EXPECT_EQ("0", line);
    for (const std::string &path : {fifo, folder}) {
        SCOPED_TRACE(path);
        auto read = std::async(std::launch::async, [path] {
            std::string l;
            return ReadFirstLine(path, l);
        });
        if (read.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            // Let a read that waits on the FIFO go before failing.
            const int w = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (w >= 0)
                close(w);
            ADD_FAILURE() << "the read waited on " << path;
        }
        EXPECT_FALSE(read.get());
    }
}

TEST_F(TmpDir, ReadLinesKeepsNewlinesAndCaps)
{
    std::string p = dir + "/init";
    std::vector<std::string> lines;
    EXPECT_EQ(0, ReadLines(p, lines));
    {
        std::ofstream out(p);
        for (int i = 0; i < 3200; i++)
            out << "t" << i << ":2:off:/etc/getty\n";
        out << std::string(150, 'L') << "\n";
    }
    // 3200 short lines are more than the limit, so reading stops at 3136. The inner blocks matter:
    // they close the stream, and so flush it, before ReadLines opens the file.
    EXPECT_EQ(3136, ReadLines(p, lines));
    EXPECT_EQ("t0:2:off:/etc/getty\n", lines[0]);
    {
        std::ofstream out(p);
        out << std::string(150, 'L') << "\nend";
    }
    // The 150 characters are cut at 100, which gives a piece without a newline, then the other 50
    // with theirs, then "end". The vector is refilled, not appended to: nothing of the 3136
    // earlier lines remains.
    EXPECT_EQ(3, ReadLines(p, lines));
    EXPECT_EQ(std::string(100, 'L'), lines[0]);
    EXPECT_EQ(std::string(50, 'L') + "\n", lines[1]);
    EXPECT_EQ("end", lines[2]);
}

// A fixed-name work file: a link at the name is taken away, never followed;
// a folder there cannot be made a file and is said. A command writes into
// the file made through its descriptor.
TEST_F(TmpDir, FixedWorkFileTakesTheCommandsOutputThroughItsDescriptor)
{
    const std::string target = dir + "/target", name = dir + "/instlog";
    std::ofstream(target) << "precious\n";
    ASSERT_EQ(0, symlink(target.c_str(), name.c_str()));
    {
        TmpWorkFile log(name);
        ASSERT_TRUE(log) << log.Status().Message();
        EXPECT_TRUE(RunShell("echo out; echo err >&2", {"", CmdOut::Auto, log.fd(), log.fd()}));
        EXPECT_TRUE(log.Close());
    }
    EXPECT_EQ("precious\n", Slurp(target));
    EXPECT_EQ("out\nerr\n", Slurp(name));

    const std::string folder = dir + "/vornlog";
    ASSERT_EQ(0, mkdir(folder.c_str(), 0755));
    TmpWorkFile refused(folder);
    EXPECT_FALSE(refused);
    EXPECT_EQ("create " + folder + ": Is a directory", refused.Status().Message());
    EXPECT_EQ(refused.Status().Message(), refused.Write("x").Message());
}

// A run's package folder: private, fresh, and gone with what it holds.
TEST(WorkFolderTest, PrivateFreshAndRemoved)
{
    std::string path;
    {
        const WorkFolder a, b;
        ASSERT_TRUE(a) << a.Status().Message();
        ASSERT_TRUE(b);
        EXPECT_NE(a.Path(), b.Path());
        EXPECT_EQ(0u, a.Path().rfind("/tmp/vornkit.", 0));
        struct stat st;
        ASSERT_EQ(0, lstat(a.Path().c_str(), &st));
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(0700u, st.st_mode & 0777);
        ASSERT_TRUE(TmpFile(a.File("Space.c"), "long x;\n"));
        ASSERT_TRUE(TmpFile(a.File("Init"), "x\n"));
        path = a.Path();
    }
    struct stat st;
    EXPECT_NE(0, lstat(path.c_str(), &st));
}

TEST_F(TmpDir, WorkFilesAreMadeAnewNeverThroughLinks)
{
    std::string target = dir + "/target", name = dir + "/work";
    {
        std::ofstream(target) << "precious\n";
    }
    ASSERT_EQ(0, symlink(target.c_str(), name.c_str()));
    ASSERT_TRUE(WriteTmpFile(name, "script\n"));
    EXPECT_EQ("precious\n", Slurp(target));
    struct stat st;
    // lstat looks at the name itself; stat would follow a link and report the regular file behind
    // it, hiding a link that had survived.
    ASSERT_EQ(0, lstat(name.c_str(), &st));
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(0600u, st.st_mode & 0777);
    EXPECT_EQ("script\n", Slurp(name));

    // A planted file of someone else's is replaced, not reused.
    std::string planted = dir + "/planted";
    {
        std::ofstream(planted) << "old contents that are longer\n";
    }
    chmod(planted.c_str(), 0666);
    ino_t before = 0;
    ASSERT_EQ(0, stat(planted.c_str(), &st));
    before = st.st_ino;
    // Inode numbers can be reused once a file is gone. While this descriptor is open the old inode
    // stays allocated, so the new file must get another number and the comparison below is
    // reliable.
    int keep = open(planted.c_str(), O_RDONLY); // holds the old inode
    ASSERT_TRUE(PrepareTmpFile(planted));
    ASSERT_EQ(0, stat(planted.c_str(), &st));
    EXPECT_NE(before, st.st_ino);
    EXPECT_EQ(0, st.st_size);
    EXPECT_EQ(0600u, st.st_mode & 0777);
    close(keep);

    // A directory in the way is not removed: the file cannot be made.
    std::string d = dir + "/adir";
    ASSERT_EQ(0, mkdir(d.c_str(), 0755));
    EXPECT_FALSE(WriteTmpFile(d, "x"));
}

// The new file goes beside the target and over it; mode and owner are kept;
// on a failed write the old file stays and no new one is left.
TEST_F(TmpDir, ReplaceFileKeepsTheOldFileOnEveryFailure)
{
    std::string p = dir + "/inittab";
    ASSERT_TRUE(ReplaceFile(p, "new file\n", 0640));
    struct stat st;
    ASSERT_EQ(0, stat(p.c_str(), &st));
    EXPECT_EQ(0640u, st.st_mode & 07777);
    ASSERT_EQ(0, chmod(p.c_str(), 0664));
    ASSERT_EQ(0, chown(p.c_str(), 2, 3));
    ino_t first = st.st_ino;
    ASSERT_TRUE(ReplaceFile(p, "second\n"));
    ASSERT_EQ(0, stat(p.c_str(), &st));
    EXPECT_EQ("second\n", Slurp(p));
    EXPECT_NE(first, st.st_ino); // renamed over, not written in place
    EXPECT_EQ(0664u, st.st_mode & 07777);
    EXPECT_EQ(2u, st.st_uid);
    EXPECT_EQ(3u, st.st_gid);

    // A write that the file system refuses (here: the size limit).
    struct rlimit old, small = {4096, 4096};
    ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &old));
    small.rlim_max = old.rlim_max; // so that the old limit can be set again
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &small));
    Outcome r = ReplaceFile(p, std::string(10000, 'x'));
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(r);
    EXPECT_EQ("write " + p + ": File too large", r.Message());
    EXPECT_EQ("second\n", Slurp(p));

    // No folder for the new file; a folder at the name.
    r = ReplaceFile(dir + "/none/file", "x");
    EXPECT_EQ("create " + dir + "/none/file: No such file or directory", r.Message());
    ASSERT_EQ(0, mkdir((dir + "/adir").c_str(), 0755));
    EXPECT_EQ("replace " + dir + "/adir: not a regular file", ReplaceFile(dir + "/adir", "x").Message());
    // No new file is left beside the target.
    std::vector<std::string> names;
    if (DIR *d = opendir(dir.c_str())) {
        while (struct dirent *e = readdir(d))
            if (e->d_name[0] != '.' || (std::string(e->d_name) != "." && std::string(e->d_name) != ".."))
                names.push_back(e->d_name);
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ((std::vector<std::string>{"adir", "inittab"}), names);
}

TEST_F(TmpDir, FileCallsReportTheStepThatFailed)
{
    std::string a = dir + "/a", b = dir + "/b", fifo = dir + "/fifo";
    EXPECT_TRUE(WriteMarker(a, "TRUE\n"));
    ASSERT_EQ(0, chmod(a.c_str(), 0755));
    EXPECT_TRUE(CopyFile(a, b));
    struct stat st;
    ASSERT_EQ(0, stat(b.c_str(), &st));
    EXPECT_EQ(0755u, st.st_mode & 0777); // a new copy takes the source's mode
    EXPECT_EQ("TRUE\n", Slurp(b));
    EXPECT_TRUE(RemoveFile(a));
    EXPECT_TRUE(RemoveFile(a)); // missing counts as removed
    EXPECT_EQ("open " + a + ": No such file or directory", CopyFile(a, b).Message());
    // After the move b no longer exists, which is why the same call repeated below fails.
    EXPECT_TRUE(MoveFile(b, a));
    EXPECT_EQ("TRUE\n", Slurp(a));
    EXPECT_EQ("move " + b + " to " + a + ": No such file or directory", MoveFile(b, a).Message());

    // A FIFO at a file's name is refused at once instead of hanging.
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
    std::string text;
    EXPECT_EQ("open " + fifo + ": not a regular file", ReadFile(fifo, text).Message());
    // /dev/zero never reaches an end of file, so a reader without the file type check would not
    // return.
    EXPECT_EQ("open /dev/zero: not a regular file", ReadFile("/dev/zero", text).Message());
    EXPECT_FALSE(CopyFile(fifo, b));
}

// The whole-file read takes only a regular file within the limit of its
// kind; anything else is refused at once, saying why, with nothing read.
TEST_F(TmpDir, WholeFileReadRefusesWhatNoRealFileIs)
{
    const std::string fits = dir + "/fits", over = dir + "/over", fifo = dir + "/fifo", zero = dir + "/zero";
    std::ofstream(fits) << std::string(64, 'x');
    std::ofstream(over) << std::string(65, 'x');
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
    ASSERT_EQ(0, symlink("/dev/zero", zero.c_str()));
    struct Case {
        std::string path;
        std::string message; // "" when read
        int err;
    } cases[] = {
        {fits, "", 0},
        {over, "read " + over + ": larger than 64 bytes", EFBIG},
        {fifo, "open " + fifo + ": not a regular file", EINVAL},
        {zero, "open " + zero + ": not a regular file", EINVAL},
        {dir, "open " + dir + ": not a regular file", EINVAL},
        {dir + "/none", "open " + dir + "/none: No such file or directory", ENOENT},
    };
    for (const Case &c : cases) {
        std::string text = "old";
        Outcome r = ReadFile(c.path, text, 64);
        EXPECT_EQ(c.message, r.Message()) << c.path;
        EXPECT_EQ(c.err, r.err) << c.path;
        EXPECT_EQ(c.message.empty() ? std::string(64, 'x') : "", text) << c.path;
    }
    // The installers' reader: a family file larger than any real one is
    // refused before it is parsed.
    std::istringstream in;
    {
        std::ofstream big(over);
        big << std::string(CONF_FILE_MAX + 1, '#');
    }
    errno = 0;
    EXPECT_FALSE(OpenConf(over, in));
    EXPECT_EQ(EFBIG, errno);
    EXPECT_FALSE(OpenConf(fifo, in));
    EXPECT_EQ(EINVAL, errno);
}

// A hang-up or termination caught while a file is read ends the run there.
TEST_F(TmpDir, SignalCaughtBeforeAReadEndsTheRun)
{
    const std::string path = dir + "/file";
    std::ofstream(path) << "text\n";
    EXPECT_EXIT(
        {
            CatchAbandonSignals();
            raise(SIGTERM); // not waiting for a key: noted only
            std::string text;
            (void)ReadFile(path, text); // ends the run: no result to look at
            std::exit(0);
        },
        ::testing::ExitedWithCode(1), "");
}

TEST_F(TmpDir, RunnerChecksAndLogsEveryCommand)
{
    std::vector<std::string> logged;
    // The callback holds a reference to the local vector, so it must be taken out again before the
    // test returns. The commands run while the table below is being built, in the order of its
    // rows, which is the order the log is compared with.
    SetCommandLog([&logged](const std::string &line) { logged.push_back(line); });
    struct {
        Outcome r;
        bool ok;
        int status;
        std::string message, output;
    } cases[] = {
        {RunCmd({"true"}), true, 0, "", ""},
        {RunCmd({"sh", "-c", "exit 3"}), false, 3, "sh -c exit 3: exit status 3", ""},
        {RunCmd({"/no/such/cmd", "x"}), false, -1, "/no/such/cmd x: No such file or directory", ""},
        {RunCmd({"pwd"}, {dir, CmdOut::Capture}), true, 0, "", dir + "\n"},
        {RunCmd({"pwd"}, {dir + "/none", CmdOut::Capture}), false, -1,
         "pwd: No such file or directory", ""},
        {RunShell("echo one; echo two >&2", {"", CmdOut::Capture}), true, 0, "", "one\n"},
        {RunShell("printf 'a b' | wc -c; exit 1", {"", CmdOut::Capture}), false, 1,
         "printf 'a b' | wc -c; exit 1: exit status 1", "3\n"},
        {RunShell("kill -TERM $$"), false, -1, "kill -TERM $$: killed by signal 15", ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.ok, c.r.ok) << c.message;
        // A status of -1 means there is no exit code: the command or its folder was not found, or
        // a signal ended it. The last row's shell sends TERM, signal 15, to itself through $$.
        EXPECT_EQ(c.status, c.r.status) << c.message;
        EXPECT_EQ(c.message, c.r.Message());
        // Only standard output is captured, so "two", sent to standard error, is absent. Output is
        // kept on failure as well: the row that exits with 1 still delivers "3\n".
        EXPECT_EQ(c.output, c.r.output) << c.message;
    }
    SetCommandLog(nullptr);
    EXPECT_EQ((std::vector<std::string>{"true", "sh -c exit 3", "/no/such/cmd x", "pwd", "pwd",
                                        "echo one; echo two >&2", "printf 'a b' | wc -c; exit 1",
                                        "kill -TERM $$"}),
              logged);
}

// A standard output or error that cannot be set up is a command that could
// not run: it is not started with the program's own in their place.
TEST_F(TmpDir, RunnerFailsWhenTheOutputCannotBeSetUp)
{
    const std::string ran = dir + "/ran";
    const int closed = 999; // above the runner's own pipes, never taken by them
    ASSERT_EQ(-1, fcntl(closed, F_GETFD));
    CmdOpts toOut, toErr;
    toOut.outFd = closed;
    toErr.errFd = closed;
    for (const CmdOpts &opts : {toOut, toErr}) {
        Outcome r = RunCmd({"touch", ran}, opts);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(-1, r.status);
        EXPECT_EQ(EBADF, r.err);
        EXPECT_EQ("touch " + ran + ": Bad file descriptor", r.Message());
        EXPECT_FALSE(std::filesystem::exists(ran));
    }
}

// A run with a deadline: its output and errors in one capture, kept to its
// bound; a command that outlives the deadline is killed with everything it
// started, and the result says it timed out.
TEST_F(TmpDir, RunnerDeadlineEndsTheWholeGroup)
{
    using namespace std::chrono;
    CmdOpts opts;
    opts.out = CmdOut::Capture;
    opts.errToOutput = true;
    opts.captureMax = 6;
    opts.deadline = steady_clock::now() + seconds(20);
    Outcome r = RunShell("echo out; echo err >&2; exit 2", opts);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, 0);
    EXPECT_EQ(r.output, "out\ner");

    const std::string pidfile = dir + "/pid";
    // Time enough for the shell to write the pid on a loaded machine.
    opts.deadline = steady_clock::now() + milliseconds(4000);
    auto start = steady_clock::now();
    r = RunShell("sleep 60 & echo $! > " + pidfile + "; wait", opts);
    EXPECT_LT(steady_clock::now() - start, seconds(10));
    EXPECT_FALSE(r);
    EXPECT_EQ(r.err, ETIMEDOUT);
    EXPECT_EQ(r.status, -1);
    long pid = 0;
    std::ifstream(pidfile) >> pid;
    ASSERT_GT(pid, 1);
    EXPECT_TRUE(ProcessEnds(pid)) << "the command's child still runs";

    // Without capture the deadline bounds the wait for the command itself.
    r = RunCmd({"sleep", "60"}, {"", CmdOut::Discard, -1, -1, false, SIZE_MAX,
                                 steady_clock::now() + milliseconds(300)});
    EXPECT_EQ(r.err, ETIMEDOUT);
}

// The first backup is the system's own file: a second build, which finds the
// file edited, leaves it alone.
TEST_F(TmpDir, IxanyEditKeepsTheFirstBackup)
{
    std::string defs = dir + "/gettydefs", sco = dir + "/gettydefs.sco";
    const std::string original = "9600# B9600 HUPCL # B9600 SANE IXANY TAB3 HUPCL #login: #4800\n\n"
                                 "m # B9600 IXANY # B9600 IXANY # login: # m\n";
    std::ofstream(defs) << original;
    ASSERT_EQ(0, chmod(defs.c_str(), 0640));
    ASSERT_TRUE(RemoveIxanyIn(defs, sco));
    const std::string edited = "9600# B9600 HUPCL # B9600 SANE TAB3 HUPCL #login: #4800\n\n"
                               "m # B9600 # B9600 # login: # m\n";
    EXPECT_EQ(edited, Slurp(defs));
    EXPECT_EQ(original, Slurp(sco));
    struct stat st;
    ASSERT_EQ(0, stat(defs.c_str(), &st));
    EXPECT_EQ(0640u, st.st_mode & 0777);
    ASSERT_TRUE(RemoveIxanyIn(defs, sco));
    EXPECT_EQ(edited, Slurp(defs));
    EXPECT_EQ(original, Slurp(sco));

    // A refused write leaves the file as it was.
    std::ofstream(defs) << original;
    struct rlimit old, small = {16, 16};
    ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &old));
    small.rlim_max = old.rlim_max; // so that the old limit can be set again
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &small));
    Outcome r = RemoveIxanyIn(defs, sco);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ("write " + defs + ": File too large", r.Message());
    EXPECT_EQ(original, Slurp(defs));
    EXPECT_EQ("open " + dir + "/none: No such file or directory", RemoveIxanyIn(dir + "/none", sco).Message());
}

} // namespace
