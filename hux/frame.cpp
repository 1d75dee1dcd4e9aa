// hux: the program frame. Start-up checks, layout, options, trace log,
// inittab check, windows and panels, the driver presence check, the fatal
// error window and the loop from the adapter list to the group's forms.
#include "hux.h"
#include "abandon.h"
#include "colours.h"
#include "files.h"
#include "panels.h"
#include "runner.h"
#include "runstate.h"
#include "sysfile.h"
#include "terminal.h"
#include "textfmt.h"
#include "ttytables.h"
#include "viewers.h"
#include "shellquote.h"
#include "workfiles.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <set>
#include <tuple>

#include <sys/stat.h>
#include <unistd.h>

// Starts the program, draws its windows and leads the administrator from the adapter list through
// group selection to the forms and back. HuxMain checks user, run level, drivers and inittab,
// loads the tables, then moves between the steps Adapter, Group and Forms. SelectGroup fills the
// Cur... globals, ModuleBase turns them into the paths of the group's module files,
// BuildModuleFiles extracts and copies those files, and FormCycle runs the forms on them. The
// globals below are the shared state, so SetLayout must come before anything that uses a path, and
// the paths must be set before files are built.
const char *ProgName = "hux";
std::string HuxDir, InittabCopy, LogPath, ConfSav, PrntSav, WorkFile;
bool ReuseFiles = false;
std::string Version;
std::FILE *HuxLog = nullptr;


HuxWin TitleW;
std::array<HuxWin, KL_COUNT> KeyLineW;
HuxWin PortKeyW, PortFormW, PrnFormW, AdapterW, SpareW, YovW, KyW, TrvW, WorkW, TimeoutW;

