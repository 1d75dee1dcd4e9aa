// hux: the port group's module port files on the screen side: the
// extraction with its progress window, the lists that come from the system,
// the device names of a role and type, and the one-port restore.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "extract.h"
#include "hux.h"
#include "portfile.h"

// The gettydefs labels and the printer models as the readers hold them.
SysLists CurrentLists();
// Device name of port p for a role and Type index; the twin into *twin.
std::string DevNameFor(const ChosenGroup &group, int p, int role, int type, std::string *twin = nullptr);
// The module port files of the open group.
enum class PortFile { Conf, Prnt };
// Takes port p's block of the file back from its saved copy.
void RestorePort(const ChosenGroup &group, int p, PortFile which);
// The getty label that the driver's init.d file holds for the row's device.
std::string InitdLabel(const ChosenGroup &group, int row);
// Window rows of the port and printer forms: the column headings, the line
// under them, the first port or printer row; and the top of the F2 pop-up
// on the screen.
constexpr int FORM_HEAD_ROW = 1, FORM_RULE_ROW = 2, FORM_FIRST_ROW = 3;
constexpr int FORM_POPUP_ROW = 6;
// Form fields of the port and printer forms at a window row and column (in
// the form's subwindow inside the border): one row high, brown on black,
// showing text; an inactive one is never entered.
FIELD *FormField(int row, int col, int width, const std::string &text, bool active);
void SetFieldActive(FIELD *field, bool active);
// What a form gives the key loop that the port and printer forms share:
// its row width and the keys whose meaning is its own.
struct FormKeys {
    int cols = 1; // fields per row
    // ^F then an arrow, Esc or a function key acts as that key (the port
    // form); else only Esc does.
    bool ctrlFKeys = false;
    std::function<bool(int row, int col)> typing;   // h, j, k and l are letters there
    std::function<const char *(int col)> helpTopic; // F1; null: nothing shown
    std::function<void(int row, int col)> choices;  // F2 on a field that validates
    // Any other key; false: it beeps.
    std::function<bool(int key, int row, int col)> other;
};
// The forms' key loop over a key source: moves, Enter, ^R, F1 and F2 for
// every form, the form's own keys through `keys`, until Esc, F4 or F5 leaves
// a field that validates.
FormEnd RunFormKeys(FORM *form, WINDOW *sub, const FormKeys &keys, const std::function<int()> &readKey);
// Unposts and frees the form, its fields and its subwindow.
void FreeForm(FORM *&form, std::vector<FIELD *> &fields, WINDOW *&sub);
// Makes the form of the fields in window w (inside its border, 18 rows by
// 76) with the current-field highlight, and posts it.
void PostForm(WINDOW *w, std::vector<FIELD *> &fields, FORM *&form, WINDOW *&sub);
// The forms' frame: the border, the line under the headings on row 1 and
// the title centred on the border.
void DrawFormFrame(WINDOW *w, const std::string &title, const std::vector<std::pair<int, const char *>> &headings);
// Updates the screen with the cursor on the form's current field (the key
// line's panel may lie above the form's window).
void ShowFormCursor(FORM *form, WINDOW *sub);
// The choice pop-up at (top, left): the chosen index, or -1 for Esc.
int ChoicePopup(int top, int left, const std::vector<std::string> &list, int current);
// Marks the ports whose settings differ from those loaded or last applied
// (PortRec changed and prnchanged); true when any did.
bool MarkChangedPorts(PortTable &table);
// Applies the marked ports after the administrator said "y".
void ApplyPorts(const ChosenGroup &group, PortTable &table);
