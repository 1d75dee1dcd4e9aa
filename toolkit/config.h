// Screen and system toolkit shared by the full-screen programs: terminal
// start and end, key translators, colours, windows and viewers, the link-kit
// work files with the error-log review and the kernel relink, the init-table
// merge and the system identification.
#pragma once

#include <curses.h>
#include <form.h>
#include <menu.h>
#include <panel.h>

#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

// Run state the toolkit keeps and programs set: BatchMode and RelinkNow from
// their options, BackWin and BackPanel when they make the background.
extern bool BatchMode;     // -b of the installers: no questions, no windows
extern bool RelinkNow;     // -l of the installers: relink without asking
extern int BottomRow;      // row of the key help; set by StartCurses
extern WINDOW *BackWin;    // full-screen background window
extern PANEL *BackPanel;   // its panel, always at the bottom of the stack
// The installers' and removal programs' background: BackWin over the whole
// screen, filled with the checkered board in green on white, its BackPanel at
// the bottom of the stack. FatalExit(failure, prog) when it cannot be made.
void OpenBackPanel(const char *failure, const char *prog);
// Shows BackPanel again without raising it above the open windows.
void ShowBackPanel();
extern bool InCurses;      // true while the screen is in curses mode

// MenuKey's answer to ^Q; above every menu driver request.
constexpr int MENU_QUIT = 1024;

// One menu entry; tables end with an entry whose name is null.
struct MENTRY {
    const char *name;
    const char *description;
};

