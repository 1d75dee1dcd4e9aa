// The TRVA format writer.
#include "trva.h"

#include <cstdio>
#include <ostream>

namespace {

std::string Hex(int value)
{
    std::string out(16, '\0');
    int n = std::snprintf(&out[0], out.size(), "0x%x", static_cast<unsigned>(value));
    out.resize(n > 0 ? static_cast<std::string::size_type>(n) : 0);
    return out;
}

// 8-bit fields are written as signed small numbers.
std::string Small(uint8_t value) { return std::to_string(static_cast<int8_t>(value)); }

std::string Pair(int code, const std::string &value)
{
    return std::string(KeywordOf(code)) + ' ' + value;
}

struct WRITER {
    std::ostream &fp;
    const std::string &prefix;
    const std::string &comment;
    void Put(const std::string &text) const { PutConfLine(fp, text, prefix, comment); }
};

void WriteBoard(const WRITER &w, const BOARDPART &b)
{
    w.Put(std::string(KeywordOf(K_BOARD)) + '\t' + KeywordOf(b.code));
    if (b.hasIo)
        w.Put('\t' + Pair(K_IO, Hex(b.io)));
    if (b.hasMem)
        w.Put('\t' + Pair(K_MEM, b.memText));
    if (IsTrvaFamily(b.code)) {
        if (b.hasMethod)
            w.Put('\t' + Pair(K_METHOD, b.method));
        if (!b.status.empty())
            w.Put('\t' + Pair(K_STATUS, b.status));
    }
    if ((IsCorvFamily(b.code) || Is6400Family(b.code) || IsYtFamily(b.code)) && b.hasNports)
        w.Put('\t' + Pair(K_NPORTS, Small(b.nports)));
}

void WriteLine(const WRITER &w, const LINEPART &l, int number)
{
    w.Put('\t' + Pair(K_LINE, std::to_string(number)));
    if (l.hasCable)
        w.Put("\t\t" + Pair(K_CABLE, l.cable));
    if (l.hasSpeed)
        w.Put("\t\t" + Pair(K_SPEED, Small(l.speed)));
}

void WriteConc(const WRITER &w, const CONCPART &c)
{
    w.Put("\t\t" + Pair(K_CONC, KeywordOf(c.model)));
    if (c.hasConnect)
        w.Put("\t\t\t" + Pair(K_CONNECT, c.connect));
    if (c.hasSpeed)
        w.Put("\t\t\t" + Pair(K_SPEED, Small(c.speed)));
    if (c.hasNports)
        w.Put("\t\t\t" + Pair(K_NPORTS, Small(c.nports)));
    if (c.hasId)
        w.Put("\t\t\t" + Pair(K_ID, std::string(1, c.id)));
}

void WriteModule(const WRITER &w, const MODPART &m, const std::string &indent)
{
    w.Put(indent + '\t' + Pair(K_MODULE, KeywordOf(m.type)));
    if (m.hasNports)
        w.Put(indent + "\t\t" + Pair(K_NPORTS, Small(m.nports)));
    if (m.hasId)
        w.Put(indent + "\t\t" + Pair(K_ID, std::string(1, m.id)));
}

void WriteValue(const WRITER &w, const TRVANODE *node)
{
    int code = ValueCodeOf(node->kind);
    if (IsTextValueKind(node->kind))
        w.Put(Pair(code, node->value.text));
    else
        w.Put(Pair(code, std::to_string(node->value.num)));
}

}  // namespace

void PutConfLine(std::ostream &fp, const std::string &text, const std::string &prefix,
                 const std::string &comment)
{
    ConfLine(fp, text, prefix, comment);
}

void WriteConf(std::ostream &fp, const std::string &prefix, const std::string &comment)
{
    WRITER w{fp, prefix, comment};
    w.Put(KeywordOf(K_CONFIG_BEGIN));

    int lineNumber = 0;
    bool afterConc = false;  // the last board, line or concentrator written was a concentrator
    for (const TRVANODE *n = ConfList.next; n; n = n->next) {
        switch (n->kind) {
        case BNODE:
            WriteBoard(w, n->board);
            lineNumber = 0;
            afterConc = false;
            break;
        case LNODE:
            WriteLine(w, n->line, lineNumber++);
            afterConc = false;
            break;
        case CNODE:
            WriteConc(w, n->conc);
            afterConc = true;
            break;
        case MNODE:
            WriteModule(w, n->module, afterConc ? "\t\t" : "");
            break;
        default:
            break;
        }
    }
    for (const TRVANODE *n = ConfList.next; n; n = n->next) {
        if (IsValueKind(n->kind))
            WriteValue(w, n);
    }

    w.Put(KeywordOf(K_CONFIG_END));
}
