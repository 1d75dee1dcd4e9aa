// trvainst: the installer of the TRVA driver. Program state, the screen
// record shared by every screen of the program, field kinds, choice lists,
// key help, board records, address checks and TTY ID letters.
#pragma once

#include <form.h>
#include <menu.h>
#include <panel.h>

#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "config.h"
#include "formslot.h"
#include "progresswin.h"
#include "trva.h"

// ---------------------------------------------------------------- program

// The families the TRVA driver serves, one per family option.
enum {
    FAM_TRVA,    // -e: K/Y, TRV/Y, Yov (trvaconf)
    FAM_PCYT,    // -r: Yt (pcytconf)
    FAM_CORV,    // -a: Corvinth (corvconf)
    FAM_SB6400,  // -A: 6400 (sb6400conf)
    FAMILIES
};

extern std::string ProgName;       // argv[0]; second argument of FatalExit
extern bool InstallMode;           // -i
extern bool ChangeMode;            // -c
extern bool QuietMode;             // -q
extern bool McPciList;             // -m
extern bool FamilyOpt[FAMILIES];   // the family options given
extern bool FamilyListed[FAMILIES];// families whose boards are in ConfList (the build reads it)
extern std::string ConfPath;       // file of the last family option
extern bool HaltkeepOn;            // IsAltos; after the Lvistra screen the Haltkeep answer
extern bool LvisWanted;            // Lumivistra answer
extern int LvisCount;              // Lumivistra devices
extern int BoardCount;             // boards on the Board Configuration form

// The main routine (main.cpp only calls it).
int TrvaMain(int argc, char **argv);
// Whether the kernel is the Altos one (the Haltkeep driver serves it).
bool IsAltos();
void FirstMsg();
void DispalyHeader();
// Opens win, the progress window of the build and of the 6400 dialogue (its
// rows to the key help), in place of the one made before.
void MakeProgWin(ProgressWin &win);

// The TRVA driver build (trvabuild*.cpp): true when it installed the driver.
bool TrvaInstall(ProgressWin &win);
// What a completed build commits, once (the family's marker and
// configuration; the old module port files go): called by the build before
// its relink question, and again (doing nothing more) by the screens.
void CommitBuild();

// ------------------------------------------------------------ screen record

// Field kinds kept beside every form field.
enum {
    FK_BOARDS = 1,      // total number of boards
    FK_CURBOARD = 3,    // current board
    FK_ADAPTER = 5,     // adapter type
    FK_IOADDR = 7,      // I/O address
    FK_TTYID = 8,       // TTY ID select
    FK_MEMADDR = 9,     // memory address
    FK_MODULES = 11,    // number of PORTS modules; module type
    FK_CONCS = 12,      // concentrator count
    FK_METHOD = 13,     // installation method
    FK_CONCS2 = 14,     // concentrator count (custom screens)
    FK_CABLE = 15,
    FK_SPEED = 16,
    FK_MODEL = 18,      // concentrator model
    FK_HMX = 19,        // HMX module
    FK_LINENO = 20,     // line number
    FK_STATUS = 21,     // configuration status
    FK_LABEL = 99       // label or text line
};

constexpr int MAXITEMS = 40;

// One form with its window, sub-window, panel and fields, and the kind of
// each field.
struct FORMSLOT : FormSlot {
    int kind[MAXFIELDS] = {};
};

// One pop-up choice list.
struct POPUP {
    MENU *menu = nullptr;
    WINDOW *win = nullptr;
    WINDOW *sub = nullptr;
    PANEL *panel = nullptr;
    ITEM *items[MAXITEMS + 1] = {};
};

enum { POP_BOARD, POP_LINE, POP_SCREEN, POPUPS };

struct SCREENREC {
    FORMSLOT board;   // Board Configuration form
    FORMSLOT screen;  // Basic, custom line and Module Configuration screens
    FORMSLOT line;    // line screen
    POPUP popup[POPUPS];
};

// Allocated once by the main routine, kept for the whole run.
extern SCREENREC *ScreenRec;

