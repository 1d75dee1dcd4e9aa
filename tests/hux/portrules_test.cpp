// The Port Configuration form's rules: what a choice in one column does to
// the other columns of its row, the printer roles and the fast-baud rule.
#include <gtest/gtest.h>

#include "huxports.h"
#include "portrules.h"

namespace {

// The labels differ from the speeds on purpose: "fast" runs at 110, so a rule that compares labels
// with baud rates shows up. The third entry differs from the form's starting data format and flow
// control in both fields, so a row that has taken its settings reads 7-1-E,8 and none,1.
const std::vector<GETTYDEF> Getty = {
    {"m", "9600", "8-1-N", "xon/-xoff"},
    {"fast", "110", "8-1-N", "xon/-xoff"},
    {"2400E", "2400", "7-1-E", "none"},
};
// Same order as Getty, because this is the list behind the Speed column: index 2 must be "2400E"
// in both.
const std::vector<std::string> Labels = {"m", "fast", "2400E"};

// A form of three rows with the table and rules that SetPortChoice works on. The rules point at
// Getty and Labels, which live as long as the program, so a Form can be made and dropped per case.
struct Form {
    std::vector<PortRow> rows;
    PortTable table;
    PortRules rules;

    explicit Form(int boardType = BT_TRV, const std::string &initd = "2400E")
    {
        rules.boardType = boardType;
        rules.getty = &Getty;
        rules.labels = &Labels;
        // The label is captured by value, since the function is called long after the
        // constructor's argument has gone.
        rules.initdLabel = [initd](int) { return initd; };
        // Rows count from 0 and device names from 1: row 1 is ttya02 as a terminal or printer, and
        // ttyA02 as one of the two types tested here.
        rules.deviceName = [](int row, int type) {
            return std::string(type == T_MIN || type == T_MIO ? "ttyA0" : "ttya0") +
                   std::to_string(row + 1);
        };
        // Indexed by column number, so the order must follow the C_ constants. The device column
        // has no list of choices, hence the null in front; the loop below starts at C_TYPE and
        // never reads it.
        const std::vector<const std::vector<std::string> *> lists = {
            nullptr, &TypeChoices, &LoginChoices, &Labels, &DataChoices,
            &SwflowChoices, &HwflowChoices, &XprintChoices, &FbaudChoices};
        rows.assign(3, PortRow{});
        for (PortRow &r : rows) {
            for (int col = C_TYPE; col <= C_FBAUD; ++col) {
                ChoiceSlot &s = r[static_cast<size_t>(col)];
                s.list = lists[static_cast<size_t>(col)];
                // The highest valid index, not the number of choices; stepping past it wraps to 0.
                s.max = static_cast<int>(s.list->size()) - 1;
                s.text = (*s.list)[0];
            }
            // Hardware flow control starts at its third choice, unlike the other columns, which
            // start at their first.
            r[C_HWFLOW].index = 2;
            r[C_HWFLOW].text = "none";
        }
    }
    void Set(int row, int col, int c) { SetPortChoice(ChoiceMode::Set, rows, table, row, col, c, rules); }
    void Step(int row, int col) { SetPortChoice(ChoiceMode::Step, rows, table, row, col, 0, rules); }
    const ChoiceSlot &At(int row, int col) const { return rows[static_cast<size_t>(row)][static_cast<size_t>(col)]; }
    // Text, index and whether the cursor may enter, of the columns Login .. Xprint.
    std::string Row(int row) const
    {
        std::string s;
        for (int col = C_DEVICE; col <= C_FBAUD; ++col) {
            const ChoiceSlot &c = At(row, col);
            // A blank follows every column, so expected rows end in one too. A device that has not
            // been named yet gives ",0", and a locked data format gives "7-1-E,8!".
            s += c.text + "," + std::to_string(c.index) + (c.active ? "" : "!") + " ";
        }
        return s;
    }
};

TEST(PortRules, TypeChangesSetTheRowsOtherColumns)
{
    struct {
        const char *name;
        int type;
        const char *row; // Device .. Fbaud: text,index and ! when not enterable
        int prnchanged;
    } cases[] = {
        {"printer", T_PRN, "ttya02,0! Prn,1 N/A,2! 9600,8 8-1-N,0 xon/-xoff,0 none,2 N/A,2! Off,0 ", 1},
        {"modem out", T_MOUT, "ttya02,0! Mout,3 Disable,0! 9600,8 8-1-N,0 xon/-xoff,0 none,2 N/A,2! Off,0 ", 0},
        {"modem in", T_MIN, "ttyA02,0! Min,2 Disable,0 2400E,2 7-1-E,8 none,1 none,2 No,0 Off,0 ", 0},
        {"terminal", T_TERM, "ttya02,0! Term,0 Disable,0 2400E,2 7-1-E,8 none,1 none,2 No,0 Off,0 ", 0},
    };
    for (auto &c : cases) {
        Form f;
        // The device column is locked by hand here, as the constructor leaves it enterable; that
        // is where the "!" after ttya02 comes from.
        f.rows[1][C_DEVICE].active = false;
        f.Set(1, C_TYPE, T_PRN); // from a printer, so that every case changes something
        // The row was a printer one step earlier, yet the three other types expect prnchanged 0,
        // so leaving the printer type again must not keep the mark. The terminal and modem-in rows
        // come back with the initd label 2400E and that entry's 7-1-E and none.
        f.Set(1, C_TYPE, c.type);
        EXPECT_EQ(f.Row(1), c.row) << c.name;
        EXPECT_EQ(f.table[1].prnchanged, c.prnchanged) << c.name;
        // The table keeps its own copy of the indices, which must follow the columns the rules
        // changed as well as the one that was set.
        for (int col = C_TYPE; col <= C_FBAUD; ++col)
            EXPECT_EQ(f.table[1].Choice(col), f.At(1, col).index) << c.name << col;
    }
    // The printer row is the group's one printer row.
    Form f;
    f.Set(2, C_TYPE, T_PRN);
    // Role 2 is a printer row, role 1 a row with transparent print. printerPorts holds port
    // numbers from 1, so row 2 is listed as 3.
    EXPECT_EQ(f.table[2].role, 2);
    EXPECT_EQ(f.table.printerPorts.size(), 1u);
    EXPECT_EQ(f.table.printerPorts[0], 3);
    // As the form writes it: each text padded to its column.
    EXPECT_EQ(ConfBlockText(RowBlock(f.rows[2])),
              "Prn ,1\nN/A    ,2\n9600          ,8\n8-1-N,0\nxon/-xoff,0\nnone    ,2\nN/A,2\nOff,0\n\n");
    // Transparent print on another row: two printer rows, in port order.
    f.Set(0, C_XPRINT, 1);
    EXPECT_EQ(f.table[0].role, 1);
    EXPECT_EQ(f.table.printerPorts.size(), 2u);
    // Row 0 joined last but is listed first.
    EXPECT_EQ(f.table.printerPorts[0], 1);
    EXPECT_EQ(f.table.printerPorts[1], 3);
}

TEST(PortRules, LoginAndSpeedFollowTheGettyEntry)
{
    Form f;
    // With login disabled a new speed leaves the other columns alone: the data format stays 8-1-N
    // although the 2400E entry says 7-1-E.
    f.Set(0, C_SPEED, 2);
    EXPECT_EQ(f.Row(0), ",0 Term,0 Disable,0 2400E,2 8-1-N,0 xon/-xoff,0 none,2 No,0 Off,0 ");
    // Enabling login takes data format and flow control from the entry of the current speed, and
    // locks the data format.
    f.Set(0, C_LOGIN, 1);
    EXPECT_EQ(f.Row(0), ",0 Term,0 Enable,1 2400E,2 7-1-E,8! none,1 none,2 No,0 Off,0 ");
    f.Step(0, C_SPEED); // wraps to the first label
    EXPECT_EQ(f.Row(0), ",0 Term,0 Enable,1 m,0 8-1-N,0! xon/-xoff,0 none,2 No,0 Off,0 ");
    // Disabling login unlocks the data format but keeps the values that the entry gave.
    f.Step(0, C_LOGIN);
    EXPECT_EQ(f.Row(0), ",0 Term,0 Disable,0 m,0 8-1-N,0 xon/-xoff,0 none,2 No,0 Off,0 ");
    // A pop-up left with Esc changes nothing.
    std::string before = f.Row(0);
    // -1 stands for no choice made.
    f.Set(0, C_TYPE, -1);
    EXPECT_EQ(f.Row(0), before);
    f.Step(0, C_HWFLOW);
    EXPECT_EQ(f.At(0, C_HWFLOW).text, "rts/cts");
}

TEST(PortRules, FastBaudOnlyOnKyBoards)
{
    struct {
        int board;
        int type;
        int speed;
        const char *fbaud;
    } cases[] = {
        {BT_KY, T_TERM, 1, "On"},   // the label "fast" runs at 110
        {BT_KY, T_TERM, 2, "Off"},
        {BT_KY, T_PRN, 0, "On"},    // 50 from the baud list
        {BT_KY, T_PRN, 2, "On"},    // 110
        {BT_KY, T_PRN, 8, "Off"},
        {BT_TRV, T_PRN, 0, "Off"},
        {BT_TRV, T_TERM, 1, "Off"},
    };
    for (auto &c : cases) {
        // The type has to be set before the speed, because a type change picks a speed itself (a
        // printer goes to 9600, index 8). The type also decides what the speed index means: index
        // 2 is the label 2400E for a terminal but 110 baud for a printer.
        Form f(c.board);
        f.Set(0, C_TYPE, c.type);
        f.Set(0, C_SPEED, c.speed);
        EXPECT_EQ(f.At(0, C_FBAUD).text, c.fbaud) << c.board << " " << c.type << " " << c.speed;
        EXPECT_EQ(f.table[0].Choice(C_FBAUD), f.At(0, C_FBAUD).index);
    }
    EXPECT_EQ(GettySpeed("fast", Getty), "110");
    // A label without an entry is returned as its own speed.
    EXPECT_EQ(GettySpeed("odd", Getty), "odd");
}

} // namespace

