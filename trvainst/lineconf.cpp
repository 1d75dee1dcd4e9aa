// The line screen of K/Y and TRV/Y boards: one page per line with its cable
// and speed, the model of every concentrator and its HMX module slots.
#include "install.h"

#include <cstdio>
#include <cstdlib>

namespace {

// The screen's window: from its top row down to the key help, its left
// column as far from both sides.
constexpr int WIN_ROW = 3, WIN_COL = 1;

// Limit on concentrators and HMX modules together, counted by CountDevices over all pages of the
// board.
constexpr int MAX_DEVICES = 14;
constexpr int SLOTS = 3;

// Refers into the shared screen record, so ScreenRec must be allocated before any function here
// runs.
FORMSLOT &Slot() { return ScreenRec->line; }

// What the screen knows of each field beside its kind.
struct FIELDINFO {
    int page = 0;
    // Null while an empty slot has no record. The record belongs to the board list, not to this
    // entry.
    TRVANODE *node = nullptr;    // record shown in a model or module field
    int conc = -1;               // module slot: its concentrator's field
    int slot = -1;               // module slot: 0 to 2
    int slots[SLOTS] = {-1, -1, -1};  // concentrator: its slot fields
    int labels[SLOTS] = {-1, -1, -1}; // concentrator: their labels
};

// Runs parallel to the slot's fields: Info[i] describes fields[i], labels included. Both must be
// rebuilt together.
std::vector<FIELDINFO> Info;
// Holds the field index of each page's speed, or -1. Its size also serves as the number of pages.
std::vector<int> SpeedField;  // per page
int Board = 0;
int BoardType = 0;

void Refuse()
{
    beep();
    scr2win("/etc/vorn/text/info/trva_exceed");
}

void KeyRows()
{
    if (TtyAuto)
        KeysLine();
    else
        KeysLineId();
}

FIELD *Field(int i) { return Slot().fields[i]; }
std::string Text(int i) { return FieldText(Field(i)); }

// A negative index is ignored, so the -1 of a field that was not made can be passed in. Visible
// and active are separate because a label must show without ever taking the cursor.
void Show(int i, bool visible, bool active)
{
    if (i < 0)
        return;
    if (visible)
        field_opts_on(Field(i), O_VISIBLE);
    else
        field_opts_off(Field(i), O_VISIBLE);
    if (active)
        field_opts_on(Field(i), O_ACTIVE);
    else
        field_opts_off(Field(i), O_ACTIVE);
}

// Must be called straight after the field was appended, since it takes the last index of the slot
// as the field's own. Answers that index, or -1 for a null field.
int AddField(int page, FIELD *f)
{
    if (!f)
        return -1;
    const int i = Slot().count - 1;
    Info.resize(Slot().count);
    Info[i].page = page;
    return i;
}

void AddText(int page, int row, int col, int width, const std::string &text, bool newPage = false)
{
    AddField(page, AddLabel(Slot(), row, col, width, text, LabelAttr(), newPage));
}

// An inactive value, such as the cable or speed, can be read on the page but not reached by the
// cursor.
int AddValue(int page, int kind, int row, int col, int width, const std::string &text, int list, bool active)
{
    FIELD *f = AddChoice(Slot(), kind, row, col, width, text, ChoiceList(list), ValueAttr());
    if (f && !active)
        field_opts_off(f, O_ACTIVE);
    return f ? AddField(page, f) : -1;
}

int SpeedListOf(int type)
{
    if (type == BT_KY_PCI)
        return CL_SPEEDS17;
    // The range test relies on the K/Y codes from BT_KY_ISA to BT_KY_MC being consecutive.
    if (type >= BT_KY_ISA && type <= BT_KY_MC)
        return CL_SPEEDS12;
    return CL_LINESPEEDS;
}

int ModelListOf(int type)
{
    if (IsTrvType(type))
        return CL_TRVMODELS;
    if (type == BT_KY_PCI)
        return CL_KYPCIMODELS;
    return CL_KYMODELS;
}

void AddLineHeader(int page, const TRVANODE *line)
{
    AddText(page, 0, 3, 23, "Configuration of Line:", true);
    // Pages count from 0 and lines from 1. The field is one column wide, so page 0 shows 1 and
    // page 9 shows 9 instead of 10.
    AddValue(page, FK_LINENO, 0, 26, 1, NumText(page + 1 > 9 ? 9 : page + 1), CL_LINENUMBERS, true);
    AddText(page, 0, 29, 11, "Cable Type:");
    AddValue(page, FK_CABLE, 0, 42, 13, line ? line->line.cable : "8W/Direct", CL_CABLES, false);
    AddText(page, 0, 57, 6, "Speed:");
    // The default is blank-filled to the 6 columns of the field, the form in which CheckModel
    // compares speeds.
    const std::string speed = line && line->line.hasSpeed ? SpeedText(line->line.speed) : "10M   ";
    SpeedField.push_back(AddValue(page, FK_SPEED, 0, 65, 6, speed, SpeedListOf(BoardType), false));
}

// Builds the fields of every line page from the board's records.
void BuildFields(int board)
{
    FORMSLOT &s = Slot();
    // Info and SpeedField hold indexes into the old fields, so they are emptied along with the
    // form.
    FreeSlotForm(s);
    Info.clear();
    SpeedField.clear();
    TRVANODE *b = BoardNode(board);
    BoardType = b ? b->board.code : 0;
    const bool trv = IsTrvType(BoardType);
    // conc is the field index of the concentrator being filled, or -1 when none is open; used
    // counts the slots it has so far.
    int page = -1, row = 0, concNo = 0, conc = -1, used = 0;

    // The HMX slots of a concentrator on the row below it, HMX_STEP columns
    // apart.
    constexpr int HMX_LABEL_COL = 7, HMX_COL = 14, HMX_STEP = 20;
    // Places slot n below the current concentrator: n = 1 puts the label at column 27 and the
    // field at column 34. It reads page, row and conc, so they must still be those of the owning
    // concentrator.
    auto slot = [&](int n, const std::string &text, TRVANODE *node, bool visible, bool active) {
        FIELD *label = AddLabel(s, row + 1, HMX_LABEL_COL + HMX_STEP * n, 6, "HMX " + std::to_string(n + 1) + ":", LabelAttr());
        const int li = AddField(page, label);
        if (li >= 0 && !visible)
            field_opts_off(label, O_VISIBLE);
        const int fi = AddValue(page, FK_HMX, row + 1, HMX_COL + HMX_STEP * n, 10, text, CL_HMXMODULES, active);
        if (fi < 0)
            return;
        if (!visible)
            field_opts_off(Field(fi), O_VISIBLE);
        Info[fi].node = node;
        Info[fi].conc = conc;
        Info[fi].slot = n;
        // Links the concentrator back to its slots, so CheckModel can go from either one to the
        // other.
        if (conc >= 0) {
            Info[conc].slots[n] = fi;
            Info[conc].labels[n] = li;
        }
    };
    // The empty slots after a concentrator's modules: on TRV/Y boards the
    // first of them is open.
    auto finish = [&]() {
        if (conc < 0)
            return;
        for (int n = used; n < SLOTS; n++) {
            // With one module used on a TRV/Y board, slot 1 is open and slot 2 is made but hidden.
            // CheckModel can then reveal it later without building the form again.
            const bool open = trv && n == used;
            slot(n, "None      ", nullptr, open, open);
        }
        conc = -1;
    };
    auto header = [&](const TRVANODE *line) {
        // The last concentrator is finished before page and row move on; its empty slots would
        // otherwise land on the new page.
        finish();
        page++;
        row = 0;
        concNo = 0;
        AddLineHeader(page, line);
    };

    // The walk ends at the first record that is no line, concentrator or module, so the records of
    // the next board are not touched.
    for (TRVANODE *n = b ? b->next : nullptr; n && (n->kind == LNODE || n->kind == CNODE || n->kind == MNODE);
         n = n->next) {
        if (n->kind == LNODE) {
            header(n);
        } else if (n->kind == CNODE) {
            // A concentrator that comes before any line record still needs a page, and gets one
            // with the default cable and speed.
            if (page < 0)
                header(nullptr);
            finish();
            concNo++;
            // Each concentrator takes two rows: the first is on row 1 with its slots on row 2, the
            // second on row 3.
            row = 1 + 2 * (concNo - 1);
            const std::string label = "Concentrator " + std::to_string(concNo) + ":    Model:";
            AddText(page, row, 5, 25, label.c_str());
            conc = AddValue(page, FK_MODEL, row, 32, 10, ConcModelName(n), ModelListOf(BoardType), true);
            if (conc >= 0)
                Info[conc].node = n;
            used = 0;
        } else if (conc >= 0 && used < SLOTS) {
            // Only the first three modules of a concentrator get a field. On K/Y boards the field
            // is made hidden and inactive.
            slot(used, ModuleModelName(n), n, trv, trv);
            used++;
        }
    }
    finish();
    // A board without lines still gets one page, so the form is never built without fields for
    // want of records.
    if (page < 0)
        header(nullptr);
}

// The speed texts shown on the pages of line 1 and line 2.
std::string PageSpeed(int page)
{
    // A missing page or speed field answers an empty text, which matches none of the speeds
    // CheckModel looks for.
    if (page < 0 || page >= static_cast<int>(SpeedField.size()) || SpeedField[page] < 0)
        return std::string();
    return Text(SpeedField[page]);
}

// The immediate record update of a model or module field.
void Immediate(int i)
{
    FIELDINFO &in = Info[i];
    const std::string text = Text(i);
    if (Slot().kind[i] == FK_HMX) {
        // An empty slot has no record to change yet; its text reaches the records through
        // SaveTrvLineInfo.
        if (!in.node)
            return;
        // "None" keeps the record (as a full module) until the screen is
        // left: a module chosen again in the same slot finds it.
        int type = K_PORTS, nports = 16;
        if (text != "None      ")
            ModuleOfName(text, &type, &nports);
        in.node->module.type = static_cast<uint8_t>(type);
        in.node->module.nports = static_cast<uint8_t>(nports);
        in.node->module.hasType = in.node->module.hasNports = true;
    } else if (Slot().kind[i] == FK_MODEL && in.node) {
        // Only the first 7 characters are compared, so the blanks that fill the field do not
        // matter. "K/NOD-8   " gives 8 ports, any other model 16.
        in.node->conc.nports = text.compare(0, 7, "K/NOD-8") == 0 ? 8 : 16;
        in.node->conc.hasNports = true;
        RefreshConcTable(Board);
    }
}

// Leaving with Esc keeps the changes made: the records of the module slots
// that read "None" go.
void DropNoneModules()
{
    FORMSLOT &s = Slot();
    for (int i = 0; i < s.count; i++) {
        TRVANODE *gone = Info[i].node;
        if (s.kind[i] != FK_HMX || !gone || Text(i) != "None      ")
            continue;
        // The list is unlinked through the predecessor of the record that goes.
        UnlinkFree(PrevOf(gone));
        // Entries that still point to the freed record are cleared, as later passes of this loop
        // read Info again.
        for (FIELDINFO &o : Info) {
            if (o.node == gone)
                o.node = nullptr;
        }
    }
    RefreshConcTable(Board);
}

// The text is set first because Immediate reads it back from the field.
void SetNone(int i)
{
    SetFieldText(Field(i), "None      ");
    Immediate(i);
}

int CurrentPage() { return form_page(Slot().form); }
int Pages() { return static_cast<int>(SpeedField.size()); }

void NextPage()
{
    // Wraps round: with 3 pages, page 2 leads to (2 + 1) % 3 = 0. A single page stays where it is.
    if (Pages() > 1)
        set_form_page(Slot().form, (CurrentPage() + 1) % Pages());
}

bool DeviceCheck()
{
    if (CountDevices() <= MAX_DEVICES)
        return true;
    Refuse();
    return false;
}

// Run before the cursor leaves a field or page. On false the key handler stays put, so the
// administrator sees what was refused or changed.
bool ChecksPass(int i)
{
    if (!DeviceCheck())
        return false;
    return CheckModel(i, Text(i), PageSpeed(0), PageSpeed(1));
}

// Every concentrator of the board against the model rules (not only the
// current one); the cursor goes to the first that had to change.
bool AllModelsPass()
{
    // Stops at the first model that was set back, so a board with several takes one attempt for
    // each. Module slots are not visited on their own, only through their concentrator.
    FORMSLOT &s = Slot();
    for (int i = 0; i < s.count; i++) {
        if (s.kind[i] == FK_MODEL && !CheckModel(i, Text(i), PageSpeed(0), PageSpeed(1))) {
            set_current_field(s.form, Field(i));
            return false;
        }
    }
    return true;
}

void Help(int kind)
{
    if (kind == FK_MODEL)
        scr2win("/etc/vorn/text/info/trva_concinfo1");
    else if (kind == FK_HMX)
        scr2win("/etc/vorn/text/info/trva_hmxinfo");
    else
        scr2win("/etc/vorn/text/info/trva_lineinfo1");
}

void Choice(int i)
{
    const int kind = Slot().kind[i];
    const std::string old = Text(i);
    const std::string chosen = LineChoices(old, kind, BoardType);
    KeyRows();
    if (kind == FK_LINENO) {
        const int line = std::atoi(chosen.c_str());
        if (line >= 1 && line <= Pages() && line - 1 != CurrentPage())
            set_form_page(Slot().form, line - 1);
        return;
    }
    if (kind != FK_MODEL && kind != FK_HMX)
        return;
    // The text is put in first so that CountDevices includes it. If a module chosen for an empty
    // slot makes 15 devices, the old text returns, and the record is untouched because Immediate
    // has not run.
    SetFieldText(Field(i), chosen);
    if (CountDevices() <= MAX_DEVICES) {
        Immediate(i);
        CheckModel(i, chosen, PageSpeed(0), PageSpeed(1));
    } else {
        beep();
        SetFieldText(Field(i), old);
        scr2win("/etc/vorn/text/info/trva_exceed");
    }
}

void Redraw()
{
    touchwin(Slot().win);
    pos_form_cursor(Slot().form);
    UpdateScreen();
}

} // namespace

