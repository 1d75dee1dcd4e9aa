// The additional-options screen: the Lumivistra questions and the Altpin
// setting.
#include "pmcyybuild.h"

#include <cctype>
#include <cstdlib>
#include <optional>
#include <unistd.h>

namespace {

// Runs one curses form that asks for the Lumivistra answer, the device count and the Altpin
// setting, and returns true on F5 or false on Esc. OptBigA and OptA decide which questions are
// visible. Starting values come from two small answer files, a marker file or PmcList; accepted
// Lumivistra answers go to LvisWanted, LvisCount and back to those files. OptFields holds label
// and value fields in pairs, labels at even and values at odd indexes, and outlives the form.
FIELD *OptFields[7] = {};

// The screen's window (LINES - 8 by COLS - 14) and its form inside.
constexpr int WIN_ROW = 5, WIN_COL = 7, FORM_MARGIN = 2;
// The warning of answers not saved: its rows, text column and top row.
constexpr int WARN_ROWS = 10, WARN_ROW = 9, WARN_COL = 3;
constexpr int WARN_FIRST_ROW = 2, WARN_KEY_ROW = 7, WARN_WIDTH = 50;

// The characters of a file that are not white space, at most 7; false
// when the file does not exist. One that cannot be read ends the run
// (LvisAnswer).
bool FileWord(const char *path, std::string &word)
{
    std::string text;
    if (!LvisAnswer(path, text))
        return false;
    word.clear();
    for (char c : text) {
        if (!std::isspace(static_cast<unsigned char>(c)) && word.size() < 7)
            word += c;
    }
    return true;
}

FIELD *Make(int row, int col, int width, const std::string &text, bool value, int group)
{
    FIELD *f = new_field(1, width, row, col, 0, 0);
    if (!f)
        FatalExit("Error return from newwin in SecondWin().", ProgName.c_str());
    set_field_buffer(f, 0, text.c_str());
    field_opts_off(f, O_AUTOSKIP);
    set_field_fore(f, value ? ValueAttr() : LabelAttr());
    set_field_back(f, ValueAttr());
    if (!value)
        field_opts_off(f, O_ACTIVE);
    else
        set_field_type(f, TYPE_ENUM, const_cast<char **>(PmcChoiceGroups[group]), 0, 0);
    return f;
}

void Hide(FIELD *f) { field_opts_off(f, O_VISIBLE | O_ACTIVE); }

// Lets the cursor reach the count only while the answer is not "No ". The blank matters: the field
// is three wide and the form library pads its buffer, so a bare "No" would not match.
void CountActivation()
{
    if (FieldText(OptFields[1]) == "No ")
        field_opts_off(OptFields[3], O_ACTIVE);
    else
        field_opts_on(OptFields[3], O_ACTIVE);
}

bool AltpinPreset()
{
    // With OptBigA the existence of the marker file alone decides and its content is not read;
    // otherwise a V_ALTPIN record with the value 1 is looked for.
    if (OptBigA)
        return access("/etc/vorn/trva/kolaltpin", F_OK) == 0;
    for (PMCNODE *n = PmcList.next; n; n = n->next) {
        if (n->kind == V_ALTPIN && n->value.num == 1)
            return true;
    }
    return false;
}

// The Lumivistra answers kept for the later runs; false, after a warning
// naming the step that failed, when one cannot be written.
bool SaveAnswers(const std::string &install, const std::string &count)
{
    for (const auto &[path, text] : {std::pair<const char *, std::string>{"/etc/vorn/lvis/lvisinstall", install},
                                     {"/etc/vorn/lvis/lvisno", count}}) {
        const Outcome r = ReplaceFile(path, text);
        if (r)
            continue;
        beep();
        WARNWIN w = OpenWarnBox(WARN_ROWS, WARN_ROW, "Error return from newwin in SecondWin().", ProgName.c_str());
        mvwaddstr(w.win, WARN_FIRST_ROW, WARN_COL, "The Lumivistra answers were not saved:");
        int row = WARN_FIRST_ROW + 1;
        for (const std::string &part : {r.step + ":", r.reason}) {
            for (const std::string &line : pmcyybuild::Wrap(part, WARN_WIDTH))
                mvwaddstr(w.win, row++, WARN_COL, line.c_str());
        }
        mvwaddstr(w.win, WARN_KEY_ROW, WARN_COL, "Please press any key to continue: ");
        CloseWarnBox(w);
        return false;
    }
    return true;
}

} // namespace

