// Board pictures: a line drawing of the card on the current page, its type,
// and for the ISA cards the addresses with their DIP-switch settings.
#include "pmcyyinst.h"

#include <cstring>

namespace {


// The windows of the half-length and of the full-length boards, both at
// row TOP, each with its key prompt on its last row.
constexpr int TOP = 5;
constexpr int HALF_ROWS = 16, HALF_COLS = 60, HALF_LEFT = 13, HALF_PROMPT_ROW = 15;
constexpr int FULL_ROWS = 17, FULL_COLS = 78, FULL_LEFT = 1, FULL_PROMPT_ROW = 16;

// Card and Label use the same colour numbers and differ only in the line-drawing set. Chip swaps
// the two numbers, so a plain blank written with it shows as a filled block.
chtype Card() { return Attr(A_ALTCHARSET, 0, 7); }
chtype Label() { return Attr(0, 0, 7); }
chtype Chip() { return Attr(0, 7, 0); }

// The picture's window in white, its background without a character set:
// ncurses merges it into every character written, and the labels must stay
// plain text.
struct Pic : PictureWin {
    Pic(int rows, int cols, int y, int x, const char *failure) : PictureWin(rows, cols, y, x, failure, "showpmcyy")
    {
        wbkgdset(win, ' ' | Label());
        werase(win);
    }
};

void Put(WINDOW *w, int r, int c, chtype ch) { mvwaddch(w, r, c, ch); }

void Text(WINDOW *w, int r, int c, const std::string &text, chtype attr)
{
    // This replaces the window's attributes rather than adding to them, and they stay set after
    // the call; every text therefore brings its own.
    wattrset(w, static_cast<int>(attr));
    mvwaddstr(w, r, c, text.c_str());
}

void HLine(WINDOW *w, int r, int c1, int c2)
{
    for (int c = c1; c <= c2; c++)
        Put(w, r, c, ACS_HLINE | Card());
}

void VLine(WINDOW *w, int c, int r1, int r2)
{
    for (int r = r1; r <= r2; r++)
        Put(w, r, c, ACS_VLINE | Card());
}

// Both ends of both ranges are included, so equal rows give a one-row strip; 4 to 8 by 2 to 6
// fills 25 cells. An end before its start draws nothing.
void Fill(WINDOW *w, int r1, int r2, int c1, int c2, chtype ch)
{
    for (int r = r1; r <= r2; r++)
        for (int c = c1; c <= c2; c++)
            Put(w, r, c, ch);
}

void Fingers(WINDOW *w, int r, int c1, int c2) { Fill(w, r, r, c1, c2, 186 | Card()); }

// Card outline: top and bottom edges, a left and an optional right side.
void Outline(WINDOW *w, int left, int right, bool rightSide)
{
    // The edges are fixed at rows 0 and 12, which leaves row 13 for Fingers and the window's last
    // row for the prompt.
    HLine(w, 0, left + 1, right - 1);
    HLine(w, 12, left + 1, right - 1);
    VLine(w, left, 1, 11);
    Put(w, 0, left, ACS_ULCORNER | Card());
    Put(w, 12, left, ACS_LLCORNER | Card());
    // Without a right side the corner cells continue the horizontal edges, so the card looks open
    // there and callers can draw switches or a connector in the gap.
    Put(w, 0, right, (rightSide ? ACS_URCORNER : ACS_HLINE) | Card());
    Put(w, 12, right, (rightSide ? ACS_LRCORNER : ACS_HLINE) | Card());
    if (rightSide)
        VLine(w, right, 1, 11);
}

std::string StripBlanks(const std::string &text)
{
    // Looks at the first 79 characters at most and drops spaces only; tabs stay. Empty text gives
    // empty text.
    std::string out;
    for (char c : text.substr(0, 79))
        if (c != ' ')
            out += c;
    return out;
}

std::string AfterUnderscore(const std::string &text)
{
    // Cuts at the first underscore, so "A_B_C" gives "B_C"; text without one comes back whole.
    const size_t at = text.find('_');
    return at == std::string::npos ? text : text.substr(at + 1);
}

std::string Pattern(const std::string &addr, const char *const *addrs, const char *const *patterns, int n,
                    size_t len)
{
    // The match is exact, letter case included, so a table must list every spelling it accepts.
    // Entry i of addrs belongs to entry i of patterns, and n may exceed neither table.
    const std::string a = Trim(addr);
    for (int i = 0; i < n; i++)
        if (a == addrs[i])
            return patterns[i];
    // An unknown address gives len zeros, so callers can index the result without checking its
    // length.
    return std::string(len, '0');
}

// IoIsa and IoYt run in the same order, each IoYt address 4 above its partner, so both can share
// the pattern table IoPat.
const char *const IoIsa[] = {"0x100", "0x110", "0x120", "0x200", "0x220", "0x300", "0x320"};
const char *const IoYt[] = {"0x104", "0x114", "0x124", "0x204", "0x224", "0x304", "0x324"};
// Entry i is i + 1 in binary: 0x300, at index 5, gives "110". IoPatB holds the same strings
// reversed, for the switch order of showpcyb.
const char *const IoPat[] = {"001", "010", "011", "100", "101", "110", "111"};
const char *const IoPatB[] = {"100", "010", "110", "001", "101", "011", "111"};

// DS1 of the half-length ISA cards.
void SmallSwitches(WINDOW *w, const std::string &pattern)
{
    // Position 1 is on row 4 and position 4 on row 1. Position 4 is ON whatever the address, and
    // testing it first keeps the index within the three figures. For 0x300, "110" sets positions 1
    // and 2 ON and 3 OFF.
    for (int pos = 1; pos <= 4; pos++) {
        const int r = 5 - pos;
        const bool on = pos == 4 || pattern[pos - 1] == '1';
        // Both cells are written: the lever sits in column 52 for ON and in column 51, beside the
        // OFF label, otherwise.
        Put(w, r, 51, (on ? ' ' : 254 | A_ALTCHARSET) | Chip());
        Put(w, r, 52, (on ? 254 | A_ALTCHARSET : ' ') | Chip());
    }
    Text(w, 1, 48, "OFF", Label());
    Text(w, 3, 48, "DS1", Label());
    Text(w, 1, 54, "4", Label());
    Text(w, 4, 54, "1", Label());
}

// The half-length ISA card of show2b, showve and showpcyt.
void IsaHalfCard(WINDOW *w)
{
    Outline(w, 0, 53, false);
    Fingers(w, 13, 16, 24);
    Fingers(w, 13, 27, 48);
    VLine(w, 56, 1, 13);
}

} // namespace

