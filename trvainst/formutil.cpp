// Form helpers shared by the screens of trvainst.
#include "install.h"

#include <algorithm>
#include <cstdio>
#include <memory>

// A null field is passed over, so the index of a field that could not be made needs no test by the
// caller.
void SetFieldText(FIELD *field, const std::string &text)
{
    if (field)
        set_field_buffer(field, 0, text.c_str());
}

namespace {

// The kind goes to the entry at slot.count - 1, so this relies on AppendField having counted the
// new field already. Nothing may be appended in between.
FIELD *Add(FORMSLOT &slot, int row, int col, int width, const std::string &text, chtype attr, bool newPage)
{
    FIELD *f = AppendField(slot, row, col, width, text, attr, newPage);
    if (f)
        slot.kind[slot.count - 1] = FK_LABEL;
    return f;
}

} // namespace

FIELD *AddLabel(FORMSLOT &slot, int row, int col, int width, const std::string &text, chtype attr,
                bool newPage)
{
    FIELD *f = Add(slot, row, col, width, text, attr, newPage);
    if (f)
        field_opts_off(f, O_ACTIVE);
    return f;
}

FIELD *AddChoice(FORMSLOT &slot, int kind, int row, int col, int width, const std::string &text,
                 const char *const *choices, chtype attr, bool newPage)
{
    FIELD *f = Add(slot, row, col, width, text, attr, newPage);
    if (!f)
        return nullptr;
    // Replaces the FK_LABEL that Add has just stored.
    slot.kind[slot.count - 1] = kind;
    // With O_AUTOSKIP on, filling the field would move the cursor to the next one.
    field_opts_off(f, O_AUTOSKIP);
    // The two zeros make matching ignore case and accept a prefix that is not unique.
    if (choices)
        set_field_type(f, TYPE_ENUM, const_cast<char **>(choices), 0, 0);
    return f;
}

void FreeSlotForm(FORMSLOT &slot)
{
    // The kinds are cleared before the fields are freed, while slot.count still covers them.
    for (int i = 0; i < slot.count; i++)
        slot.kind[i] = 0;
    FreeSlotFields(slot);
}

int CurrentIndex(const FORMSLOT &slot)
{
    if (!slot.form)
        return -1;
    FIELD *cur = current_field(slot.form);
    for (int i = 0; i < slot.count; i++) {
        if (slot.fields[i] == cur)
            return i;
    }
    return -1;
}

bool MakeFormWin(FORMSLOT &slot, int rows, int cols, int y, int x)
{
    // Without a form both stay 0, so a requested size of at least 2 by 2 stands.
    int frows = 0, fcols = 0;
    if (slot.form)
        scale_form(slot.form, &frows, &fcols);
    // A form wider or taller than the window gets a window that holds it,
    // moved left or up as far as the screen needs.
    if (fcols + 2 > cols)
        cols = fcols + 2;
    if (frows + 2 > rows)
        rows = frows + 2;
    // With COLS 80, x 5, cols 70 and a form 78 wide, cols has grown to 80 and x becomes 0.
    if (x + cols > COLS)
        x = std::max(0, COLS - cols);
    if (y + rows > LINES)
        y = std::max(0, LINES - rows);
    // FreeSlotForm leaves the old panel and windows in place, so they are dropped here before the
    // pointers are overwritten.
    DropWindows(slot.panel, slot.sub, slot.win);
    slot.win = newwin(rows, cols, y, x);
    if (!slot.win)
        return false;
    slot.panel = new_panel(slot.win);
    if (!slot.panel)
        return false;
    if (slot.form) {
        slot.sub = derwin(slot.win, frows, fcols, 1, 1);
        // Curses refuses to change the windows of a posted form, so the caller posts it only after
        // this.
        set_form_win(slot.form, slot.win);
        set_form_sub(slot.form, slot.sub);
    }
    DrawBox(slot.win);
    keypad(slot.win, TRUE);
    return true;
}

bool MakeScreenForm(FORMSLOT &slot, int rows, int cols, int y, int x, const std::string &title,
                    const char *noForm)
{
    // new_form takes the field array as it stands, so all fields must be in the slot by now.
    slot.form = new_form(slot.fields);
    if (!slot.form) {
        if (noForm)
            FatalExit(noForm, ProgName.c_str());
        return false;
    }
    set_field_init(slot.form, FieldEnter);
    set_field_term(slot.form, FieldLeave);
    if (!MakeFormWin(slot, rows, cols, y, x))
        return false;
    // The title is written after MakeFormWin has drawn the border, which would otherwise cover it.
    wattrset(slot.win, TitleAttr());
    mvwaddstr(slot.win, 0, CenterCol(slot.win, static_cast<int>(title.size())), title.c_str());
    wattrset(slot.win, A_NORMAL);
    return true;
}

void UpdateScreen()
{
    update_panels();
    doupdate();
}

