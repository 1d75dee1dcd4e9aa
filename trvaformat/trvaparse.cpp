// The TRVA configuration list, its keyword table and the reader.
#include "trva.h"

#include "confread.h"

// Reads a TRVA configuration from a stream into the linked list behind ConfList. ParseConf runs
// ParseBody over the lexer TrvaLex, and the shared LISTREADER core calls back for the next
// keyword, for a new board and for other keywords. DoKeyword passes a keyword to a handler that
// fills the node at the tail or appends a new one, so word order in the input decides which node a
// value belongs to. PARSESTATE remembers the current board, line and concentrator during one call,
// while ConfList, TrvaLex and NodeStore outlive it. CheckNode decides whether a node was given
// what its kind needs.
TRVANODE ConfList;

CONFLEX TrvaLex;
// These three are references into TrvaLex, not copies, so a change made by the lexer shows here at
// once and the other way round.
std::string &TokenBuf = TrvaLex.TokenBuf;
int &LineNo = TrvaLex.LineNo;
std::string &LastToken = TrvaLex.LastToken;

// Order matters where a code has two words: KeywordOf takes the first, so 64 gives "conc" and 80
// gives "mem", while the reader accepts the longer words too. The entry with the null word ends
// the table and must stay last.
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
    // DoKeyword also uses this switch to tell board names from other keywords. A board code added
    // to KeyTable needs a case here, or its name would not reach BoardType.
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

// The type of an old-style board name, by the word it holds; 0 for none.
int OldBoardName(const std::string &name)
{
    // The search is case-sensitive and the first hit wins, so a name holding both KY and TRV
    // counts as KY. Each hit gives an ISA type, which means CheckNode will ask such a board for
    // both an I/O and a memory address.
    if (name.find("KY") != std::string::npos)
        return BT_KY_ISA;
    if (name.find("Yov") != std::string::npos)
        return BT_YOV_ISA;
    if (name.find("TRV") != std::string::npos)
        return BT_TRV_ISA;
    return 0;
}

// Reader state of one ParseConf call: the shared core over ConfList and
// where the reader stands in the current board.
struct PARSESTATE : LISTREADER<TRVANODE> {
    // ids is held by reference, so the caller's string must live as long as this object.
    PARSESTATE(std::istream &fp, bool keepIds, const std::string &ids)
        : LISTREADER(TrvaLex, fp, KeyTable, NodeStore, CheckNode, ConfList), keepIds(keepIds), ids(ids)
    {
    }
    TRVANODE *board = nullptr;   // current board
    // Null until the current board has its first line; DoConc refuses to work without it.
    TRVANODE *line = nullptr;    // current line
    // Null again after each new board or line, so a module cannot be counted under a concentrator
    // of an earlier line.
    TRVANODE *conc = nullptr;    // current concentrator
    int lineIndex = -1;          // line of the current board, -1 right after board
    bool keepIds = false;
    const std::string &ids;      // usable TTY ID letters
};

// Starts a board and forgets the line and concentrator of the one before. Without that reset, a
// conc written before the new board's first line would pass the test in DoConc and be counted with
// a stale line index.
bool DoBoard(PARSESTATE &st)
{
    TRVANODE *node = st.CheckAndAppend(BNODE);
    if (!node || !st.Save(node->board.status, "No"))
        return false;
    st.board = node;
    st.line = nullptr;
    st.conc = nullptr;
    st.lineIndex = -1;
    return true;
}

// Takes the word after method or status. Both are accepted only while the board is still the tail,
// that is, before its first line or module is appended.
bool DoBoardWord(PARSESTATE &st, int code)
{
    bool method = code == K_METHOD;
    if (!st.TailIs(BNODE))
        return st.Fail(method ? "install method only vaild for boards"
                              : "config status only vaild for boards");
    std::string word;
    if (!st.Word(word))
        return false;
    BOARDPART &b = st.tail->board;
    if (!st.Save(method ? b.method : b.status, word))
        return false;
    // Only method has a flag to set; status already holds "No" from DoBoard and is simply
    // replaced.
    if (method)
        b.hasMethod = true;
    return true;
}

