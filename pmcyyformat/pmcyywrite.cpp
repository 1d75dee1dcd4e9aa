// The Yy format writer.
#include "pmcyy.h"

#include <cstdio>
#include <ostream>

namespace {

std::string HexUpper(int value)
{
    std::string out(16, '\0');
    int n = std::snprintf(&out[0], out.size(), "0x%X", static_cast<unsigned>(value));
    out.resize(n > 0 ? static_cast<std::string::size_type>(n) : 0);
    return out;
}

std::string Pair(int code, const std::string &value)
{
    return std::string(PmcKeywordOf(code)) + ' ' + value;
}

}  // namespace

void PmcPutConfLine(std::ostream &fp, const std::string &text, const std::string &prefix,
                    const std::string &comment)
{
    ConfLine(fp, text, prefix, comment);
}

void PmcWriteConf(std::ostream &fp, const std::string &prefix, const std::string &comment)
{
    auto put = [&](const std::string &text) { PmcPutConfLine(fp, text, prefix, comment); };
    put(PmcKeywordOf(K_CONFIG_BEGIN));

    int left = BoardCount;
    for (const PMCNODE *n = PmcList.next; n && left > 0; n = n->next) {
        if (n->kind != BNODE)
            continue;
        left--;
        const PMCBOARDPART &b = n->board;
        put(std::string(PmcKeywordOf(K_BOARD)) + '\t' + PmcKeywordOf(b.code));
        if (b.hasIo)
            put('\t' + Pair(K_IO, HexUpper(b.io)));
        if (b.hasMem)
            put('\t' + Pair(K_MEM, b.memText));
        if (b.hasNports)
            put('\t' + Pair(K_NPORTS, std::to_string(static_cast<int8_t>(b.nports))));
    }
    for (const PMCNODE *n = PmcList.next; n; n = n->next) {
        if (!IsValueKind(n->kind))
            continue;
        if (IsTextValueKind(n->kind))
            put(Pair(ValueCodeOf(n->kind), n->value.text));
        else
            put(Pair(ValueCodeOf(n->kind), std::to_string(n->value.num)));
    }

    put(PmcKeywordOf(K_CONFIG_END));
}
