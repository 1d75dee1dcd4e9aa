// The TRVA configuration list, its keyword table and the reader.
#include "trva.h"


TRVANODE ConfList;
std::string IdAlphabet;

CONFLEX TrvaLex;
std::string &TokenBuf = TrvaLex.TokenBuf;
int &LineNo = TrvaLex.LineNo;
std::string &LastToken = TrvaLex.LastToken;

const KEYWORD KeyTable[] = {
    {1, "config_begin"},
    {2, "config_end"},
    {10, "board"},
    {11, "Vorn_Sorrelband_K/Y_ISA"},
    {12, "Vorn_Sorrelband_K/Y_EISA"},
    {13, "Vorn_Sorrelband_K/Y_MC"},
    {14, "Vorn_Sorrelband_K/Y_PCI"},
    {15, "Vorn_Sorrelband_TRV/Y_ISA"},
    {21, "Vorn_Sorrelband_TRV/Y_PCI"},
    {16, "Vorn_Sorrelband_TRV/Y_EISA"},
    {17, "Vorn_Sorrelband_TRV/Y_MC"},
    {22, "Vorn_Sorrelband_Yov_PCI"},
    {18, "Vorn_Sorrelband_Yov_ISA"},
    {19, "Vorn_Sorrelband_Yov_EISA"},
    {20, "Vorn_Sorrelband_Yov_MC"},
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
    {82, "line"},
    {64, "conc"},
    {64, "concentrator"},
    {65, "ky"},
    {66, "trv"},
    {67, "module"},
    {76, "id"},
    {74, "speed"},
    {77, "cable"},
    {78, "connect"},
    {69, "method"},
    {72, "status"},
    {70, "Custom"},
    {71, "Basic"},
    {80, "mem"},
    {80, "memory"},
    {68, "ports"},
    {73, "modem"},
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

// Owner of every node handed out by NewNode.
NODESTORE<TRVANODE> NodeStore;

// Message for a board name met where the tail is no board; null when code
// is no board name.
const char *BoardNameText(int code)
{
    switch (code) {
    case 11: return "unexpected Vorn_K/Y_(ISA) string";
    case 12: return "unexpected Vorn_K/Y_(EISA) string";
    case 13: return "unexpected Vorn_K/Y_(MC) string";
    case 14: return "unexpected Vorn_K/Y_(PCI) string";
    case 15: return "unexpected \"Vorn_TRV/Y_(ISA)\" string";
    case 16: return "unexpected TRV/Y_EISA string";
    case 17: return "unexpected TRV/Y_MC string";
    case 18: return "unexpected PC/Yov string";
    case 19: return "unexpected EISA/Yov string";
    case 20: return "unexpected MC/Yov string";
    case 21: return "unexpected \"Vorn_TRV/Y_(PCI)\" string";
    case 22: return "unexpected PCI/Yov string";
    case 42: return "unexpected Corvinth_Yw_8) string";
    case 43: return "unexpected Corvinth_Yw_16 string";
    case 44: return "unexpected Sorrelband 2h string";
    case 45: return "unexpected Sorrelband 4h string";
    case 46: return "unexpected Sorrelband 8h string";
    case 47: return "unexpected Sorrelband 16h string";
    case 48: return "unexpected Vorn_Sorrelband_RAS_4 string";
    case 49: return "unexpected Vorn_Sorrelband_RAS_8 string";
    case 50: return "unexpected Vorn_Umbrelix_RAS_24 string";
    case 51: return "unexpected Vorn_Umbrelix_RAS_30 string";
    case 52: return "unexpected Vorn_Umbrelix_RAS_48 string";
    case 53: return "unexpected Vorn_Umbrelix_RAS_60 string";
    case 106: return "unexpected Vorn_4t string";
    case 107: return "unexpected Vorn_8t string";
    case 108: return "unexpected Vorn_4t(PCI) string";
    case 109: return "unexpected Vorn_8t string";
    case 110: return "unexpected Vorn_4t_740 string";
    case 111: return "unexpected Vorn_8t_740 string";
    case 112: return "unexpected Vorn_4t_740 string";
    case 113: return "unexpected Vorn_8t_740 string";
    case 114: return "unexpected Vorn_2t_740 string";
    default: return nullptr;
    }
}

// Reader state of one ParseConf call.
struct PARSESTATE {
    TRVANODE *tail = nullptr;
    TRVANODE *board = nullptr;   // current board
    TRVANODE *line = nullptr;    // current line
    TRVANODE *conc = nullptr;    // current concentrator
    int lineIndex = -1;          // line of the current board, -1 right after board
    bool keepIds = false;
};

bool TailIs(const PARSESTATE &st, int kind) { return st.tail->kind == kind; }

bool Fail(const std::string &text) { return LexFail(TrvaLex, text); }

// Links a new node of that kind after the tail.
TRVANODE *Append(PARSESTATE &st, int kind)
{
    TRVANODE *node = NewNode(kind);
    if (!node) {
        ParseErr("out of memory");
        return nullptr;
    }
    st.tail->next = node;
    st.tail = node;
    return node;
}

// The word after a keyword; -1 with the message at the end of the file.
bool ReadWord(std::istream &fp, std::string &word) { return LexWord(TrvaLex, fp, word); }

// The number after a keyword; its text in text.
bool ReadNumber(std::istream &fp, NUMFIELD field, const char *badText, long long &value,
                std::string &text)
{
    return LexNumber(TrvaLex, fp, field, badText, value, text);
}

bool SaveText(std::string &field, const std::string &text)
{
    if (!StrSave(field, text))
        return Fail("out of memory");
    return true;
}

bool DoBoard(PARSESTATE &st)
{
    if (!CheckNode(st.tail))
        return false;
    TRVANODE *node = Append(st, BNODE);
    if (!node || !SaveText(node->board.status, "No"))
        return false;
    st.board = node;
    st.line = nullptr;
    st.conc = nullptr;
    st.lineIndex = -1;
    return true;
}

bool DoIo(PARSESTATE &st, std::istream &fp)
{
    if (!TailIs(st, BNODE))
        return Fail("IO port only vaild for boards");
    long long v;
    std::string text;
    if (!ReadNumber(fp, NUMFIELD::Io, "bad number for IO port", v, text))
        return false;
    BOARDPART &b = st.tail->board;
    if (!SaveText(b.ioText, text))
        return false;
    b.io = static_cast<int16_t>(v);
    b.hasIo = true;
    return true;
}

bool DoMem(PARSESTATE &st, std::istream &fp)
{
    if (!TailIs(st, BNODE))
        return Fail("memory address only vaild for boards");
    long long v;
    std::string text;
    if (!ReadNumber(fp, NUMFIELD::Mem, "bad number for memory address", v, text))
        return false;
    BOARDPART &b = st.tail->board;
    if (!SaveText(b.memText, text))
        return false;
    b.mem = static_cast<uint32_t>(v);
    b.hasMem = true;
    return true;
}

bool DoBoardWord(PARSESTATE &st, std::istream &fp, int code)
{
    bool method = code == K_METHOD;
    if (!TailIs(st, BNODE))
        return Fail(method ? "install method only vaild for boards"
                           : "config status only vaild for boards");
    std::string word;
    if (!ReadWord(fp, word))
        return false;
    BOARDPART &b = st.tail->board;
    if (!SaveText(method ? b.method : b.status, word))
        return false;
    if (method)
        b.hasMethod = true;
    return true;
}

bool DoNports(PARSESTATE &st, std::istream &fp)
{
    TRVANODE *t = st.tail;
    if (t->kind != BNODE && t->kind != CNODE && t->kind != MNODE)
        return Fail("nports only valid for concentrators or modules");
    long long v;
    std::string text;
    if (!ReadNumber(fp, NUMFIELD::Byte, "bad number for number of ports", v, text))
        return false;
    uint8_t n = static_cast<uint8_t>(v);
    if (t->kind == BNODE) {
        t->board.nports = n;
        t->board.hasNports = true;
    } else if (t->kind == CNODE) {
        t->conc.nports = n;
        t->conc.hasNports = true;
    } else {
        t->module.nports = n;
        t->module.hasNports = true;
    }
    return true;
}

bool DoLine(PARSESTATE &st)
{
    if (!st.board)
        return Fail("must specify board before line info");
    if (IsYovBoard(st.board->board.code))
        return Fail("line not vaild for PC/ov");
    if (!CheckNode(st.tail))
        return false;
    TRVANODE *node = Append(st, LNODE);
    if (!node)
        return false;
    st.lineIndex++;
    st.line = node;
    st.conc = nullptr;
    return true;
}

bool DoCable(PARSESTATE &st, std::istream &fp)
{
    if (!TailIs(st, LNODE))
        return true;  // ignored; its value is skipped like any other word
    std::string word;
    if (!ReadWord(fp, word) || !SaveText(st.tail->line.cable, word))
        return false;
    st.tail->line.hasCable = true;
    return true;
}

bool DoSpeed(PARSESTATE &st, std::istream &fp)
{
    TRVANODE *t = st.tail;
    if (t->kind != LNODE && t->kind != CNODE)
        return Fail("speed valid only for lines or concentrators.");
    long long v;
    std::string text;
    if (!ReadNumber(fp, NUMFIELD::Byte, "bad number for line speed", v, text))
        return false;
    uint8_t speed = static_cast<uint8_t>(v);
    if (t->kind == LNODE) {
        t->line.speed = speed;
        t->line.hasSpeed = true;
    } else {
        t->conc.speed = speed;
        t->conc.hasSpeed = true;
    }
    return true;
}

bool DoConc(PARSESTATE &st)
{
    if (!st.line)
        return Fail("must specify line info before concentrator");
    if (!CheckNode(st.tail))
        return false;
    TRVANODE *node = Append(st, CNODE);
    if (!node)
        return false;
    st.conc = node;
    st.board->board.nconc[st.lineIndex == 0 ? 0 : 1]++;
    return true;
}

bool DoModel(PARSESTATE &st, int code)
{
    if (!TailIs(st, CNODE))
        return Fail("ky only valid for concentrators");
    st.tail->conc.model = static_cast<uint8_t>(code);
    st.tail->conc.hasModel = true;
    return true;
}

bool DoConnect(PARSESTATE &st, std::istream &fp)
{
    if (!TailIs(st, CNODE))
        return true;  // ignored like cable
    std::string word;
    if (!ReadWord(fp, word) || !SaveText(st.tail->conc.connect, word))
        return false;
    st.tail->conc.hasConnect = true;
    return true;
}

bool DoModule(PARSESTATE &st)
{
    if (!st.board)
        return Fail("must specify board info before HMX modules");
    bool yov = IsYovBoard(st.board->board.code);
    if (!yov && !st.conc)
        return Fail("must specify concentrator info before HMX module");
    if (!CheckNode(st.tail))
        return false;
    if (yov)
        st.lineIndex = 0;
    if (!Append(st, MNODE))
        return false;
    st.board->board.nmod[st.lineIndex == 0 ? 0 : 1]++;
    return true;
}

bool DoModType(PARSESTATE &st, int code)
{
    if (!TailIs(st, MNODE))
        return Fail(code == K_PORTS ? "ports only valid for HMX modules"
                                    : "modem only valid for modem modules");
    st.tail->module.type = static_cast<uint8_t>(code);
    st.tail->module.hasType = true;
    return true;
}

// The letter stored for one read: kept as read, or without keepIds replaced
// by the first usable letter when it is not usable. An alphabet without a
// letter (not built, or every letter taken) keeps the letter read.
char IdLetter(char letter, bool keepIds)
{
    if (keepIds || IdAlphabet.find(letter) != std::string::npos)
        return letter;
    char first = IdAlphabet.empty() ? 0 : IdAlphabet[0];
    return first >= 'a' && first <= 'z' ? first : letter;
}

bool DoId(PARSESTATE &st, std::istream &fp)
{
    std::string word;
    if (!ReadWord(fp, word))
        return false;
    if (word.size() != 1 || word[0] < 'a' || word[0] > 'z')
        return Fail("id should be one letter, a - z");
    TRVANODE *t = st.tail;
    if (t->kind != CNODE && t->kind != MNODE)
        return Fail("id only valid for concentrators or modules");
    char letter = IdLetter(word[0], st.keepIds);
    if (t->kind == CNODE) {
        t->conc.id = letter;
        t->conc.hasId = true;
    } else {
        t->module.id = letter;
        t->module.hasId = true;
    }
    return true;
}

bool DoValue(PARSESTATE &st, std::istream &fp, int code)
{
    int kind = ValueKindOf(code);
    if (!CheckNode(st.tail))
        return false;
    TRVANODE *node = Append(st, kind);
    if (!node)
        return false;
    return LexValue(TrvaLex, fp, kind, node->value);
}

bool DoKeyword(PARSESTATE &st, std::istream &fp, int code)
{
    if (const char *text = BoardNameText(code)) {
        if (!TailIs(st, BNODE))
            return Fail(text);
        st.tail->board.code = static_cast<uint8_t>(code);
        st.tail->board.hasType = true;
        return true;
    }
    if (ValueKindOf(code))
        return DoValue(st, fp, code);
    switch (code) {
    case K_CONFIG_BEGIN: return Fail("unexpected config_begin\n");
    case K_IO: return DoIo(st, fp);
    case K_MEM: return DoMem(st, fp);
    case K_METHOD:
    case K_STATUS: return DoBoardWord(st, fp, code);
    case K_NPORTS: return DoNports(st, fp);
    case K_LINE: return DoLine(st);
    case K_CABLE: return DoCable(st, fp);
    case K_SPEED: return DoSpeed(st, fp);
    case K_CONC: return DoConc(st);
    case K_KY:
    case K_TRV: return DoModel(st, code);
    case K_CONNECT: return DoConnect(st, fp);
    case K_MODULE: return DoModule(st);
    case K_PORTS:
    case K_MODEM: return DoModType(st, code);
    case K_ID: return DoId(st, fp);
    default: return true;  // Custom, Basic
    }
}

bool ParseBody(std::istream &fp, bool keepIds)
{
    PARSESTATE st;
    st.keepIds = keepIds;
    st.tail = &ConfList;
    while (st.tail->next)
        st.tail = st.tail->next;

    int code;
    do {
        code = NextKeyword(fp, st.tail);
    } while (code != K_EOF && code != K_CONFIG_BEGIN);
    if (code == K_EOF)
        return Fail("unexpected EOF");

    bool boardName = false;
    for (;;) {
        code = NextKeyword(fp, st.tail, boardName);
        boardName = false;
        if (code == K_REFUSED)
            return false;
        if (code == K_EOF)
            return Fail("unexpected EOF");
        if (code == K_CONFIG_END)
            return true;
        if (code == K_BOARD) {
            if (!DoBoard(st))
                return false;
            boardName = true;
            continue;
        }
        if (!DoKeyword(st, fp, code))
            return false;
    }
}

}  // namespace