// Form helpers shared by the screens (FieldText is the toolkit's).
void SetFieldText(FIELD *field, const std::string &text);
// Appends a field to the slot: an inactive label in attr, or (choices not
// null) an active enumerated field over choices. Null when no room.
FIELD *AddLabel(FORMSLOT &slot, int row, int col, int width, const std::string &text, chtype attr,
                bool newPage = false);
FIELD *AddChoice(FORMSLOT &slot, int kind, int row, int col, int width, const std::string &text,
                 const char *const *choices, chtype attr, bool newPage = false);
// Frees the slot's form and fields (windows and panels stay for reuse).
void FreeSlotForm(FORMSLOT &slot);
// Index of the form's current field in the slot, -1 when none.
int CurrentIndex(const FORMSLOT &slot);
// Makes the slot's window (rows x cols at y, x, widened and moved left when
// the form is wider), its panel, the form's sub-window at (1, 1), border and
// keypad. False when the window or panel cannot be made.
bool MakeFormWin(FORMSLOT &slot, int rows, int cols, int y, int x);
// Makes the slot's form over its fields with FieldEnter and FieldLeave as
// the field hooks, its window as MakeFormWin does and title centred on the
// top border. A form that cannot be made ends the run with noForm, or
// answers false without it; false also when the window or panel cannot be
// made.
bool MakeScreenForm(FORMSLOT &slot, int rows, int cols, int y, int x, const std::string &title,
                    const char *noForm);
// Update the panels and the physical screen.
void UpdateScreen();
// The key loop of a screen form: each key read on the slot's window goes,
// with the form validated, to onKey; then the window is drawn again with the
// cursor in its field. The first end onKey answers (a std::optional of the
// screen's end) hides the panel and is the loop's answer.
template <class OnKey>
auto ScreenLoop(FORMSLOT &slot, OnKey onKey) -> typename std::invoke_result_t<OnKey, int>::value_type
{
    for (;;) {
        const int c = FormKey(slot.win);
        form_driver(slot.form, REQ_VALIDATION);
        const auto end = onKey(c);
        touchwin(slot.win);
        pos_form_cursor(slot.form);
        UpdateScreen();
        if (end) {
            hide_panel(slot.panel);
            UpdateScreen();
            return *end;
        }
    }
}

// ---------------------------------------------------------- board form

extern bool TtyAuto;       // TTY ID mode Auto
extern bool Unconfigured;  // some board not yet configured (line and module screens)

// How a configuration screen ended: the driver was built (the board form
// ends and the run is completed), the administrator went back to the screen
// before (F4; on the Basic, custom and module screens also Esc, Q and q, or
// a window that could not be made), or left the line screen or the Board
// Configuration form with Esc, Q or q.
enum class ScreenEnd { Built, Back, Quit };

// The key loop of a board's Basic, custom line and Module Configuration
// screens: ScreenLoop with Esc, q and Q going back and F6 selecting the TTY
// IDs by hand (selectIds), refused with the bell in mode Auto; every other
// key goes to onKey. Unconfigured is cleared when the screen ends.
template <class SelectIds, class OnKey>
ScreenEnd BoardScreenLoop(FORMSLOT &slot, SelectIds selectIds, OnKey onKey)
{
    const ScreenEnd end = ScreenLoop(slot, [&](int c) -> std::optional<ScreenEnd> {
        switch (c) {
        case KEY_F(6):
            if (TtyAuto)
                beep();
            else
                selectIds();
            return std::nullopt;
        case 27:
        case 'q':
        case 'Q':
            return ScreenEnd::Back;
        default:
            return onKey(c);
        }
    });
    Unconfigured = false;
    return end;
}

// Builds the board form for the first n boards; false when its window or
// panel cannot be made.
bool BoardConf(int n);
std::string NumText(int n);
void SetTtyFields();
int PageBoardType();
bool PageIsCustom(int page);
void ShowBoard(int n);
void SetConfigured(int page);
int CountUnconfigured();
// The key loop of the board form: Built when a screen completed the build
// (its progress in win), Quit when the run is abandoned.
ScreenEnd BoardLoop(ProgressWin &win);