// The kind of the tail picks the field, so one keyword serves boards, concentrators and modules.
// Once a line follows the board, nports no longer reaches the board and is refused.
bool DoNports(PARSESTATE &st)
{
    TRVANODE *t = st.tail;
    switch (t->kind) {
    case BNODE: return st.Ports(t->board.nports, t->board.hasNports);
    case CNODE: return st.Ports(t->conc.nports, t->conc.hasNports);
    case MNODE: return st.Ports(t->module.nports, t->module.hasNports);
    default: return st.Fail("nports only valid for concentrators or modules");
    }
}

bool DoLine(PARSESTATE &st)
{
    if (!st.board)
        return st.Fail("must specify board before line info");
    // Modules of a Yov board hang directly on the board, so a line node is refused there and
    // lineIndex stays -1 until DoModule sets it.
    if (IsYovBoard(st.board->board.code))
        return st.Fail("line not vaild for PC/ov");
    TRVANODE *node = st.CheckAndAppend(LNODE);
    if (!node)
        return false;
    // Goes from -1 to 0 for the first line, then 1, 2 and so on. The counters only distinguish 0
    // from the rest.
    st.lineIndex++;
    st.line = node;
    st.conc = nullptr;
    return true;
}

// A word into field of a tail of that kind; elsewhere the keyword is
// ignored and its value skipped like any other word.
bool DoTailWord(PARSESTATE &st, int kind, std::string &field, bool &has)
{
    if (!st.TailIs(kind))
        return true;
    std::string word;
    if (!st.Word(word) || !st.Save(field, word))
        return false;
    // Set only after the word is stored, so a true flag means the field was filled.
    has = true;
    return true;
}