// Goes by the field texts, not the records, so a choice counts before it is saved. Fields of other
// pages and hidden fields are included.
int CountDevices()
{
    FORMSLOT &s = Slot();
    int n = 0;
    for (int i = 0; i < s.count; i++) {
        if ((s.kind[i] == FK_MODEL || s.kind[i] == FK_HMX) && IsModelName(FieldText(s.fields[i])))
            n++;
    }
    return n;
}

// Answers false only when a concentrator model was set back because of the line speed. Corrections
// to module slots are made and announced, but still answer true.
bool CheckModel(int field, const std::string &text, const std::string &speed1, const std::string &speed2)
{
    FORMSLOT &s = Slot();
    if (field < 0 || field >= s.count)
        return true;
    FIELDINFO &in = Info[field];
    // The names are compared with their trailing blanks, as the 10-column field returns them.
    if (s.kind[field] == FK_MODEL && (text == "K/NOD-16  " || text == "K/NOD-8   ")) {
        // Page 0 is judged by the first speed and any later page by the second.
        const std::string &speed = in.page == 0 ? speed1 : speed2;
        for (const char *fast : {"1.843M", "2.458M", "3.686M", "7.373M", "10M   "}) {
            if (speed == fast) {
                beep();
                scr2win("/etc/vorn/text/info/trva_speedinfo1");
                SetFieldText(s.fields[field], "TRV/NOD-16");
                // The port count follows the model it is set back to.
                Immediate(field);
                return false;
            }
        }
        // These two models carry no HMX modules, so filled slots are reset to "None". The second
        // and third slots are hidden and the first stays as it was.
        for (int n = 0; n < SLOTS; n++) {
            const int f = in.slots[n];
            if (f < 0)
                break;
            if (Text(f) != "None      ") {
                SetNone(f);
                beep();
                scr2win("/etc/vorn/text/info/trva_nohmx");
            }
            if (n > 0) {
                Show(in.labels[n], false, false);
                Show(f, false, false);
            }
        }
        return true;
    }
    if (s.kind[field] == FK_HMX && in.conc >= 0) {
        const FIELDINFO &c = Info[in.conc];
        if (text == "None      ") {
            // Slots are filled without gaps. Setting the first to "None" while the second holds a
            // module empties the second too and hides both that follow.
            for (int n = in.slot + 1; n < SLOTS && c.slots[n] >= 0; n++) {
                if (Text(c.slots[n]) != "None      ")
                    SetNone(c.slots[n]);
                Show(c.labels[n], false, false);
                Show(c.slots[n], false, false);
            }
            return true;
        }
        // A slot depends on what comes before it: the first on the concentrator's model, the
        // others on the slot to their left.
        const int before = in.slot == 0 ? in.conc : c.slots[in.slot - 1];
        const std::string prev = Text(before);
        if (prev == "K/NOD-16  " || prev == "K/NOD-8   " || prev == "None      ") {
            SetNone(field);
            beep();
            scr2win("/etc/vorn/text/info/trva_nohmx");
        } else if (in.slot + 1 < SLOTS && c.slots[in.slot + 1] >= 0) {
            // A filled slot opens the next one, so the slots appear one at a time. The label is
            // shown but stays inactive.
            Show(c.labels[in.slot + 1], true, false);
            Show(c.slots[in.slot + 1], true, true);
        }
    }
    return true;
}

