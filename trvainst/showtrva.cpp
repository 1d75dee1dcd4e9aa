// Board pictures: outline, bus connector, bracket, connectors, chips,
// jumpers and switch SW1 of each K/Y, TRV/Y and Yov board, with a legend.
#include "showtrva.h"

#include "install.h"

#include <cstdlib>
#include <initializer_list>
#include <utility>

namespace {

// PC character set glyphs of the drawings.
enum {
    PC_FINGER = 186,  // double vertical line: contact fingers, module connector
    PC_SHADE = 176,   // light shade
    PC_BLOCK = 219,   // full block
    PC_LOWHALF = 220, // lower half block: pins
    PC_UPHALF = 223,  // upper half block
    PC_CIRCLE = 248,  // small circle: jumper pin, dot
    PC_SQUARE = 254   // filled square: switch lever
};

bool PcCharset()
{
    const char *t = std::getenv("TERM");
    const std::string term = t ? t : "";
    return term == "ansi" || term == "AT386" || term == "wy60";
}

// A PC glyph as this terminal shows it: the byte itself on the PC character
// set, else the nearest line-drawing character (a full block is a reversed
// blank).
chtype Glyph(int pc)
{
    if (PcCharset())
        return static_cast<chtype>(pc);
    switch (pc) {
    case PC_FINGER: return ACS_VLINE;
    case PC_SHADE: return ACS_CKBOARD;
    case PC_BLOCK: return ' ' | A_REVERSE;
    case PC_LOWHALF: return ACS_S9;
    case PC_UPHALF: return ACS_S1;
    case PC_CIRCLE: return ACS_DEGREE;
    case PC_SQUARE: return ACS_DIAMOND;
    default: return ' ';
    }
}

// One showing: a window in its own panel, taken off the screen and freed
// when the showing ends.
class Picture {
public:
    Picture(int rows, int cols, int top, int left, const char *failMsg, const char *unit)
        : pic_(rows, cols, top, left, failMsg, unit), win_(pic_.win)
    {
        Outline = Attr(A_ALTCHARSET, 0, 7);
        Chip = Attr(0, 7, 0);
        Label = Attr(0, 0, 7);
        Value = Attr(0, 4, 7);
        wattrset(win_, static_cast<int>(Outline));
        FillWin(win_, ' ');
        // Every later cell carries its own attribute.
        wattrset(win_, A_NORMAL);
    }
    Picture(const Picture &) = delete;
    Picture &operator=(const Picture &) = delete;

    chtype Outline, Chip, Label, Value;

    void Put(int r, int c, chtype ch, chtype attr) const { mvwaddch(win_, r, c, ch | attr); }
    void Pc(int r, int c, int pc, chtype attr) const { Put(r, c, Glyph(pc), attr); }
    void PcRun(int r, int from, int to, int pc, chtype attr) const
    {
        for (int c = from; c <= to; c++)
            Pc(r, c, pc, attr);
    }
    void PcRect(int r1, int c1, int r2, int c2, int pc, chtype attr) const
    {
        for (int r = r1; r <= r2; r++)
            PcRun(r, c1, c2, pc, attr);
    }
    void Text(int r, int c, const std::string &text, chtype attr) const
    {
        for (size_t i = 0; i < text.size(); i++)
            Put(r, c + static_cast<int>(i), static_cast<unsigned char>(text[i]), attr);
    }
    void HLine(int r, int from, int to) const
    {
        for (int c = from; c <= to; c++)
            Put(r, c, ACS_HLINE, Outline);
    }
    void VLine(int c, int from, int to) const
    {
        for (int r = from; r <= to; r++)
            Put(r, c, ACS_VLINE, Outline);
    }
    void Box(int r1, int c1, int r2, int c2) const
    {
        HLine(r1, c1 + 1, c2 - 1);
        HLine(r2, c1 + 1, c2 - 1);
        VLine(c1, r1 + 1, r2 - 1);
        VLine(c2, r1 + 1, r2 - 1);
        Put(r1, c1, ACS_ULCORNER, Outline);
        Put(r1, c2, ACS_URCORNER, Outline);
        Put(r2, c1, ACS_LLCORNER, Outline);
        Put(r2, c2, ACS_LRCORNER, Outline);
    }
    // A chip: blank cells with the label at (lr, lc).
    void ChipAt(int r1, int c1, int r2, int c2, const std::string &label, int lr, int lc) const
    {
        for (int r = r1; r <= r2; r++)
            Text(r, c1, std::string(static_cast<size_t>(c2 - c1 + 1), ' '), Chip);
        Text(lr, lc, label, Chip);
    }
    void Pins(int r, int from, int to) const { PcRun(r, from, to, PC_LOWHALF, Chip); }
    // A jumper: a full block over its pin.
    void Jumper(int r, int c) const
    {
        Pc(r, c, PC_BLOCK, Outline);
        Pc(r + 1, c, PC_CIRCLE, Outline);
    }

