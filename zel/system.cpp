// zel: the System menu, the driver update from an update diskette, the
// choice lists of the forms and the message box.
#include "zel.h"
#include "colours.h"
#include "files.h"
#include "formfields.h"
#include "linkkit.h"
#include "linkwork.h"
#include "menus.h"
#include "panels.h"
#include "runner.h"
#include "runstate.h"
#include "sysfile.h"
#include "terminal.h"
#include "textfmt.h"
#include "viewers.h"
#include "tmpfolder.h"
#include "archlist.h"
#include "shellquote.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Drives the System menu and updates a device driver from a diskette. updatescreen fills a form
// with the drivers found and the known drives, RunForm handles its keys, and F5 passes the two
// choices to RunUpdate. That lists the diskette, extracts it into a folder of its own and then
// installs the driver, tools and release notes, with each step noted in a Log. SysWin is set while
// the System menu is open, so the screens above it can have it repainted. The choice list and the
// message box open their own windows, wait for keys and clean up before returning.
WINDOW *SysWin = nullptr;

// Six names and a null, which ends the list for the form's TYPE_ENUM field. UpdateChoices and
// updatescreen count with DriveList + 6, so a changed number of drives must be changed there as
// well.
const char *const DriveList[7] = {
    "/dev/fd0135ds18", "/dev/rfd0135ds18", "/dev/fd1135ds18", "/dev/rfd1135ds18",
    "/dev/fd096ds15",  "/dev/fd196ds15",   nullptr,
};

namespace {

const char *const TARLOG = "/tmp/tarlog";
const char *const UPDATELOG = "/tmp/updatelog";

const MENTRY SysTable[] = {
    {"Build", "- Rebuild the Kernel"},
    {"Update", "- Update device drivers"},
    {"Image", "- Make or Restore Image"},
    {nullptr, nullptr},
};

// Each name is a folder under /etc/conf/pack.d and has four characters, the width of the driver
// field in updatescreen. RunUpdate also chooses the suffix of the release notes by these names.
const char *const Updatable[] = {"pcyy", "pcyt", "mcyy", "trva"};

// Keeps the order of Updatable. An empty result makes updatescreen show a help page in place of
// the form.
std::vector<std::string> FoundDrivers()
{
    std::vector<std::string> found;
    for (const char *d : Updatable)
        if (IsDir(std::string("/etc/conf/pack.d/") + d))
            found.push_back(d);
    return found;
}

// The update log, made anew (it follows no planted link). The first write
// that failed (the making of the log included) is kept for the screen.
struct Log {
    std::string path;
    File f;
    Outcome trouble;
    explicit Log(const char *logPath) : path(logPath)
    {
        int fd = CreateTmpFile(path);
        if (fd >= 0)
            f.reset(fdopen(fd, "w"));
        // Covers both a file that could not be created and a descriptor that fdopen refused. The
        // message is built before close, which could change errno, and in the second case the
        // descriptor still belongs to this code and must be closed here.
        if (!f) {
            trouble = Outcome::Errno("write " + path, errno);
            if (fd >= 0)
                close(fd);
        }
    }
    void put(const std::string &s)
    {
        // An Outcome counts as true while nothing has failed, so after the first failed write the
        // later ones are skipped and the first message is kept. Flushing each time lets a bad
        // write show at once, and the log is complete up to the last step.
        if (f && trouble && (std::fputs(s.c_str(), f.get()) < 0 || std::fflush(f.get()) != 0))
            trouble = Outcome::Errno("write " + path, errno);
    }
};

// A regular file (not a link) at path.
bool IsFile(const std::string &path)
{
    struct stat st;
    // lstat looks at the link itself and stat would look at its target, so a symbolic link is not
    // accepted even when it points to a regular file.
    return lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A member name of an update diskette that may reach a command line and a
// folder: letters, digits, '.', '_' and '-', not "." or "..".
bool PlainName(const std::string &name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    // The character is taken as unsigned char because isalnum is undefined for negative values.
    // "pcyy.o.Z" passes, while "a/b" fails on the slash and "a b" on the blank.
    return std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '.' || c == '_' || c == '-';
    });
}

