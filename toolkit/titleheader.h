// The title header of the installers and removal programs: the top rows of
// the screen, checkered, in a border, with the program's title line.
#pragma once

#include <curses.h>
#include <panel.h>

#include <algorithm>
#include <string>

#include "colours.h"
#include "panels.h"
#include "terminal.h"

constexpr int HEADER_ROWS = 4;     // the header's height, the border included
constexpr int HEADER_LINE_ROW = 1; // row of the title line, inside the border

inline chtype HeaderFillAttr() { return Attr(A_ALTCHARSET, 7, 2); } // checkered board, white on green
inline chtype HeaderAttr() { return Attr(A_BOLD, 3, 4); }           // border and title, bold cyan on red

struct TitleHeader {
    WINDOW *win = nullptr;
    PANEL *panel = nullptr;
};

// The header across the full width at row 0 in its own panel, line at
// column 1 of its title row, cut at the right border; the panels updated.
// FatalExit(failure, prog) when it cannot be made.
inline TitleHeader OpenTitleHeader(const std::string &line, const char *failure, const char *prog)
{
    TitleHeader h;
    h.win = newwin(HEADER_ROWS, COLS, 0, 0);
    h.panel = h.win ? new_panel(h.win) : nullptr;
    if (!h.panel)
        FatalExit(failure, prog);
    FillWin(h.win, 0xB1 | HeaderFillAttr());
    wattrset(h.win, HeaderAttr());
    box(h.win, 0, 0);
    mvwaddnstr(h.win, HEADER_LINE_ROW, 1, line.c_str(), std::max(COLS - 2, 0));
    wattrset(h.win, A_NORMAL);
    update_panels();
    return h;
}
