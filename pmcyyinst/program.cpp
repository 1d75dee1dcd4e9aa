// The pmcyyinst program: options, the root check, the family file, the
// board form and the second screen, then the write-back and the builds.
#include "pmcyybuild.h"
#include "sizefile.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

struct FAMILY {
    const char *file, *bak;
};

const FAMILY Pcyy{"/etc/vorn/pcyy/pcyyconf", "/etc/vorn/pcyy/pcyyconf.bak"};
const FAMILY Pcyt{"/etc/vorn/trva/pcytconf", "/etc/vorn/trva/pcytconf.bak"};
const FAMILY Corv{"/etc/vorn/trva/corvconf", "/etc/vorn/trva/corvconf.bak"};
const FAMILY Sb6400{"/etc/vorn/trva/sb6400conf", "/etc/vorn/trva/sb6400conf.bak"};
const FAMILY Mcyy{"/etc/vorn/mcyy/mcyyconf", "/etc/vorn/mcyy/mcyyconf.bak"};

bool ScreenUp = false;

const FAMILY &Family()
{
    return OptP ? Pcyy : OptR ? Pcyt : OptA ? Corv : OptBigA ? Sb6400 : Mcyy;
}

[[noreturn]] void End(int status)
{
    if (ScreenUp)
        EndCurses();
    std::exit(status);
}

// Clears the screen and ends the program.
[[noreturn]] void ClearAndEnd(int status)
{
    refresh();
    erase();
    refresh();
    UpdateScreen();
    End(status);
}

// Reads a family file into PmcList: status 1 when it cannot be opened, 2
// when it does not parse.
void ReadFamily(const FAMILY &fam)
{
    std::istringstream in;
    if (!OpenConf(fam.file, in)) {
        if (ScreenUp)
            EndCurses();
        std::perror(fam.file);
        std::exit(1);
    }
    std::ostringstream msg;
    if (!PmcParseConf(in, &msg)) {
        if (ScreenUp)
            EndCurses();
        std::fputs(msg.str().c_str(), stderr);
        std::exit(2);
    }
}

// The pcyy and mcyy drivers configure at most 4 boards, the board form of
// the other families 7 (one figure in the count field).
int BoardLimit(const FAMILY &fam) { return &fam == &Pcyy || &fam == &Mcyy ? 4 : 7; }

// Boards of a hand-made file past the family's limit are left out of the
// screens, the builds and the file written back, with a message saying so.
void KeepBoardLimit(const FAMILY &fam)
{
    const int count = PmcCountBoards(), limit = BoardLimit(fam);
    if (count <= limit)
        return;
    DelBoards(count - limit);
    const std::string l1 = Fmt("%s holds %d boards;", fam.file, count);
    const std::string l2 = Fmt("this family takes at most %d. Boards %d to %d", limit, limit + 1, count);
    const char *const l3 = "are left out and will not be saved.";
    if (!ScreenUp) {
        std::fprintf(stderr, "%s\n%s\n%s\n", l1.c_str(), l2.c_str(), l3);
        return;
    }
    // The warning: WARN_ROWS rows from screen row WARN_ROW, the three lines
    // from TEXT_ROW and the key prompt at KEY_ROW, all at TEXT_COL.
    constexpr int WARN_ROWS = 9, WARN_ROW = 10, TEXT_ROW = 2, KEY_ROW = 6, TEXT_COL = 3;
    WARNWIN w = OpenWarnBox(WARN_ROWS, WARN_ROW, "Error return from newwin in KeepBoardLimit().", ProgName.c_str());
    mvwaddstr(w.win, TEXT_ROW, TEXT_COL, l1.c_str());
    mvwaddstr(w.win, TEXT_ROW + 1, TEXT_COL, l2.c_str());
    mvwaddstr(w.win, TEXT_ROW + 2, TEXT_COL, l3);
    mvwaddstr(w.win, KEY_ROW, TEXT_COL, "Please press any key to continue: ");
    CloseWarnBox(w);
}

// The board configuration is saved as the family's .bak file first; the
// family file is replaced by it once the build has worked. A failure says
// which step failed and ends the run with status 1, the old files kept.
[[noreturn]] void NotSaved(ProgressWin &win, const Outcome &r)
{
    pmcyybuild::ShowStop(win, {"The configuration was not saved:", r.Message()},
                         "Error return from newwin in SaveConf.", "Saving the board configuration...");
    if (ScreenUp)
        ClearAndEnd(1);
    End(1);
}

