// hux: the port configuration utility. Records, globals and operations
// shared by its units: the frame, board detection, the configuration
// readers, the selection screens, the module port files and the forms.
#pragma once

#include "config.h"
#include "portfile.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>

// ---------------------------------------------------------------------------
// Driver requests and the records exchanged with the maker's drivers. The
// argument of every request is the record's address; the codes carry no
// size or direction bits.

constexpr unsigned long VORN_GETNBD = 0x64f8; // int: boards of this driver
constexpr unsigned long VORN_GETBD = 0x64f9;  // BDDESC: one board
constexpr unsigned long VORN_RWMEM = 0x6562;  // rw: read board memory
constexpr unsigned long VORN_GETA = 0x655e;   // PORTATTR: one port's attributes

// One board's description. The caller fills in the index; the driver writes
// the rest. Only the fields named here are read.
struct BDDESC {
    int32_t index;       // board index within this driver, from 0
    uint32_t descword;   // kept in the board row
    uint32_t reserved8;
    uint32_t reserved12;
    uint32_t word16;     // written to the trace log only
    uint16_t board;      // bits 0-2 model, 3-5 family, 6-8 bus
    uint16_t nports;
    uint8_t state;       // 0 running, else failed
    uint8_t reserved25[7];
};
static_assert(offsetof(BDDESC, index) == 0);
static_assert(offsetof(BDDESC, descword) == 4);
static_assert(offsetof(BDDESC, word16) == 16);
static_assert(offsetof(BDDESC, board) == 20);
static_assert(offsetof(BDDESC, nports) == 22);
static_assert(offsetof(BDDESC, state) == 24);
static_assert(sizeof(BDDESC) == 32);

constexpr unsigned BD_MODEL = 0x007;
constexpr unsigned BD_FAMILY = 0x038;
constexpr unsigned BD_BUS = 0x1c0;
constexpr unsigned BUS_ISA = 0x000, BUS_MC = 0x040, BUS_EISA = 0x080, BUS_PCI = 0x100;

// A read of board memory on the trva driver.
constexpr int RW_MAXDATA = 16;
struct rw {
    uint8_t rw_req;      // 1: read
    uint8_t rw_board;    // board index within the trva driver
    uint8_t rw_spare;
    uint8_t rw_pad;
    uint32_t rw_addr;
    uint16_t rw_size;
    uint8_t rw_data[RW_MAXDATA];
};
static_assert(offsetof(rw, rw_req) == 0);
static_assert(offsetof(rw, rw_board) == 1);
static_assert(offsetof(rw, rw_spare) == 2);
static_assert(offsetof(rw, rw_addr) == 4);
static_assert(offsetof(rw, rw_size) == 8);
static_assert(offsetof(rw, rw_data) == 10);
static_assert(sizeof(rw) == 28);

// Board memory addresses read.
constexpr uint32_t MEM_CONCSTATE = 0xe10; // 16 bytes: concentrator states, 7 running
constexpr uint32_t MEM_YT740 = 0xc24;     // 1 byte: 1 on a 740 model
constexpr uint32_t MEM_YOVALIVE = 0xc02;  // 1 byte: not 0 while running
constexpr uint32_t MEM_MODULEID = 0x1ac;  // 4 bytes: module ids of a Yov board

// One port's attributes (VORN_GETA).
struct PORTATTR {
    uint16_t flags;
    uint8_t reserved2[64];
    char termtype[10];
};
static_assert(offsetof(PORTATTR, flags) == 0);
static_assert(offsetof(PORTATTR, termtype) == 66);
static_assert(sizeof(PORTATTR) == 76);
constexpr uint16_t PA_FASTBAUD = 0x02, PA_RTS = 0x04, PA_CTS = 0x08, PA_DCD = 0x20, PA_DTR = 0x40;

// ---------------------------------------------------------------------------
// The board table: one row per detected (and configured) board.

