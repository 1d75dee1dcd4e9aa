// The Yy configuration list, its keyword table, the reader and list queries.
#include "pmcyy.h"


PMCNODE PmcList;

CONFLEX PmcLex;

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

bool Fail(const std::string &text) { return LexFail(PmcLex, text); }

PMCNODE *Append(PMCNODE *&tail, int kind)
{
    PMCNODE *node = PmcNewNode(kind);
    if (!node) {
        PmcParseErr("out of memory");
        return nullptr;
    }
    tail->next = node;
    tail = node;
    return node;
}

bool ReadNumber(std::istream &fp, NUMFIELD field, const char *badText, long long &value,
                std::string &text)
{
    return LexNumber(PmcLex, fp, field, badText, value, text);
}

bool SaveText(std::string &field, const std::string &text)
{
    if (!PmcStrSave(field, text))
        return Fail("out of memory");
    return true;
}

bool DoAddress(PMCNODE *tail, std::istream &fp, bool io)
{
    if (tail->kind != BNODE)
        return Fail(io ? "IO port only vaild for boards" : "memory address only vaild for boards");
    long long v;
    std::string text;
    if (!ReadNumber(fp, io ? NUMFIELD::Io : NUMFIELD::Mem,
                    io ? "bad number for IO port" : "bad number for memory address", v, text))
        return false;
    PMCBOARDPART &b = tail->board;
    if (!SaveText(io ? b.ioText : b.memText, text))
        return false;
    if (io) {
        b.io = static_cast<int16_t>(v);
        b.hasIo = true;
    } else {
        b.mem = static_cast<int32_t>(v);
        b.hasMem = true;
    }
    return true;
}

bool DoNports(PMCNODE *tail, std::istream &fp)
{
    if (tail->kind != BNODE)
        return Fail("nport only valid for concentrators or modules");
    long long v;
    std::string text;
    if (!ReadNumber(fp, NUMFIELD::Byte, "bad number for number of ports", v, text))
        return false;
    tail->board.nports = static_cast<uint8_t>(v);
    tail->board.hasNports = true;
    return true;
}

bool DoValue(PMCNODE *&tail, std::istream &fp, int code)
{
    int kind = ValueKindOf(code);
    if (!PmcCheckNode(tail))
        return false;
    PMCNODE *node = Append(tail, kind);
    if (!node)
        return false;
    return LexValue(PmcLex, fp, kind, node->value);
}

bool DoKeyword(PMCNODE *&tail, std::istream &fp, int code)
{
    if (const char *text = BoardNameText(code)) {
        if (tail->kind != BNODE)
            return Fail(text);
        tail->board.code = static_cast<uint8_t>(code);
        tail->board.hasType = true;
        return true;
    }
    if (ValueKindOf(code))
        return DoValue(tail, fp, code);
    switch (code) {
    case K_CONFIG_BEGIN: return Fail("unexpected config_begin\n");
    case K_IO: return DoAddress(tail, fp, true);
    case K_MEM: return DoAddress(tail, fp, false);
    case K_NPORTS: return DoNports(tail, fp);
    default: return true;  // ports
    }
}

bool ParseBody(std::istream &fp)
{
    PMCNODE *tail = &PmcList;
    while (tail->next)
        tail = tail->next;

    int code;
    do {
        code = PmcNextKeyword(fp, tail);
    } while (code != K_EOF && code != K_CONFIG_BEGIN);
    if (code == K_EOF)
        return Fail("unexpected EOF");

    bool boardName = false;
    for (;;) {
        code = PmcNextKeyword(fp, tail, boardName);
        boardName = false;
        if (code == K_EOF)
            return Fail("unexpected EOF");
        if (code == K_CONFIG_END)
            return true;
        if (code == K_BOARD) {
            if (!PmcCheckNode(tail) || !Append(tail, BNODE))
                return false;
            boardName = true;
            continue;
        }
        if (!DoKeyword(tail, fp, code))
            return false;
    }
}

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
    PmcList.next = nullptr;
    PmcNodeStore.clear();
}

bool PmcStrSave(std::string &field, const std::string &text) { return ConfStrSave(field, text); }

const char *PmcKeywordOf(int code) { return KeywordWord(PmcKeyTable, code); }

const std::string *PmcGetToken(std::istream &fp) { return LexToken(PmcLex, fp); }

void PmcParseErr(const std::string &text) { LexError(PmcLex, text); }

int PmcNextKeyword(std::istream &fp, PMCNODE *tail, bool boardName)
{
    if (!boardName)
        return LexKeyword(PmcLex, fp, PmcKeyTable);
    // Right after board: exactly one token, the board's name. A name that is
    // no keyword is an 8-port Yb board, Micro Channel when it holds MC.
    const std::string *tok = PmcGetToken(fp);
    if (!tok)
        return K_EOF;
    PmcLex.LastToken = *tok;
    if (int code = KeywordCode(PmcKeyTable, *tok))
        return code;
    int code = tok->find("MC") != std::string::npos ? BT_YB8_MC : BT_YB8_ISA;
    if (tail && tail->kind == BNODE) {
        tail->board.code = static_cast<uint8_t>(code);
        tail->board.hasType = true;
    }
    return code;
}

bool PmcCheckNode(PMCNODE *node)
{
    if (node->kind == BNODE && !node->board.hasType) {
        PmcParseErr("board type not specified");
        return false;
    }
    return true;
}

bool PmcParseConf(std::istream &fp, std::ostream *err)
{
    return LexRead(PmcLex, err, [&] { return ParseBody(fp); });
}

int PmcCountBoards()
{
    int count = 0;
    for (const PMCNODE *n = PmcList.next; n; n = n->next) {
        if (n->kind == BNODE)
            count++;
    }
    return count;
}

std::optional<std::string> PmcTtyName() { return FirstText(V_TTYNAME); }
std::optional<std::string> PmcPrName() { return FirstText(V_PRNAME); }
