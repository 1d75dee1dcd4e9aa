// Windows, questions and removal steps shared by trvarmv and pmcyyrmv.
#include "rmvcommon.h"
#include "portfile.h"
#include "titleheader.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <glob.h>

// Draws the removal programs' windows, asks their questions and runs the steps that take devices,
// drivers and printers out of the system. MakeWindows comes first, because the other screen
// functions draw in WorkWin and use Row as the next free line. Steps hand their Outcome to Check,
// which adds a failure to one shared list and to the log. ShowFailures later displays and empties
// that list, and EndRun closes the log before it does so, so that a failure of the last writes is
// still seen.
WINDOW *TitleWin = nullptr;
PANEL *TitlePanel = nullptr;
WINDOW *WorkWin = nullptr;
PANEL *WorkPanel = nullptr;
int Row = 1;

namespace {

constexpr int WORK_ROW = 5; // top of the work window, below the title header
constexpr int SAY_COL = 2;  // the column of ProgressLine
// Not configured: the message, and below it the key prompt.
constexpr int MSG_ROW = 1, ABORT_ROW = 3;
// The failed steps: a heading, then one per row from FAILURE_ROW, cut to
// the window's width less FAILURE_MARGIN and ended FAILURE_MARGIN rows
// above its bottom.
constexpr int HEADING_ROW = 1, FAILURE_ROW = 3, FAILURE_MARGIN = 4;

LogFile RmvLog;
// Reset only by OpenLog, so one log adds at most one entry however often Log is called after a
// failure.
bool LogFailureKept = false;
std::vector<std::string> Failures;

// The log's first failure joins the failed steps once, when it happens.
void KeepLogFailure()
{
    if (!RmvLog.Status() && !LogFailureKept) {
        LogFailureKept = true;
        // Pushed directly and not through Check, which would write the message to the very log
        // that has just failed.
        Failures.push_back(RmvLog.Status().Message());
    }
}

}  // namespace

void MakeWindows(const std::string &header, int workCols, int workCol, const char *workFail, const char *prog)
{
    OpenBackPanel("Error return from newwin in main().", prog);
    // The key-help row blank in white on red.
    wattrset(BackWin, static_cast<int>(Attr(0, 7, 4)));
    mvwaddstr(BackWin, BottomRow, 0, std::string(80, ' ').c_str());
    wattrset(BackWin, A_NORMAL);

    const TitleHeader title = OpenTitleHeader(header, "Error return from newwin in main().", prog);
    TitleWin = title.win;
    TitlePanel = title.panel;
    doupdate();

    // Three screen rows stay free below the window: with 25 lines it is 17 rows high and covers
    // rows 5 to 21.
    WorkWin = newwin(LINES - 8, workCols, WORK_ROW, workCol);
    // The panel is made only for a window that exists, so the one test below catches a failure of
    // either call.
    WorkPanel = WorkWin ? new_panel(WorkWin) : nullptr;
    if (!WorkPanel)
        FatalExit(workFail, prog);
    DrawBox(WorkWin);
    keypad(WorkWin, TRUE);
}

void WorkTitle(const char *title)
{
    std::string t(title);
    wattrset(WorkWin, static_cast<int>(Attr(A_BOLD, 7, 1)));
    mvwaddstr(WorkWin, 0, CenterCol(WorkWin, static_cast<int>(t.size())), t.c_str());
    wattrset(WorkWin, A_NORMAL);
    update_panels();
    doupdate();
}

void ClearWork()
{
    werase(WorkWin);
    DrawBox(WorkWin);
}

void CloseAndExit(int status)
{
    // EndRun has already closed the log when it gets here; on the other paths this is the only
    // close.
    CloseLog();
    // Each panel refers to its window, so the panels must go before the windows do.
    del_panel(WorkPanel);
    del_panel(TitlePanel);
    del_panel(BackPanel);
    delwin(WorkWin);
    delwin(TitleWin);
    delwin(BackWin);
    refresh();
    update_panels();
    doupdate();
    EndCurses();
    std::exit(status);
}

void NotConfigured(const std::string &msg)
{
    ProgressLine(WorkWin, MSG_ROW, msg);
    ProgressLine(WorkWin, ABORT_ROW, "Please press any key to abort: ");
    ReadKey(WorkWin);
    CloseAndExit(1);
}

void ConfFailed(const std::string &path, int err)
{
    EndCurses();
    // Ending the screen may change errno, so the caller's value is put back just before perror
    // reads it.
    errno = err;
    std::perror(path.c_str());
    std::exit(1);
}