// A member name of ./tmp: the folder itself or a plain name in it.
bool InTmp(const std::string &name)
{
    return name == "./tmp" || name == "./tmp/" || (name.compare(0, 6, "./tmp/") == 0 && PlainName(name.substr(6)));
}

// Why a member of an update diskette is refused, "" when it is taken: only
// files and folders in ./tmp, so that no member leads out of the update's
// folder.
std::string Refused(const ArchiveMember &m)
{
    if (m.type() == '-' || m.type() == 'd')
        return InTmp(m.name) ? "" : m.name + " is not a file of ./tmp";
    const std::string why = m.LeadsElsewhere();
    return why.empty() ? m.name + " is neither a file nor a folder" : why;
}

// Installs the file `from` as `to` through ReplaceFile (a running program's
// file is replaced, not rewritten): the target keeps its mode, a new one gets
// `mode`. "" or what failed.
std::string InstallFile(const std::string &from, const std::string &to, mode_t mode)
{
    std::string text;
    // The whole source is read into memory first, so a source that cannot be read ends the call
    // before the target is touched.
    Outcome r = ReadFile(from, text);
    if (r)
        r = ReplaceFile(to, text, mode);
    return r.Message();
}

// The tar logs, made anew for the next tar step.
Outcome PrepareLogs()
{
    for (const char *path : {TARLOG, RTNLOG})
        if (!PrepareTmpFile(path))
            return Outcome::Errno(std::string("write ") + path, errno);
    return Outcome();
}

// The folder the diskette is extracted into: made anew, root's alone, and
// removed with everything in it at the end of the update (a failure to
// remove it goes into the update log).
struct WorkDir : TmpFolder {
    explicit WorkDir(Log &log)
        : TmpFolder("/tmp/vornupd.XXXXXX", [&log](const std::string &failed) { log.put(failed + "\n"); })
    {
    }
    std::string tmp(const std::string &name) const { return path + "/tmp/" + name; }
};

// Uncompresses name.Z of the diskette when it carried one; true when the
// plain file is there afterwards.
bool Carried(const WorkDir &dir, const std::string &name)
{
    const std::string z = dir.tmp(name + ".Z");
    // A compressed member wins over a plain one of the same name: the plain file is removed first,
    // so that compress finds its output name free. Without a .Z file the plain one is taken as it
    // is. False means either that the member is absent or that a step failed.
    if (IsFile(z) && (!RemoveFile(dir.tmp(name)) || !RunCmd({"/usr/bin/compress", "-d", z}, {"", CmdOut::Discard})))
        return false;
    return IsFile(dir.tmp(name));
}

// A driver object of the diskette as pack/Driver.o; the installed one is
// kept as Driver.old. "" or what failed (the installed object then stays).
std::string InstallDriver(const std::string &object, const std::string &pack)
{
    const std::string o = pack + "/Driver.o", old = pack + "/Driver.old";
    if (IsFile(o)) {
        // link does not overwrite an existing name, so the previous Driver.old has to go first.
        if (Outcome r = RemoveFile(old); !r)
            return r.Message();
        // Driver.old becomes a second name for the installed file. Because InstallFile replaces
        // Driver.o and does not rewrite it, the old content stays reachable under Driver.old. If
        // the link fails, the function returns before the new object is installed.
        if (link(o.c_str(), old.c_str()) != 0)
            return Fmt("%s: %s", old.c_str(), std::strerror(errno));
    }
    return InstallFile(object, o, 0644);
}

// The update's work window, inside margins of the screen.
constexpr int WORK_TOP = 5, WORK_BOTTOM = 4, WORK_SIDE = 7;
// Its rows: the progress on CHECK_ROW and COPY_ROW, the wait for the link
// kit's lock on the two rows from WAIT_ROW, the outcome from RESULT_ROW.
constexpr int CHECK_ROW = 3, COPY_ROW = 5, WAIT_ROW = 6, RESULT_ROW = 7;

