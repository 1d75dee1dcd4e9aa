// hux: the Port Configuration form, its choice pop-up and the gettydefs
// entry window.
#include "huxports.h"
#include "portrules.h"
#include "colours.h"
#include "files.h"
#include "formfields.h"
#include "menus.h"
#include "panels.h"
#include "sysfile.h"
#include "terminal.h"
#include "viewers.h"

#include <sstream>

namespace {

// The column counts from the window's left edge. FormField takes one off and the form's subwindow
// begins one cell in, so heading and field line up: Type at 11 becomes subwindow column 10, which
// is window column 11.
struct FieldLayout {
    const char *heading;
    int col; // window column of the heading and the field
};
const FieldLayout Layout[CONF_COLS] = {{"Device", 2}, {"Type", 11},   {"Login", 16},
                                       {"Speed", 25},  {"Data", 39},   {"Swflow", 46},
                                       {"Hwflow", 57}, {"Xprint", 65}, {"Fbaud", 72}};
// Screen column of the F2 pop-up per column.
const int PopupCol[CONF_COLS] = {0, 18, 28, 36, 47, 57, 47, 64, 64};
// Indexed by column. The null for Device makes F1 do nothing there, since RunFormKeys tests the
// topic before it opens help.
const char *const HelpTopic[CONF_COLS] = {nullptr,      "hux_type",   "hux_login",
                                          "hux_speed",  "hux_data",   "hux_swflow",
                                          "hux_hwflow", "hux_xprint", "hux_fbaud"};

// The form, its fields and their slots live from the build to Esc or F4.
struct PortFormState {
    // File-wide because InitdLabel and the key handlers of PortForm reach the same rows and
    // fields. A saved form stays here, so the next PortForm call can show it again without reading
    // the files.
    FORM *form = nullptr;
    WINDOW *sub = nullptr;
    // Row by row, with the columns of a row in order; FieldAt and RunFormKeys both work out
    // positions from this order. The form library needs the null at the end.
    std::vector<FIELD *> fields; // null-terminated
    std::vector<PortRow> rows;
};
PortFormState St;

// Joins the column rules of SetPortChoice to this group's files and tables. The result holds a
// reference to group and pointers to shared tables, so it must not outlive them; PortForm makes a
// new one on each call.
PortRules Rules(const ChosenGroup &group)
{
    PortRules r;
    r.boardType = group.ChosenType;
    r.getty = &GettyTab;
    // Static because the returned rules and the Speed slots keep a pointer to it after this
    // function ends.
    static std::vector<std::string> labels;
    labels = CurrentLists().labels;
    r.labels = &labels;
    r.initdLabel = [&group](int row) { return InitdLabel(group, row); };
    r.deviceName = [&group](int row, int type) { return DevNameFor(group, row, ROLE_NONE, type); };
    return r;
}

// With nine columns, row 2 and column 3 (Speed) give field 2 * 9 + 3 = 21. Row and column count
// from 0 and are not checked.
FIELD *FieldAt(int row, int col) { return St.fields[static_cast<size_t>(row * CONF_COLS + col)]; }

// The row's fields show its slots.
void ShowRow(int row)
{
    const PortRow &r = St.rows[static_cast<size_t>(row)];
    for (int col = 0; col < CONF_COLS; ++col) {
        FIELD *f = FieldAt(row, col);
        set_field_buffer(f, 0, r[static_cast<size_t>(col)].text.c_str());
        // The form library refuses to change the options of the current field, so that one is
        // skipped. Device stays closed because its names follow from the type and are not entered.
        if (col != C_DEVICE && f != current_field(St.form))
            SetFieldActive(f, r[static_cast<size_t>(col)].active);
    }
}

void FreeFields() { FreeForm(St.form, St.fields, St.sub); }

// Fills three things in step for each port: the slots in St.rows, the record in the table and the
// form fields. It appends to St.fields, so FreeFields must have emptied them first.
void BuildPortForm(const ChosenGroup &group, PortTable &table)
{
    SysLists lists = CurrentLists();
    std::vector<ConfBlock> blocks;
    ReadFailure rf = ReadConfFile(group.ConfPath, group.CurPorts, lists, blocks);
    if (rf.status == ReadStatus::OpenFailed)
        FatalError("Unable to open screen configuration file for this module.", 4, rf.why);
    if (rf.status == ReadStatus::LineFailed)
        FatalError("Unable to read screen configuration file for this module.", 24,
                   ShortFileDetail(group.ConfPath, rf.port, group.CurPorts));
    if (rf.status == ReadStatus::EndFailed)
        FatalError("Unable to read screen configuration file for this module.", 5,
                   ShortFileDetail(group.ConfPath, rf.port, group.CurPorts));
    // Both files are read before any field is made.
    std::vector<PrntBlock> prnt;
    EndIfUnread(ReadPrntFile(group.PrntPath, group.CurPorts, lists, prnt), group.PrntPath, group.CurPorts,
                {"Unable to open print configuration file for this module.", 6,
                 "Unable to read print configuration file for this module.", 7});

    // The Speed slots point at this copy long after the function returns, so it cannot be a plain
    // local like lists.
    static std::vector<std::string> labels;
    labels = lists.labels;
    // Device has no list. The slot loop below starts at C_TYPE, so the null is not followed.
    const std::vector<std::string> *colList[CONF_COLS] = {
        nullptr, &TypeChoices, &LoginChoices, &labels, &DataChoices,
        &SwflowChoices, &HwflowChoices, &XprintChoices, &FbaudChoices};
    St.rows.assign(static_cast<size_t>(group.CurPorts), PortRow{});
    for (int i = 0; i < group.CurPorts; ++i) {
        PortRow &r = St.rows[static_cast<size_t>(i)];
        PortRec &rec = table[i];
        const ConfBlock &b = blocks[static_cast<size_t>(i)];
        for (int col = C_TYPE; col <= C_FBAUD; ++col) {
            ChoiceSlot &s = r[static_cast<size_t>(col)];
            s.list = colList[col];
            s.max = static_cast<int>(s.list->size()) - 1;
            // The text comes from the file's block and not from the list, so a value whose index
            // selects nothing in the list still shows as it was read.
            s.text = b.at(col).text;
            s.index = b.at(col).index;
        }
        int type = r[C_TYPE].index;
        // These two types take Speed from the fixed baud list; for the others the index selects a
        // gettydefs label. The list and the highest index must change together, or stepping could
        // run past the end.
        if (type == T_PRN || type == T_MOUT) {
            r[C_SPEED].list = &BaudList;
            r[C_SPEED].max = BaudMax;
        }
        // The blank key steps these two columns between entries 0 and 1, whatever else their lists
        // hold.
        r[C_LOGIN].max = r[C_XPRINT].max = 1;
        bool fixed = type == T_PRN || type == T_MOUT;
        r[C_LOGIN].active = r[C_XPRINT].active = !fixed;
        // With Login at 1 the data format belongs to the gettydefs entry, so the field is closed
        // to the user. SetPortChoice keeps the same rule later.
        r[C_DATA].active = r[C_LOGIN].index != 1;
        r[C_DEVICE].text = DevNameFor(group, i, ROLE_NONE, type);
        r[C_DEVICE].active = false;
        // Must follow the slot settings above and come before the flags below: it copies the row
        // into rec.conf and works out rec.role, which the saved copy and xpflag then read.
        StoreRow(table, group.CurPorts, i, r);
        rec.saved = rec.conf;
        rec.lpflag = type == T_PRN;
        rec.xpflag = rec.role == ROLE_XPRINT;
        // The printer names are remembered as they stood when the form was loaded, and only for a
        // port that has the matching flag.
        rec.prnt = BareTexts(prnt[static_cast<size_t>(i)]);
        if (rec.xpflag)
            rec.xpname = rec.PrnText(P_NAME);
        if (rec.lpflag)
            rec.lpname = rec.PrnText(P_NAME);
        for (int col = 0; col < CONF_COLS; ++col) {
            const ChoiceSlot &s = r[static_cast<size_t>(col)];
            // Pushed in column order, which is what makes the arithmetic in FieldAt hold.
            St.fields.push_back(FormField(FORM_FIRST_ROW + i, Layout[col].col, ConfWidth[static_cast<size_t>(col)],
                                          s.text, s.active && col != C_DEVICE));
        }
    }
    St.fields.push_back(nullptr);
}

// The .conf file as the form shows the group's ports.
void WriteConf(const ChosenGroup &group, const PortTable &table)
{
    // The whole text is put together first and the file replaced in one call, so the blocks stand
    // in port order as ReadConfFile is asked for them.
    std::string text;
    for (int i = 0; i < group.CurPorts; ++i)
        text += ConfBlockText(FormTexts(table[i].conf));
    if (Outcome r = ReplaceFile(group.ConfPath, text); !r)
        FatalError("Unable to open screen configuration file for this module.", 22, r.Message());
}

// The index comes from the Speed slot, so GettyRaw must be in the same order as the labels. An
// index outside the table opens no window.
void ShowGettyEntry(int index)
{
    if (index < 0 || index >= static_cast<int>(GettyRaw.size()))
        return;
    std::string text = GettyRaw[static_cast<size_t>(index)];
    // A newline written to a window clears the rest of the line and moves down, which would damage
    // the border and the fixed pieces.
    for (char &ch : text) {
        if (ch == '\n')
            ch = ' ';
    }
    constexpr size_t PIECE = 74; // characters per row inside the border
    // Two rows are for the border and one for the last, partly filled piece. An entry of 100
    // characters gives 1 + 3 = 4 rows, two of them for text.
    const int rows = static_cast<int>(text.size() / PIECE) + 3;
    PanelWin w(std::min(rows, LINES), static_cast<int>(PIECE) + 2, 14, 2);
    if (!w.ok())
        return;
    keypad(w.win, TRUE);
    wbkgdset(w.win, TextAttr());
    werase(w.win);
    wattrset(w.win, static_cast<int>(TextAttr()));
    box(w.win, 0, 0);
    for (size_t at = 0, row = 1; at < text.size(); at += PIECE, ++row) {
        std::string piece = text.substr(at, PIECE);
        if (piece.size() < PIECE && !piece.empty())
            piece.pop_back();
        mvwaddstr(w.win, static_cast<int>(row), 1, piece.c_str());
    }
    update_panels();
    doupdate();
    // Holds the window until a key is pressed. The key is dropped, so it does not also act on the
    // form.
    ReadKey(w.win);
}

// ^F then an arrow, Esc or a function key: the request or code that key
// gives when read on its own.
int SecondKey(int key)
{
    switch (key) {
    case KEY_LEFT: return REQ_LEFT_FIELD;
    case KEY_RIGHT: return REQ_RIGHT_FIELD;
    case KEY_UP: return REQ_UP_FIELD;
    case KEY_DOWN: return REQ_DOWN_FIELD;
    case 27: return HuxEsc;
    }
    // Relies on the twelve codes from HuxF1 being consecutive: KEY_F(5) becomes HuxF1 + 4, which
    // RunFormKeys takes as save.
    if (key >= KEY_F(1) && key <= KEY_F(12))
        return HuxF1 + key - KEY_F(1);
    return key;
}

} // namespace

