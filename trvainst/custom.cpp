// The custom line screens of TRV/Y and K/Y boards: per line the number of
// concentrators, the cable and the speed, with the line diagram below.
#include "install.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

// The screen's window: from its top row (K/Y one row lower) down to the
// key help, its left column as far from both sides.
constexpr int WIN_ROW = 2, KY_WIN_ROW = 3, WIN_COL = 1;

// Field places: line 1's fields, then line 2's seven places further.
constexpr int LINE_FIELDS = 7;
constexpr int COUNT = 2, CABLE = 4, SPEED = 6;

FORMSLOT &Slot() { return ScreenRec->screen; }

struct LINEVALUES {
    int count = 0;
    std::string cable = "8W/Direct";
    int speed = -1;
};

// Per line of the board: its concentrators, cable and speed code.
void ReadLines(int board, LINEVALUES values[2])
{
    TRVANODE *b = BoardNode(board);
    int line = -1;
    for (TRVANODE *n = b ? b->next : nullptr; n && (n->kind == LNODE || n->kind == CNODE || n->kind == MNODE);
         n = n->next) {
        if (n->kind == LNODE) {
            line++;
            if (line < 2) {
                if (n->line.hasCable && !n->line.cable.empty())
                    values[line].cable = n->line.cable;
                if (n->line.hasSpeed)
                    values[line].speed = n->line.speed;
            }
        } else if (n->kind == CNODE) {
            values[std::min(std::max(line, 0), 1)].count++;
            if (!n->conc.hasNports) {
                n->conc.nports = 16;
                n->conc.hasNports = true;
            }
        }
    }
}

int TypeOf(int board)
{
    TRVANODE *b = BoardNode(board);
    return b ? b->board.code : 0;
}

int Number(int field) { return std::atoi(FieldText(Slot().fields[field]).c_str()); }
std::string Text(int field) { return FieldText(Slot().fields[field]); }

bool InList(int list, const std::string &text)
{
    for (int i = list; ChoiceLists[i]; i++) {
        if (text == ChoiceLists[i])
            return true;
    }
    return false;
}

// The speed a cable change puts in when the speed is not in the new list.
const char *DefaultSpeed(int type, const std::string &cable)
{
    const bool ky = IsKyType(type);
    switch (CableKind(cable)) {
    case CAB_DIRECT: return ky ? "1.2M  " : "10M   ";
    case CAB_422: return "1.2M  ";
    case CAB_232: return "76.8K ";
    default: return ky && type != BT_KY_PCI ? "460K  " : "1.843M";
    }
}

// The speed field of the cable field's line gets the cable's list; a speed
// not in it is replaced by the cable's default.
void SpeedRecheck(int board, int cableField, const std::string &cable)
{
    const int type = TypeOf(board);
    FIELD *speed = Slot().fields[cableField + 2];
    const int list = CustomChoiceList(FK_SPEED, type, PadTo(cable, 13));
    set_field_type(speed, TYPE_ENUM, const_cast<char **>(ChoiceList(list)), 0, 0);
    if (!InList(list, FieldText(speed)))
        SetFieldText(speed, DefaultSpeed(type, cable));
}

LINESET LineOf(int base, bool kySave, bool kyPci)
{
    LINESET s;
    s.count = Number(base + COUNT);
    s.cable = PadTo(Text(base + CABLE), 13);
    const std::string speed = Text(base + SPEED);
    SPEEDCODE code = kySave ? KySpeedCode(s.cable, speed) : TrvSpeedCode(s.cable, speed, kyPci);
    s.lineCode = code.line;
    s.concCode = code.conc;
    return s;
}

// The screen being run: TRV/Y or K/Y.
struct CUSTOM {
    int board;
    bool ky;
    int type;
};

void Diagram(const CUSTOM &cs)
{
    if (cs.ky)
        LineDiagram(cs.board);
    else
        TrvLineDiagram(cs.board);
}

// Stores the screen into the records with the save of the board's kind,
// then the key rows and the diagram.
void Store(const CUSTOM &cs)
{
    if (cs.ky && cs.type != BT_KY_PCI)
        SaveKyCustom(cs.board);
    else
        SaveTrvCustom(cs.board);
    ScreenKeyRows(false);
    Diagram(cs);
}

