// The module port files of a hux port group (.conf, .prnt), their
// "text,I" lines, the whole-file copies and the restore of one port's block.
// Plain records and text, no screen: hux's forms, extraction and start-up
// script and the removal programs use these.
#pragma once

#include <array>
#include <istream>
#include <optional>
#include <string>
#include <vector>

// ------------------------------------------------------------ choice lists

// Null-free lists of the settings; index = place in the list.
extern const std::vector<std::string> TypeChoices;     // Term Prn Min Mout Mio
extern const std::vector<std::string> TypeLongNames;   // the F2 pop-up's names
extern const std::vector<std::string> LoginChoices;    // Disable Enable
extern const std::vector<std::string> BaudList;        // 50 ... 38400 Any
constexpr int BaudMax = 11;
extern const std::vector<std::string> DataChoices;     // 8-1-N ... 7-1-E
extern const std::vector<std::string> SwflowChoices;   // xon/-xoff none
extern const std::vector<std::string> HwflowChoices;   // rts/cts dcd/dtr none
extern const std::vector<std::string> XprintChoices;   // No Yes
extern const std::vector<std::string> FbaudChoices;    // Off On
extern const std::vector<std::string> DefaultChoices;  // No Yes
extern const std::vector<std::string> TermTypes;       // 22 named types and "custom"
extern const std::vector<std::string> OnStrs;          // 22, as stored (backslash codes)
extern const std::vector<std::string> OffStrs;         // 22
constexpr int CUSTOM_TERM = 22;
// Login and Xprint of Prn (and Xprint of Mout) rows: "N/A" with this index.
constexpr int NA_INDEX = 2;
extern const std::string NoPrnName; // eight blanks

// Port types (the Type index).
enum PortType { T_TERM = 0, T_PRN = 1, T_MIN = 2, T_MOUT = 3, T_MIO = 4 };
// A port's printer role (PT_ROLE of the port table): no printer,
// transparent print (Xprint Yes) or an lp printer (Type Prn); the role also
// chooses the prefix of a device name.
enum PrinterRole { ROLE_NONE = 0, ROLE_XPRINT = 1, ROLE_LP = 2 };

// Columns of a port row: the Device column and the eight .conf lines.
enum ConfCol { C_DEVICE, C_TYPE, C_LOGIN, C_SPEED, C_DATA, C_SWFLOW, C_HWFLOW, C_XPRINT, C_FBAUD };
constexpr int CONF_COLS = 9;
// Lines of a .prnt block, in order.
enum PrntLine { P_TERMTYPE, P_ONSTR, P_OFFSTR, P_NAME, P_MODEL, P_DEFAULT };
constexpr int PRNT_SETTINGS = 6;
constexpr int CONF_SETTINGS = 8;
constexpr int CONF_BLOCK_LINES = 9; // with the empty line
constexpr int PRNT_BLOCK_LINES = 7;

// Field widths of the .conf lines (by ConfCol) and the .prnt lines.
extern const std::array<int, CONF_COLS> ConfWidth;
extern const std::array<int, PRNT_SETTINGS> PrntWidth;

// ------------------------------------------------------------ lines

// One "text,I" line: the text as the form shows it and the choice index.
struct ChoiceLine {
    std::string text;
    int index = 0;
    bool operator==(const ChoiceLine &o) const { return text == o.text && index == o.index; }
};

// The index character of a choice index: 48 + index ("0".."9", ":", ";"...).
constexpr int MAX_INDEX = 79;
std::string ChoiceLineText(const std::string &text, int index); // "text,I\n"
// A line (with or without its newline) split at its last comma: the text
// (at most 29 characters kept) and the index of the one character after the
// comma. nullopt when there is no comma or not exactly one character after it.
std::optional<ChoiceLine> ParseChoiceLine(const std::string &line);
constexpr size_t TEXT_KEEP = 29;

// Every blank, tab and newline removed.
std::string Squeeze(const std::string &text);
// The lines of a text, without their newlines.
std::vector<std::string> SplitLines(const std::string &text);
// Text typed into a field may not hold the separator of the file lines.
bool TextFieldChar(int ch);