bool SecondWin()
{
    std::string answer = "Yes", count = "32";
    if (!OptBigA) {
        if (!FileWord("/etc/vorn/lvis/lvisinstall", answer))
            answer = "Yes";
        if (!FileWord("/etc/vorn/lvis/lvisno", count) || std::atoi(count.c_str()) == 0)
            count = "32";
    } else {
        answer = "No ";
    }
    OptFields[0] = Make(1, 4, 34, "Do you wish to install Lumivistra?", false, 0);
    OptFields[1] = Make(1, 40, 3, answer, true, 15);
    OptFields[2] = Make(3, 9, 29, "Number of Lumivistra devices:", false, 0);
    OptFields[3] = Make(3, 40, 3, count, true, 17);
    OptFields[4] = Make(6, 4, 15, "Altpin setting:", false, 0);
    OptFields[5] = Make(6, 21, 3, AltpinPreset() ? "On " : "Off", true, 16);
    OptFields[6] = nullptr;
    if (OptBigA) {
        for (int i = 0; i < 4; i++)
            Hide(OptFields[i]);
    }
    // The Altpin question belongs to the families whose driver keeps it.
    if (OptA) {
        Hide(OptFields[4]);
        Hide(OptFields[5]);
    }
    AltpinField = OptFields[5];
    FORM *form = new_form(OptFields);
    WINDOW *win = newwin(LINES - 8, COLS - 14, WIN_ROW, WIN_COL);
    PANEL *panel = win ? new_panel(win) : nullptr;
    if (!form || !panel)
        FatalExit("Error return from newwin in SecondWin().", ProgName.c_str());
    set_field_init(form, FieldEnter);
    set_field_term(form, FieldLeave);
    int frows = 0, fcols = 0;
    scale_form(form, &frows, &fcols);
    set_form_win(form, win);
    WINDOW *sub = derwin(win, frows, fcols, FORM_MARGIN, FORM_MARGIN);
    set_form_sub(form, sub);
    DrawBox(win);
    keypad(win, TRUE);
    wattrset(win, TitleAttr());
    const std::string title = OptBigA ? " Additional Options " : " Lvistra/Altpin ";
    mvwaddstr(win, 0, CenterCol(win, static_cast<int>(title.size())), title.c_str());
    post_form(form);
    show_panel(panel);
    pos_form_cursor(form);
    UpdateScreen();
    std::optional<bool> result; // set by F5 (true) or Esc (false)
    while (!result) {
        const int c = FormKey(win);
        const bool onAnswer = current_field(form) == OptFields[1];
        switch (c) {
        case KEY_UP:
        case KEY_LEFT: form_driver(form, REQ_PREV_FIELD); break;
        case KEY_DOWN:
        case KEY_RIGHT: form_driver(form, REQ_NEXT_FIELD); break;
        case ' ':
            form_driver(form, REQ_NEXT_CHOICE);
            if (onAnswer)
                CountActivation();
            break;
        case '\r':
        case '\n':
            if (onAnswer)
                CountActivation();
            form_driver(form, REQ_NEXT_FIELD);
            break;
        case KEY_F(1):
            if (onAnswer) {
                scr2win("/etc/vorn/text/info/lvis_info1");
            } else if (current_field(form) == OptFields[3]) {
                scr2win("/etc/vorn/text/info/lvis_info2");
            } else if (current_field(form) == OptFields[5]) {
                KeysPopup();
                ShowFile("/etc/vorn/text/info/altpin_info");
                KeysOptions();
            }
            break;
        case KEY_F(5):
            form_driver(form, REQ_VALIDATION);
            if (!OptBigA) {
                LvisWanted = FieldText(OptFields[1]) == "Yes";
                LvisCount = std::atoi(FieldText(OptFields[3]).c_str());
                if (!SaveAnswers(FieldText(OptFields[1]), std::to_string(LvisCount)))
                    break; // the screen stays
            } else {
                LvisWanted = false;
                LvisCount = 32;
            }
            result = true;
            break;
        case 27:
            WriteAbortMarker();
            result = false;
            break;
        default: beep(); break;
        }
        touchwin(win);
        pos_form_cursor(form);
        UpdateScreen();
    }
    hide_panel(panel);
    UpdateScreen();
    // The fields stay: SaveBoards reads the Altpin setting from AltpinField.
    unpost_form(form);
    free_form(form);
    del_panel(panel);
    delwin(sub);
    delwin(win);
    return *result;
}