// Looks for the port's device name in the driver's init.d file and returns what follows it on the
// first line that holds it, without blanks: "getty ttya01 m" gives "m". No such line gives an
// empty string, which LabelIndex then turns into an index.
std::string InitdLabel(const ChosenGroup &group, int row)
{
    std::string text;
    if (Outcome r = ReadFile(InitdFile(group.ChosenType), text, SYSTEM_TABLE_MAX); !r)
        FatalError("Unable to open /etc/conf/init.d/? for this adapter.", 14, r.Message());
    std::istringstream in(text);
    // The name depends on the type, read here from St.rows. SetPortChoice changes that slot before
    // it asks for the label, so the name is that of the new type.
    std::string dev = DevNameFor(group, row, ROLE_NONE, St.rows[static_cast<size_t>(row)][C_TYPE].index);
    std::string line;
    // An empty name would be found at the start of the first line and return that whole line, so
    // the search is not begun.
    while (!dev.empty() && std::getline(in, line)) {
        size_t at = line.find(dev);
        if (at != std::string::npos) {
            std::string rest = line.substr(at + dev.size());
            std::string s;
            for (char ch : rest) {
                if (ch != ' ' && ch != '\t')
                    s += ch;
            }
            return s;
        }
    }
    return std::string();
}

// Row and column count from 1, while the library counts from 0. The caller owns the field;
// FreeForm releases it.
FIELD *FormField(int row, int col, int width, const std::string &text, bool active)
{
    FIELD *f = new_field(1, width, row - 1, col - 1, 0, 0);
    if (!f)
        FatalError("Unable to open screen configuration file for this module.", 4);
    set_field_fore(f, BorderAttr());
    set_field_back(f, BorderAttr());
    // Without this the cursor would jump to the next field as soon as one is filled.
    field_opts_off(f, O_AUTOSKIP);
    if (!active)
        field_opts_off(f, O_ACTIVE);
    set_field_buffer(f, 0, text.c_str());
    return f;
}