void UpdateError(WINDOW *w, Log &log, const std::string &line)
{
    log.put("the return code from tar command is " + line + "\n");
    beep();
    RedrawAll({SysWin, w});
    // The rows below the check are blanked first: the progress line that
    // stood there is longer than the error.
    ClearWait(w, 5);
    ClearWait(w, 7);
    wattrset(w, static_cast<int>(ErrorAttr()));
    mvwaddstr(w, 5, 2, "Error encounted when executing the tar command.");
    mvwaddstr(w, 6, 2, "Please refer to /tmp/tarlog and /tmp/updatelog for more detail.");
    if (!log.trouble)
        mvwaddnstr(w, 7, 2, log.trouble.Message().c_str(), getmaxx(w) - 4);
    mvwaddstr(w, 8, 2, "Press any key to go back:");
    wrefresh(w);
    ReadKey(w);
}

// What went wrong after the diskette was read, in white on red; a log that
// could not be written is named with it.
void UpdateFailed(WINDOW *w, Log &log, std::vector<std::string> failures)
{
    for (const std::string &f : failures)
        log.put(f + "\n");
    if (!log.trouble && std::find(failures.begin(), failures.end(), log.trouble.Message()) == failures.end())
        failures.push_back(log.trouble.Message());
    beep();
    wattrset(w, static_cast<int>(ErrorAttr()));
    int row = RESULT_ROW;
    mvwaddnstr(w, row++, 2, "The update is not complete:", getmaxx(w) - 4);
    for (const std::string &f : failures)
        for (const std::string &line : MsgLines(f, static_cast<size_t>(std::max(getmaxx(w) - 4, 1))))
            if (row < getmaxy(w) - 3)
                mvwaddstr(w, row++, 2, line.c_str());
    ProgressLine(w, row + 1, "Press any key to continue:");
    wrefresh(w);
    ReadKey(w);
}