enum BoardKind {
    BT_YOV = 1,
    BT_KY = 2,
    BT_TRV = 3,
    BT_PCYY = 4,   // Yb and COMYD on the pcyy driver
    BT_YT = 5,
    BT_MCYY = 6,   // Yb on Micro Channel
    BT_CRYY = 11,  // Corvinth
    BT_SB6400 = 12 // Umbrelix, 6400 and RAS
};

// Kind codes of a concentrator or module position.
enum PosKind { KIND_MOD16 = 1, KIND_MOD8 = 2, KIND_MODX = 3, KIND_CONC = 4, KIND_MOD4 = 5,
               KIND_MODEM8 = 6, KIND_31 = 7 };

// One line of a board: its positions in file order (a concentrator is
// followed by the modules chained behind it).
struct BoardLine {
    std::vector<int> kinds;             // kind code of each position
    std::string letters;                // TTY ID letter of each position
    std::vector<std::array<int, 3>> chained; // per position: ports of up to three chained modules
    int count() const { return static_cast<int>(kinds.size()); }
};

struct BOARDROW {
    int number = 0;        // number within its configuration file family, from 1
    int BoardType = 0;     // BoardKind
    std::array<BoardLine, 2> lines; // line 1 and line 2 (Yov modules on line 1)
    std::string confname;  // board name from the configuration file
    std::string status;    // "OK" or "FAIL"
    std::string ttyprefix, prnprefix;
    std::string statusLetters; // "A" or "D" per position, line 1 first (ConcStatus)
    std::string name;      // detected adapter label
    std::array<std::string, 4> module_id{"    ", "    ", "    ", "    "};
    unsigned modcount = 0; // recognised Yov modules
    uint32_t descword = 0;
    int ports = 0;
};

extern std::vector<BOARDROW> BoardTab; // grows as rows are filled
extern int boards;                     // detected rows
extern int adapters;                   // configured rows
// Row i, made when it does not exist yet.
BOARDROW &BoardRow(int i);

// ---------------------------------------------------------------------------
// Program globals of the frame.

extern const char *ProgName;
extern std::string HuxDir;      // "/etc/vorn/" or "/etc/vora/"
extern std::string InittabCopy; // HuxDir + "inittab.hux"
extern std::string LogPath;     // HuxDir + "huxlog"
extern std::string ConfSav;     // HuxDir + "conf_sav"
extern std::string PrntSav;     // HuxDir + "prnt_sav"
extern std::string WorkFile;    // HuxDir + "newfile"
extern bool ReuseFiles;         // -n: module port files that hold settings are kept
extern std::string Version;     // "1.5.2"
extern std::FILE *HuxLog;       // trace log, null when it could not be opened

// The /etc/vorn layout is in use when /etc/vorn/trvainst exists; else every
// path of the program takes its /etc/vora form.
bool VornLayout();
void SetLayout(bool vorn);      // sets the path globals above
// The help text of a topic ("hux_brddn", ...) under the layout's text folder.
std::string HelpPath(const std::string &topic);

// Trace log line (printf style); nothing when there is no log.
template <typename... Args> void HuxTrace(const char *format, Args... args)
{
    if (HuxLog) {
        std::fputs(Fmt(format, args...).c_str(), HuxLog);
        std::fflush(HuxLog);
    }
}

// ---------------------------------------------------------------------------
// The chosen group: the board picked on Adapter Select and the group of its
// ports picked on the selection screens, with its module port files. Made by
// the frame's loop through the selection; the forms, the extraction and the
// apply take it as an argument.
struct ChosenGroup {
    int ChosenRow = 0;   // Adapter Select row of the chosen board
    int ChosenType = 0;  // its BoardType
    int CorvOrdinal = 0; // Corvinth rows up to and including the chosen one
    int CurBoardNo = 0, CurLine = 0, CurModule = 0, CurPorts = 0;
    int GroupOffset = 0;
    bool UbrGroups = false; // the chosen board is edited in port groups
    bool T1Mode = false;    // the chosen concentrator is a T1 modem bank
    bool T1Upper = false;   // its second half (ports 17 to 24) is chosen
    char CurLetter = 0;
    int CurPos = 1, CurLineIdx = 0; // position (from 1) and line (0 or 1) on a concentrator board
    std::string TtyPrefix, PrnPrefix;
    std::string ConfPath, PrntPath, RcPath;
};

