// trvainst: the line, concentrator and module screens of the boards, the
// line diagrams, and the Lvistra/Altpin screen. Included by install.h.
#pragma once

#include <string>
#include <vector>

#include "progresswin.h"
#include "trva.h"

// ------------------------------------------------------------ ConcTable

// Per board, per concentrator place k (line 1's concentrators first): byte
// 2k its ID letter, byte 2k+1 1 when it has 8 ports. Entries are never
// cleared; places beyond the table are ignored.
constexpr int CONCTABLE_BYTES = 256;
char ConcLetter(int board, int k);
bool ConcEight(int board, int k);
void SetConcLetter(int board, int k, char letter);
void SetConcEight(int board, int k, bool eight);
// Letters and flags of the board's concentrators as the records hold them.
void RefreshConcTable(int board);
// Clears the whole table (tests).
void ClearConcTable();

// ------------------------------------------------------------ records

// The models of the line and module screens and the records they stand for.
extern const char *const ModelNames[8];   // the eight names (not "None      ")
bool IsModelName(const std::string &text);
// Field text of a concentrator or module record.
std::string ConcModelName(const TRVANODE *conc);
std::string ModuleModelName(const TRVANODE *module);
// Module type (68 ports, 73 modem) and port count of a module name; any
// other text gives ports with 16.
void ModuleOfName(const std::string &name, int *type, int *nports);
// Port count a concentrator of model gets: a TRV/NOD-16 always has 16, a
// K/NOD keeps 8 when it had 8, else 16.
int PortsForModel(int model, int nports);

// The board's cable: a line's cable text recognised with or without
// trailing blanks.
enum { CAB_DIRECT, CAB_FOUR, CAB_422, CAB_232 };
int CableKind(const std::string &cable);
bool IsModemCable(const std::string &cable);
// Blank-pads text to width.
std::string PadTo(const std::string &text, size_t width);

// Speed codes of a line's speed text by cable: the line code goes into the
// line record and the line's last concentrator, the concentrator code into
// the others. ky selects the K/Y table of the boards other than K/Y PCI.
struct SPEEDCODE {
    int line;
    int conc;
};
SPEEDCODE TrvSpeedCode(const std::string &cable, const std::string &speed, bool kyPci = false);
SPEEDCODE KySpeedCode(const std::string &cable, const std::string &speed);

// Text of a speed code ("" outside SpeedTab).
std::string SpeedText(int code);

// The concentrators of one line on the custom and Basic screens.
struct LINESET {
    int count = 0;           // concentrators wanted
    std::string cable;       // stored into the line and its concentrators
    int lineCode = 0;        // line record and the line's last concentrator
    int concCode = 0;        // the other concentrators
};

// The record work of the Basic and custom screens over plain values (the
// screens read their fields into these).
void SaveBasicCounts(int board, bool isKy, int c1, int c2);
void SaveTrvCustomLines(int board, const LINESET &l1, const LINESET &l2);
void SaveKyCustomLines(int board, const LINESET &l1, const LINESET &l2);

// The models of the line screen in field order: the concentrator models
// (kind 18) each followed by its module slots (kind 19).
struct MODELFIELD {
    int kind;                // 18 concentrator, 19 module slot
    std::string text;
    TRVANODE *node;          // the record shown in the field, null when none
};
// Copies the models into the records: concentrators get model and port
// count, modules type and port count; a slot "None      " removes its module,
// a filled slot without a module creates one after the concentrator or the
// previous slot's module. Nodes of removed modules are cleared in fields.
void StoreLineModels(int board, std::vector<MODELFIELD> &fields);

// The board's records by kind.
int CountModules(int board);
std::vector<TRVANODE *> BoardConcs(int board);
// Unlinks node (which follows prev) and frees it.
void UnlinkFree(TRVANODE *prev);
// The record before node in ConfList.
TRVANODE *PrevOf(TRVANODE *node);

// ------------------------------------------------------------ screens

// Key rows of the Basic, custom and module screens by TTY ID mode; in mode
// Auto every concentrator and module gets its letter again.
void ScreenKeyRows(bool last);

// Whether a count field's text keeps the board's concentrators from 1 to the
// limit (8 Ky, 14 TRV); a count past it or a total of none is corrected in the
// field and explained. With CountSave::Save the counts go into the records
// and the diagram is drawn again.
enum class CountSave { Save, Keep };
bool CheckBasicCount(int board, int field, bool isKy, CountSave save, const std::string &text);
void SaveBasic(int board, bool isKy);

// The line screen: Built after the driver builds, Back after F4 (the page
// saved), Quit after Esc, q or Q (the screen itself saves nothing).
ScreenEnd LineConf(ProgressWin &win, int board);
void SaveTrvLineInfo(int board);
int CountDevices();
// The model rules for the text of a model or module field (the speeds of
// line 1 and 2 as shown): false when the field had to be set back.
bool CheckModel(int field, const std::string &text, const std::string &speed1, const std::string &speed2);

void SaveTrvCustom(int board);
// Whether a K/Y custom count field's text stands (both lines at most 8, at
// least 1); a count that does not is corrected in the field.
bool CheckKyCount(int field, const std::string &text);
void KyCableChange(int board, int field, const std::string &text, int typeCode);
void SaveKyCustom(int board);

void LineDiagram(int board);
void TrvLineDiagram(int board);

void YovModTypes(int board);
void ModuleChain(int board);

// How the Lvistra/Altpin screen ended: the answers saved (F5, F6: the build
// follows), back to the screen before (F4), or left with Esc, q or Q.
enum class LvisEnd { Saved, Back, Quit };
LvisEnd LvisConf();

// The build that F5 on the last screen leads to, after LvisConf saved, its
// progress in win: true when the driver was built (the screen ends with 0),
// false to stay.
bool BuildDrivers(ProgressWin &win);