namespace {

// Ports whose indices differ from those loaded are changed; a change into
// or out of transparent print, or of a printing port between the plain and
// the modem types, also marks the printer settings.
TEST(Confirm, ChangedPortsAndPrinterMarks)
{
    // Both arrays are indexed by column, so slot 0, the device, is unused. Slot 1 is the type,
    // slot 3 the speed and slot 7 transparent print. Going from type 0 to 4 with transparent print
    // on crosses from plain to modem and marks the printer; going from 2 to 4 stays among the
    // modem types and does not.
    struct {
        const char *name;
        std::array<int, 9> saved, now;
        int changed, prnchanged;
    } cases[] = {
        {"same", {0, 0, 1, 3, 0, 0, 2, 0, 0}, {0, 0, 1, 3, 0, 0, 2, 0, 0}, 0, 0},
        {"speed", {0, 0, 1, 3, 0, 0, 2, 0, 0}, {0, 0, 1, 4, 0, 0, 2, 0, 0}, 1, 0},
        {"xprint on", {0, 0, 0, 0, 0, 0, 2, 0, 0}, {0, 0, 0, 0, 0, 0, 2, 1, 0}, 1, 1},
        {"xprint off", {0, 0, 0, 0, 0, 0, 2, 1, 0}, {0, 0, 0, 0, 0, 0, 2, 0, 0}, 1, 1},
        {"xprint to modem", {0, 0, 0, 0, 0, 0, 2, 1, 0}, {0, 4, 0, 0, 0, 0, 2, 1, 0}, 1, 1},
        {"xprint within modems", {0, 2, 0, 0, 0, 0, 2, 1, 0}, {0, 4, 0, 0, 0, 0, 2, 1, 0}, 1, 0},
    };
    for (auto &c : cases) {
        PortTable table;
        for (int col = C_TYPE; col <= C_FBAUD; ++col) {
            table[3].saved.at(col).index = c.saved[static_cast<size_t>(col)];
            table[3].conf.at(col).index = c.now[static_cast<size_t>(col)];
        }
        EXPECT_EQ(MarkChangedPorts(table), c.changed == 1) << c.name;
        EXPECT_EQ(table[3].changed, c.changed) << c.name;
        EXPECT_EQ(table[3].prnchanged, c.prnchanged) << c.name;
        // Port 2 was never filled in, so its saved and current indices agree and it must stay
        // unmarked.
        EXPECT_EQ(table[2].changed, 0) << c.name;
    }
}

} // namespace