// The link kit's init.d file that holds the getty lines of a board type's
// ports: the driver that serves it (the trva driver serves the Umbrelix and
// 6400 boards as it does the Yt and Corvinth boards).
const char *InitdFile(int boardType);

// Offset and port count of port group 1 to 4 of a large Umbrelix/6400 board.
void GroupPorts(int group, int boardPorts, int &offset, int &ports);

// Module file base of the chosen group ("/etc/vorn/trva/KY11A", ...); `group`
// is the port-group result of a large Umbrelix/6400 board (1 to 4, else 1).
std::string ModuleBase(int boardType, int boardNo, int line, int module, bool t1Mode,
                       int ports, int group, bool vorn);

// ---------------------------------------------------------------------------
// Colour roles of the screens, as Attr (attribute, foreground, background).

inline chtype BorderAttr() { return Attr(0, 6, 0); }    // boxes, form fields, the adapter line: brown on black
inline chtype TitleAttr() { return Attr(A_BOLD, 7, 1); } // a title on a border: bold white on blue
inline chtype KeyHelpAttr() { return Attr(A_BOLD, 7, 4); } // key lines, column headings: bold white on red
inline chtype ItemAttr() { return Attr(0, 2, 0); }      // list rows and labels: green on black
inline chtype DownAttr() { return Attr(0, 1, 0); }      // a failed board, a missing module: blue on black
inline chtype TextAttr() { return Attr(0, 7, 0); }      // questions and plain text: white on black

// ---------------------------------------------------------------------------
// Windows and panels (all made by InitWins; all but the background and the
// title start hidden).

constexpr int KEY_LINE_COLS = 80; // width of the key lines
constexpr int WIN_TITLE_COL = 30; // column of the title of Adapter Select and the selection screens

struct HuxWin {
    WINDOW *win = nullptr;
    PANEL *pan = nullptr;
};
enum KeyLineId { KL_ADAPTER, KL_PRINTER, KL_YOV, KL_SELECT, KL_TRV, KL_CHOICE, KL_CONFIRM,
                 KL_TIMEOUT, KL_SPARE, KL_COUNT };
extern HuxWin TitleW;
extern std::array<HuxWin, KL_COUNT> KeyLineW; // one row by 80 at BottomRow
extern HuxWin PortKeyW;                       // two rows by 80 at BottomRow - 1
extern HuxWin PortFormW, PrnFormW;            // 20 by 78 at (3, 1)
extern HuxWin AdapterW;                       // 18 by 78 at (4, 1)
extern HuxWin SpareW;                         // 18 by 16 at (4, 1)
extern HuxWin YovW, KyW, TrvW;                // 18 by 78 at (5, 1), boxed and titled
extern HuxWin WorkW, TimeoutW;                // 19 by 78 at (4, 1)

void InitWins();
void ReleaseWins();
// The whole program; never returns.
int HuxMain(int argc, char **argv);
// Shows the key line in window `id` (A_BOLD, white on red, at (0, 0)).
void ShowKeyLine(KeyLineId id, const std::string &line);
// touchwin and refresh of every shown window: ^R on the screens.
void RedrawScreen();

// The frame of an error window: filled with blanks and boxed in white on
// blue, the title centred on the top row in bold white on red; the text
// attribute is left at white on blue.
void ErrorFrame(WINDOW *win, const char *title);
// Fatal error window, then the end of the program with status 1. detail
// (when given) says what failed, for example a file refused by ReadFile.
[[noreturn]] void FatalError(const std::string &msg, int number, const std::string &detail = "");
// The detail of a module port file of `blocks` blocks that ends early:
// "read PATH: the file ends in block 3 of 8"; block -1 when it is not known
// which ("read PATH: the file has fewer than 8 blocks").
std::string ShortFileDetail(const std::string &path, int block, int blocks);
// A module port file of `ports` blocks that was not read whole ends the
// run: one that could not be opened with the open error, one that ends
// early or holds a line that does not read with the read error, each with
// the detail of what failed.
struct PortFileErrors {
    const char *openMsg;
    int openNo;
    const char *readMsg;
    int readNo;
};
void EndIfUnread(const ReadFailure &f, const std::string &path, int ports, const PortFileErrors &e);
// Ends the program after the screen was set up: ReleaseWins, EndCurses, exit.
[[noreturn]] void HuxExit(int status);

