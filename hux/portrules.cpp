// hux: the Port Configuration form's rules between the columns of a row.
#include "portrules.h"

namespace {

// An index outside the list, or a slot without a list, still sets the index but keeps the old
// text. The list must therefore be put in place before this call.
void Show(ChoiceSlot &s, int index)
{
    s.index = index;
    if (s.list && index >= 0 && index < static_cast<int>(s.list->size()))
        s.text = (*s.list)[static_cast<size_t>(index)];
}

// Set: choice c; Step: the next choice, after the last the first (an index
// below 0 shows the first).
void Choose(ChoiceSlot &s, ChoiceMode mode, int c)
{
    if (mode == ChoiceMode::Set)
        Show(s, c);
    else if (s.index >= 0)
        Show(s, (s.index + 1) % (s.max + 1));
    else
        Show(s, 0);
}

// For values such as "N/A" that need not be in the slot's list.
void ShowText(ChoiceSlot &s, const std::string &text, int index)
{
    s.index = index;
    s.text = text;
}

// The pointer goes into the rules' own table; callers must handle the null for a missing table or
// an index outside it.
const GETTYDEF *Entry(const PortRules &rules, int g)
{
    if (!rules.getty || g < 0 || g >= static_cast<int>(rules.getty->size()))
        return nullptr;
    return &(*rules.getty)[static_cast<size_t>(g)];
}

// Data and Swflow as the gettydefs entry g gives them.
void FollowEntry(PortRow &r, const PortRules &rules, int g)
{
    // Without an entry both columns keep what they show.
    const GETTYDEF *e = Entry(rules, g);
    if (!e)
        return;
    ShowText(r[C_DATA], e->datafmt, DataFmtIndex(e->datafmt));
    Show(r[C_SWFLOW], e->swflow.compare(0, 4, "none") == 0 ? 1 : 0);
}

// The printer role of every port and the printer rows, from the chosen
// lines (Xprint Yes lists a port, Type Prn lists it again).
void SetRoles(PortTable &table, int ports)
{
    // Rebuilt from nothing on each call, since one port's change can shift the list. It holds port
    // numbers from 1, while the table counts from 0. A port that meets both tests below is listed
    // twice and ends as ROLE_LP; one that finds the list full keeps ROLE_NONE.
    table.printerPorts.clear();
    for (int i = 0; i < ports && i < MAXPORTS; ++i) {
        PortRec &rec = table[i];
        rec.role = ROLE_NONE;
        if (rec.Choice(C_XPRINT) == 1 && table.printerPorts.size() < MAXPORTS) {
            table.printerPorts.push_back(i + 1);
            rec.role = ROLE_XPRINT;
        }
        if (rec.Choice(C_TYPE) == T_PRN && table.printerPorts.size() < MAXPORTS) {
            table.printerPorts.push_back(i + 1);
            rec.role = ROLE_LP;
        }
    }
}

} // namespace

void StoreRow(PortTable &table, int ports, int row, const PortRow &r)
{
    PortRec &rec = table[row];
    rec.tty = Unpadded(PadField(r[C_DEVICE].text, static_cast<size_t>(ConfWidth[C_DEVICE])));
    // Stored before SetRoles, which takes the choices from the table and not from the form's row.
    rec.conf = BareTexts(RowBlock(r));
    SetRoles(table, ports);
}

// An unknown text comes back as it is, so a plain speed such as "9600" passes through unless it is
// also a label.
std::string GettySpeed(const std::string &label, const std::vector<GETTYDEF> &getty)
{
    for (const GETTYDEF &g : getty) {
        if (g.label == label)
            return g.speed;
    }
    return label;
}

// A label that is not found gives 0, the same as the first label, so callers cannot tell the two
// apart.
int LabelIndex(const std::string &label, const std::vector<std::string> &labels)
{
    for (size_t i = 0; i < labels.size() && i <= static_cast<size_t>(MAX_INDEX); ++i) {
        if (labels[i] == label)
            return static_cast<int>(i);
    }
    return 0;
}

// On this board type Fbaud follows from Speed and overrides what was there. A label is first
// turned into its speed: an entry with speed 110 sets Fbaud to 1, one with 9600 sets it to 0. Type
// and Speed must be up to date before the call.
void SyncFbaud(PortRow &r, const PortRules &rules)
{
    if (rules.boardType != BT_KY)
        return;
    std::string speed = Squeeze(r[C_SPEED].text).substr(0, 20);
    int type = r[C_TYPE].index;
    if (type != T_PRN && type != T_MOUT && rules.getty)
        speed = GettySpeed(speed, *rules.getty);
    Show(r[C_FBAUD], speed == "50" || speed == "110" ? 1 : 0);
}