namespace {

const char *const REVISION = "$Revision: 1.134 $";

// "1.5.2" from the revision text: the major number, 5, the minor less 132.
std::string MakeVersion(const char *revision)
{
    // In "$Revision: 1.134 $" the text after the first blank gives major 1, as atoi stops at the
    // dot; the text after the dot gives 134, and 134 - 132 = 2.
    const char *blank = std::strchr(revision, ' ');
    int major = blank ? std::atoi(blank + 1) : 0;
    const char *dot = blank ? std::strchr(blank, '.') : nullptr;
    int minor = dot ? std::atoi(dot + 1) : 0;
    return Fmt("%d.%d.%d", major, 5, minor - 132);
}

// Closes the trace log. The run does not hang on it, but a log that lost
// lines (a write or the close failed) is said on standard error once the
// screen has ended.
void CloseLog()
{
    if (!HuxLog)
        return;
    const bool lost = std::ferror(HuxLog) != 0;
    const bool closed = std::fclose(HuxLog) == 0;
    const int err = errno;
    HuxLog = nullptr;
    if (!closed)
        std::fprintf(stderr, "%s\n", Outcome::Errno("close " + LogPath, err).Message().c_str());
    else if (lost)
        std::fprintf(stderr, "write %s: lines of the trace were lost\n", LogPath.c_str());
}

// The run level from `who -r`, through the work file init_level.
void CheckRunLevel()
{
    const std::string level = WorkPath("init_level");
    if (!PrepareTmpFile(level))
        FatalExit("Unable to make work file " + level + ": " + std::strerror(errno) + ".");
    // Its status is no answer: a level that cannot be told leaves the file
    // without one, and the check is skipped.
    (void)RunShell("who -r | awk '{print $3}' >" + ShellQuote(level) + " 2>&1", {"", CmdOut::Discard});
    std::string line;
    bool read = ReadFirstLine(level, line);
    unlink(level.c_str());
    if (read && !line.empty() && (line[0] == '1' || line[0] == 'S'))
        FatalExit("This program must be run in multi user mode!", ProgName);
}

void ReadOptions(int argc, char **argv)
{
    if (argc < 2)
        return;
    int c;
    // ReuseFiles is read later by BuildModuleFiles, which then keeps existing module files, and by
    // ExtractConfig, which passes it on as reuse.
    while ((c = getopt(argc, argv, "dlno")) != -1)
        if (c == 'n')
            ReuseFiles = true;
}

// A differing inittab.built means the link kit's table was not put in place:
// rebuild /etc/inittab from the link kit (the new one replaces it only when
// every step worked).
void RebuildIfStale()
{
    const std::string built = HuxDir + "inittab.built";
    // The diff below reads the table by name: one that no read may take (a
    // FIFO would hang it) ends the run here.
    std::string table;
    if (Outcome r = ReadFile("/etc/inittab", table, SYSTEM_TABLE_MAX); !r && r.err != ENOENT)
        FatalError("Unable to open /etc/inittab for this adapter.", 18, r.Message());
    if (access(built.c_str(), F_OK) != 0)
        return;
    if (RunCmd({"diff", "-b", "/etc/inittab", built}, {"", CmdOut::Discard}))
        return;
    if (Outcome r = RebuildInittab(built); !r)
        HuxTrace("inittab rebuild failed, /etc/inittab kept: %s\n", r.Message().c_str());
}

// The inittab check, then the copy of the table hux goes on to edit in
// inittab.hux.
void CheckInittab()
{
    RebuildIfStale();
    if (Outcome r = CopyFile("/etc/inittab", InittabCopy); !r)
        HuxTrace("%s\n", r.Message().c_str());
    HuxTrace("cp /etc/inittab %sinittab.hux\n", HuxDir.c_str());
}

void ReadModels()
{
    PrnModels.clear();
    if (!WalkModels("/usr/spool/lp/model") || PrnModels.empty()) {
        scr2win(HelpPath("hux_nolp"));
        return;
    }
    StandardFirst(PrnModels);
}

// A file that is absent or has size 0 (one whose status cannot be read
// counts as present).
bool EmptyOrMissing(const std::string &path)
{
    struct stat st;
    // Any error but ENOENT counts as present, so that with -n a file that cannot be examined is
    // not overwritten by an extraction.
    if (stat(path.c_str(), &st) != 0)
        return errno == ENOENT;
    return st.st_size == 0;
}

// The chosen group's module files as the forms found them: the copies made
// when the group was opened, which Esc from the forms puts back. Each flag
// holds while its copy belongs to the group whose forms are open.
struct OpenCopies {
    bool conf = false, prnt = false;
    std::string confPath, prntPath; // the group's .conf and .prnt files
};
OpenCopies Opened;

// A group's module port files are built from the system once per run.
using GroupKey = std::tuple<int, int, int>;

void BuildModuleFiles(std::set<GroupKey> &made, const ChosenGroup &group, int portGroup)
{
    int k = group.CurModule;
    if (group.T1Mode)
        k = 2 * group.CurModule + (group.CurPorts == 8 ? 1 : 0);
    else if (group.ChosenType == BT_SB6400)
        k = portGroup;
    const GroupKey key{group.ChosenRow, group.CurLine, k};
    const int entry = made.count(key) ? 1 : 0;
    if (!ReuseFiles) {
        HuxTrace("1:maketable[%d][%d][%d] = %d\n", group.ChosenRow, group.CurLine, k, entry);
        if (!entry) {
            made.insert(key);
            ExtractConfig(group);
        }
    } else {
        HuxTrace("2:maketable[%d][%d][%d] = %d\n", group.ChosenRow, group.CurLine, k, entry);
        if (EmptyOrMissing(group.ConfPath) && EmptyOrMissing(group.PrntPath))
            ExtractConfig(group);
    }
    // A group without its files has no copies to keep.
    Opened.conf = static_cast<bool>(CopyFile(group.ConfPath, ConfSav));
    Opened.prnt = static_cast<bool>(CopyFile(group.PrntPath, PrntSav));
    Opened.confPath = group.ConfPath;
    Opened.prntPath = group.PrntPath;
}

enum class Step { Adapter, Group, Forms };

// Group selection by board type; Step::Adapter when the administrator went
// back, with `portGroup` the port-group result of a large Umbrelix/6400 board.
Step SelectGroup(ChosenGroup &group, int &portGroup)
{
    group.GroupOffset = 0;
    group.UbrGroups = false;
    portGroup = 1;
    const BOARDROW &row = BoardTab[static_cast<size_t>(group.ChosenRow)];
    // A T1 bank chosen on this board reopens first; F4 there goes back to
    // the board's own screen.
    auto concentrators = [&group](SelectEnd (*screen)(ChosenGroup &)) {
        if (group.T1Mode) {
            if (T1BankSelect(group) == SelectEnd::Accept)
                return true;
            group.T1Upper = group.T1Mode = false;
        }
        return screen(group) == SelectEnd::Accept;
    };
    switch (row.BoardType) {
    case BT_KY:
        return concentrators(KySelect) ? Step::Forms : Step::Adapter;
    case BT_TRV:
        return concentrators(TrvSelect) ? Step::Forms : Step::Adapter;
    case BT_YOV:
        return YovSelect(group) == SelectEnd::Accept ? Step::Forms : Step::Adapter;
    default:
        break;
    }
    if (row.BoardType == BT_SB6400 && row.ports > 16) {
        group.CurPorts = row.ports;
        group.UbrGroups = true;
        const std::optional<int> r = UBRconf(group);
        HuxTrace("UBRconf() return = %d\n", r ? *r : KEY_F(4));
        if (!r) {
            group.GroupOffset = 0;
            group.UbrGroups = false;
            return Step::Adapter;
        }
        portGroup = *r;
        GroupPorts(portGroup, row.ports, group.GroupOffset, group.CurPorts);
    } else {
        group.CurLine = group.CurModule = 1;
        group.CurPorts = row.ports;
    }
    group.CurPorts = std::min(group.CurPorts, MAXPORTS);
    group.CurBoardNo = row.number;
    group.TtyPrefix = row.ttyprefix;
    group.PrnPrefix = row.prnprefix;
    return Step::Forms;
}

// The forms of the chosen group until it is applied (Step::Adapter) or left
// (Step::Group for boards with selection screens, else Step::Adapter).
Step FormCycle(const ChosenGroup &group, PortTable &ports)
{
    const Step back = (group.ChosenType == BT_YOV || group.ChosenType == BT_KY || group.ChosenType == BT_TRV)
                          ? Step::Group : Step::Adapter;
    enum { PORT, PRINTER, CONFIRM } at = PORT;
    for (;;) {
        if (at == PORT) {
            if (PortForm(group, ports) != FormEnd::SaveConf)
                return back;
            at = ports.printerPorts.empty() ? CONFIRM : PRINTER;
        } else if (at == PRINTER) {
            at = PrinterForm(group, ports) == FormEnd::SaveConf ? CONFIRM : PORT;
        } else {
            const Confirm a = ApplyChanges(group, ports);
            if (a == Confirm::Applied) {
                WriteRcScript(group, ports);
                return Step::Adapter;
            }
            if (a == Confirm::Unchanged) {
                ShowText("No Changes to this screen have been made.\n");
            }
            at = ports.printerPorts.empty() ? PORT : PRINTER;
        }
    }
}

} // namespace

