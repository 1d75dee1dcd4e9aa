// The toolkit's own logic, apart from the screen, so that it can be checked
// on its own; the toolkit's screen functions call these. Internal to the
// toolkit and its tests: programs include config.h.
#pragma once

#include <curses.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sysfile.h"

// TERM, or "" when it is not set.
inline std::string TermName()
{
    const char *t = std::getenv("TERM");
    return t ? t : "";
}

// Writes all of text to fd, going on after an interrupted write; false with
// errno set on a failed write.
bool WriteAll(int fd, const std::string &text);

// While the object lives a hang-up or termination ends the run at once, as
// while a key is awaited (a wait that may not end by itself).
struct AbandonAtOnce {
    AbandonAtOnce();
    ~AbandonAtOnce();
    AbandonAtOnce(const AbandonAtOnce &) = delete;
    AbandonAtOnce &operator=(const AbandonAtOnce &) = delete;
};
// RemoveIxany on the files given.
Outcome RemoveIxanyIn(const std::string &path, const std::string &backup);

// Keeps the terminal settings of descriptor 0 as the program found them, for
// the end of an abandoned run (the first call counts).
void SaveTerminal();

// LINES - 1 on a screen of 24 rows or more, else 24.
int BottomRowFor(int lines);

// The key maps of FormKey and MenuKey over a key source (one key, or two
// after ^F).
int FormKeyMap(const std::function<int()> &readKey);
int MenuKeyMap(const std::function<int()> &readKey);

// Colour options, settled from TERMOPTS (or the TERM defaults) on the first
// call of Attr.
struct AttrFlags {
    int ScoColors = 0; // colour numbers go to the pair unchanged
    int RevColors = 0; // swap fg and bg for standout and reverse
    int BwMode = 0;    // no colour pairs at all
    int UlMode = 1;    // kept, no visible effect
};
extern AttrFlags AttrOpts;
extern int AttrFirst;

// The options of TERMOPTS that apply to terminal type `term`.
std::string TermSection(const std::string &opts, const std::string &term);
// Applies the tokens (separated by any of ",:;") left to right.
void ApplyTermOpts(const std::string &section, AttrFlags &flags);
// The options used when TERMOPTS is not set (before the OpenServer 5 step);
// AT386 also sets its flags directly.
std::string DefaultTermOpts(const std::string &term, AttrFlags &flags);
// The colour numbers that go into the pair for attr, fg and bg.
void AttrColors(const AttrFlags &flags, chtype attr, int &fg, int &bg);

// Colour pairs in allocation order: entry i is pair i + 1; never freed.
constexpr int MAX_PAIRS = 32;
struct PairEntry {
    int fg, bg;
};
struct PairTable {
    PairEntry PairTab[MAX_PAIRS] = {};
    int PairCount = 0;
};
extern PairTable Pairs;
// The pair number (1 to 32) for fg on bg, storing a new entry when needed
// (*added set); 0 when all 32 are in use by other combinations.
int PairFor(PairTable &table, int fg, int bg, bool *added);

// Reads one piece of a text file: up to `width` characters, and the newline
// that ends the line when it comes next. False at the end of the file.
bool ReadPiece(std::FILE *f, size_t width, std::string &piece);
std::vector<std::string> ReadPieces(std::FILE *f, size_t width, size_t max = SIZE_MAX);
// The piece as shown: without its newline.
std::string PieceText(const std::string &piece);

// Placement of the scr2win box for a text of n lines on a screen of `lines`
// rows: the box rows, its top row and the number of text lines shown.
struct BoxPlace {
    int rows, top, shown;
};
BoxPlace Scr2winPlace(int n, int lines);

// Paging of ShowFile: 16 lines a page, `top` the number of the first line
// shown (from 1).
constexpr int PAGE_LINES = 16;
struct Pager {
    int top = 1;
    int lines = 0;      // pieces in the file
    bool single = false; // the whole file fits one page: any key closes
    bool due = true;    // a page is to be drawn
    bool quit = false;
};
Pager PagerFor(int lines);
void PagerKey(Pager &pg, int key);
const char *PagerHelp(const Pager &pg); // the 80-character key-help row

// The menu items of the error-log review for the pieces of /tmp/instlog:
// pieces of two or more characters, without the newline, tabs expanded and
// other unprintable bytes shown as '?', cut to 64 characters; at most 255.
std::vector<std::string> ErrLogLines(const std::vector<std::string> &pieces);
constexpr size_t ERRLOG_MAX = 255;
constexpr size_t ERRLOG_WIDTH = 64;

// Merge step of edit_init on sorted installed and new lines.
std::vector<std::string> MergeInit(const std::vector<std::string> &installed,
                                   const std::vector<std::string> &fresh);

// The standard single-line border; in PC glyphs on ansi, AT386 and wy60.
void StdBox(WINDOW *win);

