// Module port file lines, blocks and whole-file copies.
#include "portfile.h"

#include <cstdio>
#include <sstream>

#include "sysfile.h"


// Reads, checks and writes the text of port settings files, in which each port is a block of
// "text,I" lines closed by an empty line. ReadConfFile and ReadPrntFile load a file whole and hand
// it to the block readers, which parse each line, hold its index against the highest one allowed
// and put a default in place of a line that fails. BareTexts and FormTexts convert blocks between
// trimmed and column-wide texts, and the BlockText functions turn them back into file text.
// MergePortBlock works on raw lines instead, so the lines it copies are not checked or normalised.
// The choice lists are constant, and their order gives the stored indexes their meaning.
const std::vector<std::string> TypeChoices = {"Term", "Prn", "Min", "Mout", "Mio"};
const std::vector<std::string> TypeLongNames = {"Terminal(Term)", "Printer(Prn)", "Modem-In(Min)",
                                                "Modem-Out(Mout)", "Modem-In/Out(Mio)"};
const std::vector<std::string> LoginChoices = {"Disable", "Enable"};
const std::vector<std::string> BaudList = {"50",   "75",   "110",  "150",   "300",   "1200",
                                           "2400", "4800", "9600", "19200", "38400", "Any"};
const std::vector<std::string> DataChoices = {"8-1-N", "8-2-N", "8-1-E", "8-2-E", "8-1-O",
                                              "8-2-O", "7-1-N", "7-2-N", "7-1-E"};
const std::vector<std::string> SwflowChoices = {"xon/-xoff", "none"};
const std::vector<std::string> HwflowChoices = {"rts/cts", "dcd/dtr", "none"};
const std::vector<std::string> XprintChoices = {"No", "Yes"};
const std::vector<std::string> FbaudChoices = {"Off", "On"};
const std::vector<std::string> DefaultChoices = {"No", "Yes"};
const std::vector<std::string> TermTypes = {
    "ansi",  "adm31",  "dg200", "dg210", "hz1500", "mc5",      "microterm", "multiterm",
    "pcterm", "tvi",   "vp-a2", "vp-60", "vt52",   "vt100",    "vt220",     "vt320",
    "vt420", "wang2x36", "wyse30", "wyse50", "wyse60", "wyse75", "custom"};
// The doubled backslashes store the code as visible characters (backslash, 0, 3, 3), not as the
// escape byte itself. This list and OffStrs have 22 entries, so CUSTOM_TERM (22) is a valid index
// into TermTypes but one past the end here.
const std::vector<std::string> OnStrs = {
    "\\033[5i", "\\033d#", "\\036F?3", "\\036F?3", "\\033d#",  "\\033d#",  "\\033[5i", "\\033d#",
    "\\033`",   "\\033`",  "\\0333",   "\\0333",   "\\033W",   "\\033[5i", "\\033[5i", "\\033[5i",
    "\\033[5i", "\\373\\361", "\\030", "\\030",    "\\033d#",  "\\033[5i"};
const std::vector<std::string> OffStrs = {
    "\\033[4i", "\\024",  "\\036F?2", "\\036F?2", "\\024",   "\\024",   "\\033[4i", "\\024",
    "\\033a",   "\\033a", "\\0334",   "\\0334",   "\\033X",  "\\033[4i", "\\033[4i", "\\033[4i",
    "\\033[4i", "\\373\\360", "\\024", "\\024",   "\\024",   "\\033[4i"};
const std::string NoPrnName(8, ' ');

// Indexed by ConfCol, so the first width belongs to the Device column, which has no line in a
// .conf block.
const std::array<int, CONF_COLS> ConfWidth = {8, 4, 7, 14, 5, 9, 8, 3, 3};
const std::array<int, PRNT_SETTINGS> PrntWidth = {9, 8, 8, 8, 10, 3};

// ------------------------------------------------------------ lines

std::string ChoiceLineText(const std::string &text, int index)
{
    // Index 8 gives "9600,8"; index 11 gives "Any,;" because the character codes simply run on
    // past '9'. The index therefore stays one character wide, as ParseChoiceLine requires.
    return text + "," + static_cast<char>('0' + index) + "\n";
}