// The screens that F5 opens: Built when the build completed (its progress in
// win), else Back.
ScreenEnd BasicConf(ProgressWin &win, int board, bool isKy);
ScreenEnd KyCustomConf(ProgressWin &win, int board);
ScreenEnd TrvCustomConf(ProgressWin &win, int board);
ScreenEnd YovConf(ProgressWin &win, int board, int n);
// The board's module records rebuilt for n modules from the screen's fields
// (or, away from the screen, from the records).
void SaveYov(int board, int n);
// The board's module records cut or grown to n: the first n kept, new ones
// PORTS/16ov with the next free letter; noMemory ends the run when a record
// cannot be made.
void FitModules(TRVANODE *board, int n, const char *noMemory);

// Key help on the two bottom rows of BackWin.
void KeysBoardOne();
void KeysBoard();
void KeysLvis();
// last: the screen whose F5 builds, offered only once every board is
// configured.
void KeysScreen(bool last);
void KeysScreenId(bool last);
void KeysLine();
void KeysLineId();
void KeysClear();
void KeysIdSelect();
void KeysChoice();

// ------------------------------------------------------------ choice lists

// Positions of the lists in ChoiceLists; each list ends with a null entry.
constexpr int CL_YESNO = 0;
constexpr int CL_AUTOMANUAL = CL_YESNO + 3;
constexpr int CL_LINENUMBERS = CL_AUTOMANUAL + 3;
constexpr int CL_METHODS = CL_LINENUMBERS + 3;
constexpr int CL_COUNTS0TO8 = CL_METHODS + 3;
constexpr int CL_COUNTS0TO3 = CL_COUNTS0TO8 + 10;
constexpr int CL_COUNTS1TO4 = CL_COUNTS0TO3 + 5;
constexpr int CL_CABLES = CL_COUNTS1TO4 + 5;
constexpr int CL_MODULES = CL_CABLES + 5;
constexpr int CL_HMXMODULES = CL_MODULES + 6;
constexpr int CL_KYMODELS = CL_HMXMODULES + 7;
constexpr int CL_TRVMODELS = CL_KYMODELS + 3;
constexpr int CL_KYPCIMODELS = CL_TRVMODELS + 4;
constexpr int CL_LINESPEEDS = CL_KYPCIMODELS + 4;
constexpr int CL_SPEEDS12 = CL_LINESPEEDS + 20;
constexpr int CL_SPEEDS17 = CL_SPEEDS12 + 13;
constexpr int CL_KYFOUR = CL_SPEEDS17 + 18;
constexpr int CL_KYPCIFOUR = CL_KYFOUR + 3;
constexpr int CL_KYDIRECT = CL_KYPCIFOUR + 5;
constexpr int CL_KYPCIDIRECT = CL_KYDIRECT + 13;
constexpr int CL_KY422 = CL_KYPCIDIRECT + 16;
constexpr int CL_KY232 = CL_KY422 + 14;
constexpr int CL_TRVFOUR = CL_KY232 + 10;
constexpr int CL_TRVDIRECT = CL_TRVFOUR + 5;
constexpr int CL_TRV422 = CL_TRVDIRECT + 18;
constexpr int CL_TRV232 = CL_TRV422 + 14;
constexpr int CL_BOARDNUMBERS = CL_TRV232 + 10;
constexpr int CL_MCPCITYPES = CL_BOARDNUMBERS + 8;
constexpr int CL_ISAPCITYPES = CL_MCPCITYPES + 7;
constexpr int CL_MCTYPES = CL_ISAPCITYPES + 7;
constexpr int CL_ISAMEMORY = CL_MCTYPES + 4;
constexpr int CL_EISAMEMORY = CL_ISAMEMORY + 10;
constexpr int CL_YOVPORTS = CL_EISAMEMORY + 33;
constexpr int CL_IOPORTS = CL_YOVPORTS + 8;
constexpr int CL_END = CL_IOPORTS + 8;

extern const char *const ChoiceLists[CL_END];
// The null-terminated list that starts at position pos.
inline const char *const *ChoiceList(int pos) { return &ChoiceLists[pos]; }
// Texts in a list.
int ListLength(int pos);

constexpr int SPEEDCODES = 75;
extern const char *const SpeedTab[SPEEDCODES];

