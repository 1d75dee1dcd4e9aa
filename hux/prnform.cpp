// hux: the Printer Configuration form: one row per printer row of the
// group (transparent print and lp printers), built anew on every entry.
#include "huxports.h"
#include "portrules.h"
#include "files.h"
#include "formfields.h"
#include "sysfile.h"

namespace {

// Builds the printer table as a curses form, runs its key loop and writes the result back as the
// print configuration. BuildPrnForm reads the file into choice slots and makes one field per slot.
// In the loop, TakeFields pulls typed text into the slots, SetPrnChoice works on them, and ShowRow
// puts them back on the screen. Fields and slots match by position alone: field row * PRN_COLS +
// col shows slot col of that row, and rowPort gives the port. WritePrnt has to run before Free
// because it still reads the fields.
struct ColLayout {
    const char *heading;
    int col;   // window column of the heading and the field
    int width; // field width
};
const ColLayout Cols[PRN_COLS] = {{"Device", 1, 12},   {"Type", 14, 4},    {"Term Type", 20, 9},
                                  {"Onstr", 31, 8},    {"Offstr", 40, 8},  {"Prn Name", 49, 8},
                                  {"Prn Model", 59, 10}, {"Default", 70, 3}};
// Screen column of the F2 pop-up per column (0: none).
const int PopupCol[PRN_COLS] = {0, 0, 31, 40, 48, 0, 46, 63};
// A null topic makes F1 do nothing in that column. The order must follow Cols, since the loop uses
// the same column number for both.
const char *const HelpTopic[PRN_COLS] = {nullptr,      nullptr,       "hux_ttype",   "hux_onstr",
                                         "hux_offstr", "hux_prname",  "hux_prmodel", "hux_default"};
// Shown in the model column when the lp spooler has no models.
const char *const NO_MODELS = "No models";

// rows and rowPort grow together, one entry per port that has a role, so a row number is not a
// port number. With roles on ports 1 and 3 only, rowPort is {1, 3} and row 1 stands for port 3.
struct PrnFormState {
    FORM *form = nullptr;
    WINDOW *sub = nullptr;
    std::vector<FIELD *> fields; // null-terminated
    std::vector<PrnRow> rows;
    std::vector<int> rowPort;    // port of each printer row
};

void Free(PrnFormState &st)
{
    // The state is reset after the release so that no pointer to a freed form, field or window
    // stays behind.
    FreeForm(st.form, st.fields, st.sub);
    st = PrnFormState{};
}

void BuildPrnForm(const ChosenGroup &group, PortTable &table, PrnFormState &st)
{
    SysLists lists = CurrentLists();
    std::vector<PrntBlock> blocks;
    const ReadFailure rf = ReadPrntFile(group.PrntPath, group.CurPorts, lists, blocks);
    // The read error says whether the block that failed is a printer row's.
    EndIfUnread(rf, group.PrntPath, group.CurPorts,
                {"Unable to open print configuration file for this module.", 9,
                 "Unable to read print configuration file for this module.",
                 table[rf.port].role != ROLE_NONE ? 11 : 10});
    static std::vector<std::string> models;
    models = lists.models;
    for (int i = 0; i < group.CurPorts; ++i) {
        PortRec &rec = table[i];
        const int role = rec.role;
        if (role == ROLE_NONE)
            continue;
        const PrntBlock &b = blocks[static_cast<size_t>(i)];
        PrnRow r;
        r[PC_DEVICE].text = DevNameFor(group, i, role == ROLE_XPRINT ? ROLE_XPRINT : ROLE_NONE,
                                       rec.Choice(C_TYPE));
        if (role == ROLE_XPRINT)
            rec.xpdev = r[PC_DEVICE].text;
        r[PC_TYPE].text = role == ROLE_XPRINT ? "Term" : "Prn";
        r[PC_DEVICE].active = r[PC_TYPE].active = false;
        const std::vector<std::string> *lists3[3] = {&TermTypes, &OnStrs, &OffStrs};
        for (int k = 0; k < 3; ++k) {
            ChoiceSlot &s = r[static_cast<size_t>(PC_TERM + k)];
            if (role == ROLE_LP) {
                s.text = "N/A";
                s.active = false;
                continue;
            }
            s.list = lists3[k];
            s.max = static_cast<int>(s.list->size()) - 1;
            s.text = b.line[static_cast<size_t>(k)].text;
            s.index = b.line[static_cast<size_t>(k)].index;
        }
        if (role == ROLE_XPRINT)
            r[PC_ON].active = r[PC_OFF].active = r[PC_TERM].text.compare(0, 6, "custom") == 0;
        ChoiceSlot &name = r[PC_NAME];
        name.list = &PrnNameList;
        name.max = 0;
        name.text = PadField(b.line[P_NAME].text, Cols[PC_NAME].width);
        rec.oldname = Unpadded(name.text);
        ChoiceSlot &model = r[PC_MODEL];
        model.list = &models;
        model.max = std::max(0, static_cast<int>(models.size()) - 1);
        model.text = models.empty() ? NO_MODELS : b.line[P_MODEL].text;
        model.index = b.line[P_MODEL].index;
        model.active = !models.empty();
        ChoiceSlot &dflt = r[PC_DEFAULT];
        dflt.list = &DefaultChoices;
        dflt.max = 1;
        dflt.text = b.line[P_DEFAULT].text;
        dflt.index = b.line[P_DEFAULT].index;

        const int k = static_cast<int>(st.rows.size());
        for (int col = 0; col < PRN_COLS; ++col) {
            const ChoiceSlot &s = r[static_cast<size_t>(col)];
            int width = col == PC_TYPE ? static_cast<int>(s.text.size()) : Cols[col].width;
            st.fields.push_back(FormField(FORM_FIRST_ROW + k, Cols[col].col, width, s.text, s.active));
        }
        st.rows.push_back(r);
        st.rowPort.push_back(i);
    }
    st.fields.push_back(nullptr);
}

void DrawFrame(WINDOW *w)
{
    std::vector<std::pair<int, const char *>> headings;
    for (const ColLayout &c : Cols)
        headings.push_back({c.col, c.heading});
    DrawFormFrame(w, " Printer Configuration ", headings);
}

FIELD *FieldOf(const PrnFormState &st, int row, int col)
{
    return st.fields[static_cast<size_t>(row * PRN_COLS + col)];
}

// The fields of a row show its slots; typed text is taken into the slots
// first so that a step starts from what the field shows.
void ShowRow(PrnFormState &st, int row)
{
    PrnRow &r = st.rows[static_cast<size_t>(row)];
    for (int col = PC_TERM; col < PRN_COLS; ++col) {
        FIELD *f = FieldOf(st, row, col);
        set_field_buffer(f, 0, r[static_cast<size_t>(col)].text.c_str());
        // The library refuses to change the options of the current field, so its active state is
        // left as it is; its text can still be replaced.
        if (f != current_field(st.form))
            SetFieldActive(f, r[static_cast<size_t>(col)].active);
    }
}

// The slots take what their fields show (typed text included).
void TakeFields(PrnFormState &st)
{
    for (size_t k = 0; k < st.rows.size(); ++k) {
        for (int col = PC_TERM; col < PRN_COLS; ++col) {
            // Without models the field shows the "No models" notice, which is not a value to take
            // over.
            if (col == PC_MODEL && PrnModels.empty())
                continue;
            st.rows[k][static_cast<size_t>(col)].text = FieldText(FieldOf(st, static_cast<int>(k), col));
        }
    }
}

// Typed text goes into Onstr, Offstr, Prn Name, and Term Type while it is
// "custom"; commas never (they separate the file's fields).
bool Typable(const PrnRow &r, int col)
{
    if (col == PC_ON || col == PC_OFF || col == PC_NAME)
        return true;
    return col == PC_TERM && r[PC_TERM].index == CUSTOM_TERM;
}

// The .prnt file: each printer row as the form shows it, the default block
// for the other ports. A printer row's port takes the lines written.
void WritePrnt(const ChosenGroup &group, PortTable &table, PrnFormState &st)
{
    SysLists lists = CurrentLists();
    TakeFields(st);
    std::string text;
    size_t k = 0;
    for (int i = 0; i < group.CurPorts; ++i) {
        if (k >= st.rowPort.size() || st.rowPort[k] != i) {
            text += PrntBlockText(DefaultPrntBlock(lists));
            continue;
        }
        PrnRow &r = st.rows[k];
        if (lists.models.empty())
            r[PC_MODEL].text.clear();
        PortRec &rec = table[i];
        const PrntBlock written = PrnRowBlock(r);
        rec.prnt = BareTexts(written);
        if (rec.PrnText(P_NAME) != rec.oldname)
            rec.prnchanged = true;
        text += PrntBlockText(written);
        ++k;
    }
    if (Outcome r = ReplaceFile(group.PrntPath, text); !r)
        FatalError("Unable to open print configuration file for this module.", 23, r.Message());
}

} // namespace

