// The Board Configuration form: one page per board, and its key loop.
#include "install.h"

#include <cstdlib>

// Shows the board records of ConfList as a curses form with one page per board and turns keys into
// edits until the user quits or a configuration screen reports Built. BoardConf lays out the pages
// from the records, and BoardLoop hands the keys to the handlers. Edits live in the form's fields
// until SaveBrdConf copies them into the records, so a handler saves before it calls Rebuild,
// which lays the form out again from the records. PageOf runs parallel to the slot's fields, while
// BoardCount and TtyAuto hold for the form as a whole.
bool TtyAuto = true;
bool Unconfigured = false;

namespace {

// The form's window: from its top row down to the key help, its left
// column as far from both sides.
constexpr int WIN_ROW = 5, WIN_COL = 7;

FORMSLOT &Slot() { return ScreenRec->board; }

// Page of each field of the board form.
std::vector<int> PageOf;

std::string Padded(const std::string &text, size_t width)
{
    // Text longer than width comes back uncut.
    std::string t = text;
    if (t.size() < width)
        t.append(width - t.size(), ' ');
    return t;
}

int ModuleRecords(TRVANODE *board)
{
    int n = 0;
    // The walk ends at the first record that is not a child of this board, so modules of later
    // boards do not count.
    for (TRVANODE *c = board->next; c && c != AfterBoard(board); c = c->next) {
        if (c->kind == MNODE)
            n++;
    }
    return n;
}

void AddPage(int page, TRVANODE *board)
{
    FORMSLOT &s = Slot();
    const chtype label = LabelAttr(), value = ValueAttr(), text = TextAttr();
    const int code = board->board.code;
    const bool one = BoardCount == 1;

    AddLabel(s, 0, 3, 39, "Total number of boards to be installed:", label, true);
    // A file of more boards than the list offers shows its count whole.
    const std::string count = NumText(BoardCount);
    AddChoice(s, FK_BOARDS, 0, 44, static_cast<int>(count.size()), count, ChoiceList(CL_BOARDNUMBERS), value);
    FIELD *f = AddLabel(s, 3, 24, 14, "Current Board:", label);
    if (one && f)
        field_opts_off(f, O_VISIBLE);
    const std::string current = NumText(page + 1);
    f = AddChoice(s, FK_CURBOARD, 3, 40, static_cast<int>(current.size()), current, ChoiceList(CL_BOARDNUMBERS), value);
    if (one && f)
        field_opts_off(f, O_VISIBLE | O_ACTIVE);
    AddLabel(s, 4, 25, 13, "Adapter Type:", label);
    int types = McPciList ? CL_MCPCITYPES : IsMcType(code) ? CL_MCTYPES : CL_ISAPCITYPES;
    AddChoice(s, FK_ADAPTER, 4, 40, 26, Padded(KeywordOf(code), 26), ChoiceList(types), value);

    int r = 5;
    if (IsIsaType(code)) {
        AddLabel(s, 5, 26, 12, "I/O Address:", label);
        AddChoice(s, FK_IOADDR, 5, 40, 5, board->board.ioText,
                  ChoiceList(code == BT_YOV_ISA ? CL_YOVPORTS : CL_IOPORTS), value);
        AddLabel(s, 6, 23, 15, "Memory Address:", label);
        AddChoice(s, FK_MEMADDR, 6, 40, 10, board->board.memText, ChoiceList(CL_ISAMEMORY), value);
        r = 7;
    } else if (IsEisaType(code)) {
        AddLabel(s, 5, 23, 15, "Memory Address:", label);
        AddChoice(s, FK_MEMADDR, 5, 40, 10, board->board.memText, ChoiceList(CL_EISAMEMORY), value);
        r = 6;
    }
    AddLabel(s, r, 24, 15, "TTY ID Select:", label);
    if (!InstallMode)
        TtyAuto = false;
    AddChoice(s, FK_TTYID, r, 40, 6, TtyAuto ? "Auto  " : "Manual", ChoiceList(CL_AUTOMANUAL), value);

    const std::string status = board->board.status.empty() ? "No" : board->board.status;
    if (IsKyType(code) || IsTrvType(code)) {
        AddLabel(s, r + 1, 18, 20, "Installation Method:", label);
        AddChoice(s, FK_METHOD, r + 1, 40, 6, board->board.method, ChoiceList(CL_METHODS), value);
        AddLabel(s, r + 2, 24, 14, "Config Status:", label);
        AddChoice(s, FK_STATUS, r + 2, 40, 3, status, ChoiceList(CL_YESNO), value);
        const bool ky = IsKyType(code);
        AddLabel(s, r + 4, 2, 60,
                 ky ? " Basic: Quick setup for K/NOD-16 concentrators with speed"
                    : " Basic: Quick setup for TRV/NOD-16 concentrators with speed",
                 text);
        AddLabel(s, r + 5, 10, 48,
                 ky ? "of 1.2M bps and 8-Wire Direct connection. " : "of 10M bps and 8-Wire Direct connection.  ",
                 text);
        AddLabel(s, r + 6, 2, 60,
                 ky ? "Custom: Configure speed, wiring, and K/NOD-16 concentrators"
                    : "Custom: Configure speed, wiring, TRV/NOD-16 concentrators, ",
                 text);
        AddLabel(s, r + 7, 10, 37, ky ? "individually." : "and (HMX) PORTS modules individually.", text);
    } else if (IsYovType(code)) {
        AddLabel(s, r + 1, 14, 24, "Number of PORTS modules:", label);
        AddChoice(s, FK_MODULES, r + 1, 40, 1, NumText(ModuleRecords(board)), ChoiceList(CL_COUNTS1TO4), value);
        AddLabel(s, r + 2, 24, 14, "Config Status:", label);
        AddChoice(s, FK_STATUS, r + 2, 40, 3, status, ChoiceList(CL_YESNO), value);
    }
    while (static_cast<int>(PageOf.size()) < s.count)
        PageOf.push_back(page);
}

FIELD *Current() { return current_field(Slot().form); }
int CurKind()
{
    // No current field gives kind 0 instead of an index below the array.
    int i = CurrentIndex(Slot());
    return i < 0 ? 0 : Slot().kind[i];
}
int CurPage() { return form_page(Slot().form); }
// Pages are added in rising order, so the last field belongs to the last page. With no fields
// there are 0 pages, and callers must not divide by that.
int Pages() { return PageOf.empty() ? 0 : PageOf.back() + 1; }

// The field of kind on page, null when the page has none.
FIELD *FieldOn(int page, int kind)
{
    FORMSLOT &s = Slot();
    for (int i = 0; i < s.count; i++) {
        if (PageOf[i] == page && s.kind[i] == kind)
            return s.fields[i];
    }
    return nullptr;
}

void KeyHelp()
{
    if (BoardCount == 1)
        KeysBoardOne();
    else
        KeysBoard();
}

void Refresh()
{
    pos_form_cursor(Slot().form);
    // Marks the whole window as changed, so that parts covered by another window are drawn again.
    touchwin(Slot().win);
    UpdateScreen();
}

// Rebuilds the form for BoardCount boards and posts it on page (or the
// last page), with the cursor on the field of kind there when it has one.
void Rebuild(int page, int kind = 0)
{
    // Curses refuses to free a form that is still posted, so it is unposted before BoardConf
    // replaces it.
    unpost_form(Slot().form);
    if (!BoardConf(BoardCount))
        FatalExit("Create panel1 failed in trvainst.", ProgName.c_str());
    post_form(Slot().form);
    // After boards are removed the old page may be gone: page 4 of a form cut to 2 boards becomes
    // page 1.
    if (page >= Pages())
        page = Pages() - 1;
    if (page < 0)
        page = 0;
    FIELD *f = kind ? FieldOn(page, kind) : nullptr;
    if (f)
        set_current_field(Slot().form, f);
    else
        set_form_page(Slot().form, page);
}

// Index of the current field among the fields of the form.
int CurIndex() { return CurrentIndex(Slot()); }

void SetCurrentIndex(int i)
{
    // The index may come from an earlier build of the form, where another field stood at that
    // place, so both the range and O_ACTIVE are checked.
    if (i >= 0 && i < Slot().count && (field_opts(Slot().fields[i]) & O_ACTIVE))
        set_current_field(Slot().form, Slot().fields[i]);
}

// Board count n on every page and the board records grown or cut to n.
void ResizeBoards(int n)
{
    const int old = BoardCount;
    // Every page shows the count; SaveBrdConf reads it from the first.
    FORMSLOT &s = Slot();
    for (int i = 0; i < s.count; i++) {
        if (s.kind[i] == FK_BOARDS)
            SetFieldText(s.fields[i], NumText(n));
    }
    if (n > old) {
        // The edits of the pages shown go into the records first.
        SaveBrdConf();
        // SaveBrdConf has just read n back from the count field while the list still holds the old
        // number of boards. The old count stands until Add_Nodes is done. Going from 2 to 4,
        // Add_Nodes is asked for 2.
        BoardCount = old;
        Add_Nodes(n - old);
        BoardCount = n;
    } else if (n < old) {
        // The edits of the remaining pages are not stored here; the caller's next SaveBrdConf does
        // that. It matches by position, and since boards are cut from the end, pages and records
        // still agree.
        BoardCount = n;
        ShrinkBoards(n);
    }
}

// Applies a new board count n: boards added or removed, records saved, TTY
// ID letters given. The form is rebuilt on the same page.
void ApplyCount(int n, bool assignIds)
{
    const int page = CurPage();
    const int old = BoardCount;
    // An unchanged count ends here, so leaving the count field without a change does not rebuild
    // the form.
    if (n < 1 || n > 7 || n == old)
        return;
    ResizeBoards(n);
    // The pages of new boards are on the form before they are saved.
    if (n > old)
        Rebuild(page);
    SaveBrdConf();
    // In mode Manual the new boards keep the free letters Add_Nodes gave.
    if (assignIds && TtyAuto)
        AutoIdAll();
    // Shows what the save and AutoIdAll changed in the records. It replaces the fields, so callers
    // must not use a FIELD pointer fetched before.
    Rebuild(page);
}

// The checks of leaving an I/O address field; true when the cursor stays.
bool CheckIo(const std::string &text)
{
    if (ChkIoAddr(text))
        return true;
    const int page = CurPage();
    bool stay = false;
    // Compares with the other pages of the form, not with the records, so unsaved edits count too.
    // Pages without an I/O address field are skipped, and each clash gets its own message.
    for (int p = 0; p < Pages(); p++) {
        FIELD *f = p == page ? nullptr : FieldOn(p, FK_IOADDR);
        if (f && FieldText(f) == text) {
            beep();
            SameIoMsg(p, page, text);
            stay = true;
        }
    }
    touchwin(Slot().win);
    return stay;
}

void TtyFromText(const std::string &text)
{
    // The two trailing spaces belong to the comparison, as the field is six wide. Any other text
    // means Manual.
    TtyAuto = text == "Auto  ";
    SetTtyFields();
}

// The checks a field's kind asks for when it is left; true when the cursor
// stays. Board count changes are applied.
bool LeaveChecks(int kind, const std::string &text, bool countChanges)
{
    switch (kind) {
    case FK_BOARDS:
        if (countChanges)
            ApplyCount(std::atoi(text.c_str()), true);
        return false;
    case FK_MEMADDR:
        ChkMemAddr(text);
        touchwin(Slot().win);
        return false;
    case FK_IOADDR:
        return CheckIo(text);
    case FK_TTYID:
        TtyFromText(text);
        return false;
    default:
        return false;
    }
}

void Validate(int key)
{
    // Makes the form library bring the field's buffer up to date with what is on the screen; the
    // text read below would otherwise be old.
    form_driver(Slot().form, REQ_VALIDATION);
    FIELD *f = Current();
    const int kind = CurKind();
    const std::string text = FieldText(f);
    bool stay = false;
    // The adapter type decides which rows a page has, so a changed type is stored and the page
    // laid out again. The status is what NextChoice sets; an unchanged type takes the other branch
    // and costs no rebuild.
    if (kind == FK_ADAPTER && field_status(f)) {
        set_field_status(f, FALSE);
        const int page = CurPage();
        SaveBrdConf();
        Rebuild(page, FK_ADAPTER);
    } else {
        stay = LeaveChecks(kind, text, true);
    }
    // A failed check leaves the cursor on the field. The kind and text were copied above because
    // the checks may have replaced the form.
    if (!stay)
        form_driver(Slot().form, key == KEY_UP || key == KEY_LEFT ? REQ_PREV_FIELD : REQ_NEXT_FIELD);
    KeyHelp();
    Refresh();
}

void NextChoice()
{
    FIELD *f = Current();
    // Marks the field as changed, so that Validate stores a new adapter type when the cursor
    // leaves it.
    set_field_status(f, TRUE);
    if (CurKind() == FK_CURBOARD) {
        // Going round the boards only turns pages: with 3 pages, page 2 is followed by page 0. The
        // fields of the other pages keep their unsaved edits.
        int next = (CurPage() + 1) % Pages();
        FIELD *cur = FieldOn(next, FK_CURBOARD);
        if (cur)
            set_current_field(Slot().form, cur);
        else
            set_form_page(Slot().form, next);
    } else {
        form_driver(Slot().form, REQ_NEXT_CHOICE);
        // The mode belongs to the whole form, so the new value goes to the other pages at once
        // instead of when the field is left.
        if (CurKind() == FK_TTYID)
            TtyFromText(FieldText(Current()));
    }
    Refresh();
}

void Help()
{
    const char *file = nullptr;
    switch (CurKind()) {
    case FK_BOARDS: file = "/etc/vorn/text/info/trva_brdcnf"; break;
    case FK_CURBOARD: file = "/etc/vorn/text/info/trva_cbrd"; break;
    case FK_ADAPTER: file = "/etc/vorn/text/info/trva_brdtype"; break;
    case FK_IOADDR: file = "/etc/vorn/text/info/trva_ioaddr"; break;
    case FK_TTYID: file = "/etc/vorn/text/info/trva_idselect"; break;
    case FK_MEMADDR: file = "/etc/vorn/text/info/trva_memaddr"; break;
    case FK_METHOD: file = "/etc/vorn/text/info/trva_install"; break;
    case FK_STATUS: file = "/etc/vorn/text/info/trva_confstatus"; break;
    case FK_MODULES: file = "/etc/vorn/text/info/trva_hmx"; break;
    default: break;
    }
    if (file)
        scr2win(file);
    touchwin(Slot().win);
    UpdateScreen();
}

void Choices()
{
    form_driver(Slot().form, REQ_VALIDATION);
    const int kind = CurKind();
    const int page = CurPage();
    const std::string chosen = BoardChoices(FieldText(Current()), kind, page);
    KeyHelp();
    switch (kind) {
    case FK_CURBOARD:
        // Boards are numbered from 1 in the list and pages from 0, so choice 3 opens page 2.
        set_form_page(Slot().form, std::atoi(chosen.c_str()) - 1);
        break;
    case FK_BOARDS:
        SetFieldText(Current(), chosen);
        // Here no new TTY ID letters are given; leaving the count field with a new count through
        // Validate does that. The rebuild moves the cursor, so it is put back on the count field
        // afterwards.
        ApplyCount(std::atoi(chosen.c_str()), false);
        if (FIELD *f = FieldOn(CurPage(), FK_BOARDS))
            set_current_field(Slot().form, f);
        KeyHelp();
        break;
    case FK_MEMADDR:
        SetFieldText(Current(), chosen);
        ChkMemAddr(chosen);
        break;
    case FK_IOADDR:
        SetFieldText(Current(), chosen);
        // The result is not needed, since the cursor stays on the field after a choice from the
        // list.
        CheckIo(chosen);
        break;
    case FK_TTYID:
        SetFieldText(Current(), chosen);
        TtyFromText(chosen);
        break;
    default:
        SetFieldText(Current(), chosen);
        break;
    }
    Refresh();
}

void NextBoard()
{
    if (BoardCount == 1) {
        beep();
        return;
    }
    form_driver(Slot().form, REQ_VALIDATION);
    LeaveChecks(CurKind(), FieldText(Current()), true);
    // Read after the checks, because a smaller board count may have moved the form to another
    // page.
    const int page = CurPage();
    SaveBrdConf();
    set_form_page(Slot().form, page);
    int next = (page + 1) % Pages();
    FIELD *cur = FieldOn(next, FK_CURBOARD);
    if (cur)
        set_current_field(Slot().form, cur);
    else
        set_form_page(Slot().form, next);
    KeyHelp();
    Refresh();
}

void Picture()
{
    form_driver(Slot().form, REQ_VALIDATION);
    const int page = CurPage();
    // Rebuild moves the cursor to the start of the page, so its index is kept here and restored
    // after the picture.
    const int index = CurIndex();
    if (CurKind() == FK_BOARDS)
        ResizeBoards(std::atoi(FieldText(Current()).c_str()));
    // The picture is drawn after the records and the form have been brought up to date.
    SaveBrdConf();
    Rebuild(page);
    KeyHelp();
    ShowBoard(CurPage() + 1);
    SetCurrentIndex(index);
    Refresh();
}

// F5: Built when a screen completed the build (its progress in win), else
// Back.
ScreenEnd Continue(ProgressWin &win)
{
    form_driver(Slot().form, REQ_VALIDATION);
    int page = CurPage();
    SetConfigured(page);
    const int kind = CurKind();
    const std::string text = FieldText(Current());
    if (kind == FK_MODULES)
        SaveYov(page, std::atoi(text.c_str()));
    else
        LeaveChecks(kind, text, true);
    page = CurPage();
    const int type = PageBoardType();
    const bool custom = PageIsCustom(page);
    SaveBrdConf();
    Rebuild(page);
    KeyHelp();
    ScreenEnd answer = ScreenEnd::Back;
    hide_panel(Slot().panel);
    UpdateScreen();
    if (IsKyType(type)) {
        DeferRemoval("rm -f /etc/vorn/trva/KY*");
        answer = custom ? KyCustomConf(win, page) : BasicConf(win, page, true);
    } else if (IsTrvType(type)) {
        DeferRemoval("rm -f /etc/vorn/trva/TRV*.prnt");
        DeferRemoval("rm -f /etc/vorn/trva/TRV*.conf");
        DeferRemoval("rm -f /etc/vorn/trva/TRV*.rc");
        answer = custom ? TrvCustomConf(win, page) : BasicConf(win, page, false);
    } else if (IsYovType(type)) {
        set_form_page(Slot().form, page);
        int count = std::atoi(FieldText(FieldOn(page, FK_MODULES)).c_str());
        DeferRemoval("rm -f /etc/vorn/trva/YOV*");
        answer = YovConf(win, page, count);
    }
    if (answer == ScreenEnd::Built)
        return answer;
    show_panel(Slot().panel);
    KeyHelp();
    set_form_page(Slot().form, std::min(page, Pages() - 1));
    form_driver(Slot().form, REQ_NEXT_FIELD);
    Refresh();
    return ScreenEnd::Back;
}

} // namespace