void WriteBak(ProgressWin &win, const FAMILY &fam)
{
    std::ostringstream out;
    if (!PmcWriteConf(out, BoardCount, "", ""))
        NotSaved(win, Outcome::Fail("write " + std::string(fam.bak), "out of memory"));
    if (Outcome r = ReplaceFile(fam.bak, out.str()); !r)
        NotSaved(win, r);
}

void Commit(ProgressWin &win, const FAMILY &fam)
{
    if (Outcome r = CopyFile(fam.bak, fam.file); !r)
        NotSaved(win, r);
}

// The maker's files of the pcyy or mcyy installation (and of lvis when it
// is wanted) are all there before anything is built.
bool DriverFilesPresent(ProgressWin &win, bool pcyy, bool lvis)
{
    const std::string dir = pcyy ? "/etc/vorn/pcyy/" : "/etc/vorn/mcyy/";
    std::vector<std::string> files{dir + "Driver.o", dir + "merge", dir + "stubDriver.o"};
    if (lvis)
        files.push_back("/etc/vorn/lvis/lvisDriver.o");
    return pmcyybuild::MakerFilesPresent(win, files,
                             pcyy ? "Error return from newwin in PcyyInstall." : "Error return from newwin in McyyInstall.",
                             pcyy ? "Configuring Vorn Y* device driver..." : "Configuring Vorn Y*(MC) device driver...");
}

// The device count of the batch run: the first run of figures of each
// line, the last line holding one winning.
bool ReadLvisNo()
{
    std::string text;
    if (!LvisAnswer("/etc/vorn/lvis/lvisno", text))
        return false;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.size() > 79)
            line.resize(79);
        size_t i = 0;
        while (i < line.size() && !std::isdigit(static_cast<unsigned char>(line[i])))
            i++;
        if (i == line.size())
            continue;
        size_t j = i;
        while (j < line.size() && std::isdigit(static_cast<unsigned char>(line[j])) && j - i < 9)
            j++;
        LvisCount = std::atoi(line.substr(i, j - i).c_str());
    }
    // The driver's tables grow with the count: one past the choices offered
    // on the screen is refused.
    if (LvisCount < 1 || LvisCount > LVIS_MAX_DEVICES) {
        std::printf("The Lumivistra device count %d in /etc/vorn/lvis/lvisno is not from 1 to 256; "
                    "the lvis driver is not installed.\n",
                    LvisCount);
        std::fflush(stdout);
        return false;
    }
    return true;
}

// One family of the batch run: its lsn stub, then its boards read, kept to
// the limit, saved and built; a failure ends the run with status 1.
void BatchFamily(ProgressWin &win, const FAMILY &fam, bool pcyy)
{
    if (!LsnInstall(win, pcyy))
        End(1);
    ReadFamily(fam);
    KeepBoardLimit(fam);
    BoardCount = PmcCountBoards();
    WriteBak(win, fam);
    // A failed build leaves the family file as it was.
    const auto built = [&win, &fam] { Commit(win, fam); };
    if (!(pcyy ? PcyyInstall(win, built) : McyyInstall(win, built)))
        End(1);
}

[[noreturn]] void Batch(ProgressWin &win)
{
    if ((OptP && !DriverFilesPresent(win, true, OptBigD)) || (OptM && !DriverFilesPresent(win, false, OptBigD)))
        End(1);
    if (OptBigD) {
        ReadLvisSize("/etc/vorn/lvis/lvis.siz");
        if (!ReadLvisNo() || !LvisInstall(win))
            End(1);
    }
    if (OptP)
        BatchFamily(win, Pcyy, true);
    if (OptM)
        BatchFamily(win, Mcyy, false);
    End(0);
}

void Lvis(ProgressWin &win)
{
    ReadLvisSize("/etc/vorn/lvis/lvis.siz");
    if (LvisWanted && !LvisInstall(win))
        ClearAndEnd(1);
}

