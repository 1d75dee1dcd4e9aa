// Lexer, keyword lookup, numbers and line layout of the configuration formats.
#include "conflex.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <istream>
#include <ostream>

bool ConfBlank(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

namespace {

bool IsBlank(int c) { return ConfBlank(c); }

// Skips white space, counting newlines; returns the first other character
// (consumed) or EOF.
int SkipBlanks(CONFLEX &lx, std::istream &fp)
{
    int c;
    while ((c = fp.get()) != EOF && IsBlank(c)) {
        if (c == '\n')
            lx.LineNo++;
    }
    return c;
}

// Screen column after writing text from column col (tabs to the next multiple of 8).
int ColumnAfter(int col, const std::string &text)
{
    // A tab at column 5 leads to 8, one at column 8 to 16; any other byte counts as one column.
    for (char c : text)
        col = c == '\t' ? (col / 8 + 1) * 8 : col + 1;
    return col;
}

}  // namespace

int ValueKindOf(int code)
{
    switch (code) {
    case K_TTYNAME: return V_TTYNAME;
    case K_CUNAME: return V_CUNAME;
    case K_PRNAME: return V_PRNAME;
    case K_MAJOR: return V_MAJOR;
    case K_ALTPIN: return V_ALTPIN;
    case K_TTYSIZE: return V_TTYSIZE;
    case K_CHSIZE: return V_CHSIZE;
    case K_BOARDSIZE: return V_BOARDSIZE;
    case K_SCHEDSIZE: return V_SCHEDSIZE;
    case K_F2200SIZE: return V_F2200SIZE;
    case K_VPIXSIZE: return V_VPIXSIZE;
    default: return 0;
    }
}

int ValueCodeOf(int kind)
{
    // Must stay in the order of the V_ kinds, which run without gaps from V_TTYNAME: kind 8 takes
    // index 3, K_MAJOR.
    static const int codes[] = {K_TTYNAME, K_CUNAME, K_PRNAME, K_MAJOR, K_ALTPIN, K_TTYSIZE,
                                K_CHSIZE, K_BOARDSIZE, K_SCHEDSIZE, K_F2200SIZE, K_VPIXSIZE};
    return IsValueKind(kind) ? codes[kind - V_TTYNAME] : 0;
}

int KeywordCode(const KEYWORD *table, const std::string &word)
{
    for (const KEYWORD *k = table; k->code != 0; ++k) {
        if (word == k->word)
            return k->code;
    }
    return 0;
}

// When several words share a code, the first in the table is the one written back.
const char *KeywordWord(const KEYWORD *table, int code)
{
    if (code != 0) {
        for (const KEYWORD *k = table; k->code != 0; ++k) {
            if (k->code == code)
                return k->word;
        }
    }
    return "unknown";
}

const std::string *LexToken(CONFLEX &lx, std::istream &fp)
{
    lx.TokenBuf.clear();
    int c = SkipBlanks(lx, fp);
    if (c == EOF)
        return nullptr;
    for (;;) {
        lx.TokenBuf += static_cast<char>(c);
        // A 60-character word comes out as 49 and then 11 characters.
        if (lx.TokenBuf.size() >= static_cast<std::string::size_type>(TOKEN_MAX)) {
            // The rest of a longer word becomes the next token.
            c = SkipBlanks(lx, fp);
            // SkipBlanks has consumed the first character of what follows; unless it goes back,
            // the next token would lose it.
            if (c != EOF)
                fp.putback(static_cast<char>(c));
            break;
        }
        c = fp.get();
        if (c == EOF || IsBlank(c)) {
            // The blank that ends a word is consumed here and SkipBlanks never sees it, so its
            // newline has to be counted here.
            if (c == '\n')
                lx.LineNo++;
            break;
        }
    }
    if (c == EOF)
        return nullptr;
    return &lx.TokenBuf;
}

int LexKeyword(CONFLEX &lx, std::istream &fp, const KEYWORD *table)
{
    while (const std::string *tok = LexToken(lx, fp)) {
        // Kept apart from TokenBuf, so it survives the reading of a value; at the end of the file
        // it still holds the last word looked up.
        lx.LastToken = *tok;
        if (int code = KeywordCode(table, *tok))
            return code;
    }
    return 0;
}

void LexError(const CONFLEX &lx, const std::string &text)
{
    std::ostream &out = lx.err ? *lx.err : std::cerr;
    out << "parse, line " << lx.LineNo << ": " << text << '\n';
}

bool LexFail(const CONFLEX &lx, const std::string &text)
{
    LexError(lx, text);
    return false;
}

bool LexWord(CONFLEX &lx, std::istream &fp, std::string &word, const char *eofText)
{
    const std::string *tok = LexToken(lx, fp);
    if (!tok)
        return LexFail(lx, eofText);
    word = *tok;
    return true;
}

bool FitsField(NUMFIELD field, long long value)
{
    switch (field) {
    // Both readings of a byte are taken: 200 fits, and ConfSmall writes it back as -56.
    case NUMFIELD::Byte: return value >= INT8_MIN && value <= UINT8_MAX;
    case NUMFIELD::Io:
        // The second range is what ConfHex makes of a negative 16-bit number: -32768 is written
        // 0xffff8000 and has to be readable again, while 0x10000 is refused.
        return (value >= INT16_MIN && value <= UINT16_MAX) ||
               (value >= 0xFFFF8000LL && value <= UINT32_MAX);
    case NUMFIELD::Mem: return value >= INT32_MIN && value <= UINT32_MAX;
    case NUMFIELD::Int: return value >= INT_MIN && value <= INT_MAX;
    }
    return false;
}

bool LexNumber(CONFLEX &lx, std::istream &fp, NUMFIELD field, const char *badText,
               long long &value, std::string &text)
{
    if (!LexWord(lx, fp, text))
        return false;
    const std::optional<long long> number = ConfNumber(text);
    if (!number || !FitsField(field, *number))
        return LexFail(lx, badText);
    value = *number;
    return true;
}

bool LexValue(CONFLEX &lx, std::istream &fp, int kind, VALUEPART &value)
{
    std::string word;
    if (IsTextValueKind(kind)) {
        if (!LexWord(lx, fp, word, "unexpeced end of file"))
            return false;
        if (!ValidDevName(word))
            return LexFail(lx, BadValueText(kind));
        if (!ConfStrSave(value.text, word))
            return LexFail(lx, "out of memory");
        return true;
    }
    long long v;
    if (!LexNumber(lx, fp, NUMFIELD::Int, BadValueText(kind), v, word))
        return false;
    value.num = static_cast<int>(v);
    return true;
}

bool ConfStrSave(std::string &field, const std::string &text)
{
    try {
        field = text;
    } catch (const std::bad_alloc &) {
        return false;
    }
    return true;
}

std::optional<long long> ConfNumber(const std::string &token)
{
    if (token.empty())
        return std::nullopt;
    const char *s = token.c_str();
    char *end = nullptr;
    // strtoll sets errno on overflow but never clears it, so an old ERANGE would refuse a good
    // number.
    errno = 0;
    long long v = std::strtoll(s, &end, 0);
    // The whole token must be used up: 12x stops at x, and 08 is read as octal and stops at 8, so
    // both are refused.
    if (end != s + token.size() || end == s || errno == ERANGE)
        return std::nullopt;
    return v;
}

bool ValidDevName(const std::string &text)
{
    if (text.empty() || text.size() > DEVNAME_MAX)
        return false;
    for (char c : text) {
        // Plain ranges keep out slashes, blanks and shell signs, whatever the locale.
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '_';
        if (!ok)
            return false;
    }
    return true;
}

const char *BadValueText(int kind)
{
    switch (kind) {
    case V_TTYNAME: return "bad device name for ttyname";
    case V_CUNAME: return "bad device name for cuname";
    case V_PRNAME: return "bad device name for prname";
    case V_MAJOR: return "bad number for major number";
    case V_ALTPIN: return "bad number for altpin";
    case V_TTYSIZE: return "bad number for ttysize";
    case V_CHSIZE: return "bad number for chsize";
    case V_BOARDSIZE: return "bad number for bssize";
    case V_SCHEDSIZE: return "bad number for schedsize";
    case V_F2200SIZE: return "bad number for f2200size";
    case V_VPIXSIZE: return "bad number for vpixsize";
    default: return "bad value";
    }
}

void ConfLine(std::ostream &fp, const std::string &text, const std::string &prefix,
              const std::string &comment)
{
    std::string line;
    if (!prefix.empty()) {
        line = prefix;
        // An empty text counts as a non-blank first character, as a C string's end mark.
        bool textBlank = !text.empty() && IsBlank(static_cast<unsigned char>(text[0]));
        // One blank parts prefix and text unless either side brings its own: ab and cd give ab cd,
        // while a prefix ending in a tab gets none.
        if (!IsBlank(static_cast<unsigned char>(prefix.back())) && !textBlank)
            line += ' ';
    }
    line += text;
    if (!comment.empty()) {
        int col = ColumnAfter(0, line);
        bool padded = false;
        // Measured anew from each col, because tabs in the comment widen differently by where they
        // start. With 10 columns of text and a 12-column comment, 50 blanks are added and the
        // comment runs from 60 to 72.
        while (ColumnAfter(col, comment) < 72) {
            line += ' ';
            col++;
            padded = true;
        }
        // Without room for padding, one blank still keeps text and comment apart, even if the line
        // then ends past column 72.
        if (!padded && !line.empty() && !IsBlank(static_cast<unsigned char>(line.back())) &&
            !IsBlank(static_cast<unsigned char>(comment[0])))
            line += ' ';
        line += comment;
    }
    line += '\n';
    fp << line;
}

std::string ConfHex(int value, bool upper)
{
    std::string out(16, '\0');
    int n = std::snprintf(&out[0], out.size(), upper ? "0x%X" : "0x%x", static_cast<unsigned>(value));
    out.resize(n > 0 ? static_cast<std::string::size_type>(n) : 0);
    return out;
}

// A code missing from the table is no failure: the line then begins with unknown.
std::string ConfPair(const KEYWORD *table, int code, const std::string &value)
{
    return std::string(KeywordWord(table, code)) + ' ' + value;
}

std::string ConfValueLine(const KEYWORD *table, int kind, const VALUEPART &value)
{
    return ConfPair(table, ValueCodeOf(kind),
                    IsTextValueKind(kind) ? value.text : std::to_string(value.num));
}