// The update of driver d from drive v (F5).
UpdateEnd RunUpdate(const std::string &d, const std::string &v)
{
    PanelWin work(LINES - WORK_TOP - WORK_BOTTOM, COLS - 2 * WORK_SIDE, WORK_TOP, WORK_SIDE);
    if (!work.ok())
        FatalExit("Error return from newwin in updatescreen().", "system");
    WINDOW *w = work.win;
    DrawBox(w);
    keypad(w, TRUE);
    wattrset(w, static_cast<int>(TextAttr()));
    update_panels();
    doupdate();
    if (!Exists("/usr/bin/compress")) {
        MsgBox("Cannot find /usr/bin/compress. Please install it and retry");
        return UpdateEnd::NoCompress;
    }
    mvwaddstr(w, 1, 2, "Please insert the media then press any key to continue: ");
    wrefresh(w);
    ReadKey(w);
    ProgressLine(w, CHECK_ROW, "Checking the media...");
    Log log(UPDATELOG);
    if (!log.trouble) {
        UpdateFailed(w, log, {log.trouble.Message(), "Nothing has been changed."});
        return UpdateEnd::Closed;
    }
    const std::string pack = "/etc/conf/pack.d/" + d;
    if (!IsDir(pack)) {
        wattrset(w, static_cast<int>(TextAttr()));
        mvwaddstr(w, 4, 2, ("The " + d + " device driver is not in your system.").c_str());
        mvwaddstr(w, 6, 2, "Please press any key to return: ");
        wrefresh(w);
        ReadKey(w);
        return UpdateEnd::Closed;
    }
    Outcome r = PrepareLogs();
    if (r)
        r = RunShell("cd /;tar tvf " + ShellQuote(v) + " " + ShellQuote("./tmp/" + d + ".o.Z") +
                     " > /tmp/tarlog 2>&1;echo $? > /tmp/rtnlog");
    if (!r) {
        UpdateFailed(w, log, {r.Message()});
        return UpdateEnd::Closed;
    }
    std::string line;
    if (!ReadFirstLine(RTNLOG, line, 510)) {
        doupdate();
        return UpdateEnd::Closed;
    }
    if (line != "0") {
        UpdateError(w, log, line);
        return UpdateEnd::Closed;
    }
    ProgressLine(w, COPY_ROW, "Copying the new driver and associated files to the system...");
    log.put("OK...buf=" + line + "\n");

    // The diskette goes into a folder of this run's own, never into /tmp
    // itself: it is read once into that folder, its members checked there
    // (files and folders of ./tmp only) and then extracted from that copy.
    const WorkDir dir(log);
    if (!dir.made || !(r = PrepareLogs())) {
        UpdateFailed(w, log, {dir.made ? r.Message() : dir.made.Message()});
        return UpdateEnd::Closed;
    }
    const std::string disk = dir.path + "/diskette";
    if (!(r = CopyDisk(v, disk))) {
        UpdateFailed(w, log, {r.Message(), "Nothing has been changed."});
        return UpdateEnd::Closed;
    }
    std::vector<ArchiveMember> members;
    if (!ListTar(disk, dir.path, members)) {
        UpdateFailed(w, log, {"The diskette cannot be listed.", "Nothing has been changed."});
        return UpdateEnd::Closed;
    }
    for (const ArchiveMember &m : members) {
        if (const std::string why = Refused(m); !why.empty()) {
            UpdateFailed(w, log, {"The diskette is refused:", why + ".", "Nothing has been changed."});
            return UpdateEnd::Closed;
        }
    }
    if (!(r = RunShell("cd " + ShellQuote(dir.path) + ";tar xvf " + ShellQuote(disk) +
                       " ./tmp > /tmp/tarlog 2>&1 ;echo $? > /tmp/rtnlog"))) {
        UpdateFailed(w, log, {r.Message()});
        return UpdateEnd::Closed;
    }
    std::string xline;
    if (!ReadFirstLine(RTNLOG, xline, 510) || xline != "0") {
        UpdateError(w, log, xline);
        return UpdateEnd::Closed;
    }
    log.put("Extracted files.\n");
    if (!Carried(dir, d + ".o")) {
        UpdateFailed(w, log, {"The driver object on the diskette cannot be uncompressed.",
                              "The installed " + d + " driver stays."});
        return UpdateEnd::Closed;
    }
    // The driver objects go into the link kit while no other program changes
    // it; the wait is said on the rows below the progress.
    const LinkKitLock lock(LinkKitWait(w, WAIT_ROW));
    ClearWait(w, WAIT_ROW);
    if (!lock) {
        UpdateFailed(w, log, {lock.Status().Message(), "Nothing has been changed."});
        return UpdateEnd::Closed;
    }
    std::vector<std::string> failures;
    // A file the diskette carried compressed that cannot be uncompressed is
    // not installed, and said.
    auto carried = [&dir, &failures](const std::string &name) {
        const bool compressed = IsFile(dir.tmp(name + ".Z"));
        if (Carried(dir, name))
            return true;
        if (compressed)
            failures.push_back("The file " + name + " on the diskette cannot be uncompressed.");
        return false;
    };
    std::string why = InstallDriver(dir.tmp(d + ".o"), pack);
    if (!why.empty())
        failures.push_back("The " + d + " driver: " + why);
    else
        log.put("Copied old " + d + " driver to " + pack + "/Driver.old\n");
    log.put("Copied driver files.\n");

    // The tools the diskette carried, each replacing the installed one.
    for (const char *tool : {"cadel", "lvistra", "lsn", "hux", "zel"}) {
        if (!carried(tool))
            continue;
        why = InstallFile(dir.tmp(tool), std::string("/usr/bin/") + tool, 0755);
        if (!why.empty())
            failures.push_back(why);
    }
    log.put("Copied " + dir.tmp(d + ".o") + " and to " + pack + "/Driver.o\n");
    // The Lumivistra object only when the diskette carried a new one.
    if (IsDir("/etc/conf/pack.d/lvis") && carried("lvis.o")) {
        why = InstallDriver(dir.tmp("lvis.o"), "/etc/conf/pack.d/lvis");
        if (!why.empty())
            failures.push_back("The lvis driver: " + why);
    }
    // The release notes of the driver (RNOTE*.e for trva, .r pcyt, .p pcyy, .m mcyy).
    if (IsDir("/etc/vorn/" + d)) {
        const std::string suffix = d == "trva" ? ".e" : d == "pcyt" ? ".r" : d == "pcyy" ? ".p" : ".m";
        for (const ArchiveMember &m : members) {
            const std::string &name = m.name;
            std::string base = name.substr(std::min<size_t>(name.size(), 6));
            if (base.size() > 2 && base.compare(base.size() - 2, 2, ".Z") == 0)
                base.resize(base.size() - 2);
            if (base.compare(0, 5, "RNOTE") != 0 || base.size() < suffix.size() ||
                base.compare(base.size() - suffix.size(), suffix.size(), suffix) != 0 || !carried(base))
                continue;
            why = InstallFile(dir.tmp(base), "/etc/vorn/" + d + "/" + base, 0644);
            if (!why.empty())
                failures.push_back(why);
        }
    }
    if (!failures.empty()) {
        UpdateFailed(w, log, failures);
        return UpdateEnd::Closed;
    }
    wattrset(w, static_cast<int>(TextAttr()));
    mvwaddstr(w, RESULT_ROW, 2, ("The " + d + " device driver has been updated.").c_str());
    wattrset(w, static_cast<int>(Attr(A_BOLD, 7, 0))); // the step left to the user: bold white on black
    mvwaddstr(w, 9, 2, ("Please rebuild the kernel with the new " + d + " driver.").c_str());
    log.put("Complete the update.\n");
    if (!log.trouble) {
        wattrset(w, static_cast<int>(ErrorAttr()));
        mvwaddnstr(w, 10, 2, log.trouble.Message().c_str(), getmaxx(w) - 4);
    }
    ProgressLine(w, 11, "Press any key to continue:");
    wrefresh(w);
    ReadKey(w);
    doupdate();
    return UpdateEnd::Closed;
}

} // namespace

