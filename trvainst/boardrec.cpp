// Board records from the board form: adapter type codes, storing the form's
// pages into the board records, adding and removing boards.
#include "install.h"

#include <cstdlib>
#include <set>

namespace {

// Carries the texts of the board form into the records of ConfList and grows or cuts that list. A
// board is a BNODE followed directly by its line, concentrator or module records, and value
// records may follow the boards. SaveBrdConf gathers the fields page by page and pairs the pages
// with the boards by position; StoreBoardPage then works from the old and the new type code, first
// on the addresses, then on the structure, then on the child records. Add_Nodes, AddDefaultBoard
// and ShrinkBoards change the list itself and keep the children next to their board.
struct TYPENAME {
    const char *text;
    int code;
};

// The names are padded to one width of 26 and are compared whole, so the spaces matter. The PCI
// codes 21 and 22 lie outside the runs of their families, which is why the type tests list codes
// instead of using one range.
const TYPENAME TypeNames[] = {
    {"Vorn_Sorrelband_K/Y_ISA   ", 11}, {"Vorn_Sorrelband_K/Y_EISA  ", 12},
    {"Vorn_Sorrelband_K/Y_MC    ", 13}, {"Vorn_Sorrelband_K/Y_PCI   ", 14},
    {"Vorn_Sorrelband_TRV/Y_ISA ", 15}, {"Vorn_Sorrelband_TRV/Y_EISA", 16},
    {"Vorn_Sorrelband_TRV/Y_MC  ", 17}, {"Vorn_Sorrelband_TRV/Y_PCI ", 21},
    {"Vorn_Sorrelband_Yov_ISA   ", 18}, {"Vorn_Sorrelband_Yov_EISA  ", 19},
    {"Vorn_Sorrelband_Yov_MC    ", 20}, {"Vorn_Sorrelband_Yov_PCI   ", 22},
};

bool IsLineFamily(int code) { return IsKyType(code) || IsTrvType(code); }
// Accepts null, so loops over a board's children also end at the end of the list.
bool IsChild(const TRVANODE *n) { return n && (n->kind == LNODE || n->kind == CNODE || n->kind == MNODE); }

void Save(std::string &field, const std::string &text)
{
    if (!StrSave(field, text))
        FatalExit("Out of memory in SaveBrdConf.", ProgName.c_str());
}

// Unlinks and frees the node after prev.
void Unlink(TRVANODE *prev)
{
    // prev must have a successor. It stays valid, so a loop can go on from prev without stepping
    // forward.
    TRVANODE *gone = prev->next;
    prev->next = gone->next;
    FreeNode(gone);
}

void Link(TRVANODE *after, TRVANODE *node)
{
    // The new node takes over the rest of the list first; the other order would lose it.
    node->next = after->next;
    after->next = node;
}

void SetIo(BOARDPART &b, const std::string &text)
{
    std::string t = Trim(text);
    b.io = static_cast<int16_t>(std::strtol(t.c_str(), nullptr, 0));
    Save(b.ioText, t);
    b.hasIo = true;
}

void SetMem(BOARDPART &b, const std::string &text)
{
    std::string t = Trim(text);
    b.mem = static_cast<uint32_t>(std::strtoul(t.c_str(), nullptr, 0));
    Save(b.memText, t);
    b.hasMem = true;
}

// The default line pair of a K/Y or TRV/Y board after node; nports 16 on
// the concentrators when withPorts.
void InsertLinePair(TRVANODE *after, bool ky, bool withPorts, const char *lineMsg, const char *concMsg)
{
    // The same speed code goes on the lines and the concentrators; StoreChildren uses the same two
    // values when a board changes family.
    int speed = ky ? 14 : 74;
    for (int line = 0; line < 2; line++) {
        TRVANODE *l = NewNode(LNODE);
        if (!l)
            FatalExit(lineMsg, ProgName.c_str());
        Save(l->line.cable, "8W/Direct");
        l->line.hasCable = true;
        l->line.speed = static_cast<uint8_t>(speed);
        l->line.hasSpeed = true;
        Link(after, l);
        TRVANODE *c = NewNode(CNODE);
        if (!c)
            FatalExit(concMsg, ProgName.c_str());
        c->conc.model = ky ? K_KY : K_TRV;
        c->conc.hasModel = true;
        Save(c->conc.connect, "8W/Direct");
        c->conc.hasConnect = true;
        c->conc.speed = static_cast<uint8_t>(speed);
        c->conc.hasSpeed = true;
        if (withPorts) {
            c->conc.nports = 16;
            c->conc.hasNports = true;
        }
        Link(l, c);
        c->conc.id = NextId();
        c->conc.hasId = true;
        // The second pair goes behind the first, giving board, line, concentrator, line,
        // concentrator.
        after = c;
    }
}

void InsertModule(TRVANODE *after, const char *msg)
{
    TRVANODE *m = NewNode(MNODE);
    if (!m)
        FatalExit(msg, ProgName.c_str());
    m->module.type = K_PORTS;
    m->module.hasType = true;
    m->module.nports = 16;
    m->module.hasNports = true;
    Link(after, m);
    m->module.id = NextId();
    m->module.hasId = true;
}

// Addresses of a board whose type goes from old to new (first match).
void StoreAddresses(BOARDPART &b, int oldCode, int newCode, const BOARDPAGE &page)
{
    // The form has no I/O field for EISA, MC and PCI boards and no memory field for MC and PCI. A
    // missing text falls back to what the record holds.
    const std::string pageIo = page.io.empty() ? b.ioText : page.io;
    const std::string pageMem = page.mem.empty() ? b.memText : page.mem;
    // The chain below runs from special to general, so the order of its branches decides the
    // result.
    const bool newIsaPci = IsIsaType(newCode) || IsPciType(newCode);
    std::string io, mem;
    // EISA boards are stored with I/O 0x000, so a default port is needed. From K/Y EISA to TRV/Y
    // PCI the result is 0x328 and 0x000E0000; to TRV/Y ISA it is 0x328 and the page's memory
    // address.
    if (newIsaPci && IsEisaType(oldCode)) {
        io = newCode == BT_YOV_ISA || newCode == BT_YOV_PCI ? "0x324" : "0x328";
        mem = IsPciType(newCode) ? "0x000E0000" : pageMem;
    } else if (newIsaPci && IsMcType(oldCode)) {
        io = newCode == BT_YOV_ISA ? "0x324" : "0x328";
        mem = "0x000D0000";
    } else if (newIsaPci && IsPciType(oldCode) && oldCode == newCode) {
        io = "0x0";
        mem = "0x000E0000";
    } else if (newIsaPci && IsPciType(oldCode)) {
        io = newCode == BT_YOV_ISA ? "0x324" : "0x328";
        mem = "0x000D0000";
    } else if (newCode == BT_YOV_ISA && oldCode == BT_YOV_ISA) {
        io = pageIo;
        mem = pageMem;
    } else if (newCode == BT_YOV_ISA) {
        io = "0x324";
        mem = pageMem;
    } else if (newIsaPci && oldCode == BT_YOV_ISA) {
        io = "0x328";
        mem = pageMem;
    } else if (newIsaPci) {
        io = pageIo;
        mem = pageMem;
    } else if (IsEisaType(newCode)) {
        io = "0x000";
        if (IsMcType(oldCode))
            mem = "0x000D0000";
        else if (IsPciType(oldCode))
            mem = "0x000E0000";
        else
            mem = pageMem;
    } else if (IsMcType(newCode)) {
        io = "0x000";
        mem = "0x00000000";
    } else {
        return;
    }
    SetIo(b, io);
    SetMem(b, mem);
}

// Method and structure of a board whose family changes.
void StoreStructure(TRVANODE *board, int oldCode, int newCode, const BOARDPAGE &page)
{
    BOARDPART &b = board->board;
    // The new line pair goes in front of the old modules, which StoreChildren removes afterwards.
    // The board counts as unconfigured again.
    if (IsLineFamily(newCode) && IsYovType(oldCode)) {
        Save(b.method, "Basic");
        Save(b.status, "No");
        b.hasMethod = true;
        b.nconc = {1, 1};
        b.nmod = {0, 0};
        InsertLinePair(board, IsKyType(newCode), false, "Failed to make new LNODE in SaveBrdConf.",
                       "Failed to make new CNODE in SaveBrdConf.");
    } else if (IsLineFamily(newCode)) {
        if (page.method.find("Basic") != std::string::npos || page.method.find("Custom") != std::string::npos)
            Save(b.method, page.method);
        else
            Save(b.method, "Basic");
        b.hasMethod = true;
    } else if (IsYovType(newCode) && IsLineFamily(oldCode)) {
        b.nmod = {1, 0};
        b.nconc = {0, 0};
        b.hasMethod = false;
        // The old lines and concentrators go before the new module is added; the loop would
        // otherwise remove that as well.
        while (IsChild(board->next))
            Unlink(board);
        InsertModule(board, "Failed to make new MNODE in SaveBrdConf.");
    } else if (IsYovType(newCode) && IsYovType(oldCode)) {
        // The records follow the count the page shows.
        const int n = std::atoi(page.modules.c_str());
        // A page without a usable count, where atoi gives 0, leaves the modules alone.
        if (n >= 1 && n <= 4)
            FitModules(board, n, "Failed to make new MNODE in SaveBrdConf.");
        b.nmod[1] = 0;
        b.nconc = {0, 0};
    } else if (IsYovType(newCode)) {
        b.nmod[0] = 1;
    }
}

// The records after a stored board follow its new family.
void StoreChildren(TRVANODE *board, int oldCode, int newCode)
{
    // Speeds and models are rewritten only when a board crosses between K/Y and TRV/Y. Saving
    // within one family leaves the speeds of single lines alone.
    const bool toKy = IsKyType(newCode) && IsTrvType(oldCode);
    const bool toTrv = IsTrvType(newCode) && IsKyType(oldCode);
    const bool dropModules = IsLineFamily(newCode) && IsYovType(oldCode);
    TRVANODE *prev = board;
    while (IsChild(prev->next)) {
        TRVANODE *n = prev->next;
        if (n->kind == MNODE && dropModules) {
            Unlink(prev);
            // prev stays where it is, because its next record is a new one.
            continue;
        }
        if (toKy || toTrv) {
            // From K/Y to TRV/Y, line and concentrator records go from 14 to 74, and the
            // concentrators change model too.
            uint8_t speed = toKy ? 14 : 74;
            if (n->kind == LNODE) {
                n->line.speed = speed;
                n->line.hasSpeed = true;
            } else if (n->kind == CNODE) {
                n->conc.model = toKy ? K_KY : K_TRV;
                n->conc.hasModel = true;
                n->conc.speed = speed;
                n->conc.hasSpeed = true;
            }
        }
        prev = n;
    }
}

// The first text of an address list that no board uses yet.
std::string FreeAddress(int list, const std::set<std::string> &used)
{
    // list is the index of the first entry of one list inside ChoiceLists, and a null entry ends
    // that list. When every address is taken, the first one is given again.
    for (int i = list; ChoiceLists[i]; i++) {
        if (!used.count(ChoiceLists[i]))
            return ChoiceLists[i];
    }
    return ChoiceLists[list];
}

} // namespace