// The end of a count check: text in field f makes total with the others.
// Past limit the field gets the largest count that fits, a total of none
// gets 1; both ring the bell, show the concentrator help and answer false.
// True when text stands.
bool KeepCount(FIELD *f, const std::string &text, int total, int limit, int others)
{
    if (total > limit) {
        SetFieldText(f, NumText(std::max(limit - others, 0)));
        beep();
        scr2win("/etc/vorn/text/info/trva_conc1");
        return false;
    }
    if (total == 0) {
        beep();
        scr2win("/etc/vorn/text/info/trva_conc1");
        SetFieldText(f, "1");
        return false;
    }
    SetFieldText(f, text);
    return true;
}

// The count check of the TRV/Y screen: both lines and the board's HMX
// modules at most 14, at least 1: true when text stands.
bool TrvCount(int board, int field, const std::string &text)
{
    if (Slot().kind[field] != FK_CONCS2)
        return true;
    FIELD *f = Slot().fields[field];
    const int other = Number(field == COUNT ? LINE_FIELDS + COUNT : COUNT);
    const int m = CountModules(board);
    const int total = std::atoi(text.c_str()) + other + m;
    return KeepCount(f, text, total, 14, other + m);
}

bool CountCheck(const CUSTOM &cs, int field, const std::string &text)
{
    return cs.ky ? CheckKyCount(field, text) : TrvCount(cs.board, field, text);
}

// After a change or on leaving a field: the speed follows a cable change,
// then the screen is stored.
void Changed(const CUSTOM &cs, int field)
{
    if (cs.ky) {
        KyCableChange(cs.board, field, Text(field), cs.type);
        return;
    }
    if (Slot().kind[field] == FK_CABLE)
        SpeedRecheck(cs.board, field, Text(field));
    Store(cs);
}

void Help(int kind)
{
    if (kind == FK_CONCS2)
        scr2win("/etc/vorn/text/info/trva_conc");
    else if (kind == FK_SPEED)
        scr2win("/etc/vorn/text/info/trva_speedinfo");
    else if (kind == FK_CABLE)
        scr2win("/etc/vorn/text/info/trva_cableinfo");
}

int MoveRequest(int key)
{
    switch (key) {
    case KEY_LEFT: return REQ_PREV_FIELD;
    case KEY_DOWN: return REQ_DOWN_FIELD;
    case KEY_UP: return REQ_UP_FIELD;
    default: return REQ_NEXT_FIELD;
    }
}

void BuildFields(const CUSTOM &cs)
{
    FORMSLOT &s = Slot();
    FreeSlotForm(s);
    LINEVALUES values[2];
    ReadLines(cs.board, values);
    const chtype label = LabelAttr(), value = ValueAttr();
    for (int l = 0; l < 2; l++) {
        const LINEVALUES &v = values[l];
        const std::string title = "Line " + std::to_string(l + 1) + " Configuration:";
        AddLabel(s, 2 * l, 2, 21, title, TextAttr());
        AddLabel(s, 2 * l + 1, 3, 20, "Total Concentrators:", label);
        AddChoice(s, FK_CONCS2, 2 * l + 1, 24, 1, NumText(std::min(v.count, 8)), ChoiceList(CL_COUNTS0TO8), value);
        AddLabel(s, 2 * l + 1, 27, 11, "Cable Type:", label);
        AddChoice(s, FK_CABLE, 2 * l + 1, 39, 13, v.cable, ChoiceList(CL_CABLES), value);
        AddLabel(s, 2 * l + 1, 54, 6, "Speed:", label);
        const int code = v.speed >= 0 ? v.speed : cs.ky ? 14 : 17;
        const int list = CustomChoiceList(FK_SPEED, cs.type, PadTo(v.cable, 13));
        AddChoice(s, FK_SPEED, 2 * l + 1, 61, 6, SpeedText(code), ChoiceList(list), value);
    }
}