// With 24 lines or more this is the last row, so 24 lines give row 23. On a smaller screen it
// gives 24, which lies outside BackWin; wmove then fails and the key help is left out.
void SetBottomRow() { BottomRow = LINES < 24 ? 24 : LINES - 1; }

void SysKeyHelp()
{
    wattrset(BackWin, static_cast<int>(KeyHelpAttr()));
    if (wmove(BackWin, BottomRow, 0) == OK)
        waddstr(BackWin, " F1=Help           ArrowKeys=Select          <ENTER>=Accept          <ESC>=Quit ");
}

void FormKeyHelp()
{
    wattrset(BackWin, static_cast<int>(KeyHelpAttr()));
    if (wmove(BackWin, BottomRow, 0) == OK)
        waddstr(BackWin, " Space=NextChoice ArrowKeys=NextField  F1=Help  F2=Choices F5=Ready <ESC>=Abort ");
}

// Splits at newlines and wraps longer lines at the last blank that fits. With width 10, "hello
// brave world" gives "hello", "brave" and "world". Empty lines are dropped, except that a first
// empty line is kept, so the result has at least one entry. The width must be at least 1, or the
// wrapping would make no progress.
std::vector<std::string> MsgLines(const std::string &text, size_t width)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        while (line.size() > width) {
            size_t cut = line.rfind(' ', width);
            // Without a usable blank the word is cut at the full width: "abcdefghijkl" at width 10
            // gives "abcdefghij" and "kl". A blank at position 0 would yield an empty piece, so it
            // is treated the same way.
            if (cut == std::string::npos || cut == 0)
                cut = width;
            lines.push_back(line.substr(0, cut));
            line.erase(0, line[cut] == ' ' ? cut + 1 : cut);
        }
        if (!line.empty() || lines.empty())
            lines.push_back(line);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return lines;
}

std::function<void(const std::string &)> LinkKitWait(WINDOW *w, int row)
{
    return [w, row](const std::string &text) {
        int at = row;
        for (const std::string &line : MsgLines(text, static_cast<size_t>(std::max(getmaxx(w) - 4, 1))))
            if (at <= row + 1)
                ProgressLine(w, at++, line);
    };
}

void ClearWait(WINDOW *w, int row)
{
    for (int r = row; r <= row + 1; r++) {
        wmove(w, r, 2);
        for (int c = 2; c < getmaxx(w) - 1; c++)
            waddch(w, ' ');
    }
}

void TitledBox(WINDOW *w, const std::string &title)
{
    DrawBox(w);
    wattrset(w, static_cast<int>(TitleAttr()));
    mvwaddstr(w, 0, CenterCol(w, static_cast<int>(title.size())), title.c_str());
}

// The message box: its text from MSG_TEXT_ROW with MSG_MARGIN blank columns
// on either side, the key prompt one row below the text, the border below it.
constexpr int MSG_TEXT_ROW = 2, MSG_MARGIN = 4;