// ---------------------------------------------------------------------------
// Keys: hux's own codes above the form and menu requests.

constexpr int HuxEsc = 1024;
constexpr int HuxF1 = 1025; // F1 .. F12: 1025 .. 1036
constexpr int HuxEnter = 1037;

// One key from win; the run ends when the input is gone.
int HuxGetKey(WINDOW *win);
// One key from win through the choice lists' translation.
int HuxMenuKey(WINDOW *win);
// The translations over a key source (one key, or two after ^F); typing:
// the field takes typed text, so h, j, k and l are letters. The forms read
// theirs through RunFormKeys.
int HuxFormKeyMap(const std::function<int()> &readKey, bool typing);
int HuxMenuKeyMap(const std::function<int()> &readKey);
void ClearForm(FORM *form);
// Key line of evenly spread options; -1 (output untouched) when there is no
// option or they exceed 80 characters.
int OptionLine(std::string &out, const std::vector<std::string> &options);

// ---------------------------------------------------------------------------
// Detection and readers.

extern int DlFd[3]; // /dev/pcyydl, /dev/trvadl, /dev/koldl; -1 when not open
enum { DL_PCYY = 0, DL_TRVA = 1, DL_KOL = 2 };
extern int PcyyCount, TrvaCount, KolCount; // boards per driver

// Missing (after its warning) when none of the drivers' link kit files is
// there.
enum class Drivers { Present, Missing };
Drivers ChkDrivers();
void OpenDlDevs();
// Driver requests: the board count (0 when refused), one board, a memory read.
int GetBoardCount(int fd);
bool GetBoard(int fd, int index, BDDESC &desc);
bool ReadBoardMem(int fd, int board, uint32_t addr, int size, uint8_t *out);
// Detection's logic on its own: the label, type and configuration file of a
// board word (with what the Yt board's model byte said);
// a Yov module byte's text; the status letters of a row from the 16
// concentrator state bytes (null: the read failed).
enum class ConfRead { None, Trva, Pcyt, Corv, Sb6400 };
struct BoardLabel {
    std::string label;
    int type = 0;
    ConfRead conf = ConfRead::None;
};
enum class Yt740 { No, Yes, Unread };
BoardLabel LabelFor(unsigned word, Yt740 yt740);
const char *BusText(unsigned word);
std::string ModuleIdText(uint8_t b);
std::string StatusLetters(const BOARDROW &row, const uint8_t *states);
void DetectBoards();
// Status letters of board row `row` from its concentrator states.
void ConcStatus(int row);

// The keyword line reader: Next reads lines until one holds a key (a null
// key is not tested) and says which: key1 gives value1; key2 value2 and
// keytext "board"; key3 value3 and keytext "line"; key4 keytext. End at the
// end of the file. The values persist between calls.
enum class ConfKey { End, Key1, Key2, Key3, Key4 };
struct ConfReader {
    ConfReader(std::FILE *fp, std::vector<BOARDROW> *t, int *a) : f(fp), tab(t), adapters(a) {}
    std::FILE *f;
    std::vector<BOARDROW> *tab; // the rows filled
    int *adapters;              // the next row to fill
    std::string value1, value2, value3, keytext;
    int total = 0; // ports of the board being read
    int yovBoards = 0;  // Yov boards of the TRVA file so far
    int lineBoards = 0; // K/Y and TRV/Y boards of the TRVA file so far, together
    ConfKey Next(const char *key1, const char *key2 = nullptr, const char *key3 = nullptr,
                 const char *key4 = nullptr);
    // The next "id" value: one letter a to z (with `first`, the value's first
    // character), else ConfError 42.
    char Letter(bool first = false);
    BOARDROW &Row(int i);
};
struct ConfError {
    int number; // the fatal error the file draws
};
// The readers on their own: rows from `adapters` on; nullopt when the file
// was read whole, else the fatal error it draws (40, 42 for TRVA files; 45,
// 46 for Yy files).
std::optional<ConfError> ReadTrvaRows(std::FILE *f, std::vector<BOARDROW> &tab, int &adapters);
std::optional<ConfError> ReadYyRows(std::FILE *f, int boardType, std::vector<BOARDROW> &tab,
                                    int &adapters);
