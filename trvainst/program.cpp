// The trvainst program: options, the root check, the family markers, the
// start-up screens and the family dispatch.
#include "install.h"
#include "titleheader.h"
#include "trvabuild.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>
#include <sstream>
#include <unistd.h>

int BoardCount = 0;

namespace {
std::vector<std::string> DeferredRemovals; // see DeferRemoval
}

void DeferRemoval(const std::string &command)
{
    if (std::find(DeferredRemovals.begin(), DeferredRemovals.end(), command) == DeferredRemovals.end())
        DeferredRemovals.push_back(command);
}

std::string ProgName = "trvainst";
bool InstallMode = false;
bool ChangeMode = false;
bool QuietMode = false;
bool McPciList = false;
bool FamilyOpt[FAMILIES] = {};
bool FamilyListed[FAMILIES] = {};
std::string ConfPath;
bool HaltkeepOn = false;
bool LvisWanted = false;
int LvisCount = 0;
SCREENREC *ScreenRec = nullptr;

namespace {

// The lines of the 6400 dialogue in the progress window.
constexpr int PROG_TEXT_COL = 2, DONE_ROW = 2, RELINK_ROW = 4;

const char TrvaDir[] = "/etc/vorn/trva/";

// Markers as they were when the program started.
struct STARTMARKS {
    bool pcyt = false, corv = false, sb6400 = false, trvaconfig = false, trva = false;
};
STARTMARKS AtStart;
bool ScreenUp = false;
// Set once the run has gone its way; any other end takes back the markers
// written while the options were read.
bool RunEnded = false;

std::string MarkerPath(const char *name) { return std::string(TrvaDir) + name; }
bool Marker(const char *name) { return Exists(MarkerPath(name)); }

// Marker and file calls that failed, said on standard error once the screen
// has ended (the run goes on: a marker is never worth the configuration).
std::vector<std::string> Failures;

void Check(const Outcome &r)
{
    if (!r)
        Failures.push_back(r.Message());
}

void SayFailures()
{
    for (const std::string &m : Failures)
        std::fprintf(stderr, "trvainst: %s\n", m.c_str());
    Failures.clear();
}

void SetMarker(const char *name) { Check(WriteMarker(MarkerPath(name), "TRUE\n")); }
void DropMarker(const char *name) { Check(RemoveFile(MarkerPath(name))); }
// A removal of files by pattern (the shell's glob).
void RemoveMatching(const std::string &command) { Check(RunShell(command)); }

// A program that takes the screen (pmcyyinst, the 6400 program): a hang-up
// while it runs ends this run as soon as it returns. Its answers are the
// files it leaves (the family file, the ABORT marker), not its exit status;
// one that could not be started at all (126, 127: the shell's own) is said.
void RunScreenProgram(const char *command)
{
    const Outcome r = RunShell(command, {"", CmdOut::Terminal});
    if (r.err != 0 || r.status == 126 || r.status == 127)
        Check(r);
    AbandonIfSignalled();
}

// Takes back the markers this run wrote while reading its options.
void TakeBackMarkers()
{
    if (FamilyOpt[FAM_PCYT] && !AtStart.pcyt)
        DropMarker("PCYT");
    if (FamilyOpt[FAM_CORV] && !AtStart.corv)
        DropMarker("CORV");
    if (FamilyOpt[FAM_TRVA] && !AtStart.trvaconfig)
        DropMarker("TRVACONFIG");
}

void MarkerGuard()
{
    if (!RunEnded)
        TakeBackMarkers();
    SayFailures();
}

// Ends a run that cannot go on: the screen first, then the message.
[[noreturn]] void EarlyExit(int status, const std::string &perrorPath = std::string())
{
    if (ScreenUp)
        EndCurses();
    if (!perrorPath.empty())
        std::perror(perrorPath.c_str());
    std::exit(status);
}

// Opens the family file and appends it to ConfList.
void ReadFamilyFile()
{
    std::istringstream in;
    if (!OpenConf(ConfPath, in))
        EarlyExit(1, ConfPath);
    // With the screen up the reader's message waits until the screen is
    // ended.
    std::ostringstream msg;
    if (!ParseConf(in, false, ScreenUp ? &msg : nullptr, IdAlphabet)) {
        if (ScreenUp)
            EndCurses();
        std::fputs(msg.str().c_str(), stderr);
        ScreenUp = false;
        EarlyExit(2);
    }
}

// The module port files of the given families, removed once the new
// configuration is committed.
void RemovePortFiles()
{
    for (const std::string &command : DeferredRemovals)
        RemoveMatching(command);
    DeferredRemovals.clear();
    if (!InstallMode && !ChangeMode)
        return;
    if (FamilyOpt[FAM_PCYT])
        RemoveMatching("rm -f /etc/vorn/trva/PCYT*.[rpc]*");
    if (FamilyOpt[FAM_TRVA])
        RemoveMatching("rm -f /etc/vorn/trva/[TKY]*.[rpc]*");
    if (FamilyOpt[FAM_SB6400])
        RemoveMatching("rm -f /etc/vorn/trva/SB6400*.[rpc]*");
}

// Ends the screen after a run that went its way (status 0).
[[noreturn]] void NormalEnd()
{
    RunEnded = true;
    if (!BatchMode) {
        refresh();
        erase();
        refresh();
        UpdateScreen();
        EndCurses();
    }
    std::exit(0);
}

} // namespace

