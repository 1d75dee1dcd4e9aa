// Windows, questions and removal steps shared by trvarmv and pmcyyrmv.
#include "rmvcommon.h"

#include <algorithm>
#include <cctype>
#include <fstream>

#include <glob.h>
#include <sys/stat.h>
#include <unistd.h>

WINDOW *TitleWin = nullptr;
PANEL *TitlePanel = nullptr;
WINDOW *WorkWin = nullptr;
PANEL *WorkPanel = nullptr;
int Row = 1;

void RunPipe(const std::string &cmd) { Pipe p(popen(cmd.c_str(), "r")); }

void MakeWindows(WINDOW *bkg, const std::string &header, int workCols, int workCol, const char *workFail,
                 const char *prog)
{
    BackWin = bkg;
    BackPanel = BackWin ? new_panel(BackWin) : nullptr;
    if (!BackPanel)
        FatalExit("Error return from newwin in main().", prog);
    FillWin(BackWin, 0xB1 | Attr(A_ALTCHARSET, 2, 7));
    wattrset(BackWin, static_cast<int>(Attr(0, 7, 4)));
    mvwaddstr(BackWin, BottomRow, 0, std::string(80, ' ').c_str());
    wattrset(BackWin, A_NORMAL);

    TitleWin = newwin(4, COLS, 0, 0);
    TitlePanel = TitleWin ? new_panel(TitleWin) : nullptr;
    if (!TitlePanel)
        FatalExit("Error return from newwin in main().", prog);
    FillWin(TitleWin, 0xB1 | Attr(A_ALTCHARSET, 7, 2));
    wattrset(TitleWin, static_cast<int>(Attr(A_BOLD, 3, 4)));
    box(TitleWin, 0, 0);
    // A header longer than the box is cut at its right border.
    mvwaddnstr(TitleWin, 1, 1, header.c_str(), std::max(COLS - 2, 0));
    wattrset(TitleWin, A_NORMAL);
    update_panels();
    doupdate();

    WorkWin = newwin(LINES - 8, workCols, 5, workCol);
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

void CloseAndExit(int status)
{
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
    ProgressLine(WorkWin, 1, msg);
    ProgressLine(WorkWin, 3, "Please press any key to abort: ");
    ReadKey(WorkWin);
    CloseAndExit(1);
}

void Say(int row, int col, const std::string &text)
{
    wattrset(WorkWin, static_cast<int>(Attr(0, 7, 0)));
    mvwaddstr(WorkWin, row, col, text.c_str());
}

bool AskLvis()
{
    return YesNo([] {
        ProgressLine(WorkWin, Row, "Removing Lumivistra devices will affect ALL Vorn drivers.");
        Say(Row + 1, 2, "Do you wish to remove Lumivistra devices also (y/n)? ");
        Row++;
    });
}

void RelinkQuestion()
{
    Say(Row++, 2, "You must create a new kernel to affect the driver");
    Say(Row++, 2, "change you specified.");
    Row++;
    bool yes = YesNo([] { Say(Row, 2, "Do you want to rebuild the kernel now (y/n)? "); });
    if (yes) {
        RelinkKernel();
    } else {
        // Made anew: nothing planted at the name is followed.
        PrepareTmpFile("/tmp/relink_log");
        Run("echo \"1\" >/tmp/relink_log");
    }
}



bool SafeName(const std::string &name)
{
    if (name.empty() || name.size() > 14)
        return false;
    for (char c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-')
            return false;
    }
    return true;
}

void RemoveMatching(const std::string &pattern)
{
    glob_t g{};
    if (glob(pattern.c_str(), GLOB_NOSORT, nullptr, &g) == 0) {
        for (size_t i = 0; i < g.gl_pathc; i++)
            unlink(g.gl_pathv[i]);
    }
    globfree(&g);
}

std::string DropTtytypeLines(const std::string &regex)
{
    std::string sed = Fmt("sed -e '/%s$/D' /etc/ttytype.vorn >/etc/ttytypex", regex.c_str());
    // A failed copy or filter leaves /etc/ttytype as it is: an empty or cut
    // /etc/ttytypex must never replace it.
    if (Run("cp /etc/ttytype /etc/ttytype.vorn") == 0 && Run(sed) == 0)
        Run("cp /etc/ttytypex /etc/ttytype");
    return sed;
}

namespace {

// The printer of a .prnt file's fourth record line: the text before its
// first comma, trailing blanks dropped; "" for none.
std::string PrinterOf(const std::string &line)
{
    size_t comma = line.find(',');
    if (comma == std::string::npos)
        return "";
    std::string name = line.substr(0, comma);
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    return name;
}

void RemoveFilePrinters(const std::string &path)
{
    std::ifstream in(path);
    if (!in)
        return;
    std::string line;
    for (int n = 0; std::getline(in, line); n++) {
        if (n % 7 != 3)
            continue;
        std::string name = PrinterOf(line);
        // A name that is not an lp destination name never reaches the shell.
        if (SafeName(name))
            RunPipe(Fmt("/usr/lib/lpadmin -x %s 2>&1 >/dev/null", name.c_str()));
    }
}

}  // namespace

void RemovePrinters(const std::string &dir, const std::vector<std::string> &prefixes)
{
    Pipe p(popen(Fmt("ls -1 %s | grep prnt", dir.c_str()).c_str(), "r"));
    if (!p)
        return;
    std::string line;
    int c;
    bool more = true;
    while (more) {
        line.clear();
        while ((c = std::fgetc(p.get())) != EOF && c != '\n')
            line += static_cast<char>(c);
        more = c != EOF;
        size_t end = line.find_first_of(" \t");
        std::string name = line.substr(0, end);
        if (name.empty() || name.find('/') != std::string::npos)
            continue;
        for (const std::string &pre : prefixes) {
            if (name.compare(0, pre.size(), pre) == 0) {
                RemoveFilePrinters(dir + name);
                break;
            }
        }
    }
}
