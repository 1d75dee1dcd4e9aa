// Queries over the TRVA configuration list: TTY ID letters, board count and
// device-name prefixes.
#include "trva.h"

#include "confread.h"

char TtyIdLetter(const TRVANODE *n)
{
    if (n->kind == CNODE)
        return n->conc.hasId ? n->conc.id : 0;
    if (n->kind == MNODE)
        return n->module.hasId ? n->module.id : 0;
    return 0;
}

namespace {

struct CODERANGE {
    int low = 0;
    int high = -1;   // empty until a family word matches
    bool Holds(int code) const { return code >= low && code <= high; }
};

// Family word to code range, tested by substring; a later match wins.
CODERANGE FamilyRange(const std::string &family)
{
    CODERANGE r;
    auto has = [&family](const char *word) { return family.find(word) != std::string::npos; };
    if (has("trv"))
        r = {11, 25};
    if (has("cor"))
        r = {42, 43};
    if (has("6400"))
        r = {44, 53};
    if (has("pcy"))
        r = {106, 117};
    return r;
}

// Text of the first value node of kind that follows a board of the family.
std::optional<std::string> FamilyValue(const std::string &family, int kind)
{
    CODERANGE range = FamilyRange(family);
    bool inFamily = false;
    for (const TRVANODE *n = ConfList.next; n; n = n->next) {
        if (n->kind == BNODE)
            inFamily = range.Holds(n->board.code);
        else if (n->kind == kind && inFamily)
            return n->value.text;
    }
    return std::nullopt;
}

}  // namespace

int CountBoards() { return CountKind(ConfList, BNODE); }

std::optional<std::string> TtyName(const std::string &family) { return FamilyValue(family, V_TTYNAME); }
std::optional<std::string> CuName(const std::string &family) { return FamilyValue(family, V_CUNAME); }
std::optional<std::string> PrName(const std::string &family) { return FamilyValue(family, V_PRNAME); }