void SaveTrvLineInfo(int board)
{
    FORMSLOT &s = Slot();
    std::vector<MODELFIELD> fields;
    // Remembers which form field each entry of fields came from, as labels, cables and speeds are
    // left out.
    std::vector<int> index;
    for (int i = 0; i < s.count; i++) {
        if (s.kind[i] == FK_MODEL || s.kind[i] == FK_HMX) {
            fields.push_back({s.kind[i], FieldText(s.fields[i]), Info[i].node});
            index.push_back(i);
        }
    }
    StoreLineModels(board, fields);
    // The nodes are taken back after the store, so that Immediate and DropNoneModules work on the
    // records now in the list.
    for (size_t j = 0; j < fields.size(); j++)
        Info[index[j]].node = fields[j].node;
}

ScreenEnd LineConf(ProgressWin &win, int board)
{
    Board = board;
    FORMSLOT &s = Slot();
    // Comes before the title and the form: it sets BoardType, which picks the title, and fills the
    // field array the form is made from.
    BuildFields(board);
    const char *title = IsTrvType(BoardType) ? " TRV/Y Line Configuration " : " K/Y Line Configuration ";
    if (!MakeScreenForm(s, BottomRow - 4, COLS - 2, WIN_ROW, WIN_COL, title, "Error return from new_form in LineConf."))
        return ScreenEnd::Back;
    RefreshConcTable(board);
    post_form(s.form);
    KeyRows();
    Redraw();

    // ScreenLoop validates the form before each key is handled, so the texts read below include
    // what was last typed or chosen.
    return ScreenLoop(s, [&](int c) -> std::optional<ScreenEnd> {
        const int i = CurrentIndex(s);
        if (i < 0)
            return std::nullopt;
        const int kind = s.kind[i];
        switch (c) {
        case ' ':
        case 1: // ^A
            if (kind == FK_LINENO) {
                NextPage();
            } else if (kind == FK_MODEL || kind == FK_HMX) {
                // Stepping is refused already at 14, because the next choice could turn "None"
                // into a module and nothing here would undo it. Choice tests the result instead
                // and so still works at 14.
                if (CountDevices() >= MAX_DEVICES) {
                    Refuse();
                } else {
                    form_driver(s.form, REQ_NEXT_CHOICE);
                    Immediate(i);
                }
            }
            break;
        case '\t':
        case '\r':
        case '\n':
        case KEY_ENTER:
        case KEY_RIGHT:
            if (ChecksPass(i))
                form_driver(s.form, REQ_NEXT_FIELD);
            break;
        case KEY_LEFT:
            if (ChecksPass(i))
                form_driver(s.form, REQ_PREV_FIELD);
            break;
        case KEY_DOWN:
            if (ChecksPass(i))
                form_driver(s.form, REQ_DOWN_FIELD);
            break;
        case KEY_UP:
            if (ChecksPass(i))
                form_driver(s.form, REQ_UP_FIELD);
            break;
        case KEY_F(1):
            Help(kind);
            break;
        case KEY_F(2):
            Choice(i);
            break;
        case KEY_F(3):
            if (ChecksPass(i))
                NextPage();
            break;
        case KEY_F(4):
            if (ChecksPass(i)) {
                SaveTrvLineInfo(board);
                return ScreenEnd::Back;
            }
            break;
        case KEY_F(5):
            // The checks run before anything is saved: the device limit, boards left to configure,
            // then every model. A failure leaves the screen open for correction.
            if (!DeviceCheck())
                break;
            if (CountUnconfigured() != 0) {
                beep();
                break;
            }
            if (!AllModelsPass())
                break;
            SaveTrvLineInfo(board);
            // The letters are given out after the save, so that records made by it receive one
            // too.
            if (TtyAuto)
                AutoIdAll();
            RefreshConcTable(board);
            // Clears the screen for the Lumivistra form. The panel comes back below if that form
            // is left without saving or the build does not complete.
            hide_panel(s.panel);
            UpdateScreen();
            // The build starts only when the answers were saved.
            if (LvisConf() == LvisEnd::Saved && BuildDrivers(win))
                return ScreenEnd::Built;
            show_panel(s.panel);
            KeyRows();
            break;
        case KEY_F(6):
            if (TtyAuto) {
                beep();
                break;
            }
            if (ChecksPass(i)) {
                // ManualId works on the board's records, so the fields have to be stored in them
                // first.
                SaveTrvLineInfo(board);
                ManualId(board);
                RefreshConcTable(board);
                KeyRows();
            }
            break;
        case 27:
        case 'q':
        case 'Q':
            // SaveTrvLineInfo is not called on this way out. What Immediate has written stays,
            // while modules chosen in slots without a record are not stored.
            DropNoneModules();
            return ScreenEnd::Quit;
        default:
            break;
        }
        return std::nullopt;
    });
}