void showpci(const std::string &type)
{
    const Pic p(HALF_ROWS, HALF_COLS, TOP, HALF_LEFT, "Error return from newwin in showpci().");
    WINDOW *w = p.win;
    Outline(w, 5, 57, true);
    Fingers(w, 13, 16, 37);
    Fingers(w, 13, 40, 48);
    VLine(w, 3, 1, 13);
    Fill(w, 4, 8, 2, 6, 176 | Card());
    const std::string t = StripBlanks(type);
    if (t.find("8t") != std::string::npos || t.find("4t") != std::string::npos) {
        Fill(w, 1, 3, 20, 26, ' ' | Chip());
        Fill(w, 5, 7, 20, 26, ' ' | Chip());
        Fill(w, 9, 11, 27, 33, ' ' | Chip());
        Text(w, 4, 8, "Board Type: " + AfterUnderscore(t), Label());
        Text(w, 6, 28, "Board Size: Half Length", Label());
    } else if (t.find("Corvinth") != std::string::npos) {
        Fill(w, 1, 3, 20, 26, ' ' | Chip());
        Fill(w, 2, 4, 48, 54, ' ' | Chip());
        Fill(w, 9, 11, 27, 33, ' ' | Chip());
        Text(w, 5, 16, "Board Type: " + t, Label());
        Text(w, 6, 16, "Board Size: Half Length", Label());
    }
    p.Wait(HALF_PROMPT_ROW);
}