std::optional<ChoiceLine> ParseChoiceLine(const std::string &line)
{
    std::string s = line;
    if (!s.empty() && s.back() == '\n')
        s.pop_back();
    // Splitting at the last comma lets a text that itself holds commas survive: "a,b,3" gives
    // "a,b" and 3. A carriage return left at the end counts as a second character after the comma,
    // so such a line is refused.
    size_t comma = s.rfind(',');
    if (comma == std::string::npos || comma + 2 != s.size())
        return std::nullopt;
    ChoiceLine c;
    // The widest column is 14, so padded texts written by the forms come back uncut.
    c.text = s.substr(0, std::min(comma, TEXT_KEEP));
    // The cast keeps bytes above 127 positive. A character below '0' still gives a negative index,
    // a blank for example -16, so callers must check both ends of the range as Checked does.
    c.index = static_cast<unsigned char>(s[comma + 1]) - '0';
    return c;
}

bool TextFieldChar(int ch) { return ch != ','; }

std::string Squeeze(const std::string &text)
{
    std::string out;
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\n')
            out += c;
    return out;
}

std::vector<std::string> SplitLines(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    // A last line without a newline still counts, and a final newline adds no empty line after it.
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

// ------------------------------------------------------------ blocks

int ConfMaxIndex(int col, int type, const SysLists &lists)
{
    switch (col) {
    case C_TYPE: return T_MIO;
    case C_LOGIN: return NA_INDEX;
    case C_SPEED:
        // Prn and Mout rows take their speed from BaudList and the other types from the gettydefs
        // labels, so the same index can be valid on one row and out of range on another.
        if (type == T_PRN || type == T_MOUT)
            return BaudMax;
        // With no labels the limit is 0, not -1, so index 0 is still accepted. The cap at 79 keeps
        // the stored character within 7 bits, as 48 + 79 = 127.
        return std::min(MAX_INDEX, std::max(0, static_cast<int>(lists.labels.size()) - 1));
    case C_DATA: return static_cast<int>(DataChoices.size()) - 1;
    case C_SWFLOW: return 1;
    case C_HWFLOW: return 2;
    case C_XPRINT: return NA_INDEX;
    case C_FBAUD: return 1;
    }
    return 0;
}

int PrntMaxIndex(int line, const SysLists &lists)
{
    switch (line) {
    case P_TERMTYPE: return CUSTOM_TERM;
    case P_ONSTR:
    case P_OFFSTR: return static_cast<int>(OnStrs.size()) - 1;
    case P_NAME: return 0;
    case P_MODEL: return std::min(MAX_INDEX, std::max(0, static_cast<int>(lists.models.size()) - 1));
    case P_DEFAULT: return 1;
    }
    return 0;
}

// Each text and index pair must agree with its choice list: "none" is entry 2 of HwflowChoices.
// Speed is left empty because its default depends on the port type, and the callers supply it.
ChoiceLine DefaultConfLine(int col)
{
    switch (col) {
    case C_TYPE: return {"Term", 0};
    case C_LOGIN: return {"Disable", 0};
    case C_SPEED: return {"", 0};
    case C_DATA: return {"8-1-N", 0};
    case C_SWFLOW: return {"xon/-xoff", 0};
    case C_HWFLOW: return {"none", 2};
    case C_XPRINT: return {"No", 0};
    case C_FBAUD: return {"Off", 0};
    }
    return {"", 0};
}

ConfBlock DefaultConfBlock(const ChoiceLine &speed)
{
    ConfBlock b;
    for (int col = C_TYPE; col <= C_FBAUD; ++col)
        b.at(col) = DefaultConfLine(col);
    b.at(C_SPEED) = speed;
    return b;
}

ChoiceLine DefaultPrntLine(int line, const SysLists &lists)
{
    switch (line) {
    case P_TERMTYPE: return {TermTypes[0], 0};
    case P_ONSTR: return {OnStrs[0], 0};
    case P_OFFSTR: return {OffStrs[0], 0};
    case P_NAME: return {NoPrnName, 0};
    // Without any printer models the default is an empty text with index 0, so the line is still
    // written and the block keeps its length.
    case P_MODEL: return {lists.models.empty() ? std::string() : lists.models[0], 0};
    case P_DEFAULT: return {"No", 0};
    }
    return {"", 0};
}

PrntBlock DefaultPrntBlock(const SysLists &lists)
{
    PrntBlock b;
    for (int i = 0; i < PRNT_SETTINGS; ++i)
        b.line[static_cast<size_t>(i)] = DefaultPrntLine(i, lists);
    return b;
}

std::string ConfBlockText(const ConfBlock &b)
{
    std::string s;
    for (const ChoiceLine &c : b.line)
        s += ChoiceLineText(c.text, c.index);
    // The eight setting lines and this empty one make the nine lines of CONF_BLOCK_LINES; the
    // reader fails with EndFailed if the closing line is absent.
    return s + "\n";
}

std::string PrntBlockText(const PrntBlock &b)
{
    std::string s;
    for (const ChoiceLine &c : b.line)
        s += ChoiceLineText(c.text, c.index);
    return s + "\n";
}

namespace {

// Works on a copy and changes only the texts, so the indexes stay as they were. The map also gets
// the line's position, which FormTexts needs to find the width.
template <typename Block, typename Map> Block MapTexts(Block b, const Map &map)
{
    for (size_t i = 0; i < b.line.size(); ++i)
        b.line[i].text = map(b.line[i].text, i);
    return b;
}

} // namespace

// Block equality compares texts exactly, so "Prn " and "Prn" differ until both blocks have passed
// through here.
ConfBlock BareTexts(const ConfBlock &b)
{
    return MapTexts(b, [](const std::string &t, size_t) { return Unpadded(t); });
}

PrntBlock BareTexts(const PrntBlock &b)
{
    return MapTexts(b, [](const std::string &t, size_t) { return Unpadded(t); });
}

ConfBlock FormTexts(const ConfBlock &b)
{
    return MapTexts(b, [](const std::string &t, size_t i) {
        return PadField(t, static_cast<size_t>(ConfWidth[C_TYPE + i]));
    });
}

PrntBlock FormTexts(const PrntBlock &b)
{
    return MapTexts(b, [](const std::string &t, size_t i) {
        return PadField(t, static_cast<size_t>(PrntWidth[i]));
    });
}

namespace {

// The line as read, or the default line when it is malformed or its index
// lies outside [0, max].
ChoiceLine Checked(const std::string &raw, int max, const ChoiceLine &dflt)
{
    std::optional<ChoiceLine> c = ParseChoiceLine(raw);
    if (!c || c->index < 0 || c->index > max)
        return dflt;
    return *c;
}

// Speed of a row whose line is unusable: 9600 from the baud list on Prn and
// Mout rows, the first gettydefs label on the others.
ChoiceLine DefaultSpeedLine(int type, const SysLists &lists)
{
    if (type == T_PRN || type == T_MOUT)
        return {BaudList[8], 8};
    return {lists.labels.empty() ? std::string() : lists.labels[0], 0};
}

bool NextLine(std::istream &in, std::string &line)
{
    // An empty line counts as read, and so does a last line without a newline; only the end of the
    // text or a stream error gives false.
    return static_cast<bool>(std::getline(in, line));
}

} // namespace

ReadFailure ReadConfBlocks(std::istream &in, int ports, const SysLists &lists,
                           std::vector<ConfBlock> &blocks)
{
    // After a failure, blocks holds the complete blocks before the failing port. Text beyond the
    // requested number of ports is ignored.
    blocks.clear();
    std::string raw;
    for (int p = 0; p < ports; ++p) {
        ConfBlock b;
        int type = T_TERM;
        for (int col = C_TYPE; col <= C_FBAUD; ++col) {
            if (!NextLine(in, raw))
                return {ReadStatus::LineFailed, p, {}};
            ChoiceLine dflt = col == C_SPEED ? DefaultSpeedLine(type, lists) : DefaultConfLine(col);
            b.at(col) = Checked(raw, ConfMaxIndex(col, type, lists), dflt);
            // Type comes before Speed in the block, so the checked type is known when the speed is
            // judged. With "Prn,1", a Speed line "Any,;" (index 11) is kept; a malformed Type line
            // reads as Term, and the speed is then measured against the labels.
            if (col == C_TYPE)
                type = b.at(col).index;
        }
        // The line is consumed whatever it contains. Skipping this read would shift the following
        // blocks by one line.
        if (!NextLine(in, raw))
            return {ReadStatus::EndFailed, p, {}};
        blocks.push_back(b);
    }
    return {};
}

ReadFailure ReadPrntBlocks(std::istream &in, int ports, const SysLists &lists,
                           std::vector<PrntBlock> &blocks)
{
    blocks.clear();
    std::string raw;
    for (int p = 0; p < ports; ++p) {
        PrntBlock b;
        for (int i = 0; i < PRNT_SETTINGS; ++i) {
            if (!NextLine(in, raw))
                return {ReadStatus::LineFailed, p, {}};
            b.line[static_cast<size_t>(i)] =
                Checked(raw, PrntMaxIndex(i, lists), DefaultPrntLine(i, lists));
        }
        if (!NextLine(in, raw))
            return {ReadStatus::EndFailed, p, {}};
        blocks.push_back(b);
    }
    return {};
}

namespace {

// The file read whole by ReadFile, its blocks by `read`.
template <typename Block>
ReadFailure ReadBlocksFile(const std::string &path, int ports, const SysLists &lists,
                           std::vector<Block> &blocks,
                           ReadFailure (*read)(std::istream &, int, const SysLists &, std::vector<Block> &))
{
    std::string text;
    // On this path the reader has not run, so blocks keeps whatever the caller had in it.
    if (Outcome r = ReadFile(path, text, PORT_FILE_MAX); !r)
        return {ReadStatus::OpenFailed, 0, r.Message()};
    std::istringstream in(text);
    return read(in, ports, lists, blocks);
}

} // namespace

ReadFailure ReadConfFile(const std::string &path, int ports, const SysLists &lists,
                         std::vector<ConfBlock> &blocks)
{
    return ReadBlocksFile(path, ports, lists, blocks, ReadConfBlocks);
}

ReadFailure ReadPrntFile(const std::string &path, int ports, const SysLists &lists,
                         std::vector<PrntBlock> &blocks)
{
    return ReadBlocksFile(path, ports, lists, blocks, ReadPrntBlocks);
}

std::vector<std::string> PrntPrinterNames(const std::string &text)
{
    const std::vector<std::string> lines = SplitLines(text);
    // Empty lists are enough here, since neither the limit nor the default of the Name line looks
    // at them.
    const SysLists none;
    std::vector<std::string> names;
    for (size_t at = P_NAME; at < lines.size(); at += PRNT_BLOCK_LINES) {
        std::string name =
            Checked(lines[at], PrntMaxIndex(P_NAME, none), DefaultPrntLine(P_NAME, none)).text;
        // For a name of blanks alone the search gives npos, and npos + 1 wraps to 0, so the whole
        // text is erased.
        name.erase(name.find_last_not_of(' ') + 1);
        names.push_back(name);
    }
    return names;
}

// ------------------------------------------------------------ restore

namespace {

// Unlike SplitLines this keeps the newlines, so joining the pieces gives back the same bytes,
// including a last line that has no newline.
std::vector<std::string> LinesWithEnds(const std::string &text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t nl = text.find('\n', start);
        size_t end = nl == std::string::npos ? text.size() : nl + 1;
        lines.push_back(text.substr(start, end - start));
        start = end;
    }
    return lines;
}

} // namespace

