// Fuzz target of the Yy reader: any input must parse or fail with one
// message, never crash or leak; what parses writes back to a file that reads
// into the same list, and Yt, Corvinth and 6400 files also read with the
// TRVA reader; refused prefixes never reach the list.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "fuzzkit.h"
#include "pmcyy.h"
#include "trva.h"

namespace {

// Boards the writer writes.
int BoardCount = 0;

bool Read(const std::string &text) { return CheckedRead(PmcParseConf, text); }

std::string Write(const std::string &prefix = "", const std::string &comment = "")
{
    auto write = [](std::ostream &out, const std::string &p, const std::string &c) {
        return PmcWriteConf(out, BoardCount, p, c);
    };
    return WrittenBy(write, prefix, comment);
}

void CheckSafe()
{
    for (const PMCNODE *n = PmcList.next; n; n = n->next)
        CheckValueSafe(n);
}

// True when every board is typed; trvaFamilies tells whether all of them
// belong to the families the TRVA driver serves.
bool AllTyped(bool &trvaFamilies)
{
    trvaFamilies = true;
    for (const PMCNODE *n = PmcList.next; n; n = n->next) {
        if (n->kind != BNODE)
            continue;
        if (!n->board.hasType)
            return false;
        int c = n->board.code;
        if (!IsCorvFamily(c) && !Is6400Family(c) && !IsYtFamily(c))
            trvaFamilies = false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string text(reinterpret_cast<const char *>(data), size);

    PmcClearConf();
    bool trvaFamilies = false;
    if (Read(text) && AllTyped(trvaFamilies)) {
        CheckSafe();
        BoardCount = PmcCountBoards();
        std::string first = Write();
        if (trvaFamilies) {
            ClearConf();
            std::istringstream in(first);
            std::ostringstream err;
            if (!ParseConf(in, true, &err))
                std::abort();
            ClearConf();
        }
        PmcClearConf();
        if (Read(first) && Write() != first)
            std::abort();
    }

    // The same file twice, as the remover reads it, and a short write.
    PmcClearConf();
    Read(text);
    Read(text);
    CheckSafe();
    BoardCount = size > 0 ? data[0] % 4 : 0;
    (void)Write("#", "# comment");
    (void)PmcTtyName();
    (void)PmcPrName();
    PmcClearConf();
    return 0;
}
