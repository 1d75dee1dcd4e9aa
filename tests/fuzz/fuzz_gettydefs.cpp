// Fuzz target of hux's gettydefs reader: any file reads without a crash or
// leak; every kept entry has a label without white space, a speed
// from its first figure 1 to 9, a data format such as 8-1-N and one of the two flow texts.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "hux.h"

namespace {

void Require(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string text(reinterpret_cast<const char *>(data), size);
    std::FILE *f = fmemopen(text.empty() ? nullptr : &text[0], text.size(), "r");
    if (!f)
        return 0;
    std::vector<GETTYDEF> tab;
    std::vector<std::string> raw;
    GettyParse r = ParseGettydefs(f, tab, raw);
    std::fclose(f);
    Require(tab.size() == raw.size());
    Require(r != GettyParse::Kept || !tab.empty());
    if (r == GettyParse::Invalid) // counted, then refused: the program ends there
        tab.pop_back();
    for (const GETTYDEF &d : tab) {
        Require(d.label.find_first_of(" \t\n") == std::string::npos);
        Require(d.speed.empty() || (d.speed[0] >= '1' && d.speed[0] <= '9'));
        Require(d.datafmt.size() == 5 && d.datafmt[1] == '-' && d.datafmt[3] == '-');
        Require(std::string("5678").find(d.datafmt[0]) != std::string::npos);
        Require(d.datafmt[2] == '1' || d.datafmt[2] == '2');
        Require(std::string("NEO").find(d.datafmt[4]) != std::string::npos);
        Require(d.swflow == "none" || d.swflow == "xon/-xoff");
    }
    return 0;
}