FormEnd PrinterForm(const ChosenGroup &group, PortTable &table)
{
    WINDOW *w = PrnFormW.win;
    ShowKeyLine(KL_PRINTER,
                "F1=Help  Arrows=Move  F2=Choices  Enter=Accept F5=SaveConf F4=PrevPage Esc=Abort");
    PrnFormState st;
    BuildPrnForm(group, table, st);
    if (st.rows.empty()) { // no printer rows: nothing to show
        Free(st);
        return FormEnd::SaveConf;
    }
    PostForm(w, st.fields, st.form, st.sub);
    DrawFrame(w);
    show_panel(KeyLineW[KL_PRINTER].pan);
    show_panel(PrnFormW.pan);
    form_driver(st.form, REQ_FIRST_FIELD);
    ShowFormCursor(st.form, st.sub);

    // A choice made: the slots take the fields first; a Term Type that became
    // "custom" moves on to Onstr, any other choice redraws every row.
    auto choose = [&st, &table](ChoiceMode mode, int row, int col, int choice) {
        form_driver(st.form, REQ_VALIDATION);
        TakeFields(st);
        if (SetPrnChoice(mode, st.rows, st.rowPort, table, row, col, choice)) {
            ShowRow(st, row);
            form_driver(st.form, REQ_NEXT_FIELD);
        } else {
            for (int k = 0; k < static_cast<int>(st.rows.size()); ++k)
                ShowRow(st, k);
        }
        show_panel(KeyLineW[KL_PRINTER].pan);
    };
    FormKeys keys;
    keys.cols = PRN_COLS;
    keys.typing = [](int, int col) { return col == PC_ON || col == PC_OFF || col == PC_NAME; };
    keys.helpTopic = [](int col) { return HelpTopic[col]; };
    keys.choices = [&](int row, int col) {
        const ChoiceSlot &s = st.rows[static_cast<size_t>(row)][static_cast<size_t>(col)];
        if (!PopupCol[col] || !s.list || s.list->empty())
            beep();
        else
            choose(ChoiceMode::Set, row, col, ChoicePopup(FORM_POPUP_ROW, PopupCol[col], *s.list, s.index));
    };
    keys.other = [&](int key, int row, int col) {
        const PrnRow &r = st.rows[static_cast<size_t>(row)];
        if (key == ' ' && (!Typable(r, col) || st.form->curcol == 0))
            choose(ChoiceMode::Step, row, col, 0);
        else if (key >= 32 && key < 127 && Typable(r, col) && key != ',')
            form_driver(st.form, key);
        else
            return false;
        return true;
    };
    const FormEnd end = RunFormKeys(st.form, st.sub, keys, [w] { return HuxGetKey(w); });
    if (end != FormEnd::Abort)
        WritePrnt(group, table, st);
    hide_panel(KeyLineW[KL_PRINTER].pan);
    hide_panel(PrnFormW.pan);
    ClearForm(st.form);
    Free(st);
    if (end == FormEnd::Abort)
        if (Outcome r = CopyFile(PrntSav, group.PrntPath); !r)
            HuxTrace("%s\n", r.Message().c_str());
    update_panels();
    doupdate();
    return end;
}
