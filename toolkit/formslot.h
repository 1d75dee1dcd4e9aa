// The record of an installer's screen form: the form with its window,
// sub-window, panel and a null-terminated field array, the helpers that fill
// and empty it, and the colours of its parts.
#pragma once

#include <curses.h>
#include <form.h>
#include <panel.h>

#include <string>

#include "colours.h"

// Colours of the installers' forms.
inline chtype LabelAttr() { return Attr(0, 2, 0); }      // labels, green on black
inline chtype ValueAttr() { return Attr(0, 6, 0); }      // values, brown on black
inline chtype TextAttr() { return Attr(0, 7, 0); }       // text lines, white on black
inline chtype TitleAttr() { return Attr(A_BOLD, 7, 1); } // window titles, bold white on blue

constexpr int MAXFIELDS = 512;

struct FormSlot {
    FORM *form = nullptr;
    WINDOW *win = nullptr;
    WINDOW *sub = nullptr;
    PANEL *panel = nullptr;
    FIELD *fields[MAXFIELDS + 1] = {};  // null-terminated
    int count = 0;                       // fields in use
};

// Appends a one-row field of width at (row, col) holding text, drawn in attr
// (foreground and background), starting a new page when newPage. Null when
// the slot is full or the field cannot be made.
inline FIELD *AppendField(FormSlot &slot, int row, int col, int width, const std::string &text,
                          chtype attr, bool newPage)
{
    if (slot.count >= MAXFIELDS)
        return nullptr;
    FIELD *f = new_field(1, width, row, col, 0, 0);
    if (!f)
        return nullptr;
    set_field_buffer(f, 0, text.c_str());
    set_field_fore(f, attr);
    set_field_back(f, attr);
    if (newPage)
        set_new_page(f, TRUE);
    slot.fields[slot.count++] = f;
    slot.fields[slot.count] = nullptr;
    return f;
}

// Frees the slot's form (unposted first) and its fields; the windows and
// the panel stay.
inline void FreeSlotFields(FormSlot &slot)
{
    if (slot.form) {
        unpost_form(slot.form);
        free_form(slot.form);
        slot.form = nullptr;
    }
    for (int i = 0; i < slot.count; i++) {
        if (slot.fields[i])
            free_field(slot.fields[i]);
        slot.fields[i] = nullptr;
    }
    slot.count = 0;
}

// Deletes a panel, a sub-window and their window, those that are made, and
// nulls the three.
inline void DropWindows(PANEL *&panel, WINDOW *&sub, WINDOW *&win)
{
    if (panel) {
        del_panel(panel);
        panel = nullptr;
    }
    if (sub) {
        delwin(sub);
        sub = nullptr;
    }
    if (win) {
        delwin(win);
        win = nullptr;
    }
}