void SetPortChoice(ChoiceMode mode, std::vector<PortRow> &rows, PortTable &table, int row, int col, int c,
                   const PortRules &rules)
{
    // The pop-up was left without a choice: neither row nor table is touched. Stepping passes 0
    // and goes on.
    if (c == -1)
        return;
    const int ports = static_cast<int>(rows.size());
    PortRow &r = rows[static_cast<size_t>(row)];
    ChoiceSlot &s = r[static_cast<size_t>(col)];
    Choose(s, mode, c);
    if (s.index < 0)
        s.index = 0;

    // Static because a Speed slot may keep the address of this list after the call.
    static const std::vector<std::string> none;
    const std::vector<std::string> &labels = rules.labels ? *rules.labels : none;
    if (col == C_TYPE) {
        int type = s.index;
        if (rules.deviceName)
            r[C_DEVICE].text = rules.deviceName(row, type);
        // A new type resets Login below, so the reason for a closed Data field is gone.
        r[C_DATA].active = true;
        if (type == T_PRN || type == T_MOUT) {
            r[C_SPEED].list = &BaudList;
            r[C_SPEED].max = BaudMax;
            Show(r[C_SPEED], 8);
            Show(r[C_DATA], 0);
            Show(r[C_SWFLOW], 0);
            r[C_SWFLOW].active = true;
        } else {
            std::string label = rules.initdLabel ? rules.initdLabel(row) : std::string();
            int g = LabelIndex(label, labels);
            // The list is changed before Show, which takes the text from it. The same index g then
            // selects the gettydefs entry, so labels and entries must run in parallel.
            r[C_SPEED].list = &labels;
            // An empty label list gives 0 and not -1, so the remainder taken when stepping does
            // not divide by zero.
            r[C_SPEED].max = std::min(MAX_INDEX, std::max(0, static_cast<int>(labels.size()) - 1));
            Show(r[C_SPEED], g);
            FollowEntry(r, rules, g);
        }
        PortRec &rec = table[row];
        if (type == T_PRN) {
            rec.prnchanged = true;
            ShowText(r[C_LOGIN], "N/A", NA_INDEX);
            ShowText(r[C_XPRINT], "N/A", NA_INDEX);
            r[C_LOGIN].active = r[C_XPRINT].active = false;
        } else if (type == T_MOUT) {
            rec.prnchanged = false;
            Show(r[C_LOGIN], 0);
            ShowText(r[C_XPRINT], "N/A", NA_INDEX);
            r[C_LOGIN].active = r[C_XPRINT].active = false;
        } else {
            rec.prnchanged = false;
            Show(r[C_LOGIN], 0);
            Show(r[C_XPRINT], 0);
            r[C_LOGIN].active = r[C_XPRINT].active = true;
        }
        // Last in this branch, because it reads both the new type and the new speed.
        SyncFbaud(r, rules);
    } else if (col == C_LOGIN) {
        if (s.index == 1) {
            // Data and Swflow are taken from the current Speed entry before Data is closed. Going
            // back to the other choice opens Data but keeps the values.
            FollowEntry(r, rules, r[C_SPEED].index);
            r[C_DATA].active = false;
        } else {
            r[C_DATA].active = true;
        }
    } else if (col == C_SPEED) {
        // While Login is 1, a new speed brings its entry's data format along. Otherwise the user's
        // own Data and Swflow stay.
        if (r[C_LOGIN].index == 1) {
            r[C_DATA].active = false;
            FollowEntry(r, rules, r[C_SPEED].index);
        }
        SyncFbaud(r, rules);
    }
    // Comes after the dependent columns, so the table and the printer roles get the finished row.
    StoreRow(table, ports, row, r);
}

ConfBlock RowBlock(const PortRow &row)
{
    ConfBlock b;
    for (int col = C_TYPE; col <= C_FBAUD; ++col)
        b.at(col) = {row[static_cast<size_t>(col)].text, row[static_cast<size_t>(col)].index};
    return FormTexts(b);
}

// ------------------------------------------------------------ printer form

const std::vector<std::string> PrnNameList = {NoPrnName};

// Returns true only when the custom terminal was chosen, which opens the on and off strings; the
// caller can tell from this that they now take text.
bool SetPrnChoice(ChoiceMode mode, std::vector<PrnRow> &rows, const std::vector<int> &rowPort,
                  PortTable &table, int row, int col, int c)
{
    if (c == -1)
        return false;
    table[rowPort[static_cast<size_t>(row)]].prnchanged = true;
    PrnRow &r = rows[static_cast<size_t>(row)];
    ChoiceSlot &s = r[static_cast<size_t>(col)];
    // Keeps a single default printer: when a row is about to become the default, the others are
    // set to 0 first. A step from 0 finds its own slot still at 0 and moves to 1.
    if (col == PC_DEFAULT && (c == 1 || s.index == 0)) {
        for (PrnRow &other : rows) {
            if (other[PC_DEFAULT].list)
                Show(other[PC_DEFAULT], 0);
        }
    }
    Choose(s, mode, c);
    if (col != PC_TERM)
        return false;
    // The on and off strings of a listed terminal have the same index as the terminal, so the
    // three lists must match in order. Their fields are closed.
    if (s.index != CUSTOM_TERM) {
        Show(r[PC_ON], s.index);
        Show(r[PC_OFF], s.index);
        r[PC_ON].active = r[PC_OFF].active = false;
        return false;
    }
    ShowText(r[PC_ON], NoPrnName, r[PC_ON].index);
    ShowText(r[PC_OFF], NoPrnName, r[PC_OFF].index);
    r[PC_ON].active = r[PC_OFF].active = true;
    return true;
}

PrntBlock PrnRowBlock(const PrnRow &row)
{
    PrntBlock b;
    for (int i = 0; i < PRNT_SETTINGS; ++i) {
        // Columns from PC_TERM on must stand in the order of the block's lines, as line i is taken
        // from column PC_TERM + i.
        const ChoiceSlot &s = row[static_cast<size_t>(PC_TERM + i)];
        b.line[static_cast<size_t>(i)] = {s.text, s.index};
    }
    return FormTexts(b);
}
