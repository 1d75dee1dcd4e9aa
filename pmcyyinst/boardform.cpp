// The " Board Configuration " form: one page per board, its build from the
// board nodes, its key loop and the key-help rows.
#include "pmcyyinst.h"

#include <cstdlib>

namespace {

// The form's window (LINES - 8 by COLS - 8) and its pages inside.
constexpr int WIN_ROW = 5, WIN_COL = 4, FORM_MARGIN = 2;

FIELD *F(BoardFormRec *rec, int page, int k) { return rec->fields[page * PAGEFIELDS + k]; }
int Pages(BoardFormRec *rec) { return rec->count / PAGEFIELDS; }
int CurPage(BoardFormRec *rec) { return form_page(rec->form); }

void SetText(FIELD *f, const std::string &text) { set_field_buffer(f, 0, text.c_str()); }

// A hidden field is also made inactive, so the cursor can't stop on it. Labels are shown with
// active false, which keeps them readable but out of the key path.
void Show(FIELD *f, bool visible, bool active)
{
    if (visible)
        field_opts_on(f, O_VISIBLE);
    else
        field_opts_off(f, O_VISIBLE);
    if (visible && active)
        field_opts_on(f, O_ACTIVE);
    else
        field_opts_off(f, O_ACTIVE);
}

void SetGroup(FIELD *f, int group)
{
    // The group is the list that REQ_NEXT_CHOICE steps through. The two zeros make matching ignore
    // case and accept a beginning that fits more than one entry.
    set_field_type(f, TYPE_ENUM, const_cast<char **>(PmcChoiceGroups[group]), 0, 0);
}

FIELD *NewField(BoardFormRec *rec, int row, int col, int width, const std::string &text, bool value, bool page)
{
    const chtype attr = value ? ValueAttr() : LabelAttr();
    FIELD *f = AppendField(*rec, row, col, width, text, attr, page);
    if (!f)
        return nullptr;
    field_opts_off(f, O_AUTOSKIP);
    if (!value)
        field_opts_off(f, O_ACTIVE);
    return f;
}

struct PREFIXES {
    std::string tty, cu, pr;
};

// Collects the device-name prefixes by walking the whole list, so the last line of a kind wins.
// Empty ones are then filled in for the builds named below.
PREFIXES Prefixes()
{
    PREFIXES p;
    for (PMCNODE *n = PmcList.next; n; n = n->next) {
        if (n->kind == V_TTYNAME)
            p.tty = n->value.text;
        else if (n->kind == V_CUNAME)
            p.cu = n->value.text;
        else if (n->kind == V_PRNAME)
            p.pr = n->value.text;
    }
    // The pcyy and mcyy builds name the ports with their drivers' prefixes
    // when the file has none.
    if (OptP || (!OptR && !OptA && !OptBigA)) {
        // The order counts: the tty default is set first because cu copies it. A file with only a
        // ttyname of "ttyx" gets "ttyx" for cu as well.
        if (p.tty.empty())
            p.tty = PmcDefaultTty(!OptP);
        if (p.cu.empty())
            p.cu = p.tty;
        if (p.pr.empty())
            p.pr = PmcDefaultPr(!OptP);
    }
    return p;
}

// The 18 fields of one board's page.
bool MakePage(BoardFormRec *rec, const PMCNODE *b, int page, int count, const PREFIXES &px)
{
    // The order of the NewField calls fixes each field's place on the page. F(), FieldNum and the
    // rules below address fields by that place, so a field added or moved here shifts all of them.
    const int code = b->board.code;
    const bool one = count == 1;
    const bool addrHidden = OptM || AddrHidden(code);
    FIELD *f[PAGEFIELDS];
    f[0] = NewField(rec, 0, 1, 39, "Total number of boards to be installed:", false, true);
    f[1] = NewField(rec, 0, 42, 1, std::to_string(BoardCount), true, false);
    f[2] = NewField(rec, 2, 14, 14, "Current Board:", false, false);
    f[3] = NewField(rec, 2, 30, 1, std::to_string(page + 1), true, false);
    f[4] = NewField(rec, 3, 17, 11, "Board Type:", false, false);
    f[5] = NewField(rec, 3, 30, 39, Pad(PmcKeywordOf(code), TYPEWIDTH), true, false);
    f[6] = NewField(rec, 4, 16, 12, "I/O Address:", false, false);
    f[7] = NewField(rec, 4, 30, 5, b->board.ioText, true, false);
    f[8] = NewField(rec, 5, 13, 15, "Memory Address:", false, false);
    // True under OptM, or when none of the four other options is set; the page then shows 0x00
    // instead of the file's address.
    const bool memFixed = OptM || !(OptP || OptR || OptA || OptBigA);
    f[9] = NewField(rec, 5, 30, 8, memFixed ? std::string("0x00") : b->board.memText, true, false);
    f[10] = NewField(rec, 9, 3, 31, "Asynchronous TTY Ports:", false, false);
    f[11] = NewField(rec, 9, 30, 33, PortRange(px.tty, 90, page + 1, code), false, false);
    f[12] = NewField(rec, 10, 7, 19, "With Modem Control:", false, false);
    f[13] = NewField(rec, 10, 30, 30, PortRange(px.cu, 91, page + 1, code), false, false);
    f[14] = NewField(rec, 11, 10, 16, "Quillform Ports:", false, false);
    f[15] = NewField(rec, 11, 30, 27, PortRange(px.pr, 92, page + 1, code), false, false);
    f[16] = NewField(rec, 12, 7, 19, "With Modem Control:", false, false);
    // Both printer rows use the same prefix; only the 93 tells this one from the 92 row above.
    f[17] = NewField(rec, 12, 30, 27, PortRange(px.pr, 93, page + 1, code), false, false);
    // Checked once for all 18, before the code below sets options on them.
    for (FIELD *x : f) {
        if (!x)
            return false;
    }
    // Board count.
    SetGroup(f[1], (OptR || OptA || OptBigA) ? ((OptBigA && one) ? 3 : 2) : 1);
    // With several boards under OptBigA the count can be seen but not changed.
    if (OptBigA && !one)
        field_opts_off(f[1], O_ACTIVE);
    // Board number.
    SetGroup(f[3], (OptR || OptA || OptBigA) ? 2 : 1);
    // With a single board there is no other one to go to, so the board number and its label
    // disappear.
    if (one) {
        Show(f[2], false, false);
        Show(f[3], false, false);
    }
    // Board type.
    SetGroup(f[5], OptP ? 4 : OptR ? (OptD ? 6 : 5) : OptA ? 8 : OptBigA ? 9 : 7);
    if (OptBigA)
        field_opts_off(f[5], O_ACTIVE);
    // I/O address.
    if (!OptM)
        SetGroup(f[7], (OptP || OptA || OptBigA) ? 12 : 14);
    // Field 9, the memory value, is left out here because its own rule follows below.
    if (addrHidden) {
        Show(f[6], false, false);
        Show(f[7], false, false);
        Show(f[8], false, false);
    }
    // Memory address.
    if (OptP) {
        SetGroup(f[9], 10);
    } else if (OptA || OptBigA || memFixed || (OptR && AddrHidden(code))) {
        if (OptR)
            SetGroup(f[9], 13);
        Show(f[9], false, false);
    } else if (OptR) {
        SetGroup(f[9], 13);
    }
    return true;
}

void Title(WINDOW *win)
{
    const std::string title = " Board Configuration ";
    wattrset(win, TitleAttr());
    mvwaddstr(win, 0, CenterCol(win, static_cast<int>(title.size())), title.c_str());
}

void Drive(BoardFormRec *rec, int req) { form_driver(rec->form, req); }

// Memory field of a page after a type change.
void MemoryRule(BoardFormRec *rec, int page)
{
    // Keeps the address on the page when it is valid for the new type and replaces it with a
    // default otherwise. The type is read from field 5, so the new type must already be written
    // there.
    FIELD *mem = F(rec, page, 9);
    const std::string type = FieldText(F(rec, page, 5));
    if (IsSmallIsa(type)) {
        SetGroup(mem, 10);
        if (!ValidIsaMem(FieldText(mem)))
            SetText(mem, "0x0D0000");
        // The small ISA boards have their own choice group and test, and must not fall through to
        // the general ones.
        return;
    }
    SetGroup(mem, OptP ? 11 : 13);
    if (!ValidMem(FieldText(mem)))
        SetText(mem, OptM ? "0x00" : "0x0D0000");
}

// Address fields of a page for its type.
void VisibilityRule(BoardFormRec *rec, int page)
{
    // Works from the type text on the page, so callers set that text first.
    const std::string type = FieldText(F(rec, page, 5));
    // Tested first: for these types only the memory choices change, and the visibility of the
    // fields is left as it is.
    if (IsSmallIsa(type)) {
        MemoryRule(rec, page);
    } else if (OptA) {
        // Only the memory pair goes; the I/O address stays in use under OptA.
        Show(F(rec, page, 8), false, false);
        Show(F(rec, page, 9), false, false);
    } else if (OptM || AddrHidden(BoardCode(type))) {
        for (int k = 6; k <= 9; k++)
            Show(F(rec, page, k), false, false);
    } else {
        // Shown again explicitly, since an earlier type may have hidden them. Labels stay
        // inactive, and only the two values can take the cursor.
        Show(F(rec, page, 6), true, false);
        Show(F(rec, page, 7), true, true);
        Show(F(rec, page, 8), true, false);
        Show(F(rec, page, 9), true, true);
        MemoryRule(rec, page);
    }
}

// Picks the address window that ChkMemAddr is to apply. The small ISA test comes first; after it,
// codes 106 to 114 give Yt, so 107 is Yt and 44 is Other.
MemWindow MemClass(const std::string &type)
{
    if (IsSmallIsa(type))
        return MemWindow::SmallIsa;
    const int code = BoardCode(type);
    return (code >= 106 && code <= 114) ? MemWindow::Yt : MemWindow::Other;
}

// Each page has its own copy of the count field. Text that is no number gives 0, which CountChange
// ignores.
int Count(BoardFormRec *rec, int page) { return std::atoi(FieldText(F(rec, page, 1)).c_str()); }

// The pages' values into the board list while the form is in use. The
// Altpin marker that SaveBoards writes too is written again by the save at
// the form's end, which says when it fails.
void SaveValues(BoardFormRec *rec) { (void)SaveBoards(rec); }

// A changed board count: boards added or removed and the form rebuilt.
// The values of the pages are saved first, also before boards are removed,
// so that the kept boards keep what was chosen on them.
void CountChange(BoardFormRec *&rec, bool saved, bool always = false)
{
    const int n = Count(rec, CurPage(rec));
    if (n < 1 || (n == BoardCount && !always))
        return;
    if (!saved)
        SaveValues(rec);
    if (n > BoardCount)
        AddBoards(n - BoardCount);
    else if (n < BoardCount)
        DelBoards(BoardCount - n);
    BoardCount = n;
    rec = RebuildForm(rec);
}

// Other boards with the same I/O text as this page's; true after a warning.
bool SameIoOthers(BoardFormRec *rec, int page, bool bell)
{
    // Compares texts, not numbers, so 0x300 and 0x0300 do not clash. The loop goes on after a
    // match, giving one message for each clashing board.
    const std::string io = FieldText(F(rec, page, 7));
    bool warned = false;
    for (int q = 0; q < Pages(rec); q++) {
        if (q == page || FieldText(F(rec, q, 7)) != io ||
            FieldText(F(rec, q, 5)).find("PCI") != std::string::npos)
            continue;
        if (bell)
            beep();
        SameIoMsg(q, page, io);
        warned = true;
    }
    return warned;
}

// Every pair of boards with equal I/O texts; true after the first warning.
// A board whose I/O field is hidden has no address to clash.
bool SameIoPairs(BoardFormRec *rec)
{
    for (int i = 0; i < Pages(rec); i++) {
        if (!(field_opts(F(rec, i, 7)) & O_VISIBLE) ||
            FieldText(F(rec, i, 5)).find("PCI") != std::string::npos)
            continue;
        // Starting after i visits each pair once: three boards give 0-1, 0-2 and 1-2.
        for (int j = i + 1; j < Pages(rec); j++) {
            if ((field_opts(F(rec, j, 7)) & O_VISIBLE) && FieldText(F(rec, i, 7)) == FieldText(F(rec, j, 7))) {
                beep();
                SameIoMsg(i, j, FieldText(F(rec, i, 7)));
                return true;
            }
        }
    }
    return false;
}

void TypeChanged(BoardFormRec *rec)
{
    // Expects the cursor to be on the type field; the callers check for FN_TYPE. The text is
    // written back before MemoryRule, which reads the type from the page.
    FIELD *f = current_field(rec->form);
    const std::string type = FieldText(f);
    ChangeType(rec, type);
    SetText(f, type);
    MemoryRule(rec, CurPage(rec));
}

void Help(BoardFormRec *rec)
{
    switch (FieldNum(rec)) {
    case FN_COUNT: scr2win("/etc/vorn/text/info/pmcyy_tbrd"); break;
    case FN_BOARD: scr2win("/etc/vorn/text/info/pmcyy_cbrd"); break;
    case FN_TYPE: scr2win("/etc/vorn/text/info/pmcyy_brdtype"); break;
    case FN_IO: scr2win("/etc/vorn/text/info/pmcyy_ioaddr"); break;
    case FN_MEM: scr2win(OptR ? "/etc/vorn/text/info/pmcyy_memaddr1" : "/etc/vorn/text/info/pmcyy_memaddr"); break;
    default: break;
    }
}

void Picture(BoardFormRec *rec)
{
    const int page = CurPage(rec);
    const std::string type = FieldText(F(rec, page, 5));
    const std::string mem = FieldText(F(rec, page, 9)), io = FieldText(F(rec, page, 7));
    const std::string t = Trim(type);
    const int code = BoardCode(type);
    // The order of the tests matters. Names holding PCI are taken before the code tests further
    // down, so those name the ISA codes alone. A type that fits no branch, such as a board with an
    // unlisted code, shows nothing.
    if (code >= 34 && code <= 36)
        showmcyb(type);
    else if (t.find("PCI") != std::string::npos || (code >= 42 && code <= 43) || t.find("RAS") != std::string::npos)
        showpci(type);
    else if (code == 31)
        showpcyb(mem, io, type);
    else if (code == 28 || code == 30)
        showve(mem, io, type);
    else if (code == 26)
        show2b(mem, io, "Vorn_Sorrelband_2b_ISA");
    else if (code == 106 || code == 107 || code == 110 || code == 111)
        showpcyt(mem, io, type);
}

void KeyHelp(BoardFormRec *rec)
{
    // The rows follow what F5 will do: with three boards, F5=Continue is offered only on page
    // index 2, except under OptBigA, where every page offers it.
    const int count = Count(rec, 0);
    if (count == 1)
        KeysOne();
    else if (OptBigA)
        KeysLast();
    else if (CurPage(rec) + 1 == count)
        KeysLast();
    else
        KeysNext();
}

void KeyRows(const char *upper, const char *lower)
{
    DrawKeyRows(upper, lower);
    wnoutrefresh(BackWin);
}

const char KeysUpper[] = " Space=NextChoice                ArrowKey=NextField                 <ESC>=Abort ";

} // namespace

