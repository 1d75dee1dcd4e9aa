// The Basic configuration screen of K/Y and TRV/Y boards: the number of
// concentrators on each line, at the fixed cable, speed and model.
#include "install.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace {

// The screen's window: from its top row down to the key help, its left
// column as far from both sides.
constexpr int WIN_ROW = 4, WIN_COL = 1;

// Indexes into the form's fields, labels included, in the order BasicConf adds them: 0 is the
// cable text, 1 and 3 the captions, 2 and 4 the counts. Adding a field before them shifts these
// numbers.
constexpr int LINE1_COUNT = 2, LINE2_COUNT = 4;

FORMSLOT &Slot() { return ScreenRec->screen; }

// A blank field counts as 0, as atoi finds no number in it.
int Count(int field) { return std::atoi(FieldText(Slot().fields[field]).c_str()); }

// Keeps a stored count within the 0 to 8 the choice list offers; 10 becomes 8.
int Clamp8(int n) { return std::min(std::max(n, 0), 8); }

} // namespace

// Call it after the counts are saved and before LineDiagram, so that automatic IDs are assigned
// for the new counts and the diagram is drawn after them.
void ScreenKeyRows(bool last)
{
    if (TtyAuto) {
        KeysScreen(last);
        AutoIdAll();
    } else {
        KeysScreenId(last);
    }
}

// Reads the counts from the form, so a new value must already be in its field.
void SaveBasic(int board, bool isKy) { SaveBasicCounts(board, isKy, Count(LINE1_COUNT), Count(LINE2_COUNT)); }

// Tests the sum of both counts with text as the new value of field, then writes text or a
// corrected count into the field. False means it was corrected and the cursor should stay.
bool CheckBasicCount(int board, int field, bool isKy, CountSave save, const std::string &text)
{
    FIELD *f = Slot().fields[field];
    const int other = Count(field == LINE1_COUNT ? LINE2_COUNT : LINE1_COUNT);
    const int total = other + std::atoi(text.c_str());
    const int limit = isKy ? 8 : 14;
    bool result = true;
    if (total > limit) {
        // Cuts the count to what the other line leaves: on a TRV/Y board with 8 on the other line,
        // 7 makes 15, over 14, so the field becomes 6.
        SetFieldText(f, NumText(std::max(limit - other, 0)));
        beep();
        scr2win("/etc/vorn/text/info/trva_conc1");
        result = false;
    } else if (total == 0) {
        beep();
        scr2win("/etc/vorn/text/info/trva_conc1");
        SetFieldText(f, "1");
        result = false;
    } else {
        SetFieldText(f, text);
    }
    // Runs after a refusal too, since the field then holds the corrected count.
    if (save == CountSave::Save) {
        SaveBasic(board, isKy);
        ScreenKeyRows(false);
        LineDiagram(board);
    }
    return result;
}

ScreenEnd BasicConf(ProgressWin &win, int board, bool isKy)
{
    Unconfigured = CountUnconfigured() != 0;
    FORMSLOT &s = Slot();
    // The slot is emptied before fields are added, as the count indexes assume numbering from 0.
    FreeSlotForm(s);
    TRVANODE *b = BoardNode(board);
    const int n1 = b ? Clamp8(b->board.nconc[0]) : 1;
    const int n2 = b ? Clamp8(b->board.nconc[1]) : 1;
    const chtype label = LabelAttr(), value = ValueAttr();
    if (isKy)
        AddLabel(s, 1, 5, 52, "Cable: 8-Wire-Direct   Speed: 1.2M   Model: K/NOD-16", TextAttr());
    else
        AddLabel(s, 1, 5, 53, "Cable: 8-Wire-Direct   Speed: 10M   Model: TRV/NOD-16", TextAttr());
    AddLabel(s, 3, 5, 21, "Line 1 Concentrators:", label);
    AddChoice(s, FK_CONCS, 3, 28, 1, NumText(n1), ChoiceList(CL_COUNTS0TO8), value);
    AddLabel(s, 3, 32, 21, "Line 2 Concentrators:", label);
    AddChoice(s, FK_CONCS, 3, 55, 1, NumText(n2), ChoiceList(CL_COUNTS0TO8), value);
    if (!MakeScreenForm(s, BottomRow - 5, COLS - 2, WIN_ROW, WIN_COL, " Basic Configuration ",
                        "Error return from new_form in BasicConf."))
        return ScreenEnd::Back;

    // Saves the displayed counts before any key is pressed, so defaults and clamped values reach
    // the list as well.
    SaveBasic(board, isKy);
    ScreenKeyRows(false);
    LineDiagram(board);
    post_form(s.form);
    pos_form_cursor(s.form);
    UpdateScreen();

    auto selectIds = [board] {
        ManualId(board);
        LineDiagram(board);
        KeysScreenId(false);
    };
    return BoardScreenLoop(s, selectIds, [&](int c) -> std::optional<ScreenEnd> {
        const int field = CurrentIndex(s);
        const std::string text = FieldText(current_field(s.form));
        switch (c) {
        case ' ':
        case 1: // ^A
            form_driver(s.form, REQ_NEXT_CHOICE);
            // Reads the field again, because text still holds the choice from before the step.
            CheckBasicCount(board, field, isKy, CountSave::Save, FieldText(current_field(s.form)));
            break;
        case '\t':
        case '\r':
        case '\n':
        case KEY_ENTER:
        case KEY_UP:
        case KEY_DOWN:
        case KEY_LEFT:
        case KEY_RIGHT:
            // Every one of these moves on: the form has two count fields.
            if (CheckBasicCount(board, field, isKy, CountSave::Save, text))
                form_driver(s.form, REQ_NEXT_FIELD);
            break;
        case KEY_F(1):
            scr2win("/etc/vorn/text/info/trva_conc");
            break;
        case KEY_F(2): {
            const std::string chosen = ScreenChoices(text, FK_CONCS, board);
            CheckBasicCount(board, field, isKy, CountSave::Save, chosen);
            break;
        }
        case KEY_F(4):
            // Keep leaves the saving to this branch, so a refused count corrects the field but is
            // not stored yet.
            if (CheckBasicCount(board, field, isKy, CountSave::Keep, text)) {
                SaveBasic(board, isKy);
                ScreenKeyRows(false);
                LineDiagram(board);
                return ScreenEnd::Back;
            }
            break;
        case KEY_F(5): {
            if (!CheckBasicCount(board, field, isKy, CountSave::Save, text))
                break;
            hide_panel(s.panel);
            UpdateScreen();
            const ScreenEnd r = LineConf(win, board);
            if (r == ScreenEnd::Built)
                return r;
            show_panel(s.panel);
            // Only Back assigns automatic IDs and draws the diagram again; another end that stays
            // here just restores the key rows.
            if (r == ScreenEnd::Back) {
                ScreenKeyRows(false);
                LineDiagram(board);
            } else {
                TtyAuto ? KeysScreen(false) : KeysScreenId(false);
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
