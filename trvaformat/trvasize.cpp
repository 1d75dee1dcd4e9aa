// Port total and the driver's table sizes, from the list, the environment
// and the driver's size file.
#include "trva.h"

#include <climits>
#include <cstdlib>
#include <istream>
#include <sstream>

#include "sysfile.h"

namespace {

TRVANODE *FirstValue(int kind)
{
    for (TRVANODE *n = ConfList.next; n; n = n->next) {
        if (n->kind == kind)
            return n;
    }
    return nullptr;
}

// Stores an override into the node found, or appends a new value node at the
// end of the list; without memory the value is only returned.
void Record(TRVANODE *node, int kind, int value)
{
    if (!node) {
        node = NewNode(kind);
        if (!node)
            return;
        TRVANODE *tail = &ConfList;
        while (tail->next)
            tail = tail->next;
        tail->next = node;
    }
    node->value.num = value;
}

int EnvSize(int kind, const char *var)
{
    TRVANODE *node = FirstValue(kind);
    int result = node ? node->value.num : 0;
    const char *env = std::getenv(var);
    if (env && *env) {
        result = static_cast<int>(std::strtol(env, nullptr, 0));
        Record(node, kind, result);
    }
    return result;
}

std::optional<int> FileSize(int kind, const char *key, const std::string &sizeFile)
{
    const std::optional<int> value = SizeValue(sizeFile, key);
    if (!value)
        return std::nullopt;
    TRVANODE *node = FirstValue(kind);
    int result = node ? node->value.num : 0;
    if (*value != 0) {
        result = *value;
        Record(node, kind, result);
    }
    return result;
}

}  // namespace

int TotalPorts(int boardCount)
{
    int total = 0;
    int boards = 0;
    for (const TRVANODE *n = ConfList.next; n; n = n->next) {
        if (n->kind == BNODE) {
            if (++boards > boardCount)
                break;
            if (HasBoardPorts(n->board.code))
                total += n->board.nports;
        } else if (n->kind == CNODE) {
            total += n->conc.nports;
        } else if (n->kind == MNODE) {
            total += n->module.nports;
        }
    }
    return total;
}

int TtySize() { return EnvSize(V_TTYSIZE, "TTYSZ"); }
int SchedSize() { return EnvSize(V_SCHEDSIZE, "UNTSIZ"); }
std::optional<int> ChSize(const std::string &sizeFile) { return FileSize(V_CHSIZE, "CHSIZE", sizeFile); }
std::optional<int> BoardSize(const std::string &sizeFile) { return FileSize(V_BOARDSIZE, "BSSIZE", sizeFile); }
std::optional<int> F2200Size(const std::string &sizeFile) { return FileSize(V_F2200SIZE, "FWSIZE", sizeFile); }
std::optional<int> VpixSize(const std::string &sizeFile) { return FileSize(V_VPIXSIZE, "VPIXSZ", sizeFile); }

std::optional<int> SizeValue(const std::string &path, const std::string &key)
{
    std::string text;
    if (!ReadFile(path, text, SIZE_FILE_MAX))
        return std::nullopt;
    std::istringstream in(text);
    return SizeValueIn(in, key);
}

int SizeValueIn(std::istream &in, const std::string &key)
{
    int result = 0;
    std::string line;
    // Whole lines: the value is read to its last figure, newline or not.
    while (std::getline(in, line)) {
        if (line.compare(0, key.size(), key) != 0)
            continue;
        // The first run of decimal figures; a line without one gives 0.
        long long value = 0;
        std::string::size_type p = line.find_first_of("0123456789");
        for (; p != std::string::npos && p < line.size() && line[p] >= '0' && line[p] <= '9'; ++p)
            value = value < INT_MAX ? value * 10 + (line[p] - '0') : value;
        result = static_cast<int>(value > INT_MAX ? INT_MAX : value);
    }
    return result;
}