// A code has one family and one bus: 21 is TRV/Y and PCI. A new code needs a place in both groups
// of tests and in TypeNames. 0 belongs to none.
bool IsKyType(int code) { return code >= 11 && code <= 14; }
bool IsTrvType(int code) { return code == 15 || code == 16 || code == 17 || code == 21; }
bool IsYovType(int code) { return code == 18 || code == 19 || code == 20 || code == 22; }
bool IsIsaType(int code) { return code == 11 || code == 15 || code == 18; }
bool IsEisaType(int code) { return code == 12 || code == 16 || code == 19; }
bool IsMcType(int code) { return code == 13 || code == 17 || code == 20; }
bool IsPciType(int code) { return code == 14 || code == 21 || code == 22; }

int BrdTypeCode(const std::string &text)
{
    // The comparison is exact, padding included, and 0 stands for no match.
    for (const TYPENAME &t : TypeNames) {
        if (text == t.text)
            return t.code;
    }
    return 0;
}

TRVANODE *BoardNode(int k)
{
    for (TRVANODE *n = ConfList.next; n; n = n->next) {
        // k counts down on board records alone, as the kind is tested first. For k 1 the first
        // board lowers it to 0 and the second is returned.
        if (n->kind == BNODE && k-- == 0)
            return n;
    }
    return nullptr;
}