// The pcyy (pcyy set) or mcyy family after the screens: its maker's files
// checked, its boards saved, lvis when wanted, its lsn stub, then its build;
// a failure ends the run with status 1.
void BuildFamily(ProgressWin &win, const FAMILY &fam, bool pcyy)
{
    if (!DriverFilesPresent(win, pcyy, LvisWanted))
        ClearAndEnd(1);
    WriteBak(win, fam);
    Lvis(win);
    if (!LsnInstall(win, pcyy))
        ClearAndEnd(1);
    // A failed build leaves the family file as it was.
    const auto built = [&win, &fam] { Commit(win, fam); };
    if (!(pcyy ? PcyyInstall(win, built) : McyyInstall(win, built)))
        ClearAndEnd(1);
}

// The write-back and the builds after the second screen.
[[noreturn]] void Finish(ProgressWin &win)
{
    if (OptP) {
        BuildFamily(win, Pcyy, true);
    } else if (!OptR && !OptA && !OptBigA) {
        BuildFamily(win, Mcyy, false);
    } else {
        for (const FAMILY *fam : {OptR ? &Pcyt : nullptr, OptA ? &Corv : nullptr, OptBigA ? &Sb6400 : nullptr}) {
            if (fam) {
                WriteBak(win, *fam);
                Commit(win, *fam);
            }
        }
        Lvis(win);
    }
    ClearAndEnd(0);
}

} // namespace

int main(int argc, char **argv)
{
    ProgName = argv[0] ? argv[0] : "pmcyyinst";
    if (getuid() != 0)
        FatalExit("You must be the super-user to execute this program!", ProgName.c_str());
    // Every command of every mode, batch runs too, gets the program's own
    // search path, never the caller's.
    setenv("PATH", "/bin:/sbin:/usr/sbin:/usr/bin", 1);
    opterr = 0;
    int c;
    while ((c = getopt(argc, argv, "aAbcdDilmprs")) != -1) {
        switch (c) {
        case 'a': OptA = true; break;
        case 'A': OptBigA = true; break;
        case 'b': BatchMode = true; break;
        case 'c': OptC = true; break;
        case 'd': OptD = true; break;
        case 'D': OptBigD = true; break;
        case 'i': OptI = true; break;
        case 'l': RelinkNow = true; break;
        case 'm': OptM = true; break;
        case 'p': OptP = true; break;
        case 'r': OptR = true; break;
        default: break;
        }
    }
    // The window of the driver builds, and of a save that failed.
    ProgressWin win;
    if (BatchMode && (OptP || OptM))
        Batch(win);

    // A hang-up, a termination or the end of the input abandons the run as
    // Esc does: the abort marker tells the caller.
    SetAbandonHook([] { WriteAbortMarker(); });
    StartCurses();
    ScreenUp = true;
    mvaddstr(0, 0, "System checking and initializing...");
    refresh();
    OpenBackPanel("Create panel1 Failed.", ProgName.c_str());
    DisplayHeader();
    ReadFamily(Family());
    KeepBoardLimit(Family());
    BoardCount = PmcCountBoards();
    if (BoardCount == 0) {
        // A file without boards starts with one default board.
        AddBoards(1);
        BoardCount = PmcCountBoards();
    }
    BoardFormRec *rec = BoardForm(BoardCount);
    if (!rec)
        FatalExit("Create panel1 Failed.", ProgName.c_str());
    const int count = std::atoi(FieldText(rec->fields[1]).c_str());
    if (count == 1)
        KeysOne();
    else if (OptBigA || form_page(rec->form) + 1 == count)
        KeysLast();
    else
        KeysNext();
    pos_form_cursor(rec->form);
    touchwin(rec->win);
    UpdateScreen();
    if (!BoardLoop(rec)) {
        hide_panel(rec->panel);
        WriteAbortMarker();
        ClearAndEnd(1);
    }
    hide_panel(rec->panel);
    KeysOptions();
    UpdateScreen();
    if (!SecondWin()) {
        beep();
        ClearAndEnd(1);
    }
    // The background is redrawn through the panels, so the header above it
    // stays.
    touchwin(BackWin);
    UpdateScreen();
    if (Outcome r = SaveBoards(rec); !r) {
        pmcyybuild::ShowStop(win, {"The Altpin setting was not saved:", r.Message()},
                             "Error return from newwin in SaveConf.", "Saving the board configuration...");
        ClearAndEnd(1);
    }
    Finish(win);
}