// Drops the claim on the copies without touching a file. After it RestoreOpenGroup does nothing,
// so a finished group cannot be rolled back by a later abandoned run.
void CloseOpenGroup() { Opened = OpenCopies{}; }

void RestoreOpenGroup()
{
    const OpenCopies was = Opened;
    CloseOpenGroup();
    if (was.conf)
        if (Outcome r = CopyFile(ConfSav, was.confPath); !r)
            HuxTrace("%s\n", r.Message().c_str());
    if (was.prnt)
        if (Outcome r = CopyFile(PrntSav, was.prntPath); !r)
            HuxTrace("%s\n", r.Message().c_str());
}

// ---------------------------------------------------------------- layout

bool VornLayout() { return access("/etc/vorn/trvainst", F_OK) == 0; }

// HuxDir ends in a slash and the names are simply appended to it; code that joins paths relies on
// that.
void SetLayout(bool vorn)
{
    HuxDir = vorn ? "/etc/vorn/" : "/etc/vora/";
    InittabCopy = HuxDir + "inittab.hux";
    LogPath = HuxDir + "huxlog";
    ConfSav = HuxDir + "conf_sav";
    PrntSav = HuxDir + "prnt_sav";
    WorkFile = HuxDir + "newfile";
}

std::string HelpPath(const std::string &topic) { return HuxDir + "text/info/" + topic; }

const char *InitdFile(int boardType)
{
    // A type without its own case shares the trva file.
    switch (boardType) {
    case BT_PCYY: return "/etc/conf/init.d/pcyy";
    case BT_MCYY: return "/etc/conf/init.d/mcyy";
    default: return "/etc/conf/init.d/trva";
    }
}

