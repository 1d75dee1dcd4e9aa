// The progress window of the installers' driver builds: a bordered window at
// (5, 7), COLS - 14 wide, with its panel and the next row a line goes to.
// (progresswin.cpp)
#pragma once

#include <curses.h>
#include <panel.h>
#include <string>

struct ProgressWin {
    WINDOW *win = nullptr;
    PANEL *panel = nullptr;
    int row = 1; // where the next Line or Ask goes

    ProgressWin() = default;
    ~ProgressWin();
    ProgressWin(const ProgressWin &) = delete;
    ProgressWin &operator=(const ProgressWin &) = delete;

    // A window of rows rows in place of any made before: border, keypad on,
    // firstLine (when given) at row 1 and the next row 2, else row 1. Ends
    // the program through FatalExit(failure, prog) when it cannot be made.
    void Open(int rows, const char *failure, const char *prog, const char *firstLine = nullptr);
    // text at column 2 of the next row (white on black), shown at once.
    void Line(const std::string &text);
    // question at column 2 of the next row, the row kept for the answer.
    void Ask(const std::string &question);
    // Erased, the border drawn again, the next row 1.
    void Restart();
    // Off the screen until it is opened again.
    void Hide();
};
