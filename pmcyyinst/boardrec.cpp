// Board records: the form's values into the board nodes, boards added and
// removed when the board count changes.
#include "pmcyyinst.h"

#include <cstdio>
#include <cstdlib>

// Carries the form's pages into the board nodes of the list headed by PmcList, and lengthens or
// shortens that list when the board count changes. Boards() takes a snapshot in list order, and
// saving, deleting and the address test all work from it: form page 0 belongs to the first board,
// page 1 to the second. SaveBoards also puts the altpin choice into the list and then into the
// marker file, while AddBoards and DelBoards leave the marker alone.
FIELD *AltpinField = nullptr;

namespace {

// The order matters: AddBoards hands out the first unused entry, so 0x320 goes to the first new
// board unless a board already has it.
const char *const PcyyIoList[] = {"0x320", "0x300", "0x220", "0x200", "0x120", "0x110", "0x100"};

// PmcList itself is a head node whose kind is not tested. The pointers still belong to the list,
// so a result is stale once a node in it has been freed.
std::vector<PMCNODE *> Boards()
{
    std::vector<PMCNODE *> boards;
    for (PMCNODE *n = PmcList.next; n; n = n->next) {
        if (n->kind == BNODE)
            boards.push_back(n);
    }
    return boards;
}

// Compares the text, not the number, so an address must be spelled as in the choice lists to count
// as used.
bool IoUsed(const std::string &io)
{
    for (PMCNODE *b : Boards()) {
        if (Trim(b->board.ioText) == io)
            return true;
    }
    return false;
}

// The shared altpin marker follows the setting.
Outcome SetKolAltpin(bool on)
{
    return on ? WriteMarker("/etc/vorn/trva/kolaltpin", "1\n") : RemoveFile("/etc/vorn/trva/kolaltpin");
}

} // namespace

void WriteAbortMarker()
{
    static std::string failure;
    if (Outcome r = WriteMarker("/etc/vorn/trva/ABORT", "TRUE\n"); !r && failure.empty()) {
        // The run ends next: the failure is said once the screen is gone.
        failure = r.Message();
        std::atexit([] { std::fprintf(stderr, "%s\n", failure.c_str()); });
    }
}

Outcome SaveBoards(BoardFormRec *rec)
{
    if (!rec || !rec->form)
        return Outcome();
    const int n = std::atoi(FieldText(rec->fields[1]).c_str());
    const int pages = rec->count / PAGEFIELDS;
    int page = 0;
    for (PMCNODE *b : Boards()) {
        if (page >= n || page >= pages)
            break;
        FIELD **f = rec->fields + page * PAGEFIELDS;
        const std::string type = FieldText(f[5]);
        // A type the form does not offer (RAS, Umbrelix) keeps the node's
        // code and port count.
        if (BoardCode(type)) {
            b->board.code = static_cast<uint8_t>(BoardCode(type));
            b->board.nports = static_cast<uint8_t>(BoardPorts(type));
        }
        const std::string io = FieldText(f[7]), mem = FieldText(f[9]);
        b->board.ioText = io;
        b->board.io = static_cast<int16_t>(std::strtol(io.c_str(), nullptr, 0));
        b->board.memText = mem;
        b->board.mem = static_cast<int32_t>(std::strtol(mem.c_str(), nullptr, 0));
        page++;
    }
    if (!AltpinField)
        return Outcome();
    const bool off = FieldText(AltpinField) == "Off";
    // A list without an altpin line gets one when the setting was shown, so
    // the choice is kept.
    PMCNODE *last = &PmcList;
    bool found = false;
    for (PMCNODE *v = PmcList.next; v; v = v->next) {
        last = v;
        if (v->kind != V_ALTPIN)
            continue;
        v->value.num = off ? 0 : 1;
        found = true;
    }
    if (!found && (field_opts(AltpinField) & O_VISIBLE)) {
        PMCNODE *node = PmcNewNode(V_ALTPIN);
        if (!node)
            FatalExit("addnode - Out of Memory", ProgName.c_str());
        node->value.num = off ? 0 : 1;
        last->next = node;
    }
    return SetKolAltpin(!off);
}

void AddBoards(int n)
{
    std::vector<std::string> free;
    if (OptP) {
        for (const char *c : PcyyIoList)
            if (!IoUsed(c))
                free.emplace_back(c);
    } else {
        // Group 14 is the list that starts at 0x104; a null pointer ends it.
        for (const char *const *c = PmcChoiceGroups[14]; *c; c++)
            if (!IoUsed(*c))
                free.emplace_back(*c);
    }
    // Where the new boards go: before the first ttyname node, or after the
    // last board when the list has none.
    PMCNODE *before = &PmcList;
    PMCNODE *afterBoards = &PmcList;
    bool found = false;
    // p stays one node behind the node under test, because inserting into a singly linked list
    // needs the predecessor.
    for (PMCNODE *p = &PmcList; p->next; p = p->next) {
        if (p->next->kind == V_TTYNAME) {
            before = p;
            found = true;
            break;
        }
        if (p->next->kind == BNODE)
            afterBoards = p->next;
    }
    if (!found)
        before = afterBoards;
    // In the type table of choices.cpp these four codes are 8-port types, which is why nports can
    // be set to 8 below.
    const int code = OptM ? 36 : OptP ? 30 : OptA ? 42 : 107;
    size_t next = 0;
    for (int i = 0; i < n; i++) {
        PMCNODE *node = PmcNewNode(BNODE);
        if (!node)
            FatalExit("addnode - Out of Memory", ProgName.c_str());
        PMCBOARDPART &b = node->board;
        b.code = static_cast<uint8_t>(code);
        b.hasType = true;
        if (OptM) {
            b.ioText = "0x0";
            b.memText = "0x00";
        } else {
            // The free list is not rebuilt inside the loop, so next has to advance to give new
            // boards different addresses. After the last free entry that entry repeats; with none
            // free the text is 0x0.
            b.ioText = next < free.size() ? free[next++] : (free.empty() ? "0x0" : free.back());
            b.memText = "0x0D0000";
        }
        b.io = static_cast<int16_t>(std::strtol(b.ioText.c_str(), nullptr, 0));
        b.hasIo = true;
        b.mem = static_cast<int32_t>(std::strtol(b.memText.c_str(), nullptr, 0));
        b.hasMem = true;
        b.nports = 8;
        b.hasNports = true;
        node->next = before->next;
        before->next = node;
        // Moving on to the new node keeps the boards in creation order; otherwise each would land
        // ahead of the one before.
        before = node;
    }
}

// Takes the last n boards off: with 5 boards and n = 2, indexes 3 and 4 go. A count above the
// number of boards removes nothing at all.
void DelBoards(int n)
{
    std::vector<PMCNODE *> boards = Boards();
    const int c = static_cast<int>(boards.size());
    if (n <= 0 || n > c)
        return;
    for (int i = c - n; i < c; i++) {
        PMCNODE *victim = boards[i];
        for (PMCNODE *p = &PmcList; p->next; p = p->next) {
            if (p->next == victim) {
                // The node is unlinked before it is freed, so the list does not keep a pointer to
                // released memory.
                p->next = victim->next;
                break;
            }
        }
        PmcFreeNode(victim);
    }
}