    // Board outline from (top, left) to (bottom, right), its bottom edge
    // broken where the bus connector hangs below it.
    void Board(int top, int left, int bottom, int right, int connFrom, int connTo) const
    {
        Put(top, left, ACS_ULCORNER, Outline);
        HLine(top, left + 1, right - 1);
        Put(top, right, ACS_URCORNER, Outline);
        VLine(left, top + 1, bottom - 1);
        VLine(right, top + 1, bottom - 1);
        Put(bottom, left, ACS_LLCORNER, Outline);
        HLine(bottom, left + 1, connFrom - 1);
        Put(bottom, connFrom, ACS_URCORNER, Outline);
        Put(bottom, connTo, ACS_ULCORNER, Outline);
        HLine(bottom, connTo + 1, right - 1);
        Put(bottom, right, ACS_LRCORNER, Outline);
    }
    // Bus connector in row r below the board edge: its corners and the
    // contact fingers of each run.
    void Connector(int r, int from, int to, std::initializer_list<std::pair<int, int>> fingers) const
    {
        Put(r, from, ACS_LLCORNER, Outline);
        Put(r, to, ACS_LRCORNER, Outline);
        for (const auto &f : fingers)
            PcRun(r, f.first, f.second, PC_FINGER, Outline);
    }
    // The mounting bracket in column c from row top (bent to the right) to
    // row bottom.
    void Bracket(int c, int top, int bottom) const
    {
        Put(top, c, ACS_ULCORNER, Outline);
        Put(top, c + 1, ACS_HLINE, Outline);
        VLine(c, top + 1, bottom);
    }
    // The two line connectors, line 2 above line 1, from row top.
    void LineConnectors(int top, int col) const
    {
        Box(top, col, top + 2, col + 6);
        Box(top + 4, col, top + 6, col + 6);
        Text(top + 1, col + 1, "Line2", Label);
        Text(top + 5, col + 1, "Line1", Label);
    }
    void ModuleConnector() const
    {
        PcRect(4, 70, 9, 73, PC_BLOCK, Outline);
        for (int r = 4; r <= 9; r++)
            Pc(r, 76, PC_FINGER, Outline);
    }
    // Legend rows from row: board type, then the addresses given.
    void Legend(int labelCol, int row, const std::string &type, const std::string *io,
                const std::string *mem) const
    {
        const int valueCol = labelCol + 16;
        Text(row, labelCol, "    Board Type:", Label);
        Text(row, valueCol, type, Value);
        if (io) {
            row++;
            Text(row, labelCol, "   I/O Address:", Label);
            Text(row, valueCol, *io, Value);
        }
        if (mem) {
            row++;
            Text(row, labelCol, "Memory Address:", Label);
            Text(row, valueCol, *mem, Value);
        }
    }
    // Switch SW1 with its upper row at (r, c): one lever per switch, up
    // for '1', down in the OFF row otherwise.
    void Sw1(int r, int c, const std::string &setting, int offCol, int swRow, int swCol) const
    {
        Text(r, c, "    ", Chip);
        Text(r + 1, c, "    ", Chip);
        for (int i = 0; i < 4; i++)
            Pc(setting[static_cast<size_t>(i)] == '1' ? r : r + 1, c + i, PC_SQUARE, Chip);
        Text(r - 1, c, "4", Label);
        Text(r - 1, c + 3, "1", Label);
        Text(r + 1, offCol, "OFF", Label);
        Text(swRow, swCol, "SW1", Label);
    }