void ConfUnreadable(const std::string &message)
{
    EndCurses();
    std::fputs(message.c_str(), stderr);
    std::exit(2);
}

void Say(int row, const std::string &text)
{
    wattrset(WorkWin, static_cast<int>(Attr(0, 7, 0)));
    mvwaddstr(WorkWin, row, SAY_COL, text.c_str());
}

bool AskLvis()
{
    // With Row at 4 the warning stands on row 4 and the question on row 5, and Row ends at 5; a
    // second pass then writes its warning over the old question.
    return AskYesNo(WorkWin, [] {
        ProgressLine(WorkWin, Row, "Removing Lumivistra devices will affect ALL Vorn drivers.");
        Say(Row + 1, "Do you wish to remove Lumivistra devices also (y/n)? ");
        Row++;
    });
}

void RelinkQuestion()
{
    // From Row 1 the text fills rows 1 and 2, row 3 stays blank and the question stands on row 4.
    Say(Row++, "You must create a new kernel to affect the driver");
    Say(Row++, "change you specified.");
    Row++;
    // The link kit has changed: the relink is due until it is done, also
    // when the run ends at the question.
    Check(WriteRelinkFlag(true));
    bool yes = AskYesNo(WorkWin, [] { Say(Row, "Do you want to rebuild the kernel now (y/n)? "); });
    if (yes)
        RelinkKernel();
}

void LockLinkKit()
{
    const Outcome r = HoldLinkKit([](const std::string &text) {
        Say(Row, text);
        update_panels();
        doupdate();
    });
    if (r)
        return;
    ClearWork();
    Say(1, "Nothing has been removed:");
    Say(2, r.Message());
    ProgressLine(WorkWin, 4, "Please press any key to continue: ");
    ReadKey(WorkWin);
    CloseAndExit(1);
}

void OpenLog(const std::string &path)
{
    RmvLog = LogFile(path);
    // Cleared before the check below, so that a log that cannot be opened is recorded even when an
    // earlier log had failed too.
    LogFailureKept = false;
    KeepLogFailure();
}

void CloseLog()
{
    // Closing can bring out a write error, so the status is looked at after it and before the
    // empty LogFile replaces this one.
    RmvLog.Close();
    KeepLogFailure();
    RmvLog = LogFile();
}

void Log(const std::string &text)
{
    RmvLog.Write(text);
    KeepLogFailure();
}

bool Check(const Outcome &r)
{
    if (r)
        return true;
    // Kept before it is logged, so that a log failure caused by this write is listed after the
    // step itself.
    Failures.push_back(r.Message());
    Log("Failed: " + r.Message() + "\n");
    return false;
}

bool ShowFailures(void (*titles)())
{
    if (Failures.empty())
        return false;
    ClearWork();
    titles();
    // At least 1, since a negative width would become a huge length in substr.
    const int width = std::max(getmaxx(WorkWin) - FAILURE_MARGIN, 1);
    const int last = getmaxy(WorkWin) - FAILURE_MARGIN; // rows left for the list
    Say(HEADING_ROW, "These steps failed; what they concern was left as it was:");
    int row = FAILURE_ROW;
    for (size_t i = 0; i < Failures.size() && row <= last; i++, row++) {
        std::string text = Failures[i];
        // The last row becomes a summary only when more entries follow. In a 17-row window the
        // list has rows 3 to 13: 11 failures all fit, while with 15 the eleventh row reads "...
        // and 5 more", counting the entry it replaces.
        if (row == last && i + 1 < Failures.size())
            text = Fmt("... and %zu more (see the removal log)", Failures.size() - i);
        Say(row, text.substr(0, static_cast<size_t>(width)));
    }
    ProgressLine(WorkWin, row + 1, "Please press any key to continue: ");
    ReadKey(WorkWin);
    // Emptied so that a later call, such as the one in EndRun, lists only new failures.
    Failures.clear();
    ClearWork();
    titles();
    Row = 1;
    return true;
}

void EndRun(int status, void (*titles)())
{
    CloseLog();
    if (ShowFailures(titles))
        status = 1;
    CloseAndExit(status);
}

bool SafeName(const std::string &name)
{
    if (name.empty() || name.size() > 14)
        return false;
    for (char c : name) {
        // The cast is needed because isalnum is undefined for negative char values. Slashes,
        // quotes, blanks and wildcards are all refused here.
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-')
            return false;
    }
    return true;
}

std::optional<std::string> Prefix(std::optional<std::string> p)
{
    if (p && SafeName(*p))
        return p;
    return std::nullopt;
}

