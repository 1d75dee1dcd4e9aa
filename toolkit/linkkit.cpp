// Link-kit work files under /tmp, the review of a failed command's output
// and the kernel relink dialogue with the inittab rebuild before it.
#include "colours.h"
#include "files.h"
#include "linkkit.h"
#include "linkwork.h"
#include "menus.h"
#include "panels.h"
#include "runner.h"
#include "runstate.h"
#include "sysfile.h"
#include "terminal.h"
#include "tkinternal.h"
#include "ttytables.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// VORNLOG holds the exit status of a link-kit command as text and INSTLOG its output. The shell
// line in RelinkKernel fills both; LastCommandFailed and ShowErrLog read them back.
const char *const VORNLOG = "/tmp/vornlog";
const char *const INSTLOG = "/tmp/instlog";
const char *const RELINKLOG = "/tmp/relink_log";
const char *const GETINITTAB = "/tmp/getinittab";
const char *const BUILTINITTAB = "/etc/conf/cf.d/inittab";

// A work file of this program's to read: one that a user put at the name
// (a link, a file of another owner) is taken as missing.
File OpenWorkFile(const char *path)
{
    int fd = open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return File();
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) {
        close(fd);
        return File();
    }
    File f(fdopen(fd, "r"));
    if (!f)
        close(fd);
    return f;
}

bool LastCommandFailed()
{
    File f = OpenWorkFile(VORNLOG);
    if (!f)
        return false;
    std::string line;
    int c;
    while ((c = std::getc(f.get())) != EOF && c != '\n')
        line += static_cast<char>(c);
    return VornlogFailed(line);
}

// A message in the window from row on, broken at blanks into lines that
// stay inside its border, at most up to row last.
void SayWrapped(WINDOW *w, int row, int last, const std::string &text)
{
    const size_t width = static_cast<size_t>(std::max(getmaxx(w) - 4, 1));
    std::string rest = text;
    while (!rest.empty() && row <= last) {
        size_t cut = rest.size();
        if (cut > width) {
            cut = rest.rfind(' ', width);
            if (cut == std::string::npos || cut == 0)
                cut = width;
        }
        ProgressLine(w, row++, rest.substr(0, cut));
        rest.erase(0, cut < rest.size() && rest[cut] == ' ' ? cut + 1 : cut);
    }
}

} // namespace

// There is no default and no way to cancel: any key but y or n beeps and the loop asks again. A
// caller that has already drawn its question leaves ask empty; otherwise ask redraws it before
// each key.
bool AskYesNo(WINDOW *win, const std::function<void()> &ask)
{
    while (true) {
        if (ask)
            ask();
        update_panels();
        doupdate();
        int k = ReadKey(win);
        if (k == 'y' || k == 'Y')
            return true;
        if (k == 'n' || k == 'N')
            return false;
        beep();
    }
}

Outcome RebuildInittab(const std::string &builtCopy)
{
    // A rebuild script left at the name by an earlier run is not run: the
    // steps below are run one by one, so one that cannot go is tidied only.
    (void)RemoveFile(GETINITTAB);
    const std::vector<std::vector<std::string>> steps = {
        {"/etc/conf/bin/idmkinit", "-i", "/etc/conf/cf.d", "-o", "/etc/conf/cf.d", "-e", "/etc/conf/init.d"},
        {"chown", "root", BUILTINITTAB},
        {"chgrp", "audit", BUILTINITTAB},
        {"chmod", "0664", BUILTINITTAB},
    };
    for (const auto &argv : steps) {
        Outcome r = RunCmd(argv, {"", CmdOut::Discard}); // complaints would land on the windows
        if (!r)
            return r;
    }
    struct stat st;
    if (stat(BUILTINITTAB, &st) != 0)
        return Outcome::Errno(std::string("stat ") + BUILTINITTAB, errno);
    if (st.st_size == 0)
        return Outcome::Fail(std::string("idmkinit"), std::string("built an empty ") + BUILTINITTAB);
    // The built table is kept first: a failure there leaves /etc/inittab as
    // it was; one of the copy leaves the two tables different, which the
    // next check takes for a table not put in place.
    if (Outcome r = MoveFile(BUILTINITTAB, builtCopy); !r)
        return r;
    return CopyFile(builtCopy, "/etc/inittab");
}

// White space around the status is ignored, and the rest is compared as text, not as a number: " 0
// " is success, "2" is a failure, and so would "00" be. A blank line means that no status was
// recorded and is not a failure.
bool VornlogFailed(const std::string &firstLine)
{
    size_t b = 0, e = firstLine.size();
    while (b < e && std::isspace(static_cast<unsigned char>(firstLine[b])))
        b++;
    while (e > b && std::isspace(static_cast<unsigned char>(firstLine[e - 1])))
        e--;
    std::string status = firstLine.substr(b, e - b);
    return !status.empty() && status != "0";
}