// Files and pipes closed when they go out of scope.
struct FileCloser {
    void operator()(std::FILE *f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

struct PipeCloser {
    void operator()(std::FILE *f) const { pclose(f); }
};
using Pipe = std::unique_ptr<std::FILE, PipeCloser>;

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

// A pop-up menu of texts, bold white on blue for the current item and green
// on black for the others, marked with mark, rows items at a time. Place
// gives it a panel window that fits it, the items inside a border the
// caller draws; the menu, its items and its windows go with it.
class MenuPopup {
public:
    MenuPopup(const std::vector<std::string> &texts, const char *mark, int rows);
    ~MenuPopup();
    MenuPopup(const MenuPopup &) = delete;
    MenuPopup &operator=(const MenuPopup &) = delete;
    // Null when the menu could not be made.
    MENU *menu() const { return menu_; }
    // The window at (top, left), keypad on; false when it cannot be made.
    bool Place(int top, int left);
    WINDOW *win() const { return frame_ ? frame_->win : nullptr; }
    // Shows the menu in its window; false when the menu library refuses.
    bool Post();

private:
    std::vector<ITEM *> items_;
    MENU *menu_ = nullptr;
    std::unique_ptr<PanelWin> frame_;
    WINDOW *sub_ = nullptr;
    bool posted_ = false;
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
// scr2win's box for a text in memory.
void scr2text(const std::string &text);
void ShowFile(const std::string &path);
void FieldEnter(FORM *form);
void FieldLeave(FORM *form);
void ProgressLine(WINDOW *win, int row, const std::string &msg);
// One item per entry up to the first null name (at most 512), each item's
// user pointer its entry; null-terminated.
ITEM **MakeItems(const MENTRY *entries);
const char *ItemName(const ITEM *item);

// printf-style formatting into a string; checked by the compiler as printf is.
std::string Fmt(const char *format, ...) __attribute__((format(printf, 1, 2)));

// Small helpers (util.cpp). Trim: without its trailing blanks (form fields
// are blank-filled). Exists: anything at the path; IsDir: a folder (links
// followed).
std::string Trim(const std::string &text);
bool Exists(const std::string &path);
bool IsDir(const std::string &path);
// The first line of a file, without its newline and at most max characters;
// false when it cannot be opened.
bool ReadFirstLine(const std::string &path, std::string &line, size_t max = SIZE_MAX);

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
// What the review question after a failed link-kit command came to.
enum class ErrReview {
    None = 0,     // nothing to report: no failure in /tmp/vornlog, or BatchMode
    Wanted = 1,   // the administrator wants to review the error log
    Declined = 2, // the administrator declined
};
ErrReview ChkErrLog();
// ChkErrLog, then ShowErrLog when the review is wanted.
void OfferErrLog();
// How the error log viewer ended.
enum class ErrLogView {
    Shown = 0,      // shown until the administrator left it
    NoLog = 1,      // no /tmp/instlog to show
    NotPosted = -1, // its menu could not be posted
};
ErrLogView ShowErrLog();
void RelinkKernel();

// Helpers of the driver builds and removals that run link-kit commands
// (linkcmd.cpp).
// configure's answers go into later command lines: only a whole decimal
// number (of at most five figures) is a major number.
bool IsMajor(const std::string &text);
// Port number to its letters, which follow the board number in the device
// names: 1-26 a to z, then two letters from 27 on (27 aa, 28 ab, ... 52 az,
// 53 ba, ...), so no two ports of a board share a name; "x" below 1.
// PortLetterUpper gives the upper-case form of the dial-up devices.
std::string PortLetter(int n);
std::string PortLetterUpper(int n);
// 0 to 15 to a hexadecimal character (lower case), else 'x'.
char HexChar(int n);

// Work files in /tmp: any file or link already at the name is removed and
// the file is made anew, exclusively, without following links, mode 0600.
// CreateTmpFile returns the open descriptor or -1; PrepareTmpFile leaves an
// empty file for a shell redirection to fill; WriteTmpFile writes `text`.
int CreateTmpFile(const std::string &path);
bool PrepareTmpFile(const std::string &path);
bool WriteTmpFile(const std::string &path, const std::string &text);

// /tmp/vornlog: true when its first line reports a failed command (any
// status other than 0; an empty line reports nothing).
bool VornlogFailed(const std::string &firstLine);

// Init-table merge (edinit.cpp)
int edit_init(const std::string &drv);
// Reads the file in pieces of at most 100 characters (each line with its
// newline, longer lines in pieces), at most 3136; the number read, 0 when
// the file cannot be opened.
int ReadLines(const std::string &path, std::vector<std::string> &lines);

// System identification (common.cpp)
bool IsOpenServer5();
// The release text of the running system (at most 16 characters, as the
// system-information call gives it), or nullopt when the call fails. Takes
// the place of the buffer and length form: callers look for "3.2v2" in it.
std::optional<std::string> GetOsRelease();

// ---------------------------------------------------------------- checked steps
//
// Every command run and every file written reports an Outcome: ok, or the
// step that failed and why. Test it (`if (!r)`), and show r.Message() (the
// step and the reason, "write /etc/inittab: No space left on device") in the
// program's window or log. (syscmd.cpp)
struct Outcome {
    bool ok = true;
    int status = 0;     // a command's exit status; -1 when it could not run or was killed
    std::string step;   // the failed step: a command line, or "write PATH" and the like
    std::string reason; // "exit status 2", "No space left on device", ...
    std::string output; // standard output of a command run with CmdOut::Capture
    explicit operator bool() const { return ok; }
    std::string Message() const; // "STEP: REASON"; "" when ok
    static Outcome Fail(std::string step, std::string reason);
    static Outcome Errno(std::string step, int err);
};

// Where a command's standard output and error go.
enum class CmdOut {
    Auto,     // discarded while the screen is in curses mode, else the terminal's
    Terminal, // the terminal's, also in curses mode (a program that takes the screen)
    Discard,  // both to /dev/null
    Capture,  // standard output into Outcome::output; standard error as Auto
};
struct CmdOpts {
    std::string cwd; // run in this folder; "" the current one
    CmdOut out = CmdOut::Auto;
};

// The platform's commands. RunCmd takes argv (no shell; looked up in PATH),
// RunShell a command line for /bin/sh -c where the line needs a shell
// (pipes, redirections, ";"). Both wait for the command, hand its command
// line to the log set by SetCommandLog (argv joined by blanks), and fail
// unless it exits with status 0; a non-zero status is in Outcome::status for
// the callers to whom it is an answer.
//   Outcome r = RunCmd({"/etc/conf/bin/idinstall", "-a", "trva"});
//   Outcome j = RunCmd({"./configure", "-j", "NEXTMAJOR"}, {"/etc/conf/cf.d", CmdOut::Capture});
Outcome RunCmd(const std::vector<std::string> &argv, const CmdOpts &opts = {});
Outcome RunShell(const std::string &line, const CmdOpts &opts = {});
void SetCommandLog(std::function<void(const std::string &line)> log);
std::string CommandLine(const std::vector<std::string> &argv);

// The one way to replace a file: a new file beside the target (same folder,
// exclusive create), every write checked, synced, closed and renamed over
// the target. An existing target keeps its mode and owner; a new one gets
// `mode`. On any failure the old file stays as it was and the new one is
// removed. The target must be a regular file when it exists.
Outcome ReplaceFile(const std::string &path, const std::string &text, mode_t mode = 0644);
// Reads a whole regular file; a FIFO, device or folder at the name is refused
// without blocking.
Outcome ReadFile(const std::string &path, std::string &text);
// A configuration file for a reader: its whole text in `in`. Only a regular
// file is read (a FIFO or device at the name would hang the reader); false
// with errno set otherwise (EINVAL for a file that is not regular), for
// perror.
bool OpenConf(const std::string &path, std::istringstream &in);
// Checked file calls for markers, copies and moves (in place of echo, cp, mv
// and rm -f through the shell). WriteMarker and CopyFile write through
// ReplaceFile (a copy takes the source's mode when the target is new);
// MoveFile renames, or copies and removes across file systems; RemoveFile
// takes a missing file as removed.
Outcome WriteMarker(const std::string &path, const std::string &text);
Outcome CopyFile(const std::string &from, const std::string &to);
Outcome MoveFile(const std::string &from, const std::string &to);
Outcome RemoveFile(const std::string &path);

// A log written anew (the build and removal logs). Each write goes to the
// file at once and is checked, so a failure is known when it happens: after
// the first one nothing more is written and Status() holds it ("write PATH:
// No space left on device"); a log that cannot be made fails so too. A log
// made without a path takes every write and stays ok.
class LogFile {
public:
    LogFile() = default;
    explicit LogFile(const std::string &path);
    ~LogFile();
    LogFile(LogFile &&other) noexcept;
    LogFile &operator=(LogFile &&other) noexcept;
    bool Write(const std::string &text); // false once the log has failed
    bool Close();                        // the same after the close
    const Outcome &Status() const { return status_; }
    // A step of the build the log follows, run only while the log has
    // taken every write: else the failed write is the step's answer.
    template <class Run>
    Outcome Step(const Run &run) const
    {
        return status_ ? run() : status_;
    }

private:
    void Failed(int err);
    std::string path_;
    int fd_ = -1;
    Outcome status_;
};

// Takes every " IXANY" out of /etc/gettydefs (through ReplaceFile), after
// keeping the system's own file as /etc/gettydefs.sco: the first copy made
// stays, never overwritten by a file that a build already edited.
Outcome RemoveIxany();

// /etc/inittab built anew from the link kit (idmkinit, then root, group
// audit, mode 0664) and put in place only when the built table is not
// empty; the built table is then kept at `builtCopy` for the next check
// ("/etc/vorn/inittab.built"; the port utility's old layout keeps it under
// /etc/vora).
Outcome RebuildInittab(const std::string &builtCopy);

// ---------------------------------------------------------------- abandoned runs
//
// A run is abandoned when its input is gone or it gets SIGHUP, SIGTERM or
// SIGQUIT: the screen is ended, the terminal settings of the start restored,
// the hook run, and the program exits with status 1. Register the program's
// Esc clean-up (markers and work files taken back) as the hook once at
// start; StartCurses catches the signals (a program without a screen calls
// CatchAbandonSignals itself). A signal ends the run at once while a key is
// awaited, else at the next key read, the end of the running command or of a
// file replacement. (abandon.cpp)
void SetAbandonHook(std::function<void()> hook);
void CatchAbandonSignals();
[[noreturn]] void Abandon();
void AbandonIfSignalled(); // at a point where the run may end
// Holds off a signal's end for the life of the object (a step that must not
// be cut in two).
struct BlockAbandon {
    BlockAbandon();
    ~BlockAbandon();
    BlockAbandon(const BlockAbandon &) = delete;
    BlockAbandon &operator=(const BlockAbandon &) = delete;
};
// The key source of every screen: one key from win (wgetch). When the input
// is gone (hang-up, end of file, a few failed reads in a row) the run is
// abandoned. ERR only for a window's timeout or an interrupted read.
int ReadKey(WINDOW *win);

// A y/n question: true for y or Y, false for n or N; any other key beeps
// and the question comes again. ask (when given) writes the question before
// each key; the panels are updated before each key.
bool AskYesNo(WINDOW *win, const std::function<void()> &ask = {});

// Key help rows built from (key, label) pairs: each "KEY=LABEL" at its
// column (from 0) on a blank row of `width` columns; pairs without a column
// (-1) share the free columns evenly between them after a leading blank.
struct KeyLabel {
    std::string key, label;
    int col = -1;
};
std::string KeyHelpRow(const std::vector<KeyLabel> &keys, int width = 80);

// ---------------------------------------------------------------- driver builds
//
// Driver builds through the link kit shared by the installers: the configure
// entry of a driver, the idinstall of a package made in /tmp, and the whole
// build of the Lumivistra pseudo-tty driver lvis. (linkbuild.cpp)

// What a build shows and keeps: a progress line, the line of a new major
// number ("Major device number is 60."), the build log and a line said after
// the driver is in (the log's write that failed at its last lines), in the
// window or in a batch run's output. Any may be empty.
struct BuildLines {
    std::function<void(const std::string &)> progress;
    std::function<void(const std::string &)> major;
    std::function<void(const std::string &)> log;
    std::function<void(const std::string &)> note;
    void Progress(const std::string &text) const;
    void Major(const std::string &text) const;
    void Log(const std::string &text) const;
    void Note(const std::string &text) const;
};

// A package file in /tmp made anew with text (nothing planted at the name is
// followed), and a shipped file copied to one.
Outcome TmpFile(const std::string &path, const std::string &text);
Outcome TmpCopy(const std::string &from, const std::string &path);

// The first line `./configure -j QUERY` prints in /etc/conf/cf.d, without
// its line end (cut to 255 characters); nullopt when it prints nothing.
std::optional<std::string> ConfigureAnswer(const std::string &query);

// Any configure entry of drv goes (its package too), then drv gets the next
// free major with the entry points funcs at level 4. removedLog is the log
// line of an entry found. Fails at the first command that does.
Outcome ConfigureDriver(const std::string &drv, const std::string &funcs, const std::string &removedLog,
                        const BuildLines &lines);

// The package of drv in /tmp installed: idinstall -d, then idinstall -a with
// its output in /tmp/instlog and its status in /tmp/vornlog. A failure
// reported there fails ("/etc/conf/bin/idinstall -a DRV"), in BatchMode too.
Outcome InstallPackage(const std::string &drv);

// The Lumivistra driver for `count` devices from the sizes of its size file:
// the package made in /tmp, its start-up clean-up script
// /etc/rc.d/8/vornlvis replaced, the driver configured and installed, the
// steps in /etc/vorn/lvis/lvislog. A failed step stops the build and is the
// answer; after a failed idinstall the error log has been offered.
Outcome BuildLvis(int count, int ttySize, int infSize, const BuildLines &lines);

// ---------------------------------------------------------------- address conflicts
//
// Address conflicts with other configured drivers, shared by the board forms
// of the installers: the link kit's idcheck and the warnings. (addrwarn.cpp)

// The driver that idcheck names for an I/O address range (memory false:
// idcheck -a) or a memory range (idcheck -c), bounds in hexadecimal figures;
// "" when none does or idcheck cannot tell.
std::string IdcheckOwner(bool memory, const std::string &lower, const std::string &upper);

// The warnings that owner's driver uses the board's I/O address, or its
// memory range from addr to 0x`upper`; each beeps and waits for a key.
// failure names the window in the message of a screen that cannot make it;
// prog is the program's name.
void IoConflictWarning(const std::string &owner, const std::string &addr, const char *failure, const char *prog);
void MemConflictWarning(const std::string &owner, const std::string &addr, const std::string &upper,
                        const char *failure, const char *prog);
// The warning that boards a and b (from 0) have the same I/O address addr.
void SameIoWarning(int a, int b, const std::string &addr, const char *failure, const char *prog);