TRVANODE *AfterBoard(TRVANODE *board)
{
    // Gives null when the board's block ends the list.
    TRVANODE *n = board->next;
    while (IsChild(n))
        n = n->next;
    return n;
}

void StoreBoardPage(TRVANODE *board, const BOARDPAGE &page)
{
    BOARDPART &b = board->board;
    // The old code must be read before the new one overwrites it, because the three steps below
    // compare the two.
    const int oldCode = b.code;
    const int newCode = BrdTypeCode(page.type);
    b.code = static_cast<uint8_t>(newCode);
    b.hasType = true;
    StoreAddresses(b, oldCode, newCode, page);
    StoreStructure(board, oldCode, newCode, page);
    StoreChildren(board, oldCode, newCode);
}

void Add_Nodes(int count)
{
    TRVANODE *last = nullptr;
    std::set<std::string> used;
    for (TRVANODE *n = ConfList.next; n; n = n->next) {
        if (n->kind == BNODE) {
            last = n;
            used.insert(n->board.ioText);
        }
    }
    // The last board is the model for the new ones, so a list without boards is left unchanged.
    if (!last || count <= 0)
        return;
    const int type = last->board.code;
    const std::string mem = IsMcType(type) ? "0x00000000" : last->board.memText;

    // Insertion point: before the ttyname record, else before the first
    // value record, else at the end.
    TRVANODE *at = &ConfList;
    TRVANODE *firstValue = nullptr;
    while (at->next && at->next->kind != V_TTYNAME) {
        if (!firstValue && IsValueKind(at->next->kind))
            firstValue = at;
        at = at->next;
    }
    // The loop stops early at a ttyname record, and then that place wins. Having run to the end,
    // it goes back to the record before the first value record, if there was one.
    if (!at->next && firstValue)
        at = firstValue;

    const char *msg = "addnode - Out of Memory in Add_Nodes";
    for (int i = 0; i < count; i++) {
        TRVANODE *bn = NewNode(BNODE);
        if (!bn)
            FatalExit(msg, ProgName.c_str());
        BOARDPART &b = bn->board;
        b.code = static_cast<uint8_t>(type);
        b.hasType = true;
        Save(b.memText, mem);
        b.mem = static_cast<uint32_t>(std::strtoul(mem.c_str(), nullptr, 0));
        b.hasMem = true;
        b.hasIo = true;
        Save(b.status, "No");
        std::string io;
        if (IsMcType(type)) {
            io = "0x000";
        } else if (IsYovType(type)) {
            io = FreeAddress(CL_YOVPORTS, used);
        } else {
            io = FreeAddress(CL_IOPORTS, used);
        }
        // Reserves the address, so the next board of the same call gets another one while the list
        // has any left.
        used.insert(io);
        Save(b.ioText, io);
        b.io = static_cast<int16_t>(std::strtol(io.c_str(), nullptr, 0));
        if (IsYovType(type)) {
            b.nconc = {0, 0};
            b.nmod = {1, 0};
        } else if (IsLineFamily(type)) {
            Save(b.method, "Basic");
            b.hasMethod = true;
            b.nconc = {1, 1};
            b.nmod = {0, 0};
        }
        // The board is linked before its children are added, because Link overwrites its next
        // pointer.
        Link(at, bn);
        if (IsLineFamily(type))
            InsertLinePair(bn, IsKyType(type), true, msg, msg);
        else if (IsYovType(type))
            InsertModule(bn, "Add_Nodes - Out of Memory in Add_Nodes");
        at = bn;
        // Steps over the new children, so the next board follows this one's whole block.
        while (IsChild(at->next))
            at = at->next;
    }
}

