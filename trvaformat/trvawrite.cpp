// The TRVA format writer.
#include "trva.h"

#include <ostream>

namespace {

// Writes ConfList back as TRVA text between config_begin and config_end. WriteConf walks the nodes
// in list order and hands each to the function for its kind, which builds keyword and value pairs
// and sends them through WRITER, so each line gets the same prefix and comment. Optional entries
// are written only when their has flag is set or their text is not empty.
std::string Pair(int code, const std::string &value) { return ConfPair(KeyTable, code, value); }

// Holds references to WriteConf's arguments, so it must not outlive that call. The call operator
// lets the shared helpers use it as a plain function taking a line.
struct WRITER {
    std::ostream &fp;
    const std::string &prefix;
    const std::string &comment;
    void Put(const std::string &text) const { PutConfLine(fp, text, prefix, comment); }
    void operator()(const std::string &text) const { Put(text); }
};

void WriteBoard(const WRITER &w, const BOARDPART &b)
{
    PutBoardHead(w, KeyTable, b, false);
    if (IsTrvaFamily(b.code)) {
        if (b.hasMethod)
            w.Put('\t' + Pair(K_METHOD, b.method));
        if (!b.status.empty())
            w.Put('\t' + Pair(K_STATUS, b.status));
    }
    // Ports on the board itself are written for these families only; TRVA boards carry theirs on
    // concentrators and modules.
    if ((IsCorvFamily(b.code) || Is6400Family(b.code) || IsYtFamily(b.code)) && b.hasNports)
        w.Put('\t' + Pair(K_NPORTS, ConfSmall(b.nports)));
}

// The number comes from the caller's count, not from the node, so lines are renumbered from 0 on
// each board.
void WriteLine(const WRITER &w, const LINEPART &l, int number)
{
    w.Put('\t' + Pair(K_LINE, std::to_string(number)));
    if (l.hasCable)
        w.Put("\t\t" + Pair(K_CABLE, l.cable));
    if (l.hasSpeed)
        w.Put("\t\t" + Pair(K_SPEED, ConfSmall(l.speed)));
}

void WriteConc(const WRITER &w, const CONCPART &c)
{
    w.Put("\t\t" + Pair(K_CONC, KeywordOf(c.model)));
    if (c.hasConnect)
        w.Put("\t\t\t" + Pair(K_CONNECT, c.connect));
    if (c.hasSpeed)
        w.Put("\t\t\t" + Pair(K_SPEED, ConfSmall(c.speed)));
    if (c.hasNports)
        w.Put("\t\t\t" + Pair(K_NPORTS, ConfSmall(c.nports)));
    if (c.hasId)
        w.Put("\t\t\t" + Pair(K_ID, std::string(1, c.id)));
}

// The indent is empty for a module directly on a board and two tabs below a concentrator, so the
// module line gets one tab or three.
void WriteModule(const WRITER &w, const MODPART &m, const std::string &indent)
{
    w.Put(indent + '\t' + Pair(K_MODULE, KeywordOf(m.type)));
    if (m.hasNports)
        w.Put(indent + "\t\t" + Pair(K_NPORTS, ConfSmall(m.nports)));
    if (m.hasId)
        w.Put(indent + "\t\t" + Pair(K_ID, std::string(1, m.id)));
}

}  // namespace

void PutConfLine(std::ostream &fp, const std::string &text, const std::string &prefix,
                 const std::string &comment)
{
    ConfLine(fp, text, prefix, comment);
}

bool WriteConf(std::ostream &fp, const std::string &prefix, const std::string &comment)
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
            // Modules leave afterConc as it is, so several in a row after one concentrator share
            // its depth.
            WriteModule(w, n->module, afterConc ? "\t\t" : "");
            break;
        default:
            break;
        }
    }
    // The switch passes over value nodes; they are left to this call, after the boards.
    PutValueLines(w, KeyTable, ConfList);

    w.Put(KeywordOf(K_CONFIG_END));
    // Stream error bits stay set, so this one test also catches a failure on an earlier line.
    return fp.good();
}
