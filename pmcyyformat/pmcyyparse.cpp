// The Yy configuration list, its keyword table, the reader and list queries.
#include "pmcyy.h"

#include "confread.h"

// The head itself holds no data, so walks start at its next pointer. The nodes come from
// PmcNodeStore.
PMCNODE PmcList;

CONFLEX PmcLex;

// Used both ways: the reader looks words up and the writer turns codes back into words. Code 80
// stands here twice, so "mem" and "memory" are both read, but PmcKeywordOf takes the first entry
// and "mem" is written. Keep the preferred spelling first, and the null entry last.
const KEYWORD PmcKeyTable[] = {
    {42, "Corvinth_Yw_8"},
    {43, "Corvinth_Yw_16"},
    {44, "Vorn_Sorrelband_2h_PCI"},
    {45, "Vorn_Sorrelband_4h_PCI"},
    {46, "Vorn_Sorrelband_8h_PCI"},
    {47, "Vorn_Sorrelband_16h_PCI"},
    {48, "Vorn_Sorrelband_RAS_4"},
    {49, "Vorn_Sorrelband_RAS_8"},
    {50, "Vorn_Umbrelix_RAS_24_PT1"},
    {51, "Vorn_Umbrelix_RAS_30_PE1"},
    {52, "Vorn_Umbrelix_RAS_48_PT2"},
    {53, "Vorn_Umbrelix_RAS_60_PE2"},
    {1, "config_begin"},
    {2, "config_end"},
    {10, "board"},
    {26, "Vorn_Sorrelband_2b_ISA"},
    {28, "Vorn_Sorrelband_4b_ISA(EIA-232/RS-422)"},
    {30, "Vorn_Sorrelband_8b_ISA(EIA-232/RS-422)"},
    {31, "Vorn_Sorrelband_16b_ISA"},
    {34, "Vorn_Sorrelband_2b_MC(EIA-232)"},
    {35, "Vorn_Sorrelband_4b_MC(EIA-232)"},
    {36, "Vorn_Sorrelband_8b_MC(EIA-232)"},
    {106, "Vorn_Sorrelband_4t_ISA"},
    {107, "Vorn_Sorrelband_8t_ISA"},
    {110, "Vorn_Sorrelband_4t_740_ISA"},
    {111, "Vorn_Sorrelband_8t_740_ISA"},
    {114, "Vorn_Sorrelband_2t_740_PCI"},
    {112, "Vorn_Sorrelband_4t_740_PCI"},
    {113, "Vorn_Sorrelband_8t_740_PCI"},
    {108, "Vorn_Sorrelband_4t_PCI(EIA-232/RS-422)"},
    {109, "Vorn_Sorrelband_8t_PCI(EIA-232/RS-422)"},
    {79, "io"},
    {80, "mem"},
    {80, "memory"},
    {68, "ports"},
    {75, "nports"},
    {90, "ttyname"},
    {91, "cuname"},
    {92, "prname"},
    {94, "major"},
    {95, "altpin"},
    {100, "ttysize"},
    {101, "chsize"},
    {102, "boardsize"},
    {103, "schedsize"},
    {104, "f2200size"},
    {105, "vpixsize"},
    {0, nullptr},
};