void ReadTrvaConf(const std::string &path);
void ReadYyConf(const std::string &path, int boardType);

// ---------------------------------------------------------------------------
// Selection screens and device names.

// Chosen with Enter, or Left with Esc, q or Q.
enum class AdapterPick { Chosen, Left };
// The board chosen sets ChosenRow, ChosenType and CorvOrdinal of `group`.
AdapterPick AdapterSelect(ChosenGroup &group);
// The list's logic: a cursor step with wrap-around over `count` rows (0
// stays 0); the first row shown so that `cur` is among `rows` shown; the
// Mod/Conc column.
int CursorStep(int cur, int delta, int count);
int FirstShown(int top, int cur, int rows);
std::string ModConcText(const BOARDROW &row);
// The selection screens end with a group chosen (Enter) or with F4 back to
// where they were opened from; Esc, q or Q end the program.
enum class SelectEnd { Accept, PrevPage };
SelectEnd KySelect(ChosenGroup &group);
SelectEnd TrvSelect(ChosenGroup &group);
SelectEnd YovSelect(ChosenGroup &group);
// A half of the T1 modem bank chosen sets T1Mode, CurPorts and T1Upper.
SelectEnd T1BankSelect(ChosenGroup &group);
// The port group chosen (1 to 4), or nullopt for F4.
std::optional<int> UBRconf(ChosenGroup &group);
// Ports of position pos (from 1) on line 0 or 1.
int PortsByKind(const BOARDROW &row, int pos, int line);
// Port n of the group on its board line: after the ports that share its
// letter on the concentrator boards up to the chosen board.
int PortOffset(const ChosenGroup &group, int n);

// The screens' logic on its own.
struct Cursor {
    int pos = 1;  // from 1
    int line = 0; // 0 line 1, 1 line 2
};
enum class NavKey { None, Next, Prev, Down, Up };
NavKey NavFor(int key);
// A saved cursor made valid for this board: the other line when its line is
// empty, the position cut to the line's count.
Cursor OpenCursor(const BOARDROW &row, Cursor saved);
Cursor KyNav(const BOARDROW &row, Cursor c, NavKey k);
Cursor TrvNav(const BOARDROW &row, Cursor c, NavKey k);
// A line's columns: each concentrator with the modules chained behind it.
std::vector<std::vector<int>> Columns(const BoardLine &line);
// Items 1 to count, wrapping.
int CycleItem(int cur, int count, NavKey k);
// First item (from 1) of `shown` in view so that cur is among them.
int FirstInView(int first, int cur, int shown);
// Ports of a TRV/Y position by the nodes present (suffix "10", "09", "05").
int TrvPorts(const std::function<bool(const char *suffix)> &present);
int YovPorts(const std::string &moduleId);
bool PosDown(const BOARDROW &row, int line, int pos);
char PosLetter(const BOARDROW &row, int line, int pos);
// The two labels of each port group of a large Umbrelix/6400 board.
std::vector<std::pair<std::string, std::string>> UbrLabels(const std::string &prefix, int board,
                                                           int ports);
struct DevNames {
    std::string dev, twin;
};
// Names of port n of the chosen group for a role and a type index.
DevNames MakeDevNames(const ChosenGroup &group, int n, int role, int typeIndex);

// ---------------------------------------------------------------------------
// Printer models and getty definitions.