MergeFailure MergePortBlock(const std::string &current, const std::string &saved, int ports,
                            int n, int port, const std::optional<std::string> &prnName,
                            std::string &merged)
{
    // Both inputs are split into copies before merged is cleared, so merged may be the same string
    // as current or saved.
    std::vector<std::string> cur = LinesWithEnds(current), sav = LinesWithEnds(saved);
    merged.clear();
    for (int i = 0; i < ports; ++i) {
        for (int l = 0; l < n; ++l) {
            size_t k = static_cast<size_t>(i * n + l);
            bool mine = i == port;
            // The order of these checks decides which failure is reported when both files are
            // short: saved comes first for the restored port, current first for the others. On
            // failure merged holds only the lines before the gap, so use it only after None.
            if (mine && k >= sav.size())
                return MergeFailure::SavedPort;
            if (k >= cur.size())
                return mine ? MergeFailure::CurrentPort : MergeFailure::CurrentOther;
            // Lines of other ports are never copied from saved, yet it must still have them: a
            // saved file that ends early is refused.
            if (!mine && k >= sav.size())
                return MergeFailure::SavedOther;
            // The position alone selects the line, and in a .conf block the same position is Data,
            // so prnName belongs with .prnt text only.
            if (mine && prnName && l == P_NAME)
                merged += ChoiceLineText(*prnName, 0);
            else
                merged += mine ? sav[k] : cur[k];
        }
    }
    return MergeFailure::None;
}

// ------------------------------------------------------------ text

int DataFmtIndex(const std::string &text)
{
    // Padding or other text after the format is ignored, so "8-1-E   " gives 2. An unlisted format
    // such as "7-2-O" gives 0, the same answer as "8-1-N".
    std::string head = text.substr(0, 5);
    for (size_t i = 0; i < DataChoices.size(); ++i) {
        if (head == DataChoices[i])
            return static_cast<int>(i);
    }
    return 0;
}

std::string PadField(const std::string &text, size_t width)
{
    std::string s = text.substr(0, width);
    s.resize(width, ' ');
    return s;
}

std::string Unpadded(const std::string &text)
{
    const size_t b = text.find_first_not_of(" \t\n");
    // Without this test an empty or all-blank text would reach substr with npos as its start,
    // which throws.
    if (b == std::string::npos)
        return "";
    // Inner blanks stay, unlike in Squeeze: " a b " has its first character at 1 and its last at
    // 3, so three characters, "a b", are kept.
    return text.substr(b, text.find_last_not_of(" \t\n") - b + 1);
}