void MsgBox(const std::string &text)
{
    int bh = 0, bw = 0;
    getmaxyx(BackWin, bh, bw);
    const std::vector<std::string> lines = MsgLines(text, static_cast<size_t>(std::max(bw - 2 * MSG_MARGIN, 1)));
    size_t longest = 0;
    for (const std::string &l : lines)
        longest = std::max(longest, l.size());
    const int n = static_cast<int>(lines.size());
    const int width = static_cast<int>(longest) + 2 * MSG_MARGIN;
    const int promptRow = MSG_TEXT_ROW + n + 1;
    PanelWin box(promptRow + 2, width, bh / 2 - 3, bw / 2 - width / 2);
    if (!box.ok())
        return;
    WINDOW *w = box.win;
    wattrset(w, static_cast<int>(BorderAttr()));
    TitledBox(w, " Message ");
    wattrset(w, static_cast<int>(TextAttr()));
    for (int i = 0; i < n; i++)
        mvwaddstr(w, MSG_TEXT_ROW + i, MSG_MARGIN, lines[static_cast<size_t>(i)].c_str());
    wattrset(w, static_cast<int>(KeyHelpAttr()));
    const std::string prompt = "Press ANY key to continue";
    mvwaddstr(w, promptRow, width / 2 - static_cast<int>(prompt.size()) / 2, prompt.c_str());
    keypad(w, TRUE);
    update_panels();
    doupdate();
    wrefresh(w);
    ReadKey(w);
}

// A choice list's window stands on the screen LIST_DOWN rows below the
// field's row in its form, LIST_RIGHT columns and its own width right of
// the field's column.
constexpr int LIST_DOWN = 10, LIST_RIGHT = 20;

std::string ChoiceList(FORM *form, const std::vector<std::string> &names, const std::string &text,
                       Border border)
{
    SetBottomRow();
    std::vector<MENTRY> table;
    for (const std::string &n : names)
        table.push_back({n.c_str(), ""});
    table.push_back({nullptr, nullptr});
    ITEM **items = MakeItems(table.data());
    MENU *menu = new_menu(items);
    if (!menu) {
        free_items(items);
        return text;
    }
    set_menu_mark(menu, " ");
    menu_opts_off(menu, O_NONCYCLIC);
    wattrset(BackWin, static_cast<int>(KeyHelpAttr()));
    if (wmove(BackWin, BottomRow, 0) == OK)
        waddstr(BackWin, " ArrowKeys=Select                     <ENTER>=Accept                     Q=Quit ");
    int rows = 0, cols = 0;
    scale_menu(menu, &rows, &cols);
    int frow = 0, fcol = 0, h, wd, off, nb;
    field_info(current_field(form), &h, &wd, &frow, &fcol, &off, &nb);
    std::string result = text;
    WINDOW *w = newwin(rows + 2, cols + 2, frow + LIST_DOWN, fcol + LIST_RIGHT + cols);
    if (w) {
        PANEL *p = new_panel(w);
        set_menu_win(menu, w);
        WINDOW *sub = derwin(w, rows, cols, 1, 1);
        set_menu_sub(menu, sub);
        set_menu_fore(menu, KeyHelpAttr());
        set_menu_back(menu, ItemAttr());
        wattrset(w, static_cast<int>(BorderAttr()));
        if (border == Border::Drawn)
            DrawBox(w);
        else
            box(w, 0, 0);
        keypad(w, TRUE);
        if (post_menu(menu) == E_OK) {
            show_panel(p);
            update_panels();
            doupdate();
            // The field's text is blank-filled: the entry it names is matched without the blanks.
            const std::string want = Trim(text);
            if (!want.empty())
                set_menu_pattern(menu, want.c_str());
            menu_driver(menu, REQ_CLEAR_PATTERN);
            for (;;) {
                wrefresh(w);
                const int key = MenuKey(w);
                const int r = menu_driver(menu, key);
                if (r == E_UNKNOWN_COMMAND) {
                    if (key == 13 || key == 27) {
                        result = ItemName(current_item(menu));
                        break;
                    }
                } else if (r == E_OK) {
                    menu_driver(menu, REQ_CLEAR_PATTERN);
                    if (key == 'q' || key == 'Q') {
                        result = ItemName(current_item(menu));
                        break;
                    }
                } else if (key == 'q' || key == 'Q') {
                    break;
                }
            }
            unpost_menu(menu);
        }
        hide_panel(p);
        update_panels();
        doupdate();
        del_panel(p);
        free_menu(menu);
        if (sub)
            delwin(sub);
        delwin(w);
    } else {
        free_menu(menu);
    }
    free_items(items);
    return result;
}