bool ReadFirstLine(const std::string &path, std::string &line, size_t max)
{
    // The open cannot wait on a FIFO; only a regular file is read.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        errno = EINVAL;
        return false;
    }
    line.clear();
    char buf[512];
    bool ended = false;
    while (!ended && line.size() < max) {
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        for (ssize_t i = 0; i < n && line.size() < max; i++) {
            if (buf[i] == '\n') {
                ended = true;
                break;
            }
            line += buf[i];
        }
    }
    close(fd);
    return true;
}

std::vector<std::string> ErrLogLines(const std::vector<std::string> &pieces)
{
    std::vector<std::string> lines;
    for (const std::string &piece : pieces) {
        if (lines.size() >= ERRLOG_MAX)
            break;
        // A piece of one character is mostly a bare newline, so blank lines of the log take no
        // menu row. ShowErrLog counts its items by the same size test, and the two must stay in
        // step.
        if (piece.size() < 2)
            continue;
        // Menu items take printable characters only.
        std::string shown;
        for (char ch : PieceText(piece)) {
            unsigned char u = static_cast<unsigned char>(ch);
            if (ch == '\t')
                shown.append(8 - shown.size() % 8, ' ');
            else
                shown += (u >= 0x20 && u < 0x7f) ? ch : '?';
        }
        // Cut after the tabs are expanded, so that the limit counts the columns really shown.
        if (shown.size() > ERRLOG_WIDTH)
            shown.resize(ERRLOG_WIDTH);
        lines.push_back(shown);
    }
    return lines;
}

// None covers both a command that did not fail and any result in BatchMode, where nobody can be
// asked. A caller that needs the result itself must test it separately, as RelinkKernel does.
ErrReview ChkErrLog()
{
    if (!LastCommandFailed() || BatchMode)
        return ErrReview::None;
    PanelWin ask(6, COLS - 14, 16, 7);
    if (!ask.ok())
        FatalExit("Error return from newwin");
    WINDOW *w = ask.win;
    DrawBox(w);
    keypad(w, TRUE);
    mvwaddstr(w, 2, 2, "There were errors encountered during the process.");
    mvwaddstr(w, 3, 2, "Do you want to review the error log file (y/n)? ");
    update_panels();
    doupdate();
    return AskYesNo(w) ? ErrReview::Wanted : ErrReview::Declined;
}

void OfferErrLog()
{
    if (ChkErrLog() == ErrReview::Wanted)
        ShowErrLog();
}

ErrLogView ShowErrLog()
{
    const size_t WIDTH = 79;
    File f = OpenWorkFile(INSTLOG);
    if (!f)
        return ErrLogView::NoLog;
    std::vector<std::string> pieces;
    std::string piece, last;
    size_t items = 0;
    while (items < ERRLOG_MAX && ReadPiece(f.get(), WIDTH, piece)) {
        pieces.push_back(piece);
        last = PieceText(piece);
        if (piece.size() >= 2)
            items++;
    }
    f.reset();
    std::vector<std::string> lines = ErrLogLines(pieces);
    if (lines.empty())
        lines.push_back("The error log file /tmp/instlog is empty.");

    // The menu library's own page of 16 rows.
    MenuPopup popup(lines, " ", 16);
    if (!popup.menu())
        FatalExit("Error return from create menu. ErrItems=", last.c_str());
    if (!popup.Place(5, 0))
        FatalExit("Error return from newwin");
    WINDOW *w = popup.win();
    DrawBox(w);
    if (!popup.Post()) {
        std::fputs("Couldn't post menu\n", stderr);
        return ErrLogView::NotPosted;
    }
    MENU *menu = popup.menu();
    update_panels();
    doupdate();
    for (;;) {
        switch (ReadKey(w)) {
        case 'j':
        case 'N' & 0x1f:
        case KEY_DOWN:
            if (menu_driver(menu, REQ_NEXT_ITEM) != E_OK)
                beep();
            break;
        case 'k':
        case 'P' & 0x1f:
        case KEY_UP:
            if (menu_driver(menu, REQ_PREV_ITEM) != E_OK)
                beep();
            break;
        case 'F' & 0x1f:
            menu_driver(menu, REQ_SCR_DPAGE);
            break;
        case 'B' & 0x1f:
            menu_driver(menu, REQ_SCR_UPAGE);
            break;
        case 'Q' & 0x1f:
            menu_driver(menu, MENU_QUIT); // refused by the driver
            return ErrLogView::Shown;
        case 'q':
        case 'Q':
        case 27:
            return ErrLogView::Shown;
        default:
            beep();
            break;
        }
        update_panels();
        doupdate();
    }
}