void CommitBuild()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    if (FamilyOpt[FAM_TRVA]) {
        SetMarker("TRVA");
        DropMarker("TRVACONFIG");
        // The driver is installed; a configuration that cannot be committed
        // ends the run with the reason, the old file whole.
        if (Outcome c = CopyFile("/etc/vorn/trva/trvaconf.bak", "/etc/vorn/trva/trvaconf"); !c) {
            Check(c);
            RunEnded = true;
            EarlyExit(1);
        }
    }
    RemovePortFiles();
    RunEnded = true;
}

namespace {

// The board form of the TRVA family, the build shown in win; comes back only
// when it completed.
void RunBoardForm(ProgressWin &win)
{
    ScreenRec = new (std::nothrow) SCREENREC();
    if (!ScreenRec)
        FatalExit("Create panel1 failed in trvainst.", ProgName.c_str());
    if (BoardCount == 0) {
        // A file without boards starts with one board as the maker ships it.
        AddDefaultBoard();
        BoardCount = 1;
    }
    const ScreenEnd r = BoardLoop(win);
    hide_panel(ScreenRec->board.panel);
    if (r == ScreenEnd::Built) {
        CommitBuild();
        return;
    }
    // An installed family keeps its marker (whether or not this run could
    // note that it was installed); a new one had none.
    if (AtStart.trva)
        DropMarker("TRVACONFIG");
    else
        DropMarker("TRVA");
    clear();
    refresh();
    EndCurses();
    std::exit(1);
}

// The -A run: the 6400 board form of pmcyyinst, then the auxiliary program,
// the closing dialogue in win.
void Run6400(ProgressWin &win)
{
    MakeProgWin(win);
    RunScreenProgram(ChangeMode ? "/etc/vorn/pmcyyinst -c -A" : "/etc/vorn/pmcyyinst -i -A");
    clearok(curscr, TRUE);
    if (Marker("ABORT"))
        return;
    RunScreenProgram("/etc/vorn/sb6400 -cb");
    clearok(curscr, TRUE);
    wattrset(win.win, TextAttr());
    mvwaddstr(win.win, DONE_ROW, PROG_TEXT_COL, "Sorrelband Yw configuration complete. ");
    bool yes = AskYesNo(win.win, [&win] {
        mvwaddstr(win.win, RELINK_ROW, PROG_TEXT_COL, "Do you want to rebuild the kernel now (y/n)? ");
        touchwin(win.win);
    });
    werase(win.win);
    UpdateScreen();
    if (yes || RelinkNow)
        RelinkKernel();
    else
        Check(WriteRelinkFlag(true));
    RemovePortFiles();
}

// The delegated board form of the Yt or Corvinth family.
void RunDelegated(const char *command)
{
    RunScreenProgram(command);
    if (!BatchMode)
        clearok(curscr, TRUE);
    ReadFamilyFile();
}

} // namespace

bool IsAltos()
{
    return RunShell("what /unix | grep 'Altos/SCO UNIX System V/386' >/dev/null", {"", CmdOut::Discard}).ok;
}

void FirstMsg()
{
    // A box of MSG_ROWS rows at (MSG_ROW, MSG_COL), as wide as its text
    // and the border.
    constexpr int MSG_ROWS = 5, MSG_ROW = 9, MSG_COL = 21;
    constexpr int TEXT_ROW = 1, WAIT_ROW = 3, QUIET_WAIT_ROW = 2, WAIT_COL = 13;
    const char text[] = " System checking and initializing... ";
    const int width = static_cast<int>(sizeof text - 1) + 2;
    WINDOW *win = newwin(MSG_ROWS, width, MSG_ROW, MSG_COL);
    PANEL *panel = win ? new_panel(win) : nullptr;
    if (!panel)
        FatalExit("Error return from newwin in FirstMsg", ProgName.c_str());
    DrawBox(win);
    if (!QuietMode) {
        wattrset(win, TitleAttr());
        mvwaddstr(win, TEXT_ROW, 1, text);
    }
    wattrset(win, Attr(A_BOLD | A_BLINK, 7, 1));
    mvwaddstr(win, QuietMode ? QUIET_WAIT_ROW : WAIT_ROW, WAIT_COL, " Please wait ");
    wattrset(win, A_NORMAL);
    show_panel(panel);
    update_panels();
}

