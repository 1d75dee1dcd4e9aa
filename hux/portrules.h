// hux: the rules of the Port Configuration form over plain slots (one per
// field), apart from the screen: how a choice in one column changes the
// others of its row, the printer roles and the K/Y fast-baud rule.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "hux.h"
#include "portfile.h"

// One form field: its text, current choice index (may lie outside the list
// while the field shows "N/A"), highest index, list and whether the cursor
// may enter it.
struct ChoiceSlot {
    std::string text;
    int index = 0;
    int max = 0;
    const std::vector<std::string> *list = nullptr;
    bool active = true;
};
using PortRow = std::array<ChoiceSlot, CONF_COLS>;

// What the rules read from outside the form.
struct PortRules {
    int boardType = 0;
    const std::vector<GETTYDEF> *getty = nullptr;
    const std::vector<std::string> *labels = nullptr; // the gettydefs labels
    // The getty label the driver's init.d file holds for the row's device.
    std::function<std::string(int row)> initdLabel;
    // The Device text of a row with its new Type index.
    std::function<std::string(int row, int type)> deviceName;
};

// A row's slots into its port's record (the .conf lines and the device
// name, as their fields show them); then every port's printer role and the
// printer rows are recomputed.
void StoreRow(PortTable &table, int ports, int row, const PortRow &r);
// How a key chooses: Set takes choice c (F2), Step the next one (Space).
enum class ChoiceMode { Step, Set };

// Sets or steps one choice; c -1 changes nothing.
// The row is then stored in its port's record.
void SetPortChoice(ChoiceMode mode, std::vector<PortRow> &rows, PortTable &table, int row, int col, int c,
                   const PortRules &rules);
// The K/Y fast-baud rule for a row: speed 50 or 110 turns Fbaud on.
void SyncFbaud(PortRow &row, const PortRules &rules);
// The speed of the gettydefs entry of that label, or the text itself.
std::string GettySpeed(const std::string &label, const std::vector<GETTYDEF> &getty);
// Index of a label among the gettydefs labels; 0 when absent.
int LabelIndex(const std::string &label, const std::vector<std::string> &labels);
// A row's slots as a .conf block (its field texts padded to their widths).
ConfBlock RowBlock(const PortRow &row);

// ------------------------------------------------------------ printer form

// Columns of a printer row.
enum PrnCol { PC_DEVICE, PC_TYPE, PC_TERM, PC_ON, PC_OFF, PC_NAME, PC_MODEL, PC_DEFAULT, PRN_COLS };
using PrnRow = std::array<ChoiceSlot, PRN_COLS>;
// The list of one entry that Space steps a Prn Name through.
extern const std::vector<std::string> PrnNameList;

// Sets or steps one choice; marks the row's port (rowPort[row]) as having
// changed printer settings. Only one row is the default printer. True when
// the Term Type became "custom" (its strings are then typed); c -1 changes
// nothing.
bool SetPrnChoice(ChoiceMode mode, std::vector<PrnRow> &rows, const std::vector<int> &rowPort,
                 PortTable &table, int row, int col, int c);
// A printer row as the six .prnt lines, each field padded to its width.
PrntBlock PrnRowBlock(const PrnRow &row);