extern std::vector<std::string> PrnModels; // "standard" first when present
int AddModel(const char *path, const struct stat *st, int kind);
// Walks the model tree (depth 5) with AddModel; false when the walk fails.
bool WalkModels(const std::string &dir);
// "standard" to the front, the first name taking its place; no "standard":
// the order stays.
void StandardFirst(std::vector<std::string> &models);

struct GETTYDEF {
    std::string label;   // first field, white space removed
    std::string speed;   // from the first flags field: "9600"
    std::string datafmt; // "8-1-N"
    std::string swflow;  // "xon/-xoff" or "none"
};
extern std::vector<GETTYDEF> GettyTab;
extern std::vector<std::string> GettyRaw; // whole text of each kept entry
void ReadGettydefs();
// The readers on their own: Kept, Dropped (console entries, entries without
// "#"; for the file: nothing kept) or Invalid (no second "#").
enum class GettyParse { Kept, Dropped, Invalid };
GettyParse ParseGettyEntry(const std::string &entry, GETTYDEF &def);
GettyParse ParseGettydefs(std::FILE *f, std::vector<GETTYDEF> &tab, std::vector<std::string> &raw);

// ---------------------------------------------------------------------------
// The port model of the chosen group (16 ports at most).

constexpr int MAXPORTS = 16;

// One port of the chosen group. Its settings are the lines of its blocks in
// the module port files, each a text (without the blanks that fill the
// form's field) and a choice index: the .conf lines as chosen on the Port
// Configuration form, the .prnt lines as the Printer Configuration form
// last saved them. The files are written from these.
struct PortRec {
    ConfBlock conf;
    PrntBlock prnt;
    ConfBlock saved;         // the .conf lines as loaded or last applied
    int role = ROLE_NONE;    // PrinterRole of the chosen lines
    bool changed = false;    // the chosen lines differ from those saved
    bool prnchanged = false; // the printer settings are to be applied
    bool lpflag = false;     // an lp printer when the forms were loaded
    std::string lpname;
    bool xpflag = false;     // transparent print when the forms were loaded
    std::string xpname;
    std::string tty;         // the device name the Device column shows
    std::string xpdev;       // the transparent-print device name
    std::string oldname;     // the Prn Name as the printer form read it

    int Choice(int col) const { return conf.at(col).index; }
    int Saved(int col) const { return saved.at(col).index; }
    const std::string &Text(int col) const { return conf.at(col).text; }
    const std::string &PrnText(int line) const { return prnt.line[static_cast<size_t>(line)].text; }
};

// The ports of the chosen group and its printer rows.
struct PortTable {
    std::array<PortRec, MAXPORTS> port;
    std::vector<int> printerPorts; // port number (from 1) of each printer row, in port order
    bool fresh = true;             // the next PortForm builds the form from the .conf file
    PortRec &operator[](int i) { return port[static_cast<size_t>(i)]; }
    const PortRec &operator[](int i) const { return port[static_cast<size_t>(i)]; }
};

// ---------------------------------------------------------------------------
// The group's forms and their application (the module port files).

// Builds the group's module port files from the system.
void ExtractConfig(const ChosenGroup &group);
// How a form was left: Esc (its edits undone), F4 or F5 (saved).
enum class FormEnd { Abort, PrevPage, SaveConf };
FormEnd PortForm(const ChosenGroup &group, PortTable &table);
FormEnd PrinterForm(const ChosenGroup &group, PortTable &table);
// The open group's module files back to the copies made when it was opened,
// as Esc from its forms leaves them (for an abandoned run); nothing once the
// group is closed: left, or its changes being applied.
void RestoreOpenGroup();
void CloseOpenGroup();
// The confirmation's answer: "y" Applied, "n" Declined (back to the
// forms), or Unchanged when no port changed (nothing asked).
enum class Confirm { Applied, Declined, Unchanged };
Confirm ApplyChanges(const ChosenGroup &group, PortTable &table);
void WriteRcScript(const ChosenGroup &group, const PortTable &table);