// The pop-ups: each answers the text to put into the field.
std::string BoardChoices(const std::string &text, int kind, int page);
std::string LineChoices(const std::string &text, int kind, int boardType);
std::string ScreenChoices(const std::string &text, int kind, int board);
std::string CustomChoices(const std::string &text, int kind, int field, int board);
// The list each pop-up offers (positions in ChoiceLists); eightRows is set
// for the lists shown 8 rows at a time.
int BoardChoiceList(int kind, int boardType, bool *eightRows);
int LineChoiceList(int kind, int boardType);
int ScreenChoiceList(int kind, int boardType, bool *eightRows);
int CustomChoiceList(int kind, int boardType, const std::string &cable);

// ------------------------------------------------------------ board records

// Type groups of the board type codes.
bool IsKyType(int code);
bool IsTrvType(int code);
bool IsYovType(int code);
bool IsIsaType(int code);
bool IsEisaType(int code);
bool IsMcType(int code);
bool IsPciType(int code);

int BrdTypeCode(const std::string &text);
void SaveBrdConf();
void Add_Nodes(int count);
void ShrinkBoards(int n);
// One TRV/Y ISA board at 0x108 with its default lines, before the value
// records (a list without boards).
void AddDefaultBoard();

// The texts of one board page as SaveBrdConf reads them; an empty text
// stands for a field the page does not have.
struct BOARDPAGE {
    std::string type;     // adapter type, blank-filled
    std::string io;       // I/O address
    std::string mem;      // memory address
    std::string method;   // installation method, blank-filled
    std::string modules;  // number of PORTS modules
};
// Stores one page into its board record.
void StoreBoardPage(TRVANODE *board, const BOARDPAGE &page);
// The k-th board record (from 0), null when there is none.
TRVANODE *BoardNode(int k);
// The record after the last child of board (the next board or value
// record), null at the end of the list.
TRVANODE *AfterBoard(TRVANODE *board);

// ------------------------------------------------------------ address checks

// True when another driver claims the I/O address, or the 32 KB memory
// window from the address; the warning has then been shown and a key read.
bool ChkIoAddr(const std::string &addr);
bool ChkMemAddr(const std::string &addr);
void SameIoMsg(int other, int self, const std::string &addr);
// The idcheck bounds of an address text; false when the text is no address.
bool IoBound(const std::string &addr, std::string &bound);
bool MemBounds(const std::string &addr, std::string &lower, std::string &upper);

// ------------------------------------------------------------ TTY ID letters

extern const char IdLetters[];       // a to z without p
extern const char *const TrvaInstances[14];
extern std::string IdUsed, IdFree, IdOwn;
// The usable TTY ID letters of the scan, in order; the reader replaces a
// letter of trvaconf that is not among them.
extern std::string IdAlphabet;
extern int IdCount;

void ScanTtyIds();
std::string SortLetters(const std::string &text);
void AutoIdAll();
void AutoIdBoard(int board);
char NextId();
// The letter after previous in IdAlphabet; NextId when there is no previous
// letter or no alphabet. A letter past the limits shows the id exhaustion
// text.
char IdAfter(char previous);
// Carriers of letter over ConfList (except one node: the node of the field
// being checked counts no carrier of its own letter).
int IdCarriers(char letter, const TRVANODE *except = nullptr);
bool IdOverLimit(char letter, const TRVANODE *except = nullptr);
bool IdBusy(char letter);
int IdIndex(char letter);
// The ID Selection screen of a K/Y or TRV/Y board, the Select IDs screen of
// a Yov board: letters chosen by hand until Esc, q or Q.
void ManualId(int board);
void YovManualId(int board);
void ApplyManualIds(int board);
char IdPopup(char letter);
// The concentrator and module records of a board, in list order.
std::vector<TRVANODE *> IdNodes(int board);
// Whether the k-th ID field of a board may show letter: refused when the
// letter is not the one its node holds and 7 other nodes carry it.
bool IdRefused(int board, int k, char letter);

// ------------------------------------------------------------ line screens

// Queues a removal of module port files (F5 into a board's screens) for
// the end of a completed run; an abandoned run keeps the files.
void DeferRemoval(const std::string &command);

#include "lines.h"