void show2b(const std::string &mem, const std::string &io, const std::string &type)
{
    const Pic p(HALF_ROWS, HALF_COLS, TOP, HALF_LEFT, "Error return from newwin in show2b().");
    WINDOW *w = p.win;
    IsaHalfCard(w);
    for (int r = 6; r <= 11; r++)
        Fill(w, r, r, 51, 56, (r == 6 || r == 8 || r == 9 || r == 11 ? ACS_HLINE : ' ') | Card());
    Fill(w, 1, 4, 53, 53, 177 | Card());
    Fill(w, 10, 10, 10, 18, 223 | Card());
    Fill(w, 2, 4, 14, 21, ' ' | Chip());
    Text(w, 3, 16, "80186", Chip());
    Text(w, 3, 1, "J1", Label());
    SmallSwitches(w, Pattern(io, IoIsa, IoPat, 7, 3));
    Text(w, 6, 10, "    Board Type: " + type, Label());
    Text(w, 7, 10, "   I/O Address: " + io, Label());
    Text(w, 8, 10, "Memory Address: " + mem, Label());
    Text(w, 9, 10, "    Board Size: Half Length", Label());
    p.Wait(HALF_PROMPT_ROW);
}

namespace {

void OnePortCard(WINDOW *w)
{
    IsaHalfCard(w);
    HLine(w, 5, 50, 56);
    HLine(w, 11, 50, 56);
    // Only the left side is drawn; the line IsaHalfCard put at column 56 serves as the right side
    // of this box.
    VLine(w, 50, 6, 10);
    Fill(w, 6, 10, 51, 55, 176 | Card());
}

} // namespace

void showve(const std::string &mem, const std::string &io, const std::string &type)
{
    const Pic p(HALF_ROWS, HALF_COLS, TOP, HALF_LEFT, "Error return from newwin in showve().");
    WINDOW *w = p.win;
    OnePortCard(w);
    Fill(w, 7, 11, 2, 12, ' ' | Chip());
    Text(w, 8, 4, "80186", Chip());
    SmallSwitches(w, Pattern(io, IoIsa, IoPat, 7, 3));
    Text(w, 1, 2, "Board Type: " + AfterUnderscore(type), Label());
    Text(w, 2, 2, "   I/O Address: " + io, Label());
    Text(w, 3, 2, "Memory Address: " + mem, Label());
    Text(w, 4, 2, "    Board Size: Half Length", Label());
    p.Wait(HALF_PROMPT_ROW);
}

void showpcyt(const std::string &mem, const std::string &io, const std::string &type)
{
    const Pic p(HALF_ROWS, HALF_COLS, TOP, HALF_LEFT, "Error return from newwin in showpcyt().");
    WINDOW *w = p.win;
    OnePortCard(w);
    Fill(w, 7, 11, 2, 12, ' ' | Chip());
    Text(w, 8, 5, "CPU", Chip());
    Fill(w, 1, 3, 20, 26, ' ' | Chip());
    Fill(w, 1, 3, 28, 34, ' ' | Chip());
    Text(w, 2, 22, "UART", Chip());
    Text(w, 2, 30, "UART", Chip());
    SmallSwitches(w, Pattern(io, IoYt, IoPat, 7, 3));
    Text(w, 7, 12, "    Board Type: " + AfterUnderscore(StripBlanks(type)), Label());
    Text(w, 8, 12, "   I/O Address: " + io, Label());
    Text(w, 9, 12, "Memory Address: " + mem, Label());
    Text(w, 10, 12, "    Board Size: Half Length", Label());
    p.Wait(HALF_PROMPT_ROW);
}

