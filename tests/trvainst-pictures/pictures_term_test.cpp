// The board pictures that F4 shows on the Board Configuration form: the
// drawing of each board type with its legend, switch SW1 on the ISA boards,
// the form as it was after any key, and the lines on ansi and xterm.
#include "simkit.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <tuple>

namespace {

const std::string Prompt = "Please press any key when ready: ";

// Screen colours as the terminals number them.
enum { BLACK = 0, RED = 1, BLUE = 4, WHITE = 7 };

// One board of a configuration file, by its type after "Vorn_Sorrelband_".
std::string BoardText(const std::string &type, char id, const std::string &io = "0x108")
{
    std::string s = "board\tVorn_Sorrelband_" + type + "\n";
    if (type.find("_ISA") != std::string::npos)
        s += "\tio " + io + "\n";
    if (type.find("_MC") == std::string::npos)
        s += "\tmem 0x000D0000\n";
    const std::string letter(1, id);
    if (type.find("Yov") != std::string::npos)
        return s + "\tstatus No\n\tmodule ports\n\t\tnports 16\n\t\tid " + letter + "\n";
    return s + "\tmethod Basic\n\tstatus No\n\tline 0\n\t\tcable 8W/Direct\n\t\tspeed 74\n\t\tconc " +
           (type[0] == 'K' ? "ky" : "trv") +
           "\n\t\t\tconnect 8W/Direct\n\t\t\tspeed 74\n\t\t\tnports 16\n\t\t\tid " + letter + "\n";
}

std::string ConfText(const std::string &boards)
{
    return "config_begin\n" + boards + "ttyname tty\nprname pr\naltpin 0\nconfig_end\n";
}

// trvainst on the board form of a configuration of our own.
struct Session {
    Sim sim;
    std::unique_ptr<Term> t;
    Session(const std::string &boards, const std::string &term = "ansi", int cols = 80)
    {
        sim.write("/etc/vorn/trva/trvaconf", ConfText(boards));
        t = std::make_unique<Term>(sim, Trvainst("-i -e"), 24, cols, term);
        EXPECT_TRUE(t->waitFor("Board Configuration")) << t->screen();
        EXPECT_TRUE(t->waitIdle());
    }
    // A key typed once the program waits for the next.
    void Key(const std::string &name) { t->press(name); }
    Term::Result Open()
    {
        t->press("F4");
        return t->waitFor(Prompt);
    }
    Term::Result Close(const std::string &key)
    {
        Key(key);
        return t->waitGone(Prompt, 5000);
    }
};

// Every cell (text, colours, reverse) and the cursor.
std::string Snapshot(const Term &t)
{
    std::string s;
    for (int r = 0; r < t.rows(); r++) {
        for (int c = 0; c < t.cols(); c++) {
            const termtest::Cell e = t.cell(r, c);
            s += (e.text.empty() ? " " : e.text) + char('a' + e.fg + 1) + char('a' + e.bg + 1) +
                 (e.reverse ? 'R' : '-') + (e.bold ? 'B' : '-');
        }
        s += '\n';
    }
    const auto cur = t.cursor();
    return s + std::to_string(cur.first) + "," + std::to_string(cur.second);
}

// The picture's window on the screen: cells by row and column inside it.
struct Pic {
    const Term &t;
    int top, left;
    termtest::Cell Cell(int r, int c) const { return t.cell(top + r, left + c); }
    unsigned Cp(int r, int c) const { return Cell(r, c).codepoint; }
    bool Reads(int r, int c, const std::string &text) const { return At(t, top + r, left + c, text); }
    bool Colours(int r, int c, int fg, int bg) const
    {
        const termtest::Cell e = Cell(r, c);
        return e.fg == fg && e.bg == bg;
    }
    bool Blank(int r, int c) const { return Cp(r, c) == 0 || Cp(r, c) == ' '; }
};
const int FULL_TOP = 5, FULL_LEFT = 1, PCI_LEFT = 13;

// What each board type's picture shows (places inside its window).
struct PICTURE {
    const char *type;   // after Vorn_Sorrelband_
    const char *legend; // Board Type value; "" for the PCI cards
    int labelCol, row;  // legend
    bool io, mem;       // legend rows after the board type
    const char *chip;   // a chip label and its place
    int chipRow, chipCol;
    char outline;       // i ISA/EISA, y Yov, m Micro Channel, n Yov Micro Channel, p PCI
    int swRow, swCol;   // upper row and first column of SW1, -1 without
};

const PICTURE Pictures[] = {
    {"K/Y_ISA", "ISA K/Y", 38, 7, true, true, "80186", 3, 5, 'i', 1, 58},
    {"K/Y_EISA", "EISA K/Y", 38, 8, false, true, "MACH", 4, 17, 'i', -1, 0},
    {"K/Y_MC", "MC K/Y", 38, 8, false, false, "80186", 3, 7, 'm', -1, 0},
    {"K/Y_PCI", "", 21, 10, false, false, "", 7, 20, 'p', -1, 0},
    {"TRV/Y_ISA", "ISA TRV/Y", 42, 7, true, true, "SCA", 3, 39, 'i', 1, 50},
    {"TRV/Y_EISA", "EISA TRV/Y", 42, 8, false, true, "CPU", 3, 7, 'i', -1, 0},
    {"TRV/Y_MC", "MC TRV/Y", 38, 8, false, false, "80186", 3, 7, 'm', -1, 0},
    {"Yov_ISA", "ISA PC/Yov", 42, 7, true, true, "MACH", 3, 27, 'y', 2, 54},
    {"Yov_EISA", "EISA/Yov", 42, 8, false, true, "CPU", 4, 9, 'y', -1, 0},
    {"Yov_MC", "MC/Yov", 42, 9, false, false, "CPU", 4, 12, 'n', -1, 0},
    {"TRV/Y_PCI", "", 16, 5, false, false, nullptr, 0, 0, 'p', -1, 0},
    {"Yov_PCI", "", 21, 11, false, false, "", 2, 20, 'p', -1, 0},
};

// The ansi terminal's line characters (its acsc) and the PC glyphs.
enum : unsigned {
    UL = 218, UR = 191, LL = 192, LR = 217, HL = 196, VL = 179,
    FINGER = 186, BLOCK = 219, SQUARE = 254, SHADE = 176
};

void CheckFingers(const Pic &p, int from, int to, const char *what)
{
    for (int c = from; c <= to; c++)
        EXPECT_EQ(FINGER, p.Cp(13, c)) << what << " finger at column " << c;
}

void CheckOutline(const Pic &p, char kind, const std::string &type)
{
    SCOPED_TRACE("outline of " + type);
    const bool lines = type.find("Yov") == std::string::npos;
    switch (kind) {
    case 'i': // board from row 0, bracket bent at row 1
        EXPECT_EQ(UL, p.Cp(0, 0));
        EXPECT_EQ(HL, p.Cp(0, 1));
        EXPECT_EQ(VL, p.Cp(11, 0));
        EXPECT_EQ(LL, p.Cp(12, 0));
        EXPECT_EQ(UL, p.Cp(1, 74));
        EXPECT_EQ(HL, p.Cp(1, 75));
        break;
    case 'y': // board from row 1, bracket from row 0
        EXPECT_EQ(UL, p.Cp(1, 0));
        EXPECT_TRUE(p.Blank(0, 0));
        EXPECT_EQ(UL, p.Cp(0, 74));
        break;
    case 'm':
    case 'n': {
        const int barTo = kind == 'm' ? 4 : 3;
        for (int r = 1; r <= 12; r++) {
            for (int c = 0; c <= barTo; c++) {
                EXPECT_EQ(BLOCK, p.Cp(r, c)) << r << "," << c;
                EXPECT_TRUE(kind == 'm' ? p.Colours(r, c, RED, WHITE) : p.Colours(r, c, WHITE, BLACK)) << r << "," << c;
            }
        }
        EXPECT_NE(BLOCK, p.Cp(1, barTo + 1));
        EXPECT_EQ(UL, p.Cp(1, 74));
        break;
    }
    case 'p':
        EXPECT_EQ(UR, p.Cp(0, 3));
        EXPECT_EQ(HL, p.Cp(0, 2));
        EXPECT_EQ(VL, p.Cp(13, 3));
        EXPECT_EQ(UL, p.Cp(0, 5));
        EXPECT_EQ(UR, p.Cp(0, 57));
        CheckFingers(p, 16, 37, "PCI");
        CheckFingers(p, 40, 48, "PCI");
        EXPECT_TRUE(p.Blank(13, 38) && p.Blank(13, 39)) << "key";
        if (lines) {
            EXPECT_TRUE(p.Reads(4, 2, "Line2"));
            EXPECT_TRUE(p.Reads(8, 2, "Line1"));
        } else {
            for (int r = 4; r <= 8; r++)
                for (int c = 2; c <= 6; c++)
                    EXPECT_EQ(SHADE, p.Cp(r, c)) << r << "," << c;
        }
        return;
    }
    // The full-length boards: bracket down to row 14, the bus connector.
    EXPECT_EQ(VL, p.Cp(14, 74));
    EXPECT_TRUE(p.Blank(15, 74));
    if (kind == 'm') {
        EXPECT_EQ(LL, p.Cp(13, 36));
        EXPECT_EQ(LR, p.Cp(13, 64));
        CheckFingers(p, 37, 63, "MC");
    } else {
        EXPECT_EQ(LL, p.Cp(13, 41));
        EXPECT_EQ(LR, p.Cp(13, 72));
        CheckFingers(p, 42, 50, "ISA");
        CheckFingers(p, 53, 71, "ISA");
        EXPECT_TRUE(p.Blank(13, 51) && p.Blank(13, 52)) << "key gap";
    }
    if (lines) {
        EXPECT_TRUE(p.Reads(5, 71, "Line2"));
        EXPECT_TRUE(p.Reads(9, 71, "Line1"));
        EXPECT_TRUE(p.Colours(5, 71, BLACK, WHITE));
        EXPECT_EQ(UL, p.Cp(4, 70));
        EXPECT_EQ(LR, p.Cp(10, 76));
    } else {
        for (int r = 4; r <= 9; r++) {
            EXPECT_EQ(BLOCK, p.Cp(r, 70)) << r;
            EXPECT_EQ(BLOCK, p.Cp(r, 73)) << r;
            EXPECT_EQ(FINGER, p.Cp(r, 76)) << r;
        }
        EXPECT_FALSE(p.t.find("Line1", nullptr, nullptr));
    }
}

void CheckLegend(const Pic &p, const PICTURE &pc)
{
    SCOPED_TRACE(std::string("legend of ") + pc.type);
    if (!*pc.legend) {
        const std::string name = std::string("Vorn_Sorrelband_") + pc.type;
        EXPECT_TRUE(p.Reads(pc.row, pc.labelCol, "Board Type: " + name)) << p.t.screen();
        EXPECT_TRUE(p.Reads(pc.row + 1, pc.labelCol, "Board Size: Half Length"));
        EXPECT_TRUE(p.Colours(pc.row, pc.labelCol, BLACK, WHITE));
        EXPECT_TRUE(p.Colours(pc.row, pc.labelCol + 12, RED, WHITE));
        EXPECT_TRUE(p.Colours(pc.row + 1, pc.labelCol + 12, RED, WHITE));
        return;
    }
    struct ROW {
        const char *label, *value;
    };
    std::vector<ROW> rows = {{"    Board Type:", pc.legend}};
    if (pc.io)
        rows.push_back({"   I/O Address:", "0x108"});
    if (pc.mem)
        rows.push_back({"Memory Address:", "0x000D0000"});
    int r = pc.row;
    for (const ROW &row : rows) {
        EXPECT_TRUE(p.Reads(r, pc.labelCol, std::string(row.label) + " " + row.value + " ")) << r << "\n" << p.t.screen();
        EXPECT_TRUE(p.Colours(r, pc.labelCol + 4, BLACK, WHITE)) << r;
        EXPECT_TRUE(p.Colours(r, pc.labelCol + 16, RED, WHITE)) << r;
        r++;
    }
    // Nothing more: no I/O row on EISA boards, only the type on Micro Channel.
    EXPECT_TRUE(p.Reads(r, pc.labelCol, "               ")) << p.t.screen();
}

void CheckPicture(Session &run, const PICTURE &pc)
{
    SCOPED_TRACE(pc.type);
    const bool pci = pc.outline == 'p';
    const Pic p{*run.t, FULL_TOP, pci ? PCI_LEFT : FULL_LEFT};
    const int promptRow = pci ? 15 : 16;
    EXPECT_TRUE(p.Reads(promptRow, 2, Prompt)) << run.t->screen();
    EXPECT_TRUE(p.Colours(promptRow, 2, BLUE, WHITE));
    // The window is white: its corners, and not a cell beyond it.
    const int rows = pci ? 16 : 17, cols = pci ? 60 : 78;
    EXPECT_TRUE(p.Colours(rows - 1, cols - 1, BLACK, WHITE));
    EXPECT_EQ(WHITE, p.Cell(rows - 1, 0).bg);
    EXPECT_NE(WHITE, p.Cell(rows, 0).bg);
    if (pc.chip) {
        // Its label, or a cell of a chip without one.
        EXPECT_TRUE(p.Reads(pc.chipRow, pc.chipCol, *pc.chip ? pc.chip : " ")) << run.t->screen();
        EXPECT_TRUE(p.Colours(pc.chipRow, pc.chipCol, WHITE, BLACK));
        EXPECT_TRUE(p.Blank(pc.chipRow, pc.chipCol + std::max<int>(1, static_cast<int>(std::strlen(pc.chip)))));
        EXPECT_EQ(BLACK, p.Cell(pc.chipRow, pc.chipCol + std::max<int>(1, static_cast<int>(std::strlen(pc.chip)))).bg);
    }
    CheckLegend(p, pc);
    CheckOutline(p, pc.outline, pc.type);
    EXPECT_EQ(pc.swRow >= 0, run.t->find("SW1", nullptr, nullptr));
}

// F4 on each page in turn; each picture closed with another key, after
// which the form is as it was before F4.
void ShowEach(const std::vector<const PICTURE *> &pics, const std::vector<std::string> &keys)
{
    std::string boards;
    for (size_t i = 0; i < pics.size(); i++)
        boards += BoardText(pics[i]->type, static_cast<char>('a' + i));
    Session run(boards);
    for (size_t i = 0; i < pics.size(); i++) {
        if (i > 0)
            run.Key("F3");
        const std::string before = Snapshot(*run.t);
        ASSERT_TRUE(run.Open()) << pics[i]->type << "\n" << run.t->screen();
        CheckPicture(run, *pics[i]);
        ASSERT_TRUE(run.Close(keys[i])) << keys[i] << "\n" << run.t->screen();
        EXPECT_EQ(before, Snapshot(*run.t)) << pics[i]->type << " closed with " << keys[i] << "\n" << run.t->screen();
        EXPECT_TRUE(run.t->running());
    }
    run.Key("Esc");
    EXPECT_EQ(1, run.t->wait());
}

std::vector<const PICTURE *> Select(const std::vector<std::string> &types)
{
    std::vector<const PICTURE *> out;
    for (const std::string &ty : types) {
        for (const PICTURE &pc : Pictures) {
            if (ty == pc.type)
                out.push_back(&pc);
        }
    }
    return out;
}

TEST(Pictures, KyAndTrvBoardsOnEveryBus)
{
    ShowEach(Select({"K/Y_ISA", "K/Y_EISA", "K/Y_MC", "K/Y_PCI", "TRV/Y_ISA", "TRV/Y_EISA", "TRV/Y_MC"}),
             {"Esc", "q", "F5", "F1", "Enter", "F4", "Q"});
}

TEST(Pictures, YovBoardsAndPciCards)
{
    ShowEach(Select({"Yov_ISA", "Yov_EISA", "Yov_MC", "TRV/Y_PCI", "Yov_PCI"}),
             {"Space", "F3", "Tab", "x", "PgDn"});
}

// SW1's four levers, switch 4 first: '1' up, '0' in the OFF row.
std::string Levers(const Pic &p, int row, int col)
{
    std::string s;
    for (int i = 0; i < 4; i++) {
        const bool up = p.Cp(row, col + i) == SQUARE, down = p.Cp(row + 1, col + i) == SQUARE;
        s += up && !down ? '1' : down && !up ? '0' : '?';
        EXPECT_TRUE(p.Colours(row + (up ? 0 : 1), col + i, WHITE, BLACK));
        EXPECT_TRUE(p.Blank(row + (up ? 1 : 0), col + i));
        EXPECT_EQ(BLACK, p.Cell(row + (up ? 1 : 0), col + i).bg);
    }
    return s;
}

TEST(Pictures, SwitchSw1FollowsTheIoAddress)
{
    const std::map<std::string, std::string> kyTrv = {
        {"0x108", "1100"}, {"0x118", "1010"}, {"0x128", "1110"}, {"0x208", "1001"},
        {"0x228", "1101"}, {"0x308", "1011"}, {"0x328", "1111"},
    };
    const std::map<std::string, std::string> yov = {
        {"0x104", "1100"}, {"0x114", "1010"}, {"0x124", "1110"}, {"0x204", "1001"},
        {"0x224", "1101"}, {"0x304", "1011"}, {"0x324", "1111"},
    };
    Session run(BoardText("K/Y_ISA", 'a', "0x108") + BoardText("TRV/Y_ISA", 'b', "0x300") +
            BoardText("Yov_ISA", 'c', "0x108"));
    const Pic p{*run.t, FULL_TOP, FULL_LEFT};
    // The I/O field of a page: form row 5, column 40 inside the window at (5, 7).
    const int ioRow = 11, ioCol = 48;
    auto ioText = [&] { return Cells(*run.t, ioRow, ioCol, 5); };

    // Each address of the list on the K/Y page, chosen with Space.
    for (int i = 0; i < 3; i++)
        run.Key("Tab");
    ASSERT_EQ(std::make_pair(ioRow, ioCol), run.t->cursor()) << run.t->screen();
    std::set<std::string> seen;
    for (size_t i = 0; i < kyTrv.size(); i++) {
        const std::string io = ioText();
        ASSERT_EQ(1u, kyTrv.count(io)) << io;
        seen.insert(io);
        ASSERT_TRUE(run.Open()) << run.t->screen();
        EXPECT_TRUE(p.Reads(8, 54, io)) << "legend\n" << run.t->screen();
        EXPECT_EQ(kyTrv.at(io), Levers(p, 1, 58)) << io << "\n" << run.t->screen();
        EXPECT_TRUE(p.Reads(0, 58, "4") && p.Reads(0, 61, "1") && p.Reads(2, 54, "OFF") && p.Reads(2, 63, "SW1"));
        ASSERT_TRUE(run.Close("x"));
        EXPECT_EQ(std::make_pair(ioRow, ioCol), run.t->cursor()) << "the cursor stays on the I/O field";
        if (i + 1 < kyTrv.size())
            run.Key("Space");
    }
    EXPECT_EQ(kyTrv.size(), seen.size());

    // An address the switch cannot be set to: every lever OFF.
    run.Key("F3");
    ASSERT_TRUE(run.Open()) << run.t->screen();
    EXPECT_TRUE(p.Reads(8, 58, "0x300")) << run.t->screen();
    EXPECT_EQ("0000", Levers(p, 1, 50));
    EXPECT_TRUE(p.Reads(0, 50, "4") && p.Reads(0, 53, "1") && p.Reads(2, 46, "OFF") && p.Reads(3, 51, "SW1"));
    ASSERT_TRUE(run.Close("x"));

    // A Yov board at an address of the K/Y list: OFF; then the Yov list.
    run.Key("F3");
    ASSERT_TRUE(run.Open()) << run.t->screen();
    EXPECT_TRUE(p.Reads(8, 58, "0x108"));
    EXPECT_EQ("0000", Levers(p, 2, 54));
    EXPECT_TRUE(p.Reads(1, 54, "4") && p.Reads(1, 57, "1") && p.Reads(3, 51, "OFF") && p.Reads(4, 54, "SW1"));
    ASSERT_TRUE(run.Close("x"));
    for (int i = 0; i < 2; i++)
        run.Key("Tab");
    ASSERT_EQ(std::make_pair(ioRow, ioCol), run.t->cursor()) << run.t->screen();
    // 0x108 is none of the Yov list's choices: one is taken from the list.
    run.Key("F2");
    run.Key("Enter");
    seen.clear();
    for (size_t i = 0; i < yov.size(); i++) {
        if (i > 0)
            run.Key("Space");
        const std::string io = ioText();
        ASSERT_EQ(1u, yov.count(io)) << io;
        seen.insert(io);
        ASSERT_TRUE(run.Open()) << run.t->screen();
        EXPECT_TRUE(p.Reads(8, 58, io)) << run.t->screen();
        EXPECT_EQ(yov.at(io), Levers(p, 2, 54)) << io;
        ASSERT_TRUE(run.Close("x"));
    }
    EXPECT_EQ(yov.size(), seen.size());

    // A type chosen with Space and not yet left: F4 shows the new type.
    run.Key("Up");
    run.Key("Space");
    const std::string shown = Cells(*run.t, 10, 48, 26);
    ASSERT_NE("Vorn_Sorrelband_Yov_ISA   ", shown) << run.t->screen();
    ASSERT_TRUE(run.Open()) << run.t->screen();
    const std::string type = shown.substr(16, shown.find(' ') - 16);
    const PICTURE *pc = Select({type}).at(0);
    const Pic q{*run.t, FULL_TOP, pc->outline == 'p' ? PCI_LEFT : FULL_LEFT};
    if (pc->outline == 'p')
        CheckLegend(q, *pc);
    else
        EXPECT_TRUE(q.Reads(pc->row, pc->labelCol, std::string("    Board Type: ") + pc->legend)) << run.t->screen();
    ASSERT_TRUE(run.Close("x"));
    run.Key("Esc");
    EXPECT_EQ(1, run.t->wait());
}

// On xterm the drawing is in the terminal's line-drawing set and the texts
// are plain; the blocks are reversed blanks.
TEST(Pictures, XtermLinesBlocksAndPlainTexts)
{
    Session run(BoardText("K/Y_ISA", 'a', "0x208") + BoardText("TRV/Y_MC", 'b'), "xterm");
    const Pic p{*run.t, FULL_TOP, FULL_LEFT};
    const std::string before = Snapshot(*run.t);
    ASSERT_TRUE(run.Open()) << run.t->screen();
    const unsigned ul = 0x250C, hl = 0x2500, vl = 0x2502, diamond = 0x25C6, degree = 0xB0, s9 = 0x23BD;
    EXPECT_EQ(ul, p.Cp(0, 0));
    EXPECT_EQ(hl, p.Cp(0, 1));
    EXPECT_EQ(vl, p.Cp(1, 0));
    EXPECT_EQ(ul, p.Cp(1, 74));
    EXPECT_EQ(vl, p.Cp(14, 74));
    for (int c : {42, 50, 53, 71})
        EXPECT_EQ(vl, p.Cp(13, c)) << "finger " << c;
    // Jumpers J1-J4: a reversed blank over a degree sign; U60's pins.
    for (int c = 36; c <= 39; c++) {
        EXPECT_TRUE(p.Blank(1, c) && p.Cell(1, c).reverse) << c;
        EXPECT_EQ(BLACK, p.Cell(1, c).fg);
        EXPECT_EQ(degree, p.Cp(2, c)) << c;
    }
    EXPECT_EQ(s9, p.Cp(10, 12));
    // 0x208: switches 4 and 1 up, 3 and 2 in the OFF row.
    EXPECT_EQ(diamond, p.Cp(1, 58));
    EXPECT_EQ(diamond, p.Cp(2, 59));
    EXPECT_EQ(diamond, p.Cp(2, 60));
    EXPECT_EQ(diamond, p.Cp(1, 61));
    EXPECT_TRUE(p.Blank(2, 58) && p.Blank(1, 59) && p.Blank(1, 60) && p.Blank(2, 61));
    for (auto text : {std::make_tuple(0, 35, "J1-J4"), std::make_tuple(3, 5, "80186"),
                      std::make_tuple(5, 71, "Line2"), std::make_tuple(2, 54, "OFF"),
                      std::make_tuple(2, 63, "SW1"), std::make_tuple(9, 18, "U60"),
                      std::make_tuple(7, 38, "    Board Type: ISA K/Y"),
                      std::make_tuple(8, 38, "   I/O Address: 0x208"),
                      std::make_tuple(9, 38, "Memory Address: 0x000D0000"), std::make_tuple(16, 2, "Please press any key when ready: ")})
        EXPECT_TRUE(p.Reads(std::get<0>(text), std::get<1>(text), std::get<2>(text))) << std::get<2>(text) << "\n" << run.t->screen();
    // No byte of the PC character set anywhere in the picture.
    for (int r = 0; r < 17; r++) {
        for (int c = 0; c < 78; c++) {
            const unsigned cp = p.Cp(r, c);
            EXPECT_TRUE(cp < 0x80 || cp == degree || cp > 0xFF) << r << "," << c << ": " << cp;
        }
    }
    ASSERT_TRUE(run.Close("Esc"));
    EXPECT_EQ(before, Snapshot(*run.t)) << run.t->screen();

    // The Micro Channel bar: reversed red blanks.
    run.Key("F3");
    ASSERT_TRUE(run.Open()) << run.t->screen();
    for (int r = 1; r <= 12; r++) {
        const termtest::Cell e = p.Cell(r, 2);
        EXPECT_TRUE(p.Blank(r, 2) && e.reverse && e.fg == RED && e.bg == WHITE) << r;
    }
    EXPECT_EQ(vl, p.Cp(13, 37));
    EXPECT_TRUE(p.Reads(8, 38, "    Board Type: MC TRV/Y"));
    ASSERT_TRUE(run.Close("Enter"));
    run.Key("Esc");
    EXPECT_EQ(1, run.t->wait());
}

} // namespace