// ------------------------------------------------------------ blocks

struct ConfBlock {
    std::array<ChoiceLine, CONF_SETTINGS> line; // Type .. Fbaud
    ChoiceLine &at(int col) { return line[static_cast<size_t>(col - C_TYPE)]; }
    const ChoiceLine &at(int col) const { return line[static_cast<size_t>(col - C_TYPE)]; }
    bool operator==(const ConfBlock &o) const { return line == o.line; }
};
struct PrntBlock {
    std::array<ChoiceLine, PRNT_SETTINGS> line;
    bool operator==(const PrntBlock &o) const { return line == o.line; }
};

// The lists that come from the system: the gettydefs labels (the Speed
// choices of Term, Min and Mio rows) and the printer models.
struct SysLists {
    std::vector<std::string> labels;
    std::vector<std::string> models;
};

// The highest index a line may carry (Login and Xprint also take "N/A").
int ConfMaxIndex(int col, int type, const SysLists &lists);
int PrntMaxIndex(int line, const SysLists &lists);

// The lines of a port without settings of its own. The default .conf block
// takes its Speed line; the .prnt block the first model (or none).
ConfBlock DefaultConfBlock(const ChoiceLine &speed);
ChoiceLine DefaultConfLine(int col);
PrntBlock DefaultPrntBlock(const SysLists &lists);
ChoiceLine DefaultPrntLine(int line, const SysLists &lists);

// Block texts as written to the files, ending with the empty line.
std::string ConfBlockText(const ConfBlock &b);
std::string PrntBlockText(const PrntBlock &b);

// A block's texts without the blanks that fill the form's fields; and as
// the forms write them, each text padded (or cut) to its column width.
ConfBlock BareTexts(const ConfBlock &b);
PrntBlock BareTexts(const PrntBlock &b);
ConfBlock FormTexts(const ConfBlock &b);
PrntBlock FormTexts(const PrntBlock &b);

// Reading a whole file of `ports` blocks. A line that does not parse or
// whose index is out of its list reads as the default line of its place.
enum class ReadStatus { Ok, OpenFailed, LineFailed, EndFailed };
struct ReadFailure {
    ReadStatus status = ReadStatus::Ok;
    int port = 0;    // the block where the read failed
    std::string why; // OpenFailed: the refusal of ReadFile ("open PATH: ...")
};
ReadFailure ReadConfBlocks(std::istream &in, int ports, const SysLists &lists,
                           std::vector<ConfBlock> &blocks);
ReadFailure ReadPrntBlocks(std::istream &in, int ports, const SysLists &lists,
                           std::vector<PrntBlock> &blocks);
// The files are read whole by ReadFile with PORT_FILE_MAX.
ReadFailure ReadConfFile(const std::string &path, int ports, const SysLists &lists,
                         std::vector<ConfBlock> &blocks);
ReadFailure ReadPrntFile(const std::string &path, int ports, const SysLists &lists,
                         std::vector<PrntBlock> &blocks);

// The printer name of each block of a .prnt file's text whose Name line is
// there, read as the forms read it (a malformed line or an index other
// than 0 names none), trailing blanks dropped; "" for none.
std::vector<std::string> PrntPrinterNames(const std::string &text);

// ------------------------------------------------------------ restore

// One port's block of `current` taken back from `saved` (blocks of n lines,
// `ports` of them); the other ports keep theirs. With prnName set, line 4 of
// the port's block becomes "name,0". Which file fell short, as a failure.
enum class MergeFailure { None, SavedPort, CurrentPort, CurrentOther, SavedOther };
MergeFailure MergePortBlock(const std::string &current, const std::string &saved, int ports,
                            int n, int port, const std::optional<std::string> &prnName,
                            std::string &merged);

// ------------------------------------------------------------ text

// Index of the data format spelt by the first five characters; else 0.
int DataFmtIndex(const std::string &text);
// Blank-pads (or cuts) text to width.
std::string PadField(const std::string &text, size_t width);
// Blanks, tabs and newlines removed from both ends.
std::string Unpadded(const std::string &text);
