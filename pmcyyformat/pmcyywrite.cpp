// The Yy format writer.
#include "pmcyy.h"

#include <ostream>

void PmcPutConfLine(std::ostream &fp, const std::string &text, const std::string &prefix,
                    const std::string &comment)
{
    ConfLine(fp, text, prefix, comment);
}

bool PmcWriteConf(std::ostream &fp, int boards, const std::string &prefix, const std::string &comment)
{
    auto put = [&](const std::string &text) { PmcPutConfLine(fp, text, prefix, comment); };
    put(PmcKeywordOf(K_CONFIG_BEGIN));

    int left = boards;
    for (const PMCNODE *n = PmcList.next; n && left > 0; n = n->next) {
        if (n->kind != BNODE)
            continue;
        left--;
        const PMCBOARDPART &b = n->board;
        PutBoardHead(put, PmcKeyTable, b, true);
        if (b.hasNports)
            put('\t' + ConfPair(PmcKeyTable, K_NPORTS, ConfSmall(b.nports)));
    }
    PutValueLines(put, PmcKeyTable, PmcList);

    put(PmcKeywordOf(K_CONFIG_END));
    return fp.good();
}
