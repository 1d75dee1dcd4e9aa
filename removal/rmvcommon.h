// Shared by the removal programs: their three windows, the y/n questions,
// the removal log and the failed steps, the link-kit queries, the removal of
// device nodes, terminal types and lp printers, and the closing relink
// question.
#pragma once

#include "config.h"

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
// The last row of progress lines before the work window is cleared and
// they start again at row 1.
constexpr int LAST_PROGRESS_ROW = 11;

// Background over the whole screen (BackWin), the 4-row title window with
// `header` at row 1, column 1, and the bordered work window.
void MakeWindows(const std::string &header, int workCols, int workCol, const char *workFail, const char *prog);
// A title centred on the work window's top border, bold white on blue.
void WorkTitle(const char *title);
// Clears the work window and draws its border again, with no title.
void ClearWork();
// Deletes the panels, then the windows; ends the screen and exits.
[[noreturn]] void CloseAndExit(int status);
// Not configured: the message, a key, status 1.
[[noreturn]] void NotConfigured(const std::string &msg);
// A configuration file that cannot be opened (perror of its path, status 1)
// or read (the reader's message, status 2): the screen ends first, so the
// message stays readable.
[[noreturn]] void ConfFailed(const std::string &path, int err);
[[noreturn]] void ConfUnreadable(const std::string &message);

// Writes text at row, in the column and colour of ProgressLine, without
// updating the screen.
void Say(int row, const std::string &text);
// The Lumivistra question; each pass advances Row.
bool AskLvis();
// The closing relink question; 1 is in /tmp/relink_log before it is asked
// (a run that ends there leaves the relink due), and "n" leaves it so.
void RelinkQuestion();
// The link kit held by this run from now on (one program at a time changes
// it): waits while another program holds it, saying which; a lock that
// cannot be taken ends the run before anything is removed.
void LockLinkKit();

// The removal log of the run, written anew; Log appends to it while open.
// Each write is checked: the first that fails is a failed step at once.
void OpenLog(const std::string &path);
void CloseLog();
void Log(const std::string &text);

// A step's result: a failure goes to the log and is kept for ShowFailures.
// True when the step succeeded.
bool Check(const Outcome &r);
// When steps failed: lists them in the work window (its titles drawn by
// titles()) and waits for a key, so that the administrator sees what was not
// removed; the window is then cleared and Row is 1. True when any step
// failed since the last call.
bool ShowFailures(void (*titles)());
// The end of a run: the log closed, a failure of its last writes shown
// (titles as ShowFailures), then the screen ended with status (1 after
// such a failure).
[[noreturn]] void EndRun(int status, void (*titles)());

// Device-name prefixes and lp printer names go into patterns and command
// lines: letters, digits, '_' and '-' only, at most 14.
bool SafeName(const std::string &name);
// The prefix when it is one that patterns and command lines may carry.
std::optional<std::string> Prefix(std::optional<std::string> p);

// Removes every file that matches the shell pattern.
void RemoveMatching(const std::string &pattern);
// Drops the lines of /etc/ttytype that end in a match of the sed address
// regex: /etc/ttytype is copied to /etc/ttytype.vorn, filtered by sed and
// replaced only when every step succeeded. The sed command line, as logged.
std::string DropTtytypeLines(const std::string &regex);

// A driver package known to the link kit goes. "configure -j NAME" names its
// major (the first line of at most max characters, line end included);
// "No such device", an answer that is no major number or a package that is
// not there (!known) is only logged with logFmt. Otherwise logText is
// logged, the configure entry and the package are removed with the progress
// line "Removing past references to SHOWN...", and "finished.\n" is logged.
void RemoveDriver(const std::string &name, const std::string &shown, size_t max, bool known, const char *logFmt,
                  const std::string &logText);

// The lp printers named in the print files of dir (names containing "prnt")
// whose name begins with one of prefixes, read as hux reads them
// (PrntPrinterNames).
void RemovePrinters(const std::string &dir, const std::vector<std::string> &prefixes);
