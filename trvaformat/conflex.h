// Pieces common to the two configuration formats (TRVA and Yy): keyword
// tables, the token lexer, numbers, value kinds and the line layout of the
// writers. Each format keeps its own lexer state, tables and messages.
#pragma once

#include <algorithm>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

// One entry of a keyword table; a table ends with an entry of code 0.
struct KEYWORD {
    int code;
    const char *word;
};

// Node kinds shared by both lists.
enum {
    BNODE = 1,   // board
    LNODE = 2,   // line (TRVA only)
    CNODE = 3,   // concentrator (TRVA only)
    MNODE = 4,   // module (TRVA only)
    VNODE = 5    // first value kind; kinds 5 to 15 are value lines
};

// Value kinds, one per global value line.
enum {
    V_TTYNAME = 5,
    V_CUNAME = 6,
    V_PRNAME = 7,
    V_MAJOR = 8,
    V_ALTPIN = 9,
    V_TTYSIZE = 10,
    V_CHSIZE = 11,
    V_BOARDSIZE = 12,
    V_SCHEDSIZE = 13,
    V_F2200SIZE = 14,
    V_VPIXSIZE = 15
};

// Keyword codes of both tables, and what a keyword reader answers instead of
// a keyword.
enum {
    K_REFUSED = -1,   // a word refused, its message given
    K_EOF = 0,        // the end of the file
    K_CONFIG_BEGIN = 1,
    K_CONFIG_END = 2,
    K_BOARD = 10,
    K_CONC = 64,
    K_KY = 65,
    K_TRV = 66,
    K_MODULE = 67,
    K_PORTS = 68,
    K_METHOD = 69,
    K_CUSTOM = 70,
    K_BASIC = 71,
    K_STATUS = 72,
    K_MODEM = 73,
    K_SPEED = 74,
    K_NPORTS = 75,
    K_ID = 76,
    K_CABLE = 77,
    K_CONNECT = 78,
    K_IO = 79,
    K_MEM = 80,
    K_LINE = 82,
    K_TTYNAME = 90,
    K_CUNAME = 91,
    K_PRNAME = 92,
    K_MAJOR = 94,
    K_ALTPIN = 95,
    K_TTYSIZE = 100,
    K_CHSIZE = 101,
    K_BOARDSIZE = 102,
    K_SCHEDSIZE = 103,
    K_F2200SIZE = 104,
    K_VPIXSIZE = 105
};

inline bool IsValueKind(int kind) { return kind >= V_TTYNAME && kind <= V_VPIXSIZE; }
inline bool IsTextValueKind(int kind) { return kind >= V_TTYNAME && kind <= V_PRNAME; }

// Value kind of a value keyword (90 to 105), 0 for any other code.
int ValueKindOf(int code);
// Keyword code of a value kind (5 to 15), 0 for any other kind.
int ValueCodeOf(int kind);

// The value of a value node: a text for kinds 5 to 7, a number for 8 to 15.
struct VALUEPART {
    std::string text;
    int num = 0;
};

// Word to code: the first entry whose word equals word exactly; 0 when none.
int KeywordCode(const KEYWORD *table, const std::string &word);
// Code to word: the word of the first entry with that code, "unknown" when none.
const char *KeywordWord(const KEYWORD *table, int code);

// Longest token; a longer word continues as the next token.
constexpr int TOKEN_MAX = 49;

// Lexer state of one format.
struct CONFLEX {
    std::string TokenBuf;          // the current token
    int LineNo = 1;                // line being read, from 1 in each file
    std::string LastToken;         // last token read by the keyword reader
    std::ostream *err = nullptr;   // where parse messages go (standard error when null)
};

// The next white-space separated token, or null at the end of the file. A
// last word that has no white space after it is not returned.
const std::string *LexToken(CONFLEX &lx, std::istream &fp);
// Reads tokens until one is a keyword of table and returns its code; K_EOF
// at the end of the file.
int LexKeyword(CONFLEX &lx, std::istream &fp, const KEYWORD *table);
// "parse, line %d: %s\n" on the lexer's error stream.
void LexError(const CONFLEX &lx, const std::string &text);

// Pieces of the two readers. Each returns true, or false once its message
// has gone out through LexError.

// text on the lexer's error stream; returns false.
bool LexFail(const CONFLEX &lx, const std::string &text);
// The word after a keyword; eofText at the end of the file.
[[nodiscard]] bool LexWord(CONFLEX &lx, std::istream &fp, std::string &word,
                           const char *eofText = "unexpected end of file");