// Compares the wanted state with the field's O_ACTIVE bit first, so a field already in that state
// is left alone. An inactive field is passed over when the cursor moves.
void SetFieldActive(FIELD *f, bool active)
{
    if (active != ((field_opts(f) & O_ACTIVE) != 0)) {
        if (active)
            field_opts_on(f, O_ACTIVE);
        else
            field_opts_off(f, O_ACTIVE);
    }
}

// The order matters: a posted form cannot be freed, and a field cannot be freed while a form holds
// it. The arguments are emptied as well, so a second call finds nothing to do.
void FreeForm(FORM *&form, std::vector<FIELD *> &fields, WINDOW *&sub)
{
    if (form) {
        unpost_form(form);
        free_form(form);
        form = nullptr;
    }
    for (FIELD *f : fields) {
        if (f)
            free_field(f);
    }
    fields.clear();
    if (sub) {
        delwin(sub);
        sub = nullptr;
    }
}

// The form keeps using the vector's own array, so the vector must end in null and must not grow or
// shrink until FreeForm has run.
void PostForm(WINDOW *w, std::vector<FIELD *> &fields, FORM *&form, WINDOW *&sub)
{
    form = new_form(fields.data());
    sub = derwin(w, 18, 76, 1, 1);
    if (!form || !sub)
        FatalError("Unable to open screen configuration file for this module.", 4);
    set_form_win(form, w);
    set_form_sub(form, sub);
    // Set before posting, because posting already calls the entry hook for the first field.
    set_field_init(form, FieldEnter);
    set_field_term(form, FieldLeave);
    // The subwindow shares its cells with w. Erasing after the form is posted would wipe out the
    // fields.
    werase(w);
    post_form(form);
}

