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

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "sysfile.h"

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
// A read stream over text (a file read whole by ReadFile, for the readers
// that take a FILE); the text must outlive it. Null when it cannot be made.
File TextFile(const std::string &text);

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

// A board picture of the installers: its panel window, made or the program
// ended through FatalExit(failure, name), keypad on; the picture goes when
// it goes out of scope.
struct PictureWin : PanelWin {
    PictureWin(int rows, int cols, int top, int left, const char *failure, const char *name);
    // "Please press any key when ready: " at (row, 2) in blue on white, the
    // picture shown, then one key of any kind.
    void Wait(int row) const;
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

// Init-table merge (edinit.cpp): the new init file is folder/Init (the
// package's work folder), the merge result folder/Init.vorn.
int edit_init(const std::string &drv, const std::string &folder);
// Reads the file (ReadFile with SYSTEM_TABLE_MAX) in pieces of at most 100
// characters (each line with its newline, longer lines in pieces), at most
// 3136; the number read, 0 when the file cannot be read.
int ReadLines(const std::string &path, std::vector<std::string> &lines);

// System identification (common.cpp)
bool IsOpenServer5();
// The release text of the running system (at most 16 characters, as the
// system-information call gives it), or nullopt when the call fails. Takes
// the place of the buffer and length form: callers look for "3.2v2" in it.
std::optional<std::string> GetOsRelease();

// ---------------------------------------------------------------- checked steps
//
// Outcome, the checked result of every step below, and ReadFile, the one
// whole-file read, are declared in sysfile.h. The runner and the file calls
// below: syscmd.cpp.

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
    int outFd = -1;  // standard output into this open file instead (-1: as out says)
    int errFd = -1;  // standard error into this open file instead
    bool errToOutput = false;     // standard error goes where standard output goes (the capture too)
    size_t captureMax = SIZE_MAX; // bytes of the capture kept; the rest is read and dropped
    // A bound for the run: the command runs in a process group of its own,
    // and when the time passes before it ends and closes its output, the
    // whole group is killed and the result is err ETIMEDOUT, status -1.
    std::optional<std::chrono::steady_clock::time_point> deadline = std::nullopt;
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
// A board family's configuration file for a reader: its whole text in `in`,
// read by ReadFile with CONF_FILE_MAX; false with errno set otherwise
// (EINVAL for a file that is not regular, EFBIG for one too large), for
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

// ---------------------------------------------------------------- link-kit work
//
// Work files, package folders and the lock of the programs that change the
// link kit. (linkwork.cpp)

// A work file of a fixed name in /tmp that a later reader expects there
// (/tmp/instlog, /tmp/vornlog, /tmp/relink_log, ...): what is at the name is
// removed and the file made anew exclusively, without following links, mode
// 0600, and its descriptor checked (a regular file of this user, one link).
// A file that cannot be made so is not used: Status() says why ("create
// /tmp/instlog: File exists"). Commands write into it through fd(), never
// through its name.
class TmpWorkFile {
public:
    explicit TmpWorkFile(const std::string &path);
    ~TmpWorkFile();
    TmpWorkFile(const TmpWorkFile &) = delete;
    TmpWorkFile &operator=(const TmpWorkFile &) = delete;
    explicit operator bool() const { return status_.ok; }
    const Outcome &Status() const { return status_; }
    int fd() const { return fd_; }
    // Checked writes and close; "write PATH: reason" on a failure.
    Outcome Write(const std::string &text);
    Outcome Close();

private:
    std::string path_;
    int fd_ = -1;
    Outcome status_;
};

// A link-kit command run with its standard output and error in /tmp/instlog
// and its exit status ("0\n", "1\n", ...) in /tmp/vornlog, the error log of
// ChkErrLog and ShowErrLog. files fails when a work file could not be made
// or written (the command then did not run, or its status is not noted);
// command is the command's own Outcome.
struct ErrLogRun {
    Outcome files;
    Outcome command;
};
ErrLogRun RunIntoErrLog(const std::vector<std::string> &argv, const std::string &cwd);

// /tmp/relink_log, the relink flag that zel reads: "1" while a relink is
// due, "0" when done; made as a TmpWorkFile.
Outcome WriteRelinkFlag(bool due);

// A private folder for one run's link-kit package files: made under /tmp
// with a fresh name (mode 0700, only root can reach its files), removed with
// what it holds when the object goes. ok() false: Status() says why.
class WorkFolder {
public:
    WorkFolder();
    ~WorkFolder();
    WorkFolder(const WorkFolder &) = delete;
    WorkFolder &operator=(const WorkFolder &) = delete;
    explicit operator bool() const { return status_.ok; }
    const Outcome &Status() const { return status_; }
    const std::string &Path() const { return path_; }
    // The path of a file in the folder: "/tmp/vornkit.XXXXXX/NAME".
    std::string File(const std::string &name) const { return path_ + "/" + name; }

private:
    std::string path_;
    Outcome status_;
};

// The link kit is changed by one program at a time: the installers' builds,
// the removal programs and every relink hold the lock /etc/conf/.vornlock
// (the holder's name and process in it). A program that finds it held waits
// until it is free; `waiting` (when given) is told first which program holds
// it ("The link kit is in use by trvainst (process 42): waiting for it to
// finish..."). A hang-up or termination while waiting ends the run. The
// lock is kept by the process, so a holder can take it again (a build's
// relink); it is let go when the last LinkKitLock of the process goes, or at
// the end of the run after HoldLinkKit.
class LinkKitLock {
public:
    explicit LinkKitLock(const std::function<void(const std::string &)> &waiting = {});
    ~LinkKitLock();
    LinkKitLock(const LinkKitLock &) = delete;
    LinkKitLock &operator=(const LinkKitLock &) = delete;
    explicit operator bool() const { return status_.ok; }
    const Outcome &Status() const { return status_; }

private:
    Outcome status_;
};
// The lock taken for the rest of the run, until LetGoLinkKit (before a
// program is run that takes it itself).
Outcome HoldLinkKit(const std::function<void(const std::string &)> &waiting = {});
void LetGoLinkKit();

// ---------------------------------------------------------------- abandoned runs
//
// A run is abandoned when its input is gone or it gets SIGHUP, SIGTERM or
// SIGQUIT: the screen is ended, the terminal settings of the start restored,
// the hook run, and the program exits with status 1. Register the program's
// Esc clean-up (markers and work files taken back) as the hook once at
// start; StartCurses catches the signals (a program without a screen calls
// CatchAbandonSignals itself). A signal ends the run at once while a key is
// awaited, else at the next key read, the end of the running command, of a
// file replacement or of a piece of a file read. (abandon.cpp)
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

// The installers' key help: the two bottom rows of BackWin (BottomRow - 1
// and BottomRow) in bold white on red; rows off the window are left out.
// The caller refreshes.
void DrawKeyRows(const char *upper, const char *lower);

// ---------------------------------------------------------------- driver builds
//
// Driver builds through the link kit shared by the installers: the configure
// entry of a driver, the idinstall of a package in its work folder, and the whole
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

// A package file made anew with text (nothing planted at the name is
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

// The package of drv in the work folder installed: idinstall -d, then
// idinstall -a run in the folder, with its output in /tmp/instlog and its
// status in /tmp/vornlog. A failure reported there fails
// ("/etc/conf/bin/idinstall -a DRV"), in BatchMode too; so does a work file
// that could not be made (the command then does not run).
Outcome InstallPackage(const std::string &drv, const WorkFolder &folder);

// The Lumivistra driver for `count` devices from the sizes of its size file:
// the package made in a work folder of its own, its start-up clean-up script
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