std::string UpdateChoices(FORM *form, const std::string &text)
{
    FIELD **fields = form_fields(form);
    // Field 1 is the driver and field 3 the drive, in the order updatescreen builds them. The
    // driver folders are looked up again at each call, so the list shows what is there now.
    if (current_field(form) == fields[1])
        return ChoiceList(form, FoundDrivers(), text, Border::Plain);
    std::vector<std::string> drives(DriveList, DriveList + 6);
    return ChoiceList(form, drives, text, Border::Plain);
}

WINDOW *ShowForm(FORM *form, WINDOW *w, int rows, int cols, const std::string &title)
{
    WINDOW *sub = derwin(w, rows, cols, 2, 2);
    set_form_win(form, w);
    set_form_sub(form, sub);
    TitledBox(w, title);
    keypad(w, TRUE);
    FormKeyHelp();
    post_form(form);
    update_panels();
    doupdate();
    return sub;
}

void RunForm(FORM *form, WINDOW *w, const FormRoad &road)
{
    for (bool done = false; !done;) {
        switch (ReadKey(w)) {
        case KEY_UP:
        case KEY_DOWN:
        case 13:
            // The optional move check runs before the cursor leaves the field, and a false answer
            // closes the form. Up, Down and Enter lead alike to the next field.
            if (road.move && !road.move()) {
                done = true;
                break;
            }
            form_driver(form, REQ_NEXT_FIELD);
            // Taking the form off and posting it again draws the fields afresh; the values stay in
            // the field buffers.
            unpost_form(form);
            post_form(form);
            break;
        case ' ':
            form_driver(form, REQ_NEXT_CHOICE);
            unpost_form(form);
            post_form(form);
            touchwin(BackWin);
            wnoutrefresh(BackWin);
            break;
        case KEY_F(2): {
            const std::string chosen = road.choices(form, FieldText(current_field(form)));
            set_field_buffer(current_field(form), 0, chosen.c_str());
            unpost_form(form);
            post_form(form);
            // The choice list wrote its own keys on the bottom row, so the form's help is put
            // back.
            FormKeyHelp();
            touchwin(BackWin);
            break;
        }
        case KEY_F(1):
            scr2win(road.help);
            break;
        case KEY_F(5):
            // Validation brings the edited text of the current field into its buffer, which
            // ready() reads. Without it the last change could be missed. The form closes after F5
            // whatever ready() achieved.
            form_driver(form, REQ_VALIDATION);
            road.ready();
            done = true;
            break;
        case 27:
        case 'q':
        case 'Q':
            done = true;
            break;
        default:
            break;
        }
        update_panels();
        doupdate();
    }
}

// The update form: the driver's label and field on DRIVER_ROW, the drive's
// on DRIVE_ROW, each label as wide as its text.
constexpr int DRIVER_ROW = 1, DRIVER_LABEL_COL = 2, DRIVER_COL = 35, DRIVER_WIDTH = 4;
constexpr int DRIVE_ROW = 3, DRIVE_LABEL_COL = 6, DRIVE_COL = 23, DRIVE_WIDTH = 16;
// The form's window, inside margins of the screen.
constexpr int FORM_TOP = 10, FORM_BOTTOM = 6, FORM_LEFT = 18, FORM_RIGHT = 16;