// Groups start every 16 ports, and the last group of a board takes what is left: group 2 of a 24
// port board gets offset 16 and 8 ports, of a 30 port board 14. Group 4 has 12 ports, since 48 +
// 12 = 60. Any other group number is treated as group 1.
void GroupPorts(int group, int boardPorts, int &offset, int &ports)
{
    switch (group) {
    case 2:
        offset = 16;
        ports = boardPorts == 24 ? 8 : boardPorts == 30 ? 14 : 16;
        break;
    case 3:
        offset = 32;
        ports = 16;
        break;
    case 4:
        offset = 48;
        ports = 12;
        break;
    default:
        offset = 0;
        ports = 16;
        break;
    }
}

std::string ModuleBase(int boardType, int boardNo, int line, int module, bool t1Mode, int ports,
                       int group, bool vorn)
{
    std::string base = vorn ? "/etc/vorn/" : "/etc/vora/";
    const bool half = t1Mode && ports == 8;
    char letter = 'A';
    switch (boardType) {
    case BT_YOV: base += "trva/YOV"; break;
    case BT_KY: base += "trva/KY"; break;
    case BT_TRV: base += "trva/TRV"; break;
    case BT_CRYY: base += "trva/CRYY"; break;
    case BT_SB6400: base += vorn ? "trva/SB6400" : "SB6400"; break;
    case BT_PCYY: base += "pcyy/PCYY"; break;
    case BT_YT: base += "trva/PCYT"; break;
    case BT_MCYY: base += "mcyy/MCYY"; break;
    default: break;
    }
    // Boards without a selection screen have one line and module; fixing both at 1 keeps numbers
    // left over from another board out of the name.
    if (boardType != BT_YOV && boardType != BT_KY && boardType != BT_TRV)
        line = module = 1;
    // Modules count from 0 for BT_TRV but from 1 for BT_KY, hence the module - 1 further down. T1
    // banks use small letters in pairs: BT_TRV module 1 gives c, or d for the 8 port half; BT_KY
    // module 1 gives a or b.
    if (boardType == BT_TRV)
        letter = t1Mode ? static_cast<char>((half ? 'b' : 'a') + 2 * module)
                        : static_cast<char>('A' + module);
    else if (boardType == BT_SB6400)
        letter = static_cast<char>('A' + group - 1);
    else if (boardType == BT_KY && t1Mode)
        letter = static_cast<char>((half ? 'b' : 'a') + 2 * (module - 1));
    else
        letter = static_cast<char>('A' + module - 1);
    // Adding to '0' yields a digit only for numbers 0 to 9.
    base += static_cast<char>('0' + boardNo);
    base += static_cast<char>('0' + line);
    base += letter;
    return base;
}

// ---------------------------------------------------------------- windows

namespace {

// A window's size and place on the screen.
struct WinPlace {
    int rows, cols, y, x;
};
constexpr WinPlace FORM_WIN{20, 78, 3, 1};   // the port and printer forms
constexpr WinPlace LIST_WIN{18, 78, 4, 1};   // Adapter Select
constexpr WinPlace SPARE_WIN{18, 16, 4, 1};
constexpr WinPlace SELECT_WIN{18, 78, 5, 1}; // the Yov, K/Y and TRV/Y screens
constexpr WinPlace WORK_WIN{19, 78, 4, 1};   // extraction, confirmation, timeout
constexpr int TITLE_ROWS = 3;                // the title across the top

HuxWin MakeWin(WinPlace at, bool keys, bool hidden = true)
{
    HuxWin w;
    w.win = newwin(at.rows, at.cols, at.y, at.x);
    if (!w.win)
        FatalExit("Error return from newwin in InitWins().", ProgName);
    w.pan = new_panel(w.win);
    if (keys)
        keypad(w.win, TRUE);
    if (hidden)
        hide_panel(w.pan);
    return w;
}

void FreeWin(HuxWin &w)
{
    // The panel goes before the window it refers to. The reset at the end makes a second call on
    // the same window harmless.
    if (w.pan)
        del_panel(w.pan);
    if (w.win)
        delwin(w.win);
    w = HuxWin{};
}

HuxWin SelectWin(const char *title)
{
    HuxWin w = MakeWin(SELECT_WIN, true);
    wattrset(w.win, static_cast<int>(BorderAttr()));
    box(w.win, 0, 0);
    wattrset(w.win, static_cast<int>(TitleAttr()));
    mvwaddstr(w.win, 0, WIN_TITLE_COL, title);
    return w;
}

} // namespace

