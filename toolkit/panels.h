// Windows in panels and what is drawn in them: a window freed with its
// panel, the installers' board pictures, the background of the installers
// and removal programs, boxes, fills, centring, progress lines and the key
// help rows.
#pragma once

#include <curses.h>
#include <panel.h>

#include <string>

// A window in its own panel, hidden and freed when it goes out of scope.
struct PanelWin {
    WINDOW *win = nullptr;
    PANEL *pan = nullptr;
    PanelWin(int rows, int cols, int top, int left)
    {
        win = newwin(rows, cols, top, left);
        if (win)
            pan = new_panel(win);
    }
    ~PanelWin()
    {
        if (pan) {
            hide_panel(pan);
            del_panel(pan);
            update_panels();
            doupdate();
        }
        if (win)
            delwin(win);
    }
    PanelWin(const PanelWin &) = delete;
    PanelWin &operator=(const PanelWin &) = delete;
    bool ok() const { return pan != nullptr; }
};

// A board picture of the installers: its panel window, made or the program
// ended through FatalExit(failure, name), keypad on; the picture goes when
// it goes out of scope.
struct PictureWin : PanelWin {
    PictureWin(int rows, int cols, int top, int left, const char *failure, const char *name);
    // "Please press any key when ready: " at (row, 2) in blue on white, the
    // picture shown, then one key of any kind.
    void Wait(int row) const;
};

// The installers' and removal programs' background: BackWin over the whole
// screen, filled with the checkered board in green on white, its BackPanel at
// the bottom of the stack. FatalExit(failure, prog) when it cannot be made.
void OpenBackPanel(const char *failure, const char *prog);
// Shows BackPanel again without raising it above the open windows.
void ShowBackPanel();

void DrawBox(WINDOW *win);
void FillWin(WINDOW *win, chtype ch);
int CenterCol(WINDOW *win, int len);
void ClearInside(WINDOW *win);
void ProgressLine(WINDOW *win, int row, const std::string &msg);

// The installers' key help: the two bottom rows of BackWin (BottomRow - 1
// and BottomRow) in bold white on red; rows off the window are left out.
// The caller refreshes.
void DrawKeyRows(const char *upper, const char *lower);
