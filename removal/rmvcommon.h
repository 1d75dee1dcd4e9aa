// Shared by the removal programs: their three windows, the y/n questions,
// the link-kit queries, the removal of device nodes, terminal types and lp
// printers, and the closing relink question.
#pragma once

#include "config.h"
#include "shellrun.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

// The title and work windows over BackWin, with their panels.
extern WINDOW *TitleWin;
extern PANEL *TitlePanel;
extern WINDOW *WorkWin;
extern PANEL *WorkPanel;
// Row of the next progress line in WorkWin.
extern int Row;

// Runs a command and closes its pipe at once.
void RunPipe(const std::string &cmd);

// Background over the whole screen (bkg becomes BackWin), the 4-row title
// window with `header` at row 1, column 1, and the bordered work window.
void MakeWindows(WINDOW *bkg, const std::string &header, int workCols, int workCol, const char *workFail,
                 const char *prog);
// A title centred on the work window's top border, bold white on blue.
void WorkTitle(const char *title);
// Deletes the panels, then the windows; ends the screen and exits.
[[noreturn]] void CloseAndExit(int status);
// Not configured: the message, a key, status 1.
[[noreturn]] void NotConfigured(const std::string &msg);

// Waits for y/Y (true) or n/N (false); any other key beeps. ask() writes the
// question again before each key.
template <typename Ask>
bool YesNo(Ask ask)
{
    while (true) {
        ask();
        update_panels();
        doupdate();
        int k = ReadKey(WorkWin);
        if (k == 'y' || k == 'Y')
            return true;
        if (k == 'n' || k == 'N')
            return false;
        beep();
    }
}
// Writes text at (row, col) in white on black.
void Say(int row, int col, const std::string &text);
// The Lumivistra question; each pass advances Row.
bool AskLvis();
// The closing relink question; "n" leaves 1 in /tmp/relink_log.
void RelinkQuestion();

// Device-name prefixes and lp printer names go into patterns and command
// lines: letters, digits, '_' and '-' only, at most 14.
bool SafeName(const std::string &name);

// Unlinks every path that matches the shell pattern.
void RemoveMatching(const std::string &pattern);
// Copies /etc/ttytype to /etc/ttytype.vorn, drops the lines matching the sed
// address regex into /etc/ttytypex, and copies that back over /etc/ttytype
// only when sed succeeded. The sed command line, as run.
std::string DropTtytypeLines(const std::string &regex);

// The lp printers named in the print files of dir (names containing "prnt")
// whose name begins with one of prefixes; records of 7 lines, the fourth
// naming the printer before its first comma, blanks meaning none.
void RemovePrinters(const std::string &dir, const std::vector<std::string> &prefixes);