// What a number field of a node holds. A number it cannot hold whole is
// refused, never cut.
enum class NUMFIELD {
    Byte,    // 8 bits, written signed: -128 to 255
    Io,      // 16 bits, -32768 to 0xffff, or a negative one widened to 32 bits as written
    Mem,     // 32 bits, signed or not
    Int      // a value line's int
};
bool FitsField(NUMFIELD field, long long value);

// The number after a keyword, its text in text; badText when it is no number
// or one that field cannot hold.
[[nodiscard]] bool LexNumber(CONFLEX &lx, std::istream &fp, NUMFIELD field, const char *badText,
                             long long &value, std::string &text);
// The value of a value line of that kind: a device-name prefix for kinds 5
// to 7 (it ends up in device paths and shell command lines), else a number.
[[nodiscard]] bool LexValue(CONFLEX &lx, std::istream &fp, int kind, VALUEPART &value);

// One read of a file by body(): messages to err (standard error when null),
// lines counted from 1, running out of memory a failure like any other.
// True when body() is.
template <typename Body>
[[nodiscard]] bool LexRead(CONFLEX &lx, std::ostream *err, Body body)
{
    lx.err = err;
    lx.LineNo = 1;
    bool result;
    try {
        result = body();
    } catch (const std::bad_alloc &) {
        LexError(lx, "out of memory");
        result = false;
    }
    lx.err = nullptr;
    return result;
}

// Copies text into field; false when memory runs out.
[[nodiscard]] bool ConfStrSave(std::string &field, const std::string &text);

// Owner of the nodes of one list, keyed by the node, so that a node is freed
// in constant time.
template <typename NODE>
using NODESTORE = std::unordered_map<const NODE *, std::unique_ptr<NODE>>;

// A new zeroed node of that kind owned by store; null when memory runs out.
template <typename NODE>
NODE *StoreNew(NODESTORE<NODE> &store, int kind)
{
    try {
        auto node = std::make_unique<NODE>();
        NODE *raw = node.get();
        store.emplace(raw, std::move(node));
        raw->kind = kind;
        return raw;
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}

// Frees a node of store; any other pointer is left alone.
template <typename NODE>
void StoreFree(NODESTORE<NODE> &store, NODE *node)
{
    store.erase(node);
}

// A number of the whole token, base 0 (0x hexadecimal, leading 0 octal, else
// decimal); nothing when the token is no number (or none a long long holds).
std::optional<long long> ConfNumber(const std::string &token);

// White space between the words of a configuration line (carriage
// returns too, so files with CRLF line ends read as any other).
bool ConfBlank(int c);

// True when text can be a device-name prefix: 1 to 14 letters, digits or
// underscores. Such names go into device paths and command lines.
constexpr std::string::size_type DEVNAME_MAX = 14;
bool ValidDevName(const std::string &text);

// Message for a value line whose value is refused: a bad number for kinds 8
// to 15, a name that cannot be a device-name prefix for kinds 5 to 7.
const char *BadValueText(int kind);

// Writes one line: prefix, text and a comment ending at column 72.
void ConfLine(std::ostream &fp, const std::string &text, const std::string &prefix,
              const std::string &comment);

// Pieces of the two writers.

// "0x" and the number widened with its sign, in lower-case (upper false) or
// upper-case hexadecimal figures.
std::string ConfHex(int value, bool upper);
// An 8-bit field, written as a signed small number.
inline std::string ConfSmall(uint8_t value) { return std::to_string(static_cast<int8_t>(value)); }
// The keyword of code in table, a blank and value.
std::string ConfPair(const KEYWORD *table, int code, const std::string &value);
// The line of a value node of that kind: its keyword, then its text (kinds 5
// to 7) or its number.
std::string ConfValueLine(const KEYWORD *table, int kind, const VALUEPART &value);

// The first lines of a board: board and its name, then io (the number in
// hexadecimal, upper-case with upperHex) and mem (its text) as set.
template <typename PART, typename Put>
void PutBoardHead(Put put, const KEYWORD *table, const PART &b, bool upperHex)
{
    put(std::string(KeywordWord(table, K_BOARD)) + '\t' + KeywordWord(table, b.code));
    if (b.hasIo)
        put('\t' + ConfPair(table, K_IO, ConfHex(b.io, upperHex)));
    if (b.hasMem)
        put('\t' + ConfPair(table, K_MEM, b.memText));
}

// Every value line of the list whose head is head, in list order.
template <typename NODE, typename Put>
void PutValueLines(Put put, const KEYWORD *table, const NODE &head)
{
    for (const NODE *n = head.next; n; n = n->next) {
        if (IsValueKind(n->kind))
            put(ConfValueLine(table, n->kind, n->value));
    }
}