void InitWins()
{
    BackWin = newwin(0, 0, 0, 0);
    if (!BackWin)
        FatalExit("Error return from newwin in InitWins().", ProgName);
    BackPanel = new_panel(BackWin);
    keypad(BackWin, TRUE);
    wattrset(BackWin, static_cast<int>(Attr(0, 2, 7)));
    FillWin(BackWin, 177);

    TitleW = MakeWin({TITLE_ROWS, COLS, 0, 0}, false, false);
    wattrset(TitleW.win, static_cast<int>(Attr(A_BOLD, 3, 4)));
    FillWin(TitleW.win, ' ');
    box(TitleW.win, 0, 0);
    const std::string title = Fmt("%s Version %s", "Vorn Port Configuration", Version.c_str());
    mvwaddstr(TitleW.win, 1, CenterCol(TitleW.win, static_cast<int>(title.size())), title.c_str());

    for (HuxWin &k : KeyLineW)
        k = MakeWin({1, KEY_LINE_COLS, BottomRow, 0}, false);
    PortKeyW = MakeWin({2, KEY_LINE_COLS, BottomRow - 1, 0}, false);
    PortFormW = MakeWin(FORM_WIN, true);
    PrnFormW = MakeWin(FORM_WIN, true);
    AdapterW = MakeWin(LIST_WIN, true);
    SpareW = MakeWin(SPARE_WIN, true);
    YovW = SelectWin(" Yov Module Select ");
    KyW = SelectWin(" K/Y Module Select ");
    TrvW = SelectWin(" TRV/Y Module Select ");
    WorkW = MakeWin(WORK_WIN, true);
    TimeoutW = MakeWin(WORK_WIN, true);
    update_panels();
    doupdate();
}

void ReleaseWins()
{
    FreeWin(TitleW);
    FreeWin(AdapterW);
    FreeWin(TimeoutW);
    // The screen may be cleared only while curses is active.
    if (InCurses) {
        erase();
        refresh();
    }
}

void ShowKeyLine(KeyLineId id, const std::string &line)
{
    WINDOW *w = KeyLineW[id].win;
    werase(w);
    wattrset(w, static_cast<int>(KeyHelpAttr()));
    mvwaddnstr(w, 0, 0, line.c_str(), KEY_LINE_COLS);
    show_panel(KeyLineW[id].pan);
}

void RedrawScreen()
{
    // Makes the next doupdate repaint the whole terminal instead of only the changes curses knows
    // about, which cleans up output written past it.
    clearok(curscr, TRUE);
    update_panels();
    doupdate();
}

void HuxExit(int status)
{
    ReleaseWins();
    EndCurses();
    CloseLog();
    std::exit(status);
}

namespace {

chtype ErrorAttr() { return Attr(0, 7, 4); } // the error and warning windows: white on red

} // namespace

void ErrorFrame(WINDOW *win, const char *title)
{
    wattrset(win, static_cast<int>(ErrorAttr()));
    FillWin(win, ' ');
    box(win, 0, 0);
    wattrset(win, static_cast<int>(TitleAttr()));
    mvwaddstr(win, 0, CenterCol(win, static_cast<int>(std::strlen(title))), title);
    wattrset(win, static_cast<int>(ErrorAttr()));
}

std::string ShortFileDetail(const std::string &path, int block, int blocks)
{
    if (block < 0)
        return Fmt("read %s: the file has fewer than %d blocks", path.c_str(), blocks);
    return Fmt("read %s: the file ends in block %d of %d", path.c_str(), block + 1, blocks);
}

void EndIfUnread(const ReadFailure &f, const std::string &path, int ports, const PortFileErrors &e)
{
    if (f.status == ReadStatus::OpenFailed)
        FatalError(e.openMsg, e.openNo, f.why);
    if (f.status != ReadStatus::Ok)
        FatalError(e.readMsg, e.readNo, ShortFileDetail(path, f.port, ports));
}