std::string Pad(const std::string &text, size_t width)
{
    // A text longer than the width comes back whole, not cut.
    return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

void UpdateScreen()
{
    // The panels queue their windows in stacking order first, then doupdate sends everything in
    // one go.
    update_panels();
    doupdate();
}

void KeysOne() { KeyRows(KeysUpper, " F1=Help             F2=Choices            F4=ShowBoard             F5=Continue "); }
void KeysLast() { KeyRows(KeysUpper, " F1=Help       F2=Choices      F3=NextBoard      F4=ShowBoard       F5=Continue "); }
void KeysNext() { KeyRows(KeysUpper, " F1=Help             F2=Choices            F3=NextBoard             F4=ShowBoard"); }
void KeysOptions() { KeyRows(KeysUpper, " F1=Help                                                        F5=ConfigKernel "); }
void KeysPopup()
{
    KeyRows("                                                                                ",
            " ArrowKeys=Select                      <ENTER>=Accept                    Q=Quit ");
}

int FieldNum(BoardFormRec *rec)
{
    FIELD *cur = current_field(rec->form);
    // Gives the same number to the same place on every page. With 18 fields to a page, the type
    // value has index 5 on the first page and 23 on the second, and both give 6; the last field of
    // a page gives 0.
    return (field_index(cur) + 1) % PAGEFIELDS;
}

BoardFormRec *BoardForm(int count)
{
    BoardFormRec *rec = new BoardFormRec();
    const PREFIXES px = Prefixes();
    int page = 0;
    const int maxPages = MAXFIELDS / PAGEFIELDS;
    for (PMCNODE *b = PmcList.next; b && page < count && page < maxPages; b = b->next) {
        if (b->kind != BNODE)
            continue;
        if (!MakePage(rec, b, page, count, px))
            break;
        page++;
    }
    // The fields of a page that could not be made whole go.
    while (rec->count > page * PAGEFIELDS) {
        free_field(rec->fields[--rec->count]);
        rec->fields[rec->count] = nullptr;
    }
    if (page == 0) {
        FreeBoardForm(rec);
        return nullptr;
    }
    rec->form = new_form(rec->fields);
    if (!rec->form) {
        FreeBoardForm(rec);
        return nullptr;
    }
    set_field_init(rec->form, FieldEnter);
    set_field_term(rec->form, FieldLeave);
    int frows = 0, fcols = 0;
    scale_form(rec->form, &frows, &fcols);
    rec->win = newwin(LINES - 8, COLS - 8, WIN_ROW, WIN_COL);
    rec->panel = rec->win ? new_panel(rec->win) : nullptr;
    if (!rec->panel) {
        FreeBoardForm(rec);
        return nullptr;
    }
    set_form_win(rec->form, rec->win);
    rec->sub = derwin(rec->win, frows, fcols, FORM_MARGIN, FORM_MARGIN);
    set_form_sub(rec->form, rec->sub);
    DrawBox(rec->win);
    keypad(rec->win, TRUE);
    Title(rec->win);
    post_form(rec->form);
    wrefresh(rec->win);
    return rec;
}

void FreeBoardForm(BoardFormRec *rec)
{
    if (!rec)
        return;
    FreeSlotFields(*rec);
    DropWindows(rec->panel, rec->sub, rec->win);
    delete rec;
}

BoardFormRec *RebuildForm(BoardFormRec *rec)
{
    // The old form goes first, so unsaved field values are lost; CountChange saves them
    // beforehand. The new form opens on its first page.
    FreeBoardForm(rec);
    BoardFormRec *next = BoardForm(BoardCount);
    if (!next)
        FatalExit("Create panel1 Failed.", ProgName.c_str());
    return next;
}

// Rewrites only the four port-name rows of the current page; the board nodes are not touched.
// Returns the number of ports, or 0 with the rows unchanged for a name not in the table, such as
// the RAS types.
int ChangeType(BoardFormRec *rec, const std::string &type)
{
    struct RANGE {
        const char *name;
        int code, ports;
    };
    // Several types share one code here, which need not be their keyword code:
    // Vorn_Sorrelband_4t_ISA is 106 in PmcKeyTable but uses 27 for its names, like the other
    // 4-port b and t types.
    static const RANGE Ranges[] = {
        {"Vorn_Sorrelband_4b_ISA(EIA-232/RS-422)", 27, 4}, {"Vorn_Sorrelband_4t_ISA", 27, 4},
        {"Vorn_Sorrelband_4t_740_ISA", 27, 4}, {"Vorn_Sorrelband_4t_740_PCI", 27, 4},
        {"Vorn_Sorrelband_4t_PCI(EIA-232/RS-422)", 27, 4}, {"Vorn_Sorrelband_4b_MC(EIA-232)", 27, 4},
        {"Vorn_Sorrelband_8b_ISA(EIA-232/RS-422)", 29, 8}, {"Vorn_Sorrelband_8t_ISA", 29, 8},
        {"Vorn_Sorrelband_8t_740_ISA", 29, 8}, {"Vorn_Sorrelband_8t_740_PCI", 29, 8},
        {"Vorn_Sorrelband_8t_PCI(EIA-232/RS-422)", 29, 8}, {"Vorn_Sorrelband_8b_MC(EIA-232)", 29, 8},
        {"Vorn_Sorrelband_16b_ISA", 31, 16}, {"Vorn_Sorrelband_2b_ISA", 26, 2},
        {"Vorn_Sorrelband_2t_740_PCI", 26, 2}, {"Vorn_Sorrelband_2b_MC(EIA-232)", 26, 2},
        {"Corvinth_Yw_8", 42, 8}, {"Corvinth_Yw_16", 43, 16},
        {"Vorn_Sorrelband_2h_PCI", 44, 2}, {"Vorn_Sorrelband_4h_PCI", 45, 4},
        {"Vorn_Sorrelband_8h_PCI", 46, 8}, {"Vorn_Sorrelband_16h_PCI", 47, 16},
    };
    // The field pads the type with blanks to its width, so they must go before an exact
    // comparison.
    const std::string t = Trim(type);
    const int page = CurPage(rec);
    const PREFIXES px = Prefixes();
    for (const RANGE &r : Ranges) {
        if (t != r.name)
            continue;
        SetText(F(rec, page, 11), PortRange(px.tty, 90, page + 1, r.code));
        SetText(F(rec, page, 13), PortRange(px.cu, 91, page + 1, r.code));
        SetText(F(rec, page, 15), PortRange(px.pr, 92, page + 1, r.code));
        SetText(F(rec, page, 17), PortRange(px.pr, 93, page + 1, r.code));
        return r.ports;
    }
    return 0;
}

bool BoardLoop(BoardFormRec *&rec)
{
    for (;;) {
        const int c = FormKey(rec->win);
        const int fn = FieldNum(rec);
        const int page = CurPage(rec);
        switch (c) {
        case KEY_DOWN:
        case KEY_RIGHT:
        case KEY_UP:
        case KEY_LEFT: {
            const bool back = c == KEY_UP || c == KEY_LEFT;
            if (fn == FN_COUNT) {
                CountChange(rec, false);
                if (back)
                    beep();
                else
                    Drive(rec, REQ_NEXT_FIELD);
            } else if (fn == FN_MEM) {
                ChkMemAddr(FieldText(F(rec, page, 9)), MemClass(FieldText(F(rec, page, 5))));
                if (back)
                    Drive(rec, REQ_PREV_FIELD);
                else
                    beep();
            } else if (fn == FN_IO) {
                if (!ChkIoAddr(FieldText(F(rec, page, 7))) && !SameIoOthers(rec, page, false))
                    Drive(rec, back ? REQ_PREV_FIELD : REQ_NEXT_FIELD);
            } else if (fn == FN_TYPE) {
                TypeChanged(rec);
                Drive(rec, back ? REQ_PREV_FIELD : REQ_NEXT_FIELD);
            } else {
                Drive(rec, back ? REQ_PREV_FIELD : REQ_NEXT_FIELD);
            }
            break;
        }
        case '\t':
        case '\r':
        case '\n':
            SaveValues(rec);
            if (fn == FN_COUNT) {
                CountChange(rec, true);
            } else if (fn == FN_MEM) {
                ChkMemAddr(FieldText(F(rec, page, 9)), MemClass(FieldText(F(rec, page, 5))));
                Drive(rec, REQ_NEXT_FIELD);
                Drive(rec, REQ_NEXT_FIELD);
            } else if (fn == FN_IO) {
                if (!ChkIoAddr(FieldText(F(rec, page, 7))) && !SameIoOthers(rec, page, true))
                    Drive(rec, REQ_NEXT_FIELD);
            } else if (fn == FN_TYPE) {
                TypeChanged(rec);
                Drive(rec, REQ_NEXT_FIELD);
            } else {
                Drive(rec, REQ_NEXT_FIELD);
            }
            break;
        case ' ':
            if (fn == FN_BOARD) {
                if (Count(rec, 0) > 1 && Pages(rec) > 1) {
                    Drive(rec, REQ_NEXT_PAGE);
                    Drive(rec, REQ_NEXT_FIELD);
                    VisibilityRule(rec, page);
                }
            } else if (fn == FN_TYPE) {
                Drive(rec, REQ_NEXT_CHOICE);
                ChangeType(rec, FieldText(current_field(rec->form)));
                VisibilityRule(rec, page);
            } else {
                Drive(rec, REQ_NEXT_CHOICE);
            }
            break;
        case KEY_F(3):
        case KEY_NPAGE:
        case 6:
            if (fn == FN_COUNT)
                CountChange(rec, false);
            else if (fn == FN_TYPE)
                TypeChanged(rec);
            Drive(rec, REQ_NEXT_PAGE);
            if (Count(rec, 0) > 1)
                Drive(rec, REQ_NEXT_FIELD);
            break;
        case KEY_F(1):
            Help(rec);
            break;
        case KEY_HOME:
            Drive(rec, REQ_FIRST_FIELD);
            break;
        case KEY_F(2): {
            FIELD *cur = current_field(rec->form);
            const std::string result = ShowChoices(rec, FieldText(cur));
            if (!result.empty()) {
                if (fn == FN_COUNT) {
                    SetText(cur, result);
                    CountChange(rec, false);
                } else if (fn == FN_BOARD) {
                    const int to = std::atoi(result.c_str()) - 1;
                    if (to >= 0 && to < Pages(rec)) {
                        set_form_page(rec->form, to);
                        if (to != 0)
                            Drive(rec, REQ_NEXT_FIELD);
                    }
                } else if (fn == FN_TYPE) {
                    ChangeType(rec, result);
                    SetText(cur, result);
                    VisibilityRule(rec, page);
                } else {
                    SetText(cur, result);
                }
            }
            touchwin(rec->win);
            wrefresh(rec->win);
            break;
        }
        case KEY_F(4):
            Picture(rec);
            break;
        case KEY_F(5): {
            if (page != Pages(rec) - 1 && !OptBigA) {
                beep();
                break;
            }
            bool stop = false;
            if (fn == FN_COUNT)
                CountChange(rec, false, true);
            else if (fn == FN_IO)
                stop = SameIoOthers(rec, page, true);
            else if (fn == FN_TYPE)
                TypeChanged(rec);
            if (!stop && (OptP || OptR || OptA))
                stop = SameIoPairs(rec);
            if (!stop)
                return true;
            break;
        }
        case 27:
        case 'Q':
        case 'q':
            return false;
        default:
            beep();
            break;
        }
        KeyHelp(rec);
        touchwin(rec->win);
        pos_form_cursor(rec->form);
        UpdateScreen();
    }
}