namespace {

NODESTORE<PMCNODE> PmcNodeStore;

// Message for a board name met where the tail is no board; null when code
// is no board name.
const char *BoardNameText(int code)
{
    // DoKeyword takes a non-null text as the sign of a board name, so each board code of
    // PmcKeyTable needs a case here. A new board keyword without one would miss the BoardType
    // step.
    switch (code) {
    case 26: return "unexpected Vorn 2b(8K) string";
    case 28: return "unexpected Vorn_4b(8K) string";
    case 30: return "unexpected Vorn_8b(8K) string";
    case 31: return "unexpected Vorn_16b(64K) string";
    case 34: return "unexpected Vorn_2b(8K,MC,RS232) string";
    case 35: return "unexpected Vorn_4b(8K,MC,RS232) string";
    case 36: return "unexpected Vorn_8b(8K,MC,RS232) string";
    case 42: return "unexpected Corvinth_Yw_8) string";
    case 43: return "unexpected Corvinth_Yw_16 string";
    case 44: return "unexpected Vorn_Sorrelband_2h_PCI string";
    case 45: return "unexpected Vorn_Sorrelband_4h_PCI string";
    case 46: return "unexpected Vorn_Sorrelband_8h_PCI string";
    case 47: return "unexpected Vorn_Sorrelband_16h_PCI string";
    case 48: return "unexpected Vorn_Sorrelband_RAS_4 string";
    case 49: return "unexpected Vorn_Sorrelband_RAS_8 string";
    case 50: return "unexpected Vorn_Umbrelix_RAS_24_PT1 string";
    case 51: return "unexpected Vorn_Umbrelix_RAS_30_PE1 string";
    case 52: return "unexpected Vorn_Umbrelix_RAS_48_PT2 string";
    case 53: return "unexpected Vorn_Umbrelix_RAS_60_PE2 string";
    case 106: return "unexpected Vorn_4t string";
    case 107: return "unexpected Vorn_8t string";
    case 108: return "unexpected Vorn_4t(PCI,RS422) string";
    case 109: return "unexpected Vorn_8t(PCI,RS422) string";
    case 110: return "unexpected Vorn_4t_740 string";
    case 111: return "unexpected Vorn_8t_740 string";
    case 112: return "unexpected Vorn_4t_740 string";
    case 113: return "unexpected Vorn_8t_740 string";
    case 114: return "unexpected Vorn_2t_740 string";
    default: return nullptr;
    }
}

// A board name that is no keyword is an 8-port Yb board, Micro Channel when
// it holds MC.
int UnknownBoardName(const std::string &name)
{
    // The search is case-sensitive and looks anywhere in the name: "Old_MC_8" gives BT_YB8_MC,
    // "Old_mc_8" gives BT_YB8_ISA.
    return name.find("MC") != std::string::npos ? BT_YB8_MC : BT_YB8_ISA;
}

// Sorts a keyword by trying board names first, then value keywords, then the settings of a board.
// What matches none of these, such as ports, is accepted and changes nothing.
bool DoKeyword(LISTREADER<PMCNODE> &r, int code)
{
    if (const char *text = BoardNameText(code))
        return r.BoardType(code, text);
    if (ValueKindOf(code))
        return r.Value(code);
    switch (code) {
    case K_IO: return r.Address(true);
    case K_MEM: return r.Address(false);
    case K_NPORTS:
        // The setting belongs to the newest node, the reader's tail. An nports line that follows a
        // value line therefore has no board to go to and is reported.
        if (!r.TailIs(BNODE))
            return r.Fail("nport only valid for concentrators or modules");
        return r.Ports(r.tail->board.nports, r.tail->board.hasNports);
    default: return true;  // ports
    }
}

bool ParseBody(std::istream &fp)
{
    // The reader gets the Yy table, store, check and list head; the callbacks below supply what is
    // particular to this format.
    LISTREADER<PMCNODE> r(PmcLex, fp, PmcKeyTable, PmcNodeStore, PmcCheckNode, PmcList);
    // The callbacks capture by reference and look at r.tail when called, so each name is judged
    // against the tail of that moment and not the one at the start.
    return r.Content([&](bool boardName) { return PmcNextKeyword(fp, r.tail, boardName); },
                     [&] { return r.CheckAndAppend(BNODE) != nullptr; },
                     [&](int code) { return DoKeyword(r, code); });
}

// The first node of the kind wins: with two ttyname lines the earlier one is returned. A line with
// an empty text gives an empty string, while nullopt means that there is no such line.
std::optional<std::string> FirstText(int kind)
{
    for (const PMCNODE *n = PmcList.next; n; n = n->next) {
        if (n->kind == kind)
            return n->value.text;
    }
    return std::nullopt;
}

}  // namespace

PMCNODE *PmcNewNode(int kind) { return StoreNew(PmcNodeStore, kind); }

void PmcFreeNode(PMCNODE *node) { StoreFree(PmcNodeStore, node); }

void PmcClearConf()
{
    // The head is cut loose before the store is cleared, so the list never points at nodes that
    // are gone. Node pointers kept elsewhere end with this call.
    PmcList.next = nullptr;
    PmcNodeStore.clear();
}

bool PmcStrSave(std::string &field, const std::string &text) { return ConfStrSave(field, text); }

const char *PmcKeywordOf(int code) { return KeywordWord(PmcKeyTable, code); }

const std::string *PmcGetToken(std::istream &fp) { return LexToken(PmcLex, fp); }

void PmcParseErr(const std::string &text) { LexError(PmcLex, text); }

// The tail matters only when a board name is expected; an ordinary keyword is looked up without
// it.
int PmcNextKeyword(std::istream &fp, PMCNODE *tail, bool boardName)
{
    if (!boardName)
        return LexKeyword(PmcLex, fp, PmcKeyTable);
    // Never refused: every name is a board's.
    return LexBoardName(PmcLex, fp, PmcKeyTable, tail, UnknownBoardName, "");
}

bool PmcCheckNode(PMCNODE *node)
{
    // The flag decides, not the code, since code is 0 both by default and in a node nobody has
    // typed. Value nodes pass unchecked.
    if (node->kind == BNODE && !node->board.hasType) {
        PmcParseErr("board type not specified");
        return false;
    }
    return true;
}

// LexRead runs the body with the shared lexer state and the message stream. Nodes already in the
// list stay, so after two files PmcCountBoards counts the boards of both unless PmcClearConf ran
// between them.
bool PmcParseConf(std::istream &fp, std::ostream *err)
{
    return LexRead(PmcLex, err, [&] { return ParseBody(fp); });
}

int PmcCountBoards() { return CountKind(PmcList, BNODE); }

std::optional<std::string> PmcTtyName() { return FirstText(V_TTYNAME); }
std::optional<std::string> PmcPrName() { return FirstText(V_PRNAME); }