    // The prompt, one key of any kind, and the picture goes.
    void Wait(int row) const { pic_.Wait(row); }

private:
    PictureWin pic_;
    WINDOW *win_;
};

// The window of the full-length boards: 17 x 78 at row 5, column 1.
constexpr int ROWS = 17, COLS78 = 78, TOP = 5, LEFT = 1, PROMPT_ROW = 16;
// The window of the half-length PCI boards: 16 x 60 at row 5, column 13.
constexpr int HALF_ROWS = 16, HALF_COLS = 60, HALF_LEFT = 13, HALF_PROMPT_ROW = 15;
const char UNIT[] = "showtrv";

// K/Y and TRV/Y ISA and EISA boards.
void IsaOutline(const Picture &p)
{
    p.Board(0, 0, 12, 73, 41, 72);
    p.Connector(13, 41, 72, {{42, 50}, {53, 71}});
    p.Bracket(74, 1, 14);
    p.LineConnectors(4, 70);
}

// Yov ISA and EISA boards.
void YovOutline(const Picture &p)
{
    p.Board(1, 0, 12, 73, 41, 72);
    p.Connector(13, 41, 72, {{42, 50}, {53, 71}});
    p.Bracket(74, 0, 14);
    p.ModuleConnector();
}

// Micro Channel boards: the bar at the board's end, the MCA connector (the
// Yov board keeps the ISA finger layout).
void McOutline(const Picture &p, bool yov)
{
    if (yov) {
        p.Board(1, 4, 12, 73, 41, 72);
        p.Connector(13, 41, 72, {{42, 50}, {53, 71}});
    } else {
        p.Board(1, 4, 12, 73, 36, 64);
        p.Connector(13, 36, 64, {{37, 63}});
    }
    p.Bracket(74, 1, 14);
    if (yov) {
        p.PcRect(1, 0, 12, 3, PC_BLOCK, Attr(A_ALTCHARSET, 7, 0));
        p.ModuleConnector();
    } else {
        p.PcRect(1, 0, 12, 4, PC_BLOCK, Attr(A_ALTCHARSET, 4, 7));
        p.LineConnectors(4, 70);
    }
}

// Short lines of small parts: rows from..to, two cells at each column pair.
void ShortLines(const Picture &p, int from, int to, int col1, int col2)
{
    for (int r = from; r <= to; r++) {
        p.HLine(r, col1, col1 + 1);
        p.HLine(r, col2, col2 + 1);
    }
}

// A ladder of four boxes in rows 3 to 11, columns 66 to 69.
void Ladder(const Picture &p)
{
    p.Box(3, 66, 11, 69);
    for (int r = 5; r <= 9; r += 2) {
        p.HLine(r, 67, 68);
        p.Put(r, 66, ACS_LTEE, p.Outline);
        p.Put(r, 69, ACS_RTEE, p.Outline);
    }
}

// The chips and small parts the TRV/Y ISA and EISA boards share.
void TrvCommon(const Picture &p)
{
    p.ChipAt(1, 4, 4, 12, "CPU", 3, 7);
    p.ChipAt(4, 14, 5, 18, "", 4, 14);
    p.ChipAt(1, 36, 4, 44, "SCA", 3, 39);
}

void YovChips(const Picture &p)
{
    p.ChipAt(2, 6, 5, 14, "CPU", 4, 9);
    p.ChipAt(2, 25, 4, 31, "MACH", 3, 27);
}

} // namespace

std::string Sw1Setting(const std::string &io, bool yov)
{
    static const struct {
        const char *lineIo, *yovIo, *setting;
    } table[] = {
        {"0x108", "0x104", "1100"}, {"0x118", "0x114", "1010"}, {"0x128", "0x124", "1110"},
        {"0x208", "0x204", "1001"}, {"0x228", "0x224", "1101"}, {"0x308", "0x304", "1011"},
        {"0x328", "0x324", "1111"},
    };
    for (const auto &e : table) {
        if (io == (yov ? e.yovIo : e.lineIo))
            return e.setting;
    }
    return "0000";
}