UpdateEnd updatescreen()
{
    SetBottomRow();
    const std::vector<std::string> found = FoundDrivers();
    if (found.empty()) {
        scr2win("/etc/vorn/text/info/zel_noupdate");
        return UpdateEnd::Closed;
    }
    std::vector<const char *> drvList;
    for (const std::string &d : found)
        drvList.push_back(d.c_str());
    drvList.push_back(nullptr);

    FIELD *fields[5];
    const std::string driverLabel = "The Device Driver to be updated:", driveLabel = "From the drive:";
    fields[0] = new_field(1, static_cast<int>(driverLabel.size()), DRIVER_ROW, DRIVER_LABEL_COL, 0, 0);
    fields[1] = new_field(1, DRIVER_WIDTH, DRIVER_ROW, DRIVER_COL, 0, 0);
    fields[2] = new_field(1, static_cast<int>(driveLabel.size()), DRIVE_ROW, DRIVE_LABEL_COL, 0, 0);
    fields[3] = new_field(1, DRIVE_WIDTH, DRIVE_ROW, DRIVE_COL, 0, 0);
    fields[4] = nullptr;
    set_field_buffer(fields[0], 0, driverLabel.c_str());
    set_field_buffer(fields[2], 0, driveLabel.c_str());
    for (int i : {0, 2}) {
        field_opts_off(fields[i], O_ACTIVE);
        set_field_back(fields[i], ItemAttr());
    }
    set_field_type(fields[1], TYPE_ENUM, const_cast<char **>(drvList.data()), 0, 0);
    set_field_buffer(fields[1], 0, drvList[0]);
    set_field_type(fields[3], TYPE_ENUM, const_cast<char **>(DriveList), 0, 0);
    set_field_buffer(fields[3], 0, DriveList[0]);
    for (int i : {1, 3}) {
        field_opts_on(fields[i], O_VISIBLE | O_ACTIVE);
        set_field_back(fields[i], BorderAttr());
        set_field_fore(fields[i], BorderAttr());
    }
    FORM *form = new_form(fields);
    set_field_init(form, FieldEnter);
    set_field_term(form, FieldLeave);
    int rows = 0, cols = 0;
    scale_form(form, &rows, &cols);

    UpdateEnd result = UpdateEnd::Closed;
    {
        PanelWin fw(LINES - FORM_TOP - FORM_BOTTOM, COLS - FORM_LEFT - FORM_RIGHT, FORM_TOP, FORM_LEFT);
        if (!fw.ok())
            FatalExit("Update: Failed to open a window in updatescreen().", "system");
        WINDOW *w = fw.win;
        WINDOW *sub = ShowForm(form, w, rows, cols, " Update ");

        RunForm(form, w,
                {"/etc/vorn/text/info/zel_update", UpdateChoices,
                 [&] {
                     const std::string d = Trim(FieldText(fields[1]));
                     const std::string v = Trim(FieldText(fields[3]));
                     // Only the names of the lists ever reach the command lines.
                     const bool known = std::find(found.begin(), found.end(), d) != found.end() &&
                                        std::find(DriveList, DriveList + 6, v) != DriveList + 6;
                     if (known)
                         result = RunUpdate(d, v);
                 },
                 [&] {
                     if (IsDir("/etc/conf/pack.d/" + Trim(FieldText(fields[1]))))
                         return true;
                     scr2win("/etc/vorn/text/info/zel_noupdate");
                     return false;
                 }});
        unpost_form(form);
        free_form(form);
        delwin(sub);
    }
    for (int i = 0; i < 4; i++)
        free_field(fields[i]);
    RedrawAll({SysWin});
    return result;
}

// Runs the System menu two rows below and 20 columns right of the main one, at row 7 and column 25
// with the usual origin of 5 and 5. Each item shows the same help page.
void sysscreen()
{
    SetBottomRow();
    RunSubMenu({SysTable,
                {" System ", MenuRow + 2, MenuCol + 20, "error return from new_menu in sysscreen().",
                 "error return from newwin in sysscreen().", "error return from post_menu in sysscreen().", "system"},
                [](const std::string &) { return "/etc/vorn/text/info/zel_system"; },
                [](const std::string &name) {
                    if (name == "Build") {
                        // The relink leaves the flag due when it failed or was declined.
                        RelinkKernel();
                    } else if (name == "Image") {
                        imagescreen();
                    } else if (name == "Update") {
                        updatescreen();
                        // The update form left its own key help on the bottom row, so the menu's
                        // is written again before the repaint below.
                        SysKeyHelp();
                    }
                    // SysWin is read at the time of the call, when RunSubMenu has set it to the
                    // open window, so the menu is repainted after its action.
                    RedrawAll({SysWin});
                },
                &SysWin});
}
