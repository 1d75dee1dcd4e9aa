// Fuzz target of the module port file reader: any input reads without a
// crash or leak; every index that reaches the blocks lies inside its list
// and every text within its length; what was read writes back to a file
// that reads into the same blocks.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "portfile.h"

namespace {

const SysLists Lists{{"m", "9600", "2400", "fast"}, {"standard", "hplaser", "dumb"}};

void Require(bool ok)
{
    if (!ok)
        std::abort();
}

void CheckConf(const std::string &text, int ports)
{
    std::istringstream in(text);
    std::vector<ConfBlock> blocks;
    if (ReadConfBlocks(in, ports, Lists, blocks).status != ReadStatus::Ok)
        return;
    Require(static_cast<int>(blocks.size()) == ports);
    std::string again;
    for (const ConfBlock &b : blocks) {
        int type = b.at(C_TYPE).index;
        for (int col = C_TYPE; col <= C_FBAUD; ++col) {
            const ChoiceLine &c = b.at(col);
            Require(c.index >= 0 && c.index <= ConfMaxIndex(col, type, Lists));
            Require(c.text.size() <= TEXT_KEEP);
        }
        again += ConfBlockText(b);
    }
    std::istringstream in2(again);
    std::vector<ConfBlock> reread;
    Require(ReadConfBlocks(in2, ports, Lists, reread).status == ReadStatus::Ok);
    Require(reread == blocks);
}

void CheckPrnt(const std::string &text, int ports)
{
    std::istringstream in(text);
    std::vector<PrntBlock> blocks;
    if (ReadPrntBlocks(in, ports, Lists, blocks).status != ReadStatus::Ok)
        return;
    std::string again;
    for (const PrntBlock &b : blocks) {
        for (int i = 0; i < PRNT_SETTINGS; ++i) {
            const ChoiceLine &c = b.line[static_cast<size_t>(i)];
            Require(c.index >= 0 && c.index <= PrntMaxIndex(i, Lists));
            Require(c.text.size() <= TEXT_KEEP);
        }
        again += PrntBlockText(b);
    }
    std::istringstream in2(again);
    std::vector<PrntBlock> reread;
    Require(ReadPrntBlocks(in2, ports, Lists, reread).status == ReadStatus::Ok);
    Require(reread == blocks);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    int ports = 1 + data[0] % 16;
    std::string text(reinterpret_cast<const char *>(data) + 1, size - 1);
    CheckConf(text, ports);
    CheckPrnt(text, ports);
    return 0;
}