void RemoveMatching(const std::string &pattern)
{
    glob_t g{};
    // Any non-zero result, a pattern without matches included, removes nothing and records no
    // failure.
    if (glob(pattern.c_str(), GLOB_NOSORT, nullptr, &g) == 0) {
        for (size_t i = 0; i < g.gl_pathc; i++)
            Check(RemoveFile(g.gl_pathv[i]));
    }
    globfree(&g);
}

std::string DropTtytypeLines(const std::string &regex)
{
    // The match is tied to the line's end only: "ttya[1-4][a-hA-H]" becomes
    // "/ttya[1-4][a-hA-H]$/D". A slash in regex would end the address early.
    const std::string address = Fmt("/%s$/D", regex.c_str());
    const std::string line = Fmt("sed -e '%s' /etc/ttytype.vorn >/etc/ttytypex", address.c_str());
    // A failed copy or filter leaves /etc/ttytype as it is: an empty or cut
    // output never replaces it.
    if (!Check(CopyFile("/etc/ttytype", "/etc/ttytype.vorn")))
        return line;
    Outcome sed = RunCmd({"sed", "-e", address, "/etc/ttytype.vorn"}, {"", CmdOut::Capture});
    // The command runs without a shell or redirection; this text only names the step in the
    // failure message.
    if (!sed)
        sed.step = line;
    if (Check(sed))
        Check(ReplaceFile("/etc/ttytype", sed.output));
    return line;
}

void RemoveDriver(const std::string &name, const std::string &shown, size_t max, bool known, const char *logFmt,
                  const std::string &logText)
{
    Outcome query = RunCmd({"./configure", "-j", name}, {"/etc/conf/cf.d", CmdOut::Capture});
    // The first line is taken with its line end, which pop_back then drops: "57\n" gives end 3 and
    // leaves "57".
    size_t end = query.output.find('\n');
    end = end == std::string::npos ? query.output.size() : end + 1;
    std::string line = query.output.substr(0, std::min(end, max));
    if (line.empty()) {
        // An empty answer is a failed step only if the command itself failed; either way nothing
        // is removed, and pop_back never meets an empty string.
        Check(query);
        return;
    }
    line.pop_back();
    // Only an answer that IsMajor accepts is passed on to "configure -m".
    if (line == "No such device" || !known || !IsMajor(line)) {
        Log(Fmt(logFmt, line.c_str()));
        return;
    }
    Log(logText);
    // A failure here does not stop the idinstall step below; each is recorded on its own.
    Check(RunCmd({"./configure", "-m", line, "-c", "-d"}, {"/etc/conf/cf.d"}));
    ProgressLine(WorkWin, Row++, Fmt("Removing past references to %s...", shown.c_str()));
    Check(RunCmd({"/etc/conf/bin/idinstall", "-d", name}));
    Log("finished.\n");
}

namespace {

void RemoveFilePrinters(const std::string &path)
{
    // A print file that cannot be read leaves its printers, and says so.
    std::string text;
    if (!Check(ReadFile(path, text, PORT_FILE_MAX)))
        return;
    for (const std::string &name : PrntPrinterNames(text)) {
        // A name that is not an lp destination name never reaches a command.
        if (SafeName(name))
            Check(RunCmd({"/usr/lib/lpadmin", "-x", name}, {"", CmdOut::Discard}));
    }
}

// The names in dir that contain "prnt", sorted as ls lists them.
std::vector<std::string> PrintFiles(const std::string &dir)
{
    std::vector<std::string> names;
    DIR *d = opendir(dir.c_str());
    // A directory that cannot be opened counts as one without print files.
    if (!d)
        return names;
    while (const dirent *e = readdir(d)) {
        std::string name = e->d_name;
        if (name.find("prnt") != std::string::npos)
            names.push_back(name);
    }
    closedir(d);
    // readdir gives no fixed order; sorting makes the order of removals and of listed failures
    // repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

void RemovePrinters(const std::string &dir, const std::vector<std::string> &prefixes)
{
    for (const std::string &name : PrintFiles(dir)) {
        for (const std::string &pre : prefixes) {
            // A name shorter than the prefix compares unequal, so it needs no length test.
            if (name.compare(0, pre.size(), pre) == 0) {
                // The path is joined without a separator, so dir must end in a slash.
                RemoveFilePrinters(dir + name);
                // Each file is handled once even if two prefixes fit; otherwise lpadmin would be
                // asked to remove the same printers again.
                break;
            }
        }
    }
}