void showpci(const std::string &name)
{
    Picture p(HALF_ROWS, HALF_COLS, TOP, HALF_LEFT, "Error return from newwin in showpci().", "showpmcyy");
    // The bracket, the half-length card and its connector.
    p.Put(0, 2, ACS_HLINE, p.Outline);
    p.Put(0, 3, ACS_URCORNER, p.Outline);
    p.VLine(3, 1, 13);
    p.Board(0, 5, 12, 57, 15, 49);
    p.Connector(13, 15, 49, {{16, 37}, {40, 48}});

    auto legend = [&p, &name](int row, int col) {
        p.Text(row, col, "Board Type: ", p.Label);
        p.Text(row, col + 12, name, p.Value);
        p.Text(row + 1, col, "Board Size: ", p.Label);
        p.Text(row + 1, col + 12, "Half Length", p.Value);
    };
    if (name.find("TRV") != std::string::npos) {
        p.LineConnectors(3, 1);
        legend(5, 16);
    } else if (name.find("Yov") != std::string::npos) {
        p.PcRect(4, 2, 8, 6, PC_SHADE, p.Outline);
        p.ChipAt(2, 20, 4, 26, "", 2, 20);
        p.ChipAt(7, 20, 9, 26, "", 7, 20);
        legend(11, 21);
    } else if (name.find("K/Y") != std::string::npos) {
        p.LineConnectors(3, 1);
        p.ChipAt(3, 21, 5, 27, "", 3, 21);
        p.ChipAt(3, 30, 5, 36, "", 3, 30);
        p.ChipAt(7, 20, 9, 26, "", 7, 20);
        legend(10, 21);
    }
    p.Wait(HALF_PROMPT_ROW);
}

void showitrv(const std::string &io, const std::string &mem)
{
    Picture p(ROWS, COLS78, TOP, LEFT, "Error return from newwin in showitrv().", UNIT);
    IsaOutline(p);
    TrvCommon(p);
    p.Box(1, 58, 2, 64);
    p.Box(4, 58, 5, 64);
    p.PcRect(7, 7, 11, 18, PC_LOWHALF, p.Chip);
    p.PcRect(7, 20, 11, 31, PC_LOWHALF, p.Chip);
    p.Text(10, 39, "J1", p.Label);
    p.Sw1(1, 50, Sw1Setting(io, false), 46, 3, 51);
    p.Legend(42, 7, "ISA TRV/Y", &io, &mem);
    p.Wait(PROMPT_ROW);
}

void showetrv(const std::string &mem)
{
    Picture p(ROWS, COLS78, TOP, LEFT, "Error return from newwin in showetrv().", UNIT);
    IsaOutline(p);
    TrvCommon(p);
    // A small box with a cross.
    p.Box(1, 64, 5, 68);
    p.HLine(3, 65, 67);
    p.VLine(66, 2, 4);
    p.Put(3, 66, ACS_PLUS, p.Outline);
    p.Put(3, 64, ACS_LTEE, p.Outline);
    p.Put(3, 68, ACS_RTEE, p.Outline);
    p.Put(1, 66, ACS_TTEE, p.Outline);
    p.Put(5, 66, ACS_BTEE, p.Outline);
    for (int r : {9, 11}) {
        p.Pins(r, 7, 18);
        p.Pins(r, 20, 31);
    }
    p.Text(2, 17, "J3", p.Label);
    p.Legend(42, 8, "EISA TRV/Y", nullptr, &mem);
    p.Wait(PROMPT_ROW);
}

void showmtrv()
{
    Picture p(ROWS, COLS78, TOP, LEFT, "Error return from newwin in showmtrv.", UNIT);
    McOutline(p, false);
    p.ChipAt(2, 6, 4, 12, "80186", 3, 7);
    Ladder(p);
    p.Pins(10, 22, 34);
    p.Pc(3, 14, PC_CIRCLE, p.Outline);
    p.Text(4, 16, "J1", p.Label);
    p.Text(2, 52, "J2", p.Label);
    p.Text(9, 26, "U28", p.Label);
    p.Legend(38, 8, "MC TRV/Y", nullptr, nullptr);
    p.Wait(PROMPT_ROW);
}

void showiky(const std::string &io, const std::string &mem)
{
    Picture p(ROWS, COLS78, TOP, LEFT, "Error return from newwin in showiky().", UNIT);
    IsaOutline(p);
    p.ChipAt(2, 4, 4, 10, "80186", 3, 5);
    for (int c = 36; c <= 39; c++)
        p.Jumper(1, c);
    p.Text(0, 35, "J1-J4", p.Label);
    p.Jumper(8, 32);
    p.Text(8, 29, "J5", p.Label);
    ShortLines(p, 3, 5, 59, 62);
    p.Pins(10, 12, 24);
    p.Text(9, 18, "U60", p.Label);
    p.Sw1(1, 58, Sw1Setting(io, false), 54, 2, 63);
    p.Legend(38, 7, "ISA K/Y", &io, &mem);
    p.Wait(PROMPT_ROW);
}

