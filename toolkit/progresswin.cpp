// The installers' progress window.
#include "progresswin.h"
#include "panels.h"
#include "terminal.h"
#include "formslot.h"

namespace {

constexpr int PROG_ROW = 5, PROG_COL = 7, PROG_MARGIN = 14, TEXT_COL = 2;

} // namespace

ProgressWin::~ProgressWin()
{
    WINDOW *noSub = nullptr;
    DropWindows(panel, noSub, win);
}

void ProgressWin::Open(int rows, const char *failure, const char *prog, const char *firstLine)
{
    WINDOW *noSub = nullptr;
    DropWindows(panel, noSub, win);
    win = newwin(rows, COLS - PROG_MARGIN, PROG_ROW, PROG_COL);
    panel = win ? new_panel(win) : nullptr;
    if (!panel)
        FatalExit(failure, prog);
    DrawBox(win);
    keypad(win, TRUE);
    row = 1;
    if (firstLine)
        Line(firstLine);
}

void ProgressWin::Line(const std::string &text) { ProgressLine(win, row++, text); }

void ProgressWin::Ask(const std::string &question)
{
    wattrset(win, static_cast<int>(TextAttr()));
    mvwaddstr(win, row, TEXT_COL, question.c_str());
}

void ProgressWin::Restart()
{
    werase(win);
    DrawBox(win);
    row = 1;
}

void ProgressWin::Hide()
{
    if (panel)
        hide_panel(panel);
}
