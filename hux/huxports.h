// hux: the port group's module port files on the screen side: the
// extraction with its progress window, the lists that come from the system,
// the device names of a role and type, and the one-port restore.
#pragma once

#include <string>
#include <vector>

#include "extract.h"
#include "hux.h"
#include "portfile.h"

// The gettydefs labels and the printer models as the readers hold them.
SysLists CurrentLists();
// Device name of port p for a role and Type index (the port table is left
// as it was); the twin into *twin.
std::string DevNameFor(int p, int role, int type, std::string *twin = nullptr);
// The lines of a command's output, without their newlines.
std::vector<std::string> PipeLines(const std::string &cmd);
// The module port files of the open group.
enum class PortFile { Conf, Prnt };
// Takes port p's block of the file back from its saved copy.
void RestorePort(int p, PortFile which);
// The getty label that the driver's init.d file holds for the row's device.
std::string InitdLabel(int row);
// Form fields of the port and printer forms: one row high, brown on black,
// showing text; an inactive one is never entered.
FIELD *FormField(int row, int col, int width, const std::string &text, bool active);
void SetFieldActive(FIELD *field, bool active);
// How a form's key loop ended: HuxEsc, HuxF1 + 3 (F4) or HuxF1 + 4 (F5).
FormEnd FormEndOf(int key);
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
bool MarkChangedPorts(std::array<PortEntry, MAXPORTS> &table);
// Applies the marked ports after the administrator said "y".
void ApplyPorts(std::array<PortEntry, MAXPORTS> &table);