namespace {

struct PrnForm {
    std::vector<PrnRow> rows;
    // The printer form lists printing ports only, so a row is not a port: row 0 belongs to record
    // 2 and row 1 to record 5. Marks must land on those records.
    std::vector<int> rowPort{2, 5};
    PortTable recs;
    PrnForm()
    {
        rows.assign(2, PrnRow{});
        for (PrnRow &r : rows) {
            // In the order of a .prnt block's lines. The fifth, the model, borrows the terminal
            // types, as no test here steps through models.
            const std::vector<const std::vector<std::string> *> lists = {
                &TermTypes, &OnStrs, &OffStrs, &PrnNameList, &TermTypes, &DefaultChoices};
            for (int i = 0; i < PRNT_SETTINGS; ++i) {
                ChoiceSlot &s = r[static_cast<size_t>(PC_TERM + i)];
                s.list = lists[static_cast<size_t>(i)];
                s.max = static_cast<int>(s.list->size()) - 1;
                s.text = (*s.list)[0];
            }
            // The on and off strings start locked, as they belong to the terminal type until it is
            // custom.
            r[PC_ON].active = r[PC_OFF].active = false;
        }
    }
    int Set(int row, int col, int c) { return SetPrnChoice(ChoiceMode::Set, rows, rowPort, recs, row, col, c); }
    int Step(int row, int col) { return SetPrnChoice(ChoiceMode::Step, rows, rowPort, recs, row, col, 0); }
    std::string Strings(int row) const
    {
        const PrnRow &r = rows[static_cast<size_t>(row)];
        return r[PC_TERM].text + " " + r[PC_ON].text + (r[PC_ON].active ? "" : "!") + " " + r[PC_OFF].text +
               (r[PC_OFF].active ? "" : "!");
    }
    std::string Defaults() const { return rows[0][PC_DEFAULT].text + rows[1][PC_DEFAULT].text; }
};

TEST(PrinterRules, TermTypeSetsItsStringsOrLetsThemBeTyped)
{
    PrnForm f;
    EXPECT_EQ(f.Set(0, PC_TERM, 14), 0);
    EXPECT_EQ(f.Strings(0), "vt220 \\033[5i! \\033[4i!");
    EXPECT_EQ(f.recs[2].prnchanged, 1);
    EXPECT_EQ(f.recs[5].prnchanged, 0);
    // The return value 1 tells the caller that the strings are now to be typed; choosing a listed
    // type returned 0.
    EXPECT_EQ(f.Set(0, PC_TERM, CUSTOM_TERM), 1);
    EXPECT_EQ(f.Strings(0), "custom " + NoPrnName + " " + NoPrnName);
    f.Set(0, PC_ON, 21);
    f.Step(0, PC_ON); // past the last on string, back to the first
    EXPECT_EQ(f.rows[0][PC_ON].text, OnStrs[0]);
    EXPECT_EQ(f.Step(0, PC_TERM), 0); // custom wraps to ansi
    EXPECT_EQ(f.Strings(0), "ansi \\033[5i! \\033[4i!");
    EXPECT_EQ(f.Set(1, PC_TERM, -1), 0);
    EXPECT_EQ(f.recs[5].prnchanged, 0);
}

TEST(PrinterRules, OneDefaultPrinterOnly)
{
    PrnForm f;
    f.Set(0, PC_DEFAULT, 1);
    EXPECT_EQ(f.Defaults(), "YesNo");
    f.Set(1, PC_DEFAULT, 1);
    EXPECT_EQ(f.Defaults(), "NoYes");
    f.Step(0, PC_DEFAULT); // Space on a "No": the only default
    EXPECT_EQ(f.Defaults(), "YesNo");
    f.Step(0, PC_DEFAULT); // Space on a "Yes": no default
    EXPECT_EQ(f.Defaults(), "NoNo");

    f.rows[1][PC_NAME].text = "lp2";
    // No list is attached to this slot: the block is written from text and index alone, with the
    // name padded to eight characters and the model to ten.
    f.rows[1][PC_MODEL] = {"hplaser", 1, 1, nullptr, true};
    EXPECT_EQ(PrntBlockText(PrnRowBlock(f.rows[1])),
              "ansi     ,0\n\\033[5i ,0\n\\033[4i ,0\nlp2     ,0\nhplaser   ,1\nNo ,0\n\n");
}

} // namespace
