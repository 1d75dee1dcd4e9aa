// pmcyyinst: the Yy-family installer (Yb boards of the pcyy and mcyy
// drivers; the board form of the Yt, Corvinth and 6400 families).
#pragma once

#include "config.h"
#include "formslot.h"
#include "pmcyy.h"
#include "progresswin.h"

#include <string>

// Program name and option flags.
extern std::string ProgName;
extern bool OptP, OptM, OptR, OptA, OptBigA, OptI, OptC, OptD, OptBigD;
extern bool LvisWanted;
extern int LvisCount;
extern int BoardCount; // boards on the board form; the first this many are written

// Fields of a board page and the field numbers of FieldNum.
constexpr int PAGEFIELDS = 18;
enum { FN_COUNT = 2, FN_BOARD = 4, FN_TYPE = 6, FN_IO = 8, FN_MEM = 10 };
constexpr int TYPEWIDTH = 39;

// The board form (its form, window, sub-window, panel and fields; page p
// holds fields PAGEFIELDS * p on) with the pop-up list of F2.
struct BoardFormRec : FormSlot {
    MENU *popMenu = nullptr;
    PANEL *popPanel = nullptr;
    WINDOW *popWin = nullptr;
    WINDOW *popSub = nullptr; // the menu's part of popWin, deleted before it
    ITEM *popItems[129] = {};
};

// Board form (boardform.cpp)
BoardFormRec *BoardForm(int count);
BoardFormRec *RebuildForm(BoardFormRec *rec);
void FreeBoardForm(BoardFormRec *rec);
int FieldNum(BoardFormRec *rec);
int ChangeType(BoardFormRec *rec, const std::string &type);
// Runs the key loop: true to continue (F5 accepted), false when abandoned.
bool BoardLoop(BoardFormRec *&rec);
void KeysOne();
void KeysLast();
void KeysNext();
void KeysOptions();
void KeysPopup();
void UpdateScreen();
std::string Pad(const std::string &text, size_t width);

// Choices and board records (choices.cpp, boardrec.cpp)
extern const char *const *const PmcChoiceGroups[18];
std::string ShowChoices(BoardFormRec *rec, const std::string &current);
std::string PortRange(const std::string &prefix, int kind, int board, int code);
int BoardCode(const std::string &type);
int BoardPorts(const std::string &type);
bool AddrHidden(int code);
bool ValidIsaMem(const std::string &mem);
bool ValidMem(const std::string &mem);
bool IsSmallIsa(const std::string &type);
// The form's pages into PmcList; once the options screen has been shown,
// also its Altpin setting, and the shared altpin marker follows it (the
// marker's outcome).
Outcome SaveBoards(BoardFormRec *rec);
void AddBoards(int n);
void DelBoards(int n);
extern FIELD *AltpinField;

// Header and address checks (checks.cpp)
void DisplayHeader();
// The memory window a board type decodes, which ChkMemAddr tests: the 2b,
// 4b and 8b ISA boards, the Yt boards, and every other type.
enum class MemWindow { Other, SmallIsa, Yt };
// True when another family's driver claims the board's I/O address, or the
// memory window from the address; the warning has then been shown and a key
// read.
bool ChkIoAddr(const std::string &addr);
bool ChkMemAddr(const std::string &addr, MemWindow window);
void SameIoMsg(int a, int b, const std::string &addr);

// The abort marker of an abandoned run, read by trvainst (boardrec.cpp).
void WriteAbortMarker();

// Additional options screen (options.cpp)
// true when F5 accepted it, false when abandoned.
bool SecondWin();

// Pictures and driver builds.
void showmcyb(const std::string &type);
void showpci(const std::string &type);
void showpcyb(const std::string &mem, const std::string &io, const std::string &type);
void showve(const std::string &mem, const std::string &io, const std::string &type);
void show2b(const std::string &mem, const std::string &io, const std::string &type);
void showpcyt(const std::string &mem, const std::string &io, const std::string &type);
void ReadLvisSize(const std::string &path);
// A Lumivistra answer file whole (lvisinstall, lvisno); false when it does
// not exist. One that cannot be read (a FIFO, a device, one larger than any
// answer) ends the run with a message saying why, status 1.
bool LvisAnswer(const char *path, std::string &text);
// The Lumivistra and lsn stub driver builds, shown in win (the one window of
// the run's builds): true when the driver is installed.
// The stub is pcy1 of the pcyy driver when pcyy is set, else mcy1 of mcyy.
bool LvisInstall(ProgressWin &win);
bool LsnInstall(ProgressWin &win, bool pcyy);
// The pcyy and mcyy driver builds: true when the driver is installed.
// built (when given) runs once the driver is installed, before the relink
// question, so that a run that ends at the question keeps what it built.
bool PcyyInstall(ProgressWin &win, const std::function<void()> &built = {});
bool McyyInstall(ProgressWin &win, const std::function<void()> &built = {});
