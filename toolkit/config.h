// Screen and system toolkit shared by the full-screen programs: terminal
// start and end, key translators, colours, windows and viewers, the link-kit
// work files with the error-log review and the kernel relink, the init-table
// merge and the system identification.
#pragma once

#include <curses.h>
#include <form.h>
#include <menu.h>
#include <panel.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

// Globals that every screen program defines and the toolkit reads.
extern int BatchMode;      // -b of the installers: no questions, no windows
extern int RelinkNow;      // -l of the installers: relink without asking
extern int BottomRow;      // row of the key help; set by StartCurses
extern WINDOW *BackWin;    // full-screen background window
extern PANEL *BackPanel;   // its panel, always at the bottom of the stack

// MenuKey's answer to ^Q; above every menu driver request.
constexpr int MENU_QUIT = 1024;

// One menu entry; tables end with an entry whose name is null.
struct MENTRY {
    const char *name;
    const char *description;
};

// Terminal (common.cpp)
void StartCurses();
void EndCurses();
// Ends the screen, prints "msg" or "msg name" on standard output, exits 1.
[[noreturn]] void FatalExit(const std::string &msg, const char *name = nullptr);
int FormKey(WINDOW *win);
int MenuKey(WINDOW *win);

// Colours (attribs.cpp): attr with a colour pair for fg on bg, colours
// numbered 0 black, 1 blue, 2 green, 3 cyan, 4 red, 5 magenta, 6 brown, 7 white.
chtype Attr(chtype attr, int fg, int bg);

// Windows and viewers (common.cpp)
void DrawBox(WINDOW *win);
void FillWin(WINDOW *win, chtype ch);
int CenterCol(WINDOW *win, int len);
void ClearInside(WINDOW *win);
void scr2win(const std::string &path);
void ShowFile(const std::string &path);
void FieldEnter(FORM *form);
void FieldLeave(FORM *form);
void ProgressLine(WINDOW *win, int row, const std::string &msg);
// One item per entry up to the first null name (at most 512), each item's
// user pointer its entry; null-terminated. `old` is ignored.
ITEM **MakeItems(const MENTRY *entries, ITEM **old);
const char *ItemName(const ITEM *item);

// printf-style formatting into a string.
template <typename... Args> std::string Fmt(const char *format, Args... args)
{
    int n = std::snprintf(nullptr, 0, format, args...);
    if (n <= 0)
        return std::string();
    std::string s(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(&s[0], s.size(), format, args...);
    s.resize(static_cast<size_t>(n));
    return s;
}

// A form field's text as the library keeps it: blank-filled to the field's
// size; "" for no field.
std::string FieldText(const FIELD *field);

// The installers' address warnings: a 56-column box at row y, column 18,
// blue on white inside a red border, in a panel. OpenWarnBox ends the
// program through FatalExit(failure, name) when it cannot be made;
// CloseWarnBox shows it, waits for one key, and frees it.
struct WARNWIN {
    WINDOW *win;
    PANEL *panel;
};
WARNWIN OpenWarnBox(int rows, int y, const char *failure, const char *name);
void CloseWarnBox(WARNWIN w);

// Link-kit work files, error log and kernel relink (linkkit.cpp)
int ChkErrLog();     // 0 nothing to report, 1 review wanted, 2 declined
int ShowErrLog();    // 0 shown, 1 no /tmp/instlog, -1 menu not posted
void RelinkKernel();

// Helpers of the driver builds and removals that run link-kit commands
// (linkcmd.cpp).
// The first line a command prints, cut to `max` characters, without its
// last character (the line end); nullopt when it prints nothing.
std::optional<std::string> FirstLine(const std::string &cmd, size_t max);
// configure's answers go into later command lines: only a whole decimal
// number (of at most five figures) is a major number.
bool IsMajor(const std::string &text);
// Port number to port letter: 1-26 to a-z, 27-32 to a-f, else 'x'.
char PortLetter(int n);
// 0 to 15 to a hexadecimal character (lower case), else 'x'.
char HexChar(int n);

// Init-table merge (edinit.cpp)
int edit_init(const std::string &drv);
// Reads the file in pieces of at most 100 characters (each line with its
// newline, longer lines in pieces), at most 3136; the number read, 0 when
// the file cannot be opened.
int ReadLines(const std::string &path, std::vector<std::string> &lines);

// System identification (common.cpp)
int IsOpenServer5();
// The release text of the running system (at most 16 characters, as the
// system-information call gives it), or nullopt when the call fails. Takes
// the place of the buffer and length form: callers look for "3.2v2" in it.
std::optional<std::string> GetOsRelease();