void DispalyHeader()
{
    const std::string line = std::string("                      Glanvire Interface ") + "Version 4.2.1" +
                             "                        ";
    OpenTitleHeader(line, "Error return from newwin in DispalyHeader", ProgName.c_str());
}

void MakeProgWin(ProgressWin &win)
{
    win.Open(BottomRow - 6, "Error return from newwin.", "trva_install");
}

int TrvaMain(int argc, char **argv)
{
    ProgName = argv[0];
    // The progress window of the build and of the 6400 dialogue, kept for
    // the whole run.
    ProgressWin win;
    if (getuid() != 0)
        FatalExit("You must be the super-user to execute this program!", ProgName.c_str());
    // The commands run before the screen starts get the same search path
    // as those after it.
    setenv("PATH", "/bin:/sbin:/usr/sbin:/usr/bin", 1);

    DropMarker("ABORT");
    AtStart.trva = Marker("TRVA");
    AtStart.pcyt = Marker("PCYT");
    AtStart.corv = Marker("CORV");
    AtStart.sb6400 = Marker("SB6400");
    AtStart.trvaconfig = Marker("TRVACONFIG");

    int c;
    while ((c = getopt(argc, argv, "aAbcdDeilmNqr")) != -1) {
        switch (c) {
        case 'e':
            FamilyOpt[FAM_TRVA] = FamilyListed[FAM_TRVA] = true;
            ConfPath = "/etc/vorn/trva/trvaconf";
            if (Marker("TRVA"))
                SetMarker("TRVACONFIG");
            break;
        case 'r':
            FamilyOpt[FAM_PCYT] = FamilyListed[FAM_PCYT] = true;
            ConfPath = "/etc/vorn/trva/pcytconf";
            SetMarker("PCYT");
            break;
        case 'a':
            FamilyOpt[FAM_CORV] = FamilyListed[FAM_CORV] = true;
            ConfPath = "/etc/vorn/trva/corvconf";
            SetMarker("CORV");
            break;
        case 'A':
            FamilyOpt[FAM_SB6400] = FamilyListed[FAM_SB6400] = true;
            ConfPath = "/etc/vorn/trva/sb6400conf";
            break;
        case 'i': InstallMode = true; break;
        case 'c': ChangeMode = true; break;
        case 'b': BatchMode = true; break;
        case 'q': QuietMode = true; break;
        case 'l': RelinkNow = true; break;
        case 'm': McPciList = true; break;
        default: break; // -d, -D, -N and unknown letters
        }
    }
    // Also a hang-up or a termination ends the run through exit (MarkerGuard).
    std::atexit(MarkerGuard);
    // The board forms need the screen that batch mode does not start.
    if (FamilyOpt[FAM_TRVA] || FamilyOpt[FAM_SB6400])
        BatchMode = false;

    if (BatchMode)
        CatchAbandonSignals();
    if (!BatchMode) {
        StartCurses();
        ScreenUp = true;
        refresh();
        FirstMsg();
        UpdateScreen();
    }
    HaltkeepOn = IsAltos();
    if (!BatchMode) {
        OpenBackPanel("Error return from newwin in main", ProgName.c_str());
        DispalyHeader();
    }
    if (FamilyOpt[FAM_TRVA]) {
        ScanTtyIds();
        ReadFamilyFile();
    }
    BoardCount = CountBoards();

    if (FamilyOpt[FAM_TRVA]) {
        RunBoardForm(win);
    } else if (FamilyOpt[FAM_SB6400] && !FamilyOpt[FAM_PCYT] && !FamilyOpt[FAM_CORV]) {
        Run6400(win);
        NormalEnd();
    } else {
        if (FamilyOpt[FAM_PCYT]) {
            RunDelegated(ChangeMode ? (McPciList ? "/etc/vorn/pmcyyinst -c -r -d" : "/etc/vorn/pmcyyinst -c -r")
                                    : (McPciList ? "/etc/vorn/pmcyyinst -i -r -d" : "/etc/vorn/pmcyyinst -i -r"));
        } else if (FamilyOpt[FAM_CORV]) {
            RunDelegated(ChangeMode ? "/etc/vorn/pmcyyinst -c -a" : "/etc/vorn/pmcyyinst -i -a");
        }
        if (Marker("ABORT")) {
            if (!AtStart.pcyt)
                DropMarker("PCYT");
            if (!AtStart.corv)
                DropMarker("CORV");
            if (!AtStart.sb6400)
                DropMarker("SB6400");
        } else {
            if (!BatchMode)
                MakeProgWin(win);
            // A build that failed commits nothing: no family is left marked
            // by this run and the module port files stay.
            if (!TrvaInstall(win))
                EarlyExit(1);
            CommitBuild();
            if (BatchMode) {
                RunEnded = true;
                std::exit(1);
            }
        }
    }
    NormalEnd();
}