bool DoSpeed(PARSESTATE &st)
{
    TRVANODE *t = st.tail;
    if (t->kind != LNODE && t->kind != CNODE)
        return st.Fail("speed valid only for lines or concentrators.");
    long long v;
    std::string text;
    if (!st.Number(NUMFIELD::Byte, "bad number for line speed", v, text))
        return false;
    // The narrowing relies on NUMFIELD::Byte having kept v within 0 to 255.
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

// Appends a concentrator and counts it on its board. A non-null st.line implies a non-null
// st.board, because DoLine sets the line only under a board and DoBoard clears it; that is why the
// board is not tested again.
bool DoConc(PARSESTATE &st)
{
    if (!st.line)
        return st.Fail("must specify line info before concentrator");
    TRVANODE *node = st.CheckAndAppend(CNODE);
    if (!node)
        return false;
    st.conc = node;
    // The first line has its own counter and all later lines share the second: lines with 2, 3 and
    // 1 concentrators leave nconc at {2, 4}.
    st.board->board.nconc[st.lineIndex == 0 ? 0 : 1]++;
    return true;
}

bool DoModel(PARSESTATE &st, int code)
{
    if (!st.TailIs(CNODE))
        return st.Fail("ky only valid for concentrators");
    // The keyword code itself is the stored model, so K_KY and K_TRV cannot be renumbered without
    // changing what the list holds.
    st.tail->conc.model = static_cast<uint8_t>(code);
    st.tail->conc.hasModel = true;
    return true;
}

// Appends a module under the current concentrator, or straight under a Yov board. The tail is
// checked before anything changes, so an incomplete node is reported before another one takes its
// place at the tail.
bool DoModule(PARSESTATE &st)
{
    if (!st.board)
        return st.Fail("must specify board info before HMX modules");
    bool yov = IsYovBoard(st.board->board.code);
    if (!yov && !st.conc)
        return st.Fail("must specify concentrator info before HMX module");
    if (!CheckNode(st.tail))
        return false;
    // A Yov board has no lines, so its index would still be -1 and its modules would be counted in
    // nmod[1]. Setting 0 puts all of them into nmod[0].
    if (yov)
        st.lineIndex = 0;
    if (!st.Append(MNODE))
        return false;
    st.board->board.nmod[st.lineIndex == 0 ? 0 : 1]++;
    return true;
}

bool DoModType(PARSESTATE &st, int code)
{
    if (!st.TailIs(MNODE))
        return st.Fail(code == K_PORTS ? "ports only valid for HMX modules"
                                       : "modem only valid for modem modules");
    st.tail->module.type = static_cast<uint8_t>(code);
    st.tail->module.hasType = true;
    return true;
}

// The letter stored for one read: kept as read, or without keepIds replaced
// by the first usable letter when it is not usable. An alphabet without a
// letter (not built, or every letter taken) keeps the letter read.
char IdLetter(char letter, bool keepIds, const std::string &ids)
{
    // With ids "cdf" and keepIds false, a read d stays d, while a read a becomes c. A second
    // unusable letter becomes c as well.
    if (keepIds || ids.find(letter) != std::string::npos)
        return letter;
    char first = ids.empty() ? 0 : ids[0];
    return first >= 'a' && first <= 'z' ? first : letter;
}

// Reads the letter first and looks at the tail afterwards, so a malformed id is reported as such
// even where no id is allowed. The size test comes first, which leaves exactly one character for
// the range test.
bool DoId(PARSESTATE &st)
{
    std::string word;
    if (!st.Word(word))
        return false;
    if (word.size() != 1 || word[0] < 'a' || word[0] > 'z')
        return st.Fail("id should be one letter, a - z");
    TRVANODE *t = st.tail;
    if (t->kind != CNODE && t->kind != MNODE)
        return st.Fail("id only valid for concentrators or modules");
    char letter = IdLetter(word[0], st.keepIds, st.ids);
    if (t->kind == CNODE) {
        t->conc.id = letter;
        t->conc.hasId = true;
    } else {
        t->module.id = letter;
        t->module.hasId = true;
    }
    return true;
}

// Sends one keyword to its handler; false ends the read. Board names and value keywords are sorted
// out before the switch, so the switch needs cases only for the words that describe nodes.
bool DoKeyword(PARSESTATE &st, int code)
{
    if (const char *text = BoardNameText(code))
        return st.BoardType(code, text);
    if (ValueKindOf(code))
        return st.Value(code);
    switch (code) {
    case K_IO: return st.Address(true);
    case K_MEM: return st.Address(false);
    case K_METHOD:
    case K_STATUS: return DoBoardWord(st, code);
    case K_NPORTS: return DoNports(st);
    case K_LINE: return DoLine(st);
    // The references are formed before DoTailWord tests the kind. That works for a tail of any
    // kind because each TRVANODE carries all the parts, used or not.
    case K_CABLE: return DoTailWord(st, LNODE, st.tail->line.cable, st.tail->line.hasCable);
    case K_SPEED: return DoSpeed(st);
    case K_CONC: return DoConc(st);
    case K_KY:
    case K_TRV: return DoModel(st, code);
    case K_CONNECT: return DoTailWord(st, CNODE, st.tail->conc.connect, st.tail->conc.hasConnect);
    case K_MODULE: return DoModule(st);
    case K_PORTS:
    case K_MODEM: return DoModType(st, code);
    case K_ID: return DoId(st);
    // After method these words are consumed by DoBoardWord as its value; met on their own they are
    // ignored.
    default: return true;  // Custom, Basic
    }
}

bool ParseBody(std::istream &fp, bool keepIds, const std::string &ids)
{
    PARSESTATE st(fp, keepIds, ids);
    // The lambda reads st.tail on each call, so NextKeyword gets the tail of that moment and not
    // the one from the start of the read.
    return st.Content([&](bool boardName) { return NextKeyword(fp, st.tail, boardName); },
                      [&] { return DoBoard(st); }, [&](int code) { return DoKeyword(st, code); });
}

}  // namespace

TRVANODE *NewNode(int kind) { return StoreNew(NodeStore, kind); }

void FreeNode(TRVANODE *node) { StoreFree(NodeStore, node); }

void ClearConf()
{
    // The head is cut loose before the nodes are released, so ConfList does not point at freed
    // memory. Pointers to nodes kept elsewhere become invalid.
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
    return LexBoardName(TrvaLex, fp, KeyTable, tail, OldBoardName, "board !!type not specified");
}

// Finds the first thing a node lacks and reports only that, so the order of the tests is the order
// in which a user learns of gaps. Cable and connect are not demanded, although they have flags.
bool CheckNode(TRVANODE *node)
{
    const char *text = nullptr;
    switch (node->kind) {
    case BNODE: {
        const BOARDPART &b = node->board;
        int c = b.code;
        // The three ISA types need an I/O and a memory address, the three EISA types only the
        // memory address, and any other code just the type. An ISA board lacking both addresses is
        // reported for io.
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
    // Value nodes and the dummy head need nothing, so a tail of either kind passes.
    default:
        break;
    }
    if (!text)
        return true;
    ParseErr(text);
    return false;
}

bool ParseConf(std::istream &fp, bool keepIds, std::ostream *err, const std::string &ids)
{
    return LexRead(TrvaLex, err, [&] { return ParseBody(fp, keepIds, ids); });
}