void RelinkKernel()
{
    std::unique_ptr<PanelWin> dlg;
    bool yes = false;
    if (!BatchMode) {
        dlg = std::make_unique<PanelWin>(BottomRow - 6, COLS - 9, 5, 5);
        if (!dlg->ok())
            FatalExit("Error return from newwin");
        WINDOW *w = dlg->win;
        DrawBox(w);
        keypad(w, TRUE);
        wattrset(w, static_cast<int>(Attr(A_BOLD, 7, 1)));
        mvwaddstr(w, 0, CenterCol(w, 15), " Relink Kernel ");
        wattrset(w, static_cast<int>(Attr(0, 7, 0)));
        mvwaddstr(w, 1, 2, "Do you really want to rebuild the kernel now (y/n)? ");
        update_panels();
        doupdate();
        yes = AskYesNo(w);
    }

    // The link kit is changed by one program at a time.
    WINDOW *w = dlg ? dlg->win : nullptr;
    LinkKitLock lock([w](const std::string &text) {
        if (w) {
            ProgressLine(w, 2, text);
        } else {
            std::printf("%s\n", text.c_str());
            std::fflush(stdout);
        }
    });
    if (!lock) {
        const std::string why = "The kernel could not be rebuilt: " + lock.Status().Message();
        if (w) {
            ProgressLine(w, 7, why);
            ProgressLine(w, 15, "Press any key to continue: ");
            ReadKey(w);
        } else {
            std::printf("%s\n", why.c_str());
            std::fflush(stdout);
        }
        return;
    }

    Outcome rebuilt = RebuildInittab("/etc/vorn/inittab.built");
    std::string notRebuilt = rebuilt ? "" : "/etc/inittab was not rebuilt: " + rebuilt.Message();
    if (!rebuilt && BatchMode) {
        std::printf("%s\n", notRebuilt.c_str());
        std::fflush(stdout);
    }

    // In the window, a rebuild that failed is said before it goes.
    auto tellNotRebuilt = [&](int row) {
        if (!w || rebuilt)
            return;
        SayWrapped(w, row, 13, notRebuilt);
        ProgressLine(w, 15, "Press any key to continue: ");
        ReadKey(w);
    };
    if (!yes && !RelinkNow)
        tellNotRebuilt(7);

    if (yes || RelinkNow) {
        if (w) {
            ProgressLine(w, 2, "Re-linking the kernel ...");
            ProgressLine(w, 4, "\tThe UNIX Operating System will now be rebuilt.");
            ProgressLine(w, 5, "\tThis will take a few minutes.  Please wait...");
        }
        // The output and status go into the work files made for them, never
        // through a name opened again.
        const ErrLogRun run = RunIntoErrLog({"/bin/sh", "-c", "yes | ./link_unix"}, "/etc/conf/cf.d");
        const Outcome &linked = run.files;
        bool failed = !linked || LastCommandFailed();
        if (w) {
            const ErrReview review = linked ? ChkErrLog() : ErrReview::None;
            if (review == ErrReview::Wanted) {
                ShowErrLog();
                tellNotRebuilt(7);
            } else if (review == ErrReview::Declined) {
                tellNotRebuilt(7);
            } else if (review == ErrReview::None && !linked) {
                ProgressLine(w, 7, "The kernel could not be rebuilt: " + linked.Message());
                if (!rebuilt)
                    SayWrapped(w, 9, 13, notRebuilt);
                ProgressLine(w, 15, "Press any key to continue: ");
                ReadKey(w);
            } else if (review == ErrReview::None) {
                ProgressLine(w, 7, "Backing up /unix to /unix.old");
                ProgressLine(w, 8, "Installing new unix");
                ProgressLine(w, 9, "Setting up the new kernel environment");
                ProgressLine(w, 11, "The kernel has been successfully linked and installed.");
                wattrset(w, static_cast<int>(Attr(A_BOLD, 7, 0)));
                mvwaddstr(w, 12, 2, "\tTo activate it, reboot your system.");
                if (!rebuilt)
                    SayWrapped(w, 13, 14, notRebuilt);
                ProgressLine(w, 15, "Press any key to continue: ");
                ReadKey(w);
            }
        } else {
            const std::string said = !linked ? "The kernel could not be rebuilt: " + linked.Message() + "\n"
                                     : failed ? "Kernel rebuild has errors, see file /tmp/instlog for info.\n"
                                              : "Kernel rebuild successful\n";
            std::fputs(said.c_str(), stdout);
            std::fflush(stdout);
        }
        // A relink that failed is still due.
        if (Outcome r = WriteRelinkFlag(failed); !r && BatchMode) {
            std::printf("%s could not be written\n", RELINKLOG);
            std::fflush(stdout);
        }
    }
}