// Call it after PostForm, which erases the window and would remove the frame again.
void DrawFormFrame(WINDOW *w, const std::string &title, const std::vector<std::pair<int, const char *>> &headings)
{
    constexpr int RIGHT_COL = 77; // the right border
    DrawBox(w);
    wattrset(w, static_cast<int>(Attr(A_ALTCHARSET, 6, 0)));
    mvwaddch(w, FORM_RULE_ROW, 0, ACS_LTEE);
    // Fills columns 1 to 76, between the two tees at 0 and 77.
    mvwhline(w, FORM_RULE_ROW, 1, ACS_HLINE, RIGHT_COL - 1);
    mvwaddch(w, FORM_RULE_ROW, RIGHT_COL, ACS_RTEE);
    wattrset(w, static_cast<int>(KeyHelpAttr()));
    for (const auto &h : headings)
        mvwaddstr(w, FORM_HEAD_ROW, h.first, h.second);
    wattrset(w, static_cast<int>(TitleAttr()));
    mvwaddstr(w, 0, CenterCol(w, static_cast<int>(title.size())), title.c_str());
    wattrset(w, A_NORMAL);
}

// The subwindow goes last to the screen image, so the terminal's cursor ends in the current field
// and not where a panel left it.
void ShowFormCursor(FORM *form, WINDOW *sub)
{
    update_panels();
    pos_form_cursor(form);
    wnoutrefresh(sub);
    doupdate();
}