void AddDefaultBoard()
{
    TRVANODE *at = &ConfList;
    // Stops at the record before the first value record, or at the last record when there is none.
    // An empty list gets the board right behind its head.
    while (at->next && !IsValueKind(at->next->kind))
        at = at->next;
    const char *msg = "addnode - Out of Memory in Add_Nodes";
    TRVANODE *bn = NewNode(BNODE);
    if (!bn)
        FatalExit(msg, ProgName.c_str());
    BOARDPART &b = bn->board;
    b.code = BT_TRV_ISA;
    b.hasType = true;
    SetIo(b, "0x108");
    SetMem(b, "0x000D0000");
    Save(b.method, "Basic");
    b.hasMethod = true;
    Save(b.status, "No");
    b.nconc = {1, 1};
    Link(at, bn);
    InsertLinePair(bn, false, true, msg, msg);
}

void ShrinkBoards(int n)
{
    int boards = 0;
    TRVANODE *prev = &ConfList;
    while (prev->next) {
        TRVANODE *node = prev->next;
        if (node->kind == BNODE)
            boards++;
        // Once boards exceeds n, boards and their children go, while value records stay. Cutting 3
        // boards to 2, the third raises the count to 3 and is removed with its children.
        if (boards > n && (node->kind == BNODE || IsChild(node))) {
            Unlink(prev);
            continue;
        }
        prev = node;
    }
}