std::string NumText(int n) { return std::to_string(n); }

bool BoardConf(int n)
{
    FORMSLOT &s = Slot();
    FreeSlotForm(s);
    PageOf.clear();
    // One walk of the list: a file of many boards starts as fast as one of few.
    int k = 0;
    for (TRVANODE *b = ConfList.next; b && k < n; b = b->next) {
        if (b->kind == BNODE)
            AddPage(k++, b);
    }
    if (!MakeScreenForm(s, BottomRow - 6, COLS - 14, WIN_ROW, WIN_COL, " Board Configuration ", nullptr))
        return false;
    for (int i = 0; i < s.count; i++)
        set_field_status(s.fields[i], FALSE);
    return true;
}

void SetTtyFields()
{
    FORMSLOT &s = Slot();
    for (int i = 0; i < s.count; i++) {
        if (s.kind[i] == FK_TTYID)
            SetFieldText(s.fields[i], TtyAuto ? "Auto  " : "Manual");
    }
}

int PageBoardType()
{
    FIELD *f = FieldOn(CurPage(), FK_ADAPTER);
    // Gives 0 both for a page without an adapter field and for a text that is not in the type
    // table.
    return f ? BrdTypeCode(FieldText(f)) : 0;
}

bool PageIsCustom(int page)
{
    FIELD *f = FieldOn(page, FK_METHOD);
    // Yov pages have no method field and so are not custom. The word fills the six columns of the
    // field, so no trimming is needed.
    return f && FieldText(f) == "Custom";
}