ScreenEnd Run(ProgressWin &win, const CUSTOM &cs)
{
    Unconfigured = CountUnconfigured() != 0;
    FORMSLOT &s = Slot();
    BuildFields(cs);
    const char *title = cs.ky ? " K/Y Line Configuration " : " TRV/Y Line Configuration ";
    const char *noForm = "Error return from new_form in the line configuration.";
    if (!(cs.ky ? MakeScreenForm(s, BottomRow - 4, COLS - 2, KY_WIN_ROW, WIN_COL, title, noForm)
                : MakeScreenForm(s, BottomRow - 3, COLS - 2, WIN_ROW, WIN_COL, title, noForm)))
        return ScreenEnd::Back;

    Store(cs);
    post_form(s.form);
    pos_form_cursor(s.form);
    UpdateScreen();

    auto selectIds = [&cs] {
        ManualId(cs.board);
        Diagram(cs);
        KeysScreenId(false);
    };
    return BoardScreenLoop(s, selectIds, [&](int c) -> std::optional<ScreenEnd> {
        const int field = CurrentIndex(s);
        const int kind = field >= 0 ? s.kind[field] : 0;
        switch (c) {
        case ' ':
        case 1: // ^A
            form_driver(s.form, REQ_NEXT_CHOICE);
            CountCheck(cs, field, Text(field));
            Changed(cs, field);
            break;
        case '\t':
        case '\r':
        case '\n':
        case KEY_ENTER:
        case KEY_UP:
        case KEY_DOWN:
        case KEY_LEFT:
        case KEY_RIGHT: {
            const bool ok = CountCheck(cs, field, Text(field));
            Changed(cs, field);
            if (ok)
                form_driver(s.form, MoveRequest(c));
            break;
        }
        case KEY_F(1):
            Help(kind);
            break;
        case KEY_F(2): {
            const std::string chosen = CustomChoices(Text(field), kind, field, cs.board);
            TtyAuto ? KeysScreen(false) : KeysScreenId(false);
            if (kind == FK_CONCS2)
                CountCheck(cs, field, chosen);
            else
                SetFieldText(s.fields[field], chosen);
            Changed(cs, field);
            break;
        }
        case KEY_F(4):
            CountCheck(cs, field, Text(field));
            Store(cs);
            return ScreenEnd::Back;
        case KEY_F(5): {
            // A corrected count does not stop the key.
            CountCheck(cs, field, Text(field));
            Store(cs);
            hide_panel(s.panel);
            UpdateScreen();
            const ScreenEnd r = LineConf(win, cs.board);
            if (r == ScreenEnd::Built)
                return r;
            show_panel(s.panel);
            if (r == ScreenEnd::Quit && cs.ky) {
                TtyAuto ? KeysScreen(false) : KeysScreenId(false);
            } else {
                ScreenKeyRows(false);
                Diagram(cs);
            }
            break;
        }
        default:
            beep();
            break;
        }
        return std::nullopt;
    });
}

} // namespace

void SaveTrvCustom(int board)
{
    const bool kyPci = TypeOf(board) == BT_KY_PCI;
    SaveTrvCustomLines(board, LineOf(0, false, kyPci), LineOf(LINE_FIELDS, false, kyPci));
}

void SaveKyCustom(int board) { SaveKyCustomLines(board, LineOf(0, true, false), LineOf(LINE_FIELDS, true, false)); }

bool CheckKyCount(int field, const std::string &text)
{
    if (field < 0 || Slot().kind[field] != FK_CONCS2)
        return true;
    FIELD *f = Slot().fields[field];
    const int other = Number(field == COUNT ? LINE_FIELDS + COUNT : COUNT);
    const int total = other + std::atoi(text.c_str());
    return KeepCount(f, text, total, 8, other);
}

void KyCableChange(int board, int field, const std::string &text, int typeCode)
{
    if (field >= 0 && Slot().kind[field] == FK_CABLE)
        SpeedRecheck(board, field, text);
    Store({board, true, typeCode});
}

ScreenEnd TrvCustomConf(ProgressWin &win, int board) { return Run(win, {board, false, TypeOf(board)}); }

ScreenEnd KyCustomConf(ProgressWin &win, int board) { return Run(win, {board, true, TypeOf(board)}); }