void showeky(const std::string &mem)
{
    Picture p(ROWS, COLS78, TOP, LEFT, "Error return from newwin in showeky().", UNIT);
    IsaOutline(p);
    p.ChipAt(3, 4, 5, 10, "80186", 4, 5);
    p.ChipAt(3, 16, 5, 22, "MACH", 4, 17);
    p.Jumper(1, 20);
    p.Text(1, 22, "J1", p.Label);
    ShortLines(p, 1, 3, 56, 59);
    p.Pins(10, 12, 24);
    p.Text(9, 18, "U12", p.Label);
    p.Legend(38, 8, "EISA K/Y", nullptr, &mem);
    p.Wait(PROMPT_ROW);
}

void showmky()
{
    Picture p(ROWS, COLS78, TOP, LEFT, "Error return from newwin in showmky().", UNIT);
    McOutline(p, false);
    p.ChipAt(2, 6, 4, 12, "80186", 3, 7);
    Ladder(p);
    p.Pc(4, 14, PC_BLOCK, p.Outline);
    p.Pc(3, 14, PC_CIRCLE, p.Outline);
    p.Jumper(2, 50);
    p.Pins(10, 22, 34);
    p.Text(4, 16, "J1", p.Label);
    p.Text(2, 52, "J3", p.Label);
    p.Text(9, 26, "U28", p.Label);
    p.Legend(38, 8, "MC K/Y", nullptr, nullptr);
    p.Wait(PROMPT_ROW);
}

void showipcv(const std::string &io, const std::string &mem)
{
    Picture p(ROWS, COLS78, TOP, LEFT, "Error return from newwin in showipcv().", UNIT);
    YovOutline(p);
    YovChips(p);
    p.Jumper(5, 48);
    p.Text(5, 45, "J1", p.Label);
    for (int r : {10, 11}) {
        p.Pins(r, 2, 13);
        p.Pins(r, 15, 26);
    }
    p.Sw1(2, 54, Sw1Setting(io, true), 51, 4, 54);
    p.Legend(42, 7, "ISA PC/Yov", &io, &mem);
    p.Wait(PROMPT_ROW);
}

void showepcv(const std::string &mem)
{
    Picture p(ROWS, COLS78, TOP, LEFT, "Error return from newwin in showepcv().", UNIT);
    YovOutline(p);
    YovChips(p);
    p.Pc(5, 2, PC_UPHALF, p.Outline);
    p.Pc(5, 3, PC_CIRCLE, p.Outline);
    p.Text(6, 2, "J1", p.Label);
    p.Pins(11, 2, 13);
    p.Legend(42, 8, "EISA/Yov", nullptr, &mem);
    p.Wait(PROMPT_ROW);
}

void showmpcv()
{
    Picture p(ROWS, COLS78, TOP, LEFT, "Error return from newwin in showmpcv().", UNIT);
    McOutline(p, true);
    p.ChipAt(2, 9, 5, 17, "CPU", 4, 12);
    p.ChipAt(2, 28, 4, 34, "MACH", 3, 30);
    p.Pins(11, 6, 17);
    p.Legend(42, 9, "MC/Yov", nullptr, nullptr);
    p.Wait(PROMPT_ROW);
}

void ShowBoard(int n)
{
    const TRVANODE *node = n >= 1 ? BoardNode(n - 1) : nullptr;
    if (!node)
        return;
    const std::string &io = node->board.ioText;
    const std::string &mem = node->board.memText;
    switch (node->board.code) {
    case BT_KY_ISA: showiky(io, mem); break;
    case BT_KY_EISA: showeky(mem); break;
    case BT_KY_MC: showmky(); break;
    case BT_KY_PCI: showpci("Vorn_Sorrelband_K/Y_PCI"); break;
    case BT_TRV_ISA: showitrv(io, mem); break;
    case BT_TRV_EISA: showetrv(mem); break;
    case BT_TRV_MC: showmtrv(); break;
    case BT_YOV_ISA: showipcv(io, mem); break;
    case BT_YOV_EISA: showepcv(mem); break;
    case BT_YOV_MC: showmpcv(); break;
    case BT_TRV_PCI: showpci("Vorn_Sorrelband_TRV/Y_PCI"); break;
    case BT_YOV_PCI: showpci("Vorn_Sorrelband_Yov_PCI"); break;
    default: break;
    }
}
