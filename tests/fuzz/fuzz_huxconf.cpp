// Fuzz target of hux's configuration-line readers: any TRVA-format or
// Yy-format file reads without a crash or leak, and every row read is
// whole: one kind, letter and chain entry per position, letters a to z,
// chained ports only behind positions that exist, prefixes fit for device
// paths.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "conflex.h"
#include "hux.h"

namespace {

void Require(bool ok)
{
    if (!ok)
        std::abort();
}

void CheckRows(const std::vector<BOARDROW> &tab, int adapters)
{
    Require(adapters >= 0 && static_cast<size_t>(adapters) <= tab.size());
    for (const BOARDROW &row : tab) {
        for (const BoardLine &l : row.lines) {
            Require(l.kinds.size() == l.letters.size() && l.kinds.size() == l.chained.size());
            for (char c : l.letters)
                Require(c >= 'a' && c <= 'z');
            for (int k : l.kinds)
                Require(k >= KIND_MOD16 && k <= KIND_31);
        }
        Require(row.ttyprefix.empty() || ValidDevName(row.ttyprefix));
        Require(row.prnprefix.empty() || ValidDevName(row.prnprefix));
        Require(row.ports >= 0);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    // The first byte chooses the format: 'T' TRVA, anything else Yy.
    std::string text(reinterpret_cast<const char *>(data) + 1, size - 1);
    std::FILE *f = fmemopen(text.empty() ? nullptr : &text[0], text.size(), "r");
    if (!f)
        return 0;
    std::vector<BOARDROW> tab;
    int adapters = 0;
    const std::optional<ConfError> err =
        data[0] == 'T' ? ReadTrvaRows(f, tab, adapters) : ReadYyRows(f, BT_PCYY, tab, adapters);
    std::fclose(f);
    if (!err)
        CheckRows(tab, adapters);
    else
        Require(err->number == 40 || err->number == 42 || err->number == 45 || err->number == 46);
    return 0;
}