void FatalError(const std::string &msg, int number, const std::string &detail)
{
    HuxTrace("FatalError %d: %s\n", number, msg.c_str());
    if (!detail.empty())
        HuxTrace("%s\n", detail.c_str());
    if (InCurses) {
        PanelWin w(8, 76, 8, 2);
        if (w.ok()) {
            ErrorFrame(w.win, " Port Configuration Utility fatal error ");
            mvwaddnstr(w.win, 3, 2, msg.c_str(), 72);
            mvwprintw(w.win, 4, 2, "Error Number: %d", number);
            mvwaddnstr(w.win, 5, 2, detail.c_str(), 72);
            mvwaddstr(w.win, 6, 2, "Press Any Key to Continue...");
            keypad(w.win, TRUE);
            update_panels();
            doupdate();
            beep();
            ReadKey(w.win);
        }
    }
    HuxExit(1);
}

// ---------------------------------------------------------------- drivers

Drivers ChkDrivers()
{
    const char *const files[] = {"/etc/conf/init.d/trva", "/etc/conf/init.d/pcyy",
                                 "/etc/conf/pack.d/kol", "/etc/conf/init.d/mcyy"};
    for (const char *f : files)
        if (access(f, F_OK) == 0)
            return Drivers::Present;
    beep();
    PanelWin w(12, 56, 10, 18);
    if (w.ok()) {
        keypad(w.win, TRUE);
        const chtype text = Attr(0, 1, 7); // blue on white
        wattrset(w.win, static_cast<int>(text));
        FillWin(w.win, ' ');
        wattrset(w.win, static_cast<int>(ErrorAttr()));
        box(w.win, 0, 0);
        wattrset(w.win, static_cast<int>(text));
        mvwaddstr(w.win, 2, 3, "WARNING: It appears that there are no Vorn");
        mvwaddstr(w.win, 3, 3, "device drivers installed in this system.");
        mvwaddstr(w.win, 5, 3, "HUX can not be used without Vorn device drivers");
        mvwaddstr(w.win, 6, 3, "installed.");
        mvwaddstr(w.win, 10, 3, "Please press any key to continue: ");
        update_panels();
        doupdate();
        ReadKey(w.win);
    }
    return Drivers::Missing;
}

// ---------------------------------------------------------------- main

int HuxMain(int argc, char **argv)
{
    ProgName = argv[0];
    if (getuid() != 0)
        FatalExit("You must be the super-user to execute this program!", ProgName);
    static char path[] = "PATH=/bin:/sbin:/usr/sbin:/usr/bin";
    putenv(path);
    if (!MakeWorkDir())
        FatalExit(std::string("Unable to make a work folder in /tmp: ") + std::strerror(errno) + ".");
    std::atexit(RemoveWorkDir);
    CheckRunLevel();
    SetLayout(VornLayout());
    ReadOptions(argc, argv);
    HuxLog = std::fopen(LogPath.c_str(), "w+");
    Version = MakeVersion(REVISION);
    // An abandoned run ends as Esc from where it stood: the open group's
    // module files back as they were, then the end of the program.
    SetAbandonHook([] {
        RestoreOpenGroup();
        CloseLog();
    });

    StartCurses();
    if (ChkDrivers() == Drivers::Missing) {
        EndCurses();
        std::exit(1);
    }
    CheckInittab();
    OpenDlDevs();
    InitWins();
    DetectBoards();
    ReadGettydefs();
    ReadModels();

    std::set<GroupKey> made;
    Step step = Step::Adapter;
    ChosenGroup group;
    PortTable ports;
    int portGroup = 1;
    for (;;) {
        if (step == Step::Adapter) {
            ports = PortTable{};
            group.T1Mode = group.T1Upper = false; // a bank chosen on one board is no choice on the next
            if (AdapterSelect(group) == AdapterPick::Left)
                HuxExit(0);
            if (BoardTab[static_cast<size_t>(group.ChosenRow)].status.compare(0, 2, "OK") != 0) {
                beep();
                scr2win(HelpPath("hux_brddn"));
                update_panels();
                continue;
            }
            step = Step::Group;
        }
        if (step == Step::Group) {
            step = SelectGroup(group, portGroup);
            if (step != Step::Forms)
                continue;
            const std::string base = ModuleBase(group.ChosenType, group.CurBoardNo, group.CurLine,
                                                group.CurModule, group.T1Mode, group.CurPorts,
                                                portGroup, VornLayout());
            group.ConfPath = base + ".conf";
            group.PrntPath = base + ".prnt";
            group.RcPath = base + ".rc";
            BuildModuleFiles(made, group, portGroup);
        }
        step = FormCycle(group, ports);
        CloseOpenGroup();
    }
}
