// Fuzz target of the TRVA reader: any input must parse or fail with one
// message, never crash or leak; what parses writes back to a file that reads
// into the same list; refused prefixes and letters never reach the list.
#include <cstdint>
#include <cstdlib>
#include <istream>
#include <ostream>
#include <sstream>
#include <string>

#include "fuzzkit.h"
#include "trva.h"

namespace {

// The usable TTY ID letters a read without keepIds is steered by.
std::string IdAlphabet;

bool Read(const std::string &text, bool keepIds)
{
    auto read = [keepIds](std::istream &in, std::ostream *err) { return ParseConf(in, keepIds, err, IdAlphabet); };
    return CheckedRead(read, text);
}

std::string Write(const std::string &prefix = "", const std::string &comment = "")
{
    return WrittenBy(WriteConf, prefix, comment);
}

// What later reaches paths and command lines is always a safe word.
void CheckSafe()
{
    for (const TRVANODE *n = ConfList.next; n; n = n->next) {
        CheckValueSafe(n);
        char id = n->kind == CNODE ? n->conc.id : n->kind == MNODE ? n->module.id : 'a';
        bool hasId = n->kind == CNODE ? n->conc.hasId : n->kind == MNODE && n->module.hasId;
        if (hasId && (id < 'a' || id > 'z'))
            std::abort();
    }
}

bool AllTyped()
{
    for (const TRVANODE *n = ConfList.next; n; n = n->next) {
        if (n->kind == BNODE && !n->board.hasType)
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string text(reinterpret_cast<const char *>(data), size);
    const bool keepIds = size > 0 && (data[0] & 1);
    IdAlphabet = size > 0 && (data[0] & 2) ? "cdfgh" : "";

    ClearConf();
    if (Read(text, keepIds) && AllTyped()) {
        CheckSafe();
        std::string first = Write();
        ClearConf();
        if (Read(first, keepIds) && Write() != first)
            std::abort();
    }

    // Two files into one list, then every query over it.
    ClearConf();
    Read(text, keepIds);
    Read(text, keepIds);
    CheckSafe();
    (void)TotalPorts(CountBoards());
    for (const char *family : {"trva", "pcyt", "corv", "sb6400"}) {
        (void)TtyName(family);
        (void)CuName(family);
        (void)PrName(family);
    }
    (void)Write("#", "# comment");
    std::istringstream sizes(text);
    (void)SizeValueIn(sizes, "BSSIZE");
    ClearConf();
    return 0;
}