void showmcyb(const std::string &type)
{
    const Pic p(FULL_ROWS, FULL_COLS, TOP, FULL_LEFT, "Error return from newwin in showmcyb().");
    WINDOW *w = p.win;
    Outline(w, 0, 73, true);
    Fingers(w, 13, 42, 50);
    Fingers(w, 13, 53, 71);
    Fill(w, 3, 10, 70, 74, 219 | Card());
    Fill(w, 1, 4, 10, 18, 176 | A_ALTCHARSET | Chip());
    for (int r : {1, 2, 4, 5}) {
        Fill(w, r, r, 36, 40, 176 | A_ALTCHARSET | Chip());
        Fill(w, r, r, 42, 46, 176 | A_ALTCHARSET | Chip());
    }
    Text(w, 2, 12, "80186", Chip());
    Text(w, 7, 10, "    Board Type: " + type, Label());
    Text(w, 8, 10, "    Board Size: Full Length", Label());
    p.Wait(FULL_PROMPT_ROW);
}

void showpcyb(const std::string &mem, const std::string &io, const std::string &type)
{
    static const char *const MemAddrs[] = {
        "0x080000", "0x80000", "0x090000", "0x90000", "0x0C0000", "0xC0000", "0x0c0000", "0xc0000",
        "0x0D0000", "0xD0000", "0x0d0000", "0xd0000", "0x0E0000", "0xE0000", "0x0e0000", "0xe0000",
        "0xD00000", "0xd00000", "0xD80000", "0xd80000", "0xE00000", "0xe00000", "0xE80000", "0xe80000",
        "0xF00000", "0xf00000", "0xF80000", "0xf80000"};
    static const char *const MemPats[] = {
        "00001000", "00001000", "00001001", "00001001", "00001100", "00001100", "00001100", "00001100",
        "00001101", "00001101", "00001101", "00001101", "00001110", "00001110", "00001110", "00001110",
        "11010000", "11010000", "11011000", "11011000", "11100000", "11100000", "11101000", "11101000",
        "11110000", "11110000", "11111000", "11111000"};
    const Pic p(FULL_ROWS, FULL_COLS, TOP, FULL_LEFT, "Error return from newwin in showpcyb().");
    WINDOW *w = p.win;
    Outline(w, 0, 73, false);
    Fingers(w, 13, 42, 50);
    Fingers(w, 13, 53, 71);
    VLine(w, 75, 2, 13);
    Fill(w, 2, 10, 74, 74, 176 | Card());
    Fill(w, 1, 4, 7, 16, ' ' | Chip());
    Text(w, 2, 10, "80186", Chip());
    Put(w, 2, 2, 248 | Card());
    Put(w, 2, 4, 223 | Card());
    Put(w, 2, 5, 223 | Card());
    Text(w, 3, 3, "J1", Label());
    // DS1: position 11 at column 30 down to position 1 at column 40; a
    // lever on row 1 is ON.
    const std::string memPat = Pattern(mem, MemAddrs, MemPats, 28, 8);
    const std::string ioPat = Pattern(io, IoIsa, IoPatB, 7, 3);
    auto lever = [w](int col, bool row1) {
        Put(w, 1, col, (row1 ? 254 | A_ALTCHARSET : ' ') | Chip());
        Put(w, 2, col, (row1 ? ' ' : 254 | A_ALTCHARSET) | Chip());
    };
    for (int i = 0; i < 8; i++)
        lever(33 + i, memPat[i] == '0');
    for (int i = 0; i < 3; i++)
        lever(32 - i, ioPat[i] == '1');
    for (int col = 42; col <= 49; col++)
        lever(col, false);
    Text(w, 0, 29, "11", Label());
    Text(w, 0, 40, "1 ", Label());
    Text(w, 0, 42, "8", Label());
    Text(w, 0, 49, "1", Label());
    Text(w, 2, 26, "OFF", Label());
    Text(w, 3, 34, "DS1", Label());
    Text(w, 3, 45, "DS2", Label());
    Text(w, 6, 3, "Board Type: " + AfterUnderscore(type), Label());
    Text(w, 7, 3, "   I/O Address: " + io, Label());
    Text(w, 8, 3, "Memory Address: " + mem, Label());
    Text(w, 9, 3, "    Board Size: Full Length", Label());
    p.Wait(FULL_PROMPT_ROW);
}