namespace {

// The choice menu's keys until Enter (the chosen index) or Esc (-1).
int ChooseFrom(int top, int left, const std::vector<std::string> &list, int current)
{
    constexpr int POPUP_ROWS = 14; // choices shown at once
    MenuPopup popup(list, ">", POPUP_ROWS);
    MENU *menu = popup.menu();
    if (!menu)
        return -1;
    // Lets the arrows wrap from the last choice to the first. Menu options can be changed only
    // while the menu is not posted, so this comes before Post.
    menu_opts_off(menu, O_NONCYCLIC);
    if (!popup.Place(top, left))
        return -1;
    WINDOW *w = popup.win();
    wattrset(w, static_cast<int>(BorderAttr()));
    box(w, 0, 0);
    popup.Post();
    // A slot may hold an index that is not in its list, as with "N/A". The menu then keeps its own
    // starting item.
    if (current >= 0 && current < static_cast<int>(list.size()))
        set_current_item(menu, menu_items(menu)[current]);
    update_panels();
    doupdate();
    for (;;) {
        int key = HuxMenuKey(w);
        if (key == 27)
            key = HuxEsc;
        if (key == '\r' || key == '\n' || key == KEY_ENTER)
            key = HuxEnter;
        if (key == KEY_UP)
            key = REQ_UP_ITEM;
        if (key == KEY_DOWN)
            key = REQ_DOWN_ITEM;
        if (key == HuxEnter)
            return item_index(current_item(menu));
        if (key == HuxEsc)
            return -1;
        // Keys outside the menu's command range are not handed to the driver. They beep, as does a
        // command the driver turns down.
        if (key < MIN_MENU_COMMAND || key > MAX_MENU_COMMAND || menu_driver(menu, key) != E_OK)
            beep();
        update_panels();
        doupdate();
    }
}

} // namespace

int ChoicePopup(int top, int left, const std::vector<std::string> &list, int current)
{
    ShowKeyLine(KL_CHOICE,
                "F1=Help           Arrows=Select              Enter=Accept              Esc=Abort");
    // The menu has a function of its own so that its popup object is gone before the panels are
    // redrawn here.
    const int result = ChooseFrom(top, left, list, current);
    hide_panel(KeyLineW[KL_CHOICE].pan);
    update_panels();
    doupdate();
    return result;
}

namespace {

// Called for Esc, F4 and F5 alone, so whatever is not F4 or F5 here is Esc.
FormEnd FormEndOf(int key)
{
    if (key == HuxF1 + 3)
        return FormEnd::PrevPage;
    return key == HuxF1 + 4 ? FormEnd::SaveConf : FormEnd::Abort;
}

} // namespace

// The shared key loop of the forms. It handles moving, help and leaving itself, and asks the
// FormKeys functions for what differs between forms: the choices of a field and any further keys.
FormEnd RunFormKeys(FORM *form, WINDOW *sub, const FormKeys &keys, const std::function<int()> &readKey)
{
    for (;;) {
        // Undoes the row by row order of the fields: with nine columns, field 21 is row 2, column
        // 3. So keys.cols must match how the fields were built.
        const int n = field_index(current_field(form));
        const int row = n / keys.cols, col = n % keys.cols;
        int key = HuxFormKeyMap(readKey, keys.typing(row, col));
        if (keys.ctrlFKeys)
            key = SecondKey(key);
        else if (key == 27)
            key = HuxEsc;
        if (key >= MIN_FORM_COMMAND && key <= MAX_FORM_COMMAND) {
            form_driver(form, key);
        } else if (key == '\r' || key == '\n') {
            form_driver(form, REQ_NEXT_FIELD);
        } else if (key == 18) {
            RedrawScreen();
        } else if (key == HuxEsc || key == HuxF1 + 3 || key == HuxF1 + 4) {
            // Validation brings the typed text into the field's buffer and checks it. If it fails
            // the form stays open, for Esc as well.
            if (form_driver(form, REQ_VALIDATION) == E_OK)
                return FormEndOf(key);
        } else if (key == HuxF1) {
            if (const char *topic = keys.helpTopic(col))
                scr2win(HelpPath(topic));
        } else if (key == HuxF1 + 1) {
            // The same validation comes first here, so the choice works on a field that is up to
            // date.
            if (form_driver(form, REQ_VALIDATION) == E_OK)
                keys.choices(row, col);
        } else if (!keys.other(key, row, col)) {
            beep();
        }
        ShowFormCursor(form, sub);
    }
}

