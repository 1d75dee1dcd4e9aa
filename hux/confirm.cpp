// hux: the confirmation after the forms: which ports changed, and the
// question whether to make the changes now.
#include "huxports.h"

namespace {

// The confirmation in the work window: the title, the group's adapter and
// ports at ADAPTER_COL, and the question on QUESTION_ROW, answered at
// ANSWER_COL.
constexpr int TITLE_COL = 28;
constexpr int ADAPTER_ROW = 2, PORTS_ROW = 3, ADAPTER_COL = 27;
constexpr int QUESTION_ROW = 5, QUESTION_COL = 18, ANSWER_COL = 62;

// The columns from C_TYPE to C_FBAUD are compared as one unbroken range, both ends included. A
// setting whose column number lies outside that range does not make a port count as changed.
bool Differs(const PortRec &r)
{
    for (int col = C_TYPE; col <= C_FBAUD; ++col) {
        if (r.Choice(col) != r.Saved(col))
            return true;
    }
    return false;
}

} // namespace

bool MarkChangedPorts(PortTable &table)
{
    bool any = false;
    for (PortRec &r : table.port) {
        // This flag is worked out afresh on each call, whereas prnchanged is only ever set here,
        // so a port once marked for its printer stays changed on later calls.
        r.changed = Differs(r);
        int was = r.Saved(C_XPRINT), now = r.Choice(C_XPRINT);
        bool modemWas = r.Saved(C_TYPE) >= T_MIN, modemNow = r.Choice(C_TYPE) >= T_MIN;
        // Only the value 1 matters for the printer: going from 0 to 2 marks nothing, 0 to 1 does.
        // A port that keeps 1 is still marked when its type crosses T_MIN in either direction.
        if ((was == 1) != (now == 1) || (was == 1 && now == 1 && modemWas != modemNow))
            r.prnchanged = true;
        if (r.prnchanged)
            r.changed = true;
        any = any || r.changed;
    }
    return any;
}

Confirm ApplyChanges(const ChosenGroup &group, PortTable &table)
{
    WINDOW *w = WorkW.win;
    werase(w);
    // With nothing changed the function returns before any panel is shown or key read, leaving
    // just the erased window.
    if (!MarkChangedPorts(table))
        return Confirm::Unchanged;
    std::string keys;
    OptionLine(keys, {"F1=Help"});
    ShowKeyLine(KL_CONFIRM, keys);
    DrawBox(w);
    wattrset(w, static_cast<int>(TitleAttr()));
    mvwaddstr(w, 0, TITLE_COL, " Port Configuration ");
    const BOARDROW &row = BoardTab[static_cast<size_t>(group.ChosenRow)];
    wattrset(w, static_cast<int>(BorderAttr()));
    mvwaddstr(w, ADAPTER_ROW, ADAPTER_COL, Fmt(" %s Adapter %d", row.name.c_str(), row.number).c_str());
    // The range runs from port 0 to CurPorts - 1, so the group must have at least one port.
    std::string first = DevNameFor(group, 0, ROLE_NONE, table[0].Choice(C_TYPE));
    std::string last = DevNameFor(group, group.CurPorts - 1, ROLE_NONE,
                                  table[group.CurPorts - 1].Choice(C_TYPE));
    mvwaddstr(w, PORTS_ROW, ADAPTER_COL, Fmt(" Ports : %s - %s", first.c_str(), last.c_str()).c_str());
    show_panel(WorkW.pan);
    update_panels();
    doupdate();
    wattrset(w, static_cast<int>(TextAttr()));
    mvwaddstr(w, QUESTION_ROW, QUESTION_COL, "Do you want to make the changes now (y/n) ?  ");
    int key;
    for (;;) {
        key = ReadKey(w);
        if (key == 'y' || key == 'n')
            break;
        if (key == KEY_F(1))
            scr2win(HelpPath("hux_config"));
        else
            beep();
    }
    mvwaddch(w, QUESTION_ROW, ANSWER_COL, static_cast<chtype>(key));
    if (key == 'y') {
        CloseOpenGroup(); // the files now hold what is being applied
        ApplyPorts(group, table);
    }
    wattrset(w, A_NORMAL);
    hide_panel(WorkW.pan);
    hide_panel(KeyLineW[KL_CONFIRM].pan);
    update_panels();
    doupdate();
    // The result follows from the key alone; Applied means that y was answered and ApplyPorts has
    // returned.
    return key == 'y' ? Confirm::Applied : Confirm::Declined;
}