void SetConfigured(int page)
{
    TRVANODE *b = BoardNode(page);
    // A page without a board record is passed over.
    if (b && !StrSave(b->board.status, "Yes"))
        FatalExit("Out of memory in SetConfigured.", ProgName.c_str());
}

int CountUnconfigured()
{
    int n = 0;
    for (TRVANODE *b = ConfList.next; b; b = b->next) {
        // An empty status counts as unconfigured, just as the form shows it as No.
        if (b->kind == BNODE && b->board.status != "Yes")
            n++;
    }
    return n;
}

ScreenEnd BoardLoop(ProgressWin &win)
{
    if (!BoardConf(BoardCount))
        FatalExit("Create panel1 failed in trvainst.", ProgName.c_str());
    KeyHelp();
    post_form(Slot().form);
    Refresh();
    for (;;) {
        int c = FormKey(Slot().win);
        switch (c) {
        case '\t':
        case '\r':
        case '\n':
        case KEY_DOWN:
        case KEY_UP:
        case KEY_LEFT:
        case KEY_RIGHT:
            Validate(c);
            break;
        case ' ':
        case 1: // ^A
            NextChoice();
            break;
        case KEY_F(1):
            Help();
            break;
        case KEY_F(2):
            Choices();
            break;
        case KEY_F(3):
        case KEY_NPAGE:
            NextBoard();
            break;
        case KEY_F(4):
            Picture();
            break;
        case KEY_F(5):
            if (Continue(win) == ScreenEnd::Built)
                return ScreenEnd::Built;
            break;
        case 27:
        case 'q':
        case 'Q':
            return ScreenEnd::Quit;
        default:
            beep();
            break;
        }
    }
}