void SaveBrdConf()
{
    FORMSLOT &slot = ScreenRec->board;
    if (!slot.form)
        return;
    // The fields of each page, by kind.
    std::vector<BOARDPAGE> pages;
    for (int i = 0; i < slot.count; i++) {
        FIELD *f = slot.fields[i];
        // A field that curses marks as the start of a page opens a new set of texts; index 0 does
        // so regardless of the mark.
        if (i == 0 || new_page(f))
            pages.emplace_back();
        if (pages.empty())
            continue;
        BOARDPAGE &pg = pages.back();
        switch (slot.kind[i]) {
        case FK_ADAPTER: pg.type = FieldText(f); break;
        case FK_IOADDR: pg.io = FieldText(f); break;
        case FK_MEMADDR: pg.mem = FieldText(f); break;
        case FK_METHOD: pg.method = FieldText(f); break;
        case FK_MODULES: pg.modules = FieldText(f); break;
        default: break;
        }
    }
    // The form's count replaces BoardCount, so a caller that wants another number must write it
    // into the count field first, as ResizeBoards does.
    if (slot.kind[0] == FK_LABEL && slot.count > 1)
        BoardCount = std::atoi(FieldText(slot.fields[1]).c_str());
    int k = 0;
    // Board k takes page k. Storing may add or remove children behind n, which is fine because
    // n->next is read after that.
    for (TRVANODE *n = ConfList.next; n && k < BoardCount; n = n->next) {
        if (n->kind != BNODE)
            continue;
        // Boards beyond the last page of the form keep their records unchanged.
        if (k < static_cast<int>(pages.size()))
            StoreBoardPage(n, pages[k]);
        k++;
    }
}