TRVANODE *NewNode(int kind) { return StoreNew(NodeStore, kind); }

void FreeNode(TRVANODE *node) { StoreFree(NodeStore, node); }

void ClearConf()
{
    ConfList.next = nullptr;
    NodeStore.clear();
}

bool StrSave(std::string &field, const std::string &text) { return ConfStrSave(field, text); }

const char *KeywordOf(int code) { return KeywordWord(KeyTable, code); }

const std::string *GetToken(std::istream &fp) { return LexToken(TrvaLex, fp); }

void ParseErr(const std::string &text) { LexError(TrvaLex, text); }

int NextKeyword(std::istream &fp, TRVANODE *tail, bool boardName)
{
    if (!boardName)
        return LexKeyword(TrvaLex, fp, KeyTable);
    // Right after board: exactly one token, the board's name.
    const std::string *tok = GetToken(fp);
    if (!tok)
        return K_EOF;
    LastToken = *tok;
    if (int code = KeywordCode(KeyTable, *tok))
        return code;
    // Old-style names.
    int code = 0;
    if (tok->find("KY") != std::string::npos)
        code = BT_KY_ISA;
    else if (tok->find("Yov") != std::string::npos)
        code = BT_YOV_ISA;
    else if (tok->find("TRV") != std::string::npos)
        code = BT_TRV_ISA;
    if (code == 0) {
        ParseErr("board !!type not specified");
        return K_REFUSED;
    }
    if (tail && tail->kind == BNODE) {
        tail->board.code = static_cast<uint8_t>(code);
        tail->board.hasType = true;
    }
    return code;
}