FormEnd PortForm(const ChosenGroup &group, PortTable &table)
{
    WINDOW *w = PortFormW.win;
    // A form left with F5 is still built and is shown again as it was. After F4 or Esc the flag is
    // set, and everything is read anew.
    if (table.fresh) {
        table = PortTable{};
        WINDOW *k = PortKeyW.win;
        wattrset(k, static_cast<int>(KeyHelpAttr()));
        mvwaddstr(k, 0, 0, "F1=Help       F2=Choices         F5=SaveConf       F4=PrevPage      F6=gettydefs");
        mvwaddstr(k, 1, 0, "ArrowKey=Move                      Enter=Accept                        Esc=Abort");
        // Must precede the build, which appends its fields to whatever is still in the vector.
        FreeFields();
        BuildPortForm(group, table);
        PostForm(w, St.fields, St.form, St.sub);
        std::vector<std::pair<int, const char *>> headings;
        for (const FieldLayout &l : Layout)
            headings.push_back({l.col, l.heading});
        DrawFormFrame(w, " Port Configuration ", headings);
        table.fresh = false;
    }
    show_panel(PortFormW.pan);
    show_panel(PortKeyW.pan);
    form_driver(St.form, REQ_FIRST_FIELD);
    ShowFormCursor(St.form, St.sub);

    const PortRules rules = Rules(group);
    FormKeys keys;
    keys.cols = CONF_COLS;
    keys.ctrlFKeys = true;
    // No column takes typed text; values come from the choice lists.
    keys.typing = [](int, int) { return false; };
    keys.helpTopic = [&group](int col) {
        return col == C_FBAUD && group.ChosenType == BT_KY ? "hux_fbaud2" : HelpTopic[col];
    };
    keys.choices = [&](int row, int col) {
        if (col == C_DEVICE)
            return;
        PortRow &r = St.rows[static_cast<size_t>(row)];
        // Done before the pop-up opens, so it also holds when the user leaves with Esc. If a type
        // is chosen, SetPortChoice sets the flag again from the new one.
        if (col == C_TYPE)
            table[row].prnchanged = r[C_TYPE].index == T_PRN;
        const ChoiceSlot &s = r[static_cast<size_t>(col)];
        hide_panel(PortKeyW.pan);
        // The pop-up shows long names while the field shows the short ones of TypeChoices. One
        // index serves both, so the two lists must keep the same order.
        const std::vector<std::string> &list = col == C_TYPE ? TypeLongNames : *s.list;
        int c = ChoicePopup(FORM_POPUP_ROW, PopupCol[col], list, s.index);
        SetPortChoice(ChoiceMode::Set, St.rows, table, row, col, c, rules);
        // One choice can change the text and state of other columns, so the whole row is shown
        // again. A pop-up result of -1 has changed nothing.
        ShowRow(row);
        show_panel(PortKeyW.pan);
    };
    keys.other = [&](int key, int row, int col) {
        if (key == ' ') {
            SetPortChoice(ChoiceMode::Step, St.rows, table, row, col, 0, rules);
            ShowRow(row);
            return true;
        }
        if (key != HuxF1 + 5)
            return false;
        int type = St.rows[static_cast<size_t>(row)][C_TYPE].index;
        // For these types the Speed index counts in the baud list and would select an unrelated
        // gettydefs entry.
        if (type == T_PRN || type == T_MOUT)
            beep();
        else
            ShowGettyEntry(St.rows[static_cast<size_t>(row)][C_SPEED].index);
        return true;
    };
    const FormEnd end = RunFormKeys(St.form, St.sub, keys, [w] { return HuxGetKey(w); });
    if (end == FormEnd::SaveConf)
        WriteConf(group, table);
    hide_panel(PortFormW.pan);
    hide_panel(PortKeyW.pan);
    if (end != FormEnd::SaveConf) {
        // Comes before FreeFields, which sets St.form to null.
        ClearForm(St.form);
        FreeFields();
        table.fresh = true;
        // A failed copy is only traced; the form still closes with the result the user asked for.
        if (Outcome r = CopyFile(ConfSav, group.ConfPath); !r)
            HuxTrace("%s\n", r.Message().c_str());
    }
    update_panels();
    doupdate();
    return end;
}