bool CheckNode(TRVANODE *node)
{
    const char *text = nullptr;
    switch (node->kind) {
    case BNODE: {
        const BOARDPART &b = node->board;
        int c = b.code;
        bool isa = c == BT_KY_ISA || c == BT_TRV_ISA || c == BT_YOV_ISA;
        bool eisa = c == BT_KY_EISA || c == BT_TRV_EISA || c == BT_YOV_EISA;
        if (!b.hasType)
            text = "board type !not specified";
        else if (isa && !b.hasIo)
            text = "io port not specified";
        else if ((isa || eisa) && !b.hasMem)
            text = "memory address not specified";
        break;
    }
    case LNODE:
        if (!node->line.hasSpeed)
            text = "line speed not specified";
        break;
    case CNODE: {
        const CONCPART &c = node->conc;
        if (!c.hasModel)
            text = "concentrator type not specified";
        else if (!c.hasSpeed)
            text = "concentrator line speed not specified";
        else if (!c.hasNports)
            text = "number of ports on concentrator not specified";
        else if (!c.hasId)
            text = "concentrator id letter not specified";
        break;
    }
    case MNODE: {
        const MODPART &m = node->module;
        if (!m.hasType)
            text = "HMX module type not specified";
        else if (!m.hasNports)
            text = "number of ports on HMX module not specified";
        else if (!m.hasId)
            text = "HMX module id letter not specified";
        break;
    }
    default:
        break;
    }
    if (!text)
        return true;
    ParseErr(text);
    return false;
}

bool ParseConf(std::istream &fp, bool keepIds, std::ostream *err)
{
    return LexRead(TrvaLex, err, [&] { return ParseBody(fp, keepIds); });
}
