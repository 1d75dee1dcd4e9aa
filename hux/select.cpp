// hux: concentrator, module, T1 bank and port-group selection, and the
// device names of the chosen group's ports.
#include "hux.h"
#include "portfile.h"

#include <algorithm>
#include <cctype>
#include <map>

#include <unistd.h>

namespace {

constexpr int ESC = 27;
// Keeps the low five bits, so upper and lower case give the same code: Ctrl('M') is 13, the Enter
// key.
int Ctrl(char c) { return c & 0x1f; }

// Each screen keeps its last cursor for the life of the program, so coming back opens it where the
// user left. OpenCursor or a clamp fits the saved value to the board before it is used.
Cursor KySaved, TrvSaved, YovSaved;
int T1Saved = 1, UbrSaved = 1;

bool IsConc(int kind) { return kind == KIND_CONC || kind == KIND_31; }

} // namespace

// ---------------------------------------------------------------- logic

int PortsByKind(const BOARDROW &row, int pos, int line)
{
    // line must be 0 or 1. A position outside the line counts as no ports, as does a kind the
    // switch does not list.
    const BoardLine &l = row.lines[static_cast<size_t>(line)];
    if (pos < 1 || pos > l.count())
        return 0;
    switch (l.kinds[static_cast<size_t>(pos - 1)]) {
    case KIND_31: return 31;
    case KIND_MOD16:
    case KIND_CONC: return 16;
    case KIND_MOD8:
    case KIND_MODEM8: return 8;
    case KIND_MOD4: return 4;
    case KIND_MODX: return 9;
    default: return 0;
    }
}

Cursor OpenCursor(const BOARDROW &row, Cursor saved)
{
    saved.line = saved.line == 1 ? 1 : 0;
    if (row.lines[static_cast<size_t>(saved.line)].count() == 0)
        saved.line = 1 - saved.line;
    const int n = row.lines[static_cast<size_t>(saved.line)].count();
    saved.pos = n == 0 ? 1 : std::clamp(saved.pos, 1, n);
    return saved;
}

NavKey NavFor(int key)
{
    if (key == 'l' || key == '\t' || key == Ctrl('L') || key == KEY_RIGHT)
        return NavKey::Next;
    if (key == 'h' || key == Ctrl('H') || key == KEY_LEFT)
        return NavKey::Prev;
    // Ctrl-J, the line feed, moves down and is not taken as Enter. The screens test for Ctrl-M and
    // KEY_ENTER before they ask for a move.
    if (key == 'j' || key == Ctrl('J') || key == KEY_DOWN)
        return NavKey::Down;
    if (key == 'k' || key == Ctrl('K') || key == KEY_UP)
        return NavKey::Up;
    return NavKey::None;
}

Cursor KyNav(const BOARDROW &row, Cursor c, NavKey k)
{
    const int n = row.lines[static_cast<size_t>(c.line)].count();
    if (n == 0)
        return c;
    switch (k) {
    case NavKey::Next: c.pos = c.pos >= n ? 1 : c.pos + 1; break;
    case NavKey::Prev: c.pos = c.pos <= 1 ? n : c.pos - 1; break;
    case NavKey::Down:
    case NavKey::Up: {
        // With two lines, up and down do the same: they switch to the other line unless it is
        // empty. The position is cut to that line's length, so position 7 lands on 3 when the
        // other line has three.
        const int other = row.lines[static_cast<size_t>(1 - c.line)].count();
        if (other > 0) {
            c.line = 1 - c.line;
            c.pos = std::min(c.pos, other);
        }
        break;
    }
    default: break;
    }
    return c;
}

std::vector<std::vector<int>> Columns(const BoardLine &line)
{
    std::vector<std::vector<int>> cols;
    for (int p = 1; p <= line.count(); p++) {
        // A concentrator starts a new column and the modules after it hang below it. The first
        // position starts one whatever its kind, so no column is ever empty. Module, concentrator,
        // module, concentrator gives {1}, {2, 3}, {4}.
        if (cols.empty() || IsConc(line.kinds[static_cast<size_t>(p - 1)]))
            cols.emplace_back();
        cols.back().push_back(p);
    }
    return cols;
}

namespace {

// Column and row within it of position pos.
std::pair<int, int> ColumnOf(const std::vector<std::vector<int>> &cols, int pos)
{
    // A position that is not found gives column 0, row 0, the same answer as for the first
    // position.
    for (size_t c = 0; c < cols.size(); c++)
        for (size_t r = 0; r < cols[c].size(); r++)
            if (cols[c][r] == pos)
                return {static_cast<int>(c), static_cast<int>(r)};
    return {0, 0};
}

} // namespace

Cursor TrvNav(const BOARDROW &row, Cursor c, NavKey k)
{
    const BoardLine &line = row.lines[static_cast<size_t>(c.line)];
    const int n = line.count();
    if (n == 0)
        return c;
    const auto cols = Columns(line);
    const auto [col, r] = ColumnOf(cols, c.pos);
    const bool conc = IsConc(line.kinds[static_cast<size_t>(c.pos - 1)]);
    switch (k) {
    case NavKey::Next:
        // From a concentrator, Next jumps over its modules to the head of the next column; from a
        // module it goes one position on. With columns {1, 2, 3} and {4, 5} headed by
        // concentrators, 1 goes to 4, 2 to 3, 3 to 4, and both 4 and 5 go back to 1.
        if (c.pos == n)
            c.pos = 1;
        else if (conc)
            c.pos = static_cast<size_t>(col + 1) < cols.size() ? cols[static_cast<size_t>(col + 1)][0] : 1;
        else
            c.pos++;
        break;
    case NavKey::Prev:
        // Going back from position 1 lands on the head of the last column, not on the last
        // position: with columns {1, 2, 3} and {4, 5} that is 4. From there Prev goes to 1, while
        // from module 5 it goes to 4.
        if (c.pos == 1)
            c.pos = cols.back()[0];
        else if (conc)
            c.pos = cols[static_cast<size_t>(col > 0 ? col - 1 : 0)][0];
        else
            c.pos--;
        break;
    case NavKey::Down:
    case NavKey::Up: {
        const bool down = k == NavKey::Down;
        const auto &here = cols[static_cast<size_t>(col)];
        const int next = down ? r + 1 : r - 1;
        // Up and down first move inside the column; the other line is entered only past the
        // column's top or bottom end.
        if (next >= 0 && static_cast<size_t>(next) < here.size()) {
            c.pos = here[static_cast<size_t>(next)];
            break;
        }
        const BoardLine &otherLine = row.lines[static_cast<size_t>(1 - c.line)];
        if (otherLine.count() == 0)
            break;
        const auto ocols = Columns(otherLine);
        // The column number is kept as far as the other line allows: from column 5 to a line with
        // three columns the target is column 2. Moving down enters at its top, moving up at its
        // bottom.
        const auto &target = ocols[std::min(static_cast<size_t>(col), ocols.size() - 1)];
        c.line = 1 - c.line;
        c.pos = down ? target.front() : target.back();
        break;
    }
    default: break;
    }
    return c;
}

int CycleItem(int cur, int count, NavKey k)
{
    // An empty list gives 1, so the result is never below the first item. Otherwise both ends
    // wrap: with three items, Next from 3 gives 1 and Prev from 1 gives 3.
    if (count <= 0)
        return 1;
    if (k == NavKey::Next || k == NavKey::Down)
        return cur >= count ? 1 : cur + 1;
    if (k == NavKey::Prev || k == NavKey::Up)
        return cur <= 1 ? count : cur - 1;
    return cur;
}

int FirstInView(int first, int cur, int shown)
{
    // FirstShown counts from 0 and the positions here from 1, hence the shift by one on the way in
    // and back out.
    return FirstShown(first - 1, cur - 1, shown) + 1;
}

int TrvPorts(const std::function<bool(const char *suffix)> &present)
{
    // The highest suffix is tried first and the first hit decides, so the order matters: a module
    // with both "09" and "10" counts as 16, one with "09" but not "10" as 9.
    if (present("10"))
        return 16;
    if (present("09"))
        return 9;
    if (present("05"))
        return 8;
    return 4;
}

int YovPorts(const std::string &moduleId)
{
    if (moduleId == "M4ov")
        return 4;
    if (moduleId == "8ov " || moduleId == "M8ov")
        return 8;
    if (moduleId == "8ovp")
        return 9;
    return 16;
}

int StatusIndex(const BOARDROW &row, int line, int pos)
{
    return (line == 1 ? row.lines[0].count() : 0) + pos - 1;
}

bool PosDown(const BOARDROW &row, int line, int pos)
{
    // A position without a status letter counts as not down. A negative index turns into a huge
    // one in the cast and fails the same test.
    const size_t i = static_cast<size_t>(StatusIndex(row, line, pos));
    return i < row.statusLetters.size() && row.statusLetters[i] == 'D';
}

char PosLetter(const BOARDROW &row, int line, int pos)
{
    const BoardLine &l = row.lines[static_cast<size_t>(line)];
    return pos >= 1 && pos <= l.count() ? l.letters[static_cast<size_t>(pos - 1)] : 'a';
}

int PortOffset(const ChosenGroup &group, int n)
{
    if (group.ChosenRow < 0 || static_cast<size_t>(group.ChosenRow) >= BoardTab.size())
        return n;
    const int type = BoardTab[static_cast<size_t>(group.ChosenRow)].BoardType;
    if (type != BT_YOV && type != BT_KY && type != BT_TRV)
        return n;
    const BOARDROW &chosen = BoardTab[static_cast<size_t>(group.ChosenRow)];
    const int curLine = group.CurLineIdx;
    const char letter = PosLetter(chosen, curLine, group.CurPos);
    int offset = n;
    for (int r = 0; r <= group.ChosenRow; r++) {
        const BOARDROW &row = BoardTab[static_cast<size_t>(r)];
        if (row.BoardType != BT_YOV && row.BoardType != BT_KY && row.BoardType != BT_TRV)
            continue;
        for (int l = 0; l < 2; l++) {
            const BoardLine &line = row.lines[static_cast<size_t>(l)];
            int last = line.count();
            if (r == group.ChosenRow)
                last = l < curLine ? line.count() : l == curLine ? group.CurPos - 1 : 0;
            for (int p = 1; p <= last; p++)
                if (line.letters[static_cast<size_t>(p - 1)] == letter)
                    offset += PortsByKind(row, p, l);
        }
    }
    return offset;
}

DevNames MakeDevNames(const ChosenGroup &group, int n, int role, int typeIndex)
{
    const std::string &d0 = role == ROLE_XPRINT ? group.PrnPrefix : group.TtyPrefix;
    const bool modem = typeIndex == 2 || typeIndex == 4;
    DevNames out;
    switch (group.ChosenType) {
    case BT_YOV:
    case BT_KY:
    case BT_TRV: {
        const std::string num = Fmt("%02d", PortOffset(group, n) + 1 + (group.T1Upper ? 16 : 0));
        const char lower = group.CurLetter;
        const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(group.CurLetter)));
        out.dev = d0 + (modem ? upper : lower) + num;
        out.twin = group.TtyPrefix + (modem ? lower : upper) + num;
        break;
    }
    case BT_CRYY: {
        const std::string tail = std::string(1, static_cast<char>('0' + group.CorvOrdinal - 1)) +
                                 HexChar(PortOffset(group, n));
        out.dev = d0 + (modem ? "A0" : "a0") + tail;
        out.twin = group.TtyPrefix + (modem ? "a0" : "A0") + tail;
        break;
    }
    case BT_SB6400:
        if (group.UbrGroups) {
            const int port = group.GroupOffset + n + 1;
            const char *base = role == ROLE_XPRINT ? "pr" : "tty";
            out.dev = Fmt("%s%c%d_%02d", base, modem ? 'H' : 'h', group.CurBoardNo, port);
            out.twin = Fmt("%s%c%d_%02d", base, modem ? 'h' : 'H', group.CurBoardNo, port);
            break;
        }
        [[fallthrough]];
    default: {
        const char board = static_cast<char>('0' + group.CurBoardNo);
        out.dev = d0 + board + static_cast<char>((modem ? 'A' : 'a') + n);
        out.twin = group.TtyPrefix + board + static_cast<char>((modem ? 'a' : 'A') + n);
        break;
    }
    }
    return out;
}

// ---------------------------------------------------------------- screens

namespace {

const std::vector<std::string> SELECT_KEYS = {"F1=Help", "<ESC>=Abort", "F4=PrevPage", "Enter=Accept",
                                             "Arrows=Selection"};

// The screens' places in their window: the adapter line under the title;
// the positions in boxes POS_STEP apart from FIRST_POS_COL (K/Y, TRV/Y) or
// from YOV_FIRST_COL, right of the box of "Line 1" and "Line 2" or of "Host
// Adapter"; the items of the T1 bank and port-group screens on ITEM_ROW.
constexpr int RIGHT_COL = 77; // the right border
constexpr int ADAPTER_ROW = 2, ADAPTER_COL = 29;
constexpr int POS_STEP = 8, FIRST_POS_COL = 14, YOV_FIRST_COL = 31;
constexpr int LINE_LABEL_COL = 3, LINE_LABEL_WIDTH = 6; // "Line 1"
constexpr int KY_LINE_ROW[2] = {6, 11}, TRV_LINE_ROW[2] = {4, 11};
constexpr int HOST_ROW = 8, HOST_COL = 15, KIND_ROW = 10;
constexpr int ITEM_ROW = 6, FIRST_ITEM_COL = 14, ITEM_STEP = 17;

// Column of the i-th position shown (from 0).
int PosCol(int i, int first = FIRST_POS_COL) { return POS_STEP * i + first; }
int ItemCol(int i) { return FIRST_ITEM_COL + ITEM_STEP * i; }

// The screen's window anew: cleared, boxed, titled.
void Frame(const HuxWin &w, const char *title)
{
    werase(w.win);
    wattrset(w.win, static_cast<int>(BorderAttr()));
    box(w.win, 0, 0);
    wattrset(w.win, static_cast<int>(TitleAttr()));
    mvwaddstr(w.win, 0, WIN_TITLE_COL, title);
}

void Open(const HuxWin &w, KeyLineId keys)
{
    std::string line;
    OptionLine(line, SELECT_KEYS);
    ShowKeyLine(keys, line);
    show_panel(w.pan);
}

void Close(const HuxWin &w, KeyLineId keys)
{
    werase(w.win);
    hide_panel(w.pan);
    hide_panel(KeyLineW[keys].pan);
    update_panels();
    doupdate();
}

void Show()
{
    update_panels();
    doupdate();
}

// Keys every screen shares; true when the key was one of them.
bool CommonKey(int k, const HuxWin &w, KeyLineId keys)
{
    // Leaving by Escape or q ends the whole program, so the window is closed and the screen
    // updated first. F4 is the way back to the previous page and is left to each screen.
    if (k == ESC || k == 'q' || k == 'Q') {
        Close(w, keys);
        HuxExit(0);
    }
    if (k == KEY_F(1)) {
        scr2win(HelpPath("hux_concsel"));
        return true;
    }
    if (k == Ctrl('R')) {
        RedrawScreen();
        return true;
    }
    return false;
}

chtype LabelAttr(bool down, bool cursor)
{
    if (cursor)
        return down ? Attr(A_BLINK, 0, 1) : Attr(A_BLINK, 0, 2);
    return down ? Attr(0, 0, 1) : ItemAttr();
}

// The diagrams' line characters, drawn in their own attribute (never the
// blink of a cursor label drawn before them).
chtype DiagramAttr(WINDOW *w)
{
    const chtype a = Attr(A_ALTCHARSET, 7, 0);
    wattrset(w, static_cast<int>(a));
    return a;
}

// A box of 3 rows around a label of `width` at (y, x).
void LabelBox(WINDOW *w, int y, int x, int width = 4)
{
    const chtype a = DiagramAttr(w);
    mvwaddch(w, y - 1, x - 1, ACS_ULCORNER | a);
    mvwhline(w, y - 1, x, ACS_HLINE | a, width);
    mvwaddch(w, y - 1, x + width, ACS_URCORNER | a);
    mvwaddch(w, y, x - 1, ACS_VLINE | a);
    mvwaddch(w, y, x + width, ACS_VLINE | a);
    mvwaddch(w, y + 1, x - 1, ACS_LLCORNER | a);
    mvwhline(w, y + 1, x, ACS_HLINE | a, width);
    mvwaddch(w, y + 1, x + width, ACS_LRCORNER | a);
}

void Label(WINDOW *w, int y, int x, const std::string &text, chtype attr)
{
    wattrset(w, static_cast<int>(attr));
    // The text is cut at four characters, the default inner width of LabelBox, so a long label
    // cannot overwrite the frame.
    mvwaddnstr(w, y, x, text.c_str(), 4);
}

void Title(WINDOW *w, const BOARDROW &row, const std::string &name)
{
    wattrset(w, static_cast<int>(BorderAttr()));
    mvwaddnstr(w, ADAPTER_ROW, ADAPTER_COL, Fmt(" %s Adapter %d", name.c_str(), row.number).c_str(),
               RIGHT_COL - ADAPTER_COL - 1);
}

// Positions shown per line, left to right.
constexpr int KY_SHOWN = 8;
// The TRV/Y screen scrolls by columns counted from 0, the other two by positions counted from 1;
// that is why TrvFirst starts at 0 and the others at 1.
constexpr int TRV_COLS = 8;
constexpr int YOV_SHOWN = 5;

// The first position (K/Y, Yov) or column (TRV/Y, from 0) shown on each
// line, per board row: each board keeps its own view.
using LineView = std::array<int, 2>;
std::map<int, LineView> KyFirst, TrvFirst, YovFirst;

LineView &ViewOf(std::map<int, LineView> &views, int rowNo, int start)
{
    return views.try_emplace(rowNo, LineView{start, start}).first->second;
}

void DrawKy(int rowNo, const BOARDROW &row, Cursor c)
{
    WINDOW *w = KyW.win;
    Frame(KyW, " K/Y Module Select ");
    Title(w, row, row.confname);
    for (int l = 0; l < 2; l++) {
        const int y = KY_LINE_ROW[l];
        LabelBox(w, y, LINE_LABEL_COL, LINE_LABEL_WIDTH);
        wattrset(w, static_cast<int>(ItemAttr()));
        mvwaddstr(w, y, LINE_LABEL_COL, Fmt("Line %d", l + 1).c_str());
        const BoardLine &line = row.lines[static_cast<size_t>(l)];
        int &first = ViewOf(KyFirst, rowNo, 1)[static_cast<size_t>(l)];
        if (c.line == l)
            first = FirstInView(first, c.pos, KY_SHOWN);
        for (int p = first; p <= line.count() && p < first + KY_SHOWN; p++) {
            const int x = PosCol(p - first);
            // From the box before: the line's, or the position's.
            const int from = p == first ? LINE_LABEL_COL + LINE_LABEL_WIDTH + 1 : x - 3;
            mvwhline(w, y, from, ACS_HLINE | DiagramAttr(w), x - 1 - from);
            LabelBox(w, y, x);
            const bool cur = c.line == l && c.pos == p;
            Label(w, y, x, row.ttyprefix + PosLetter(row, l, p), LabelAttr(PosDown(row, l, p), cur));
        }
    }
}

void DrawTrv(int rowNo, const BOARDROW &row, Cursor c)
{
    WINDOW *w = TrvW.win;
    Frame(TrvW, " TRV/Y Module Select ");
    Title(w, row, row.name);
    for (int l = 0; l < 2; l++) {
        const int y = TRV_LINE_ROW[l];
        wattrset(w, static_cast<int>(ItemAttr()));
        mvwaddstr(w, y, LINE_LABEL_COL, Fmt("Line %d", l + 1).c_str());
        const auto cols = Columns(row.lines[static_cast<size_t>(l)]);
        int &first = ViewOf(TrvFirst, rowNo, 0)[static_cast<size_t>(l)];
        if (c.line == l && !cols.empty()) {
            const int col = ColumnOf(cols, c.pos).first;
            first = FirstShown(first, col, TRV_COLS);
        }
        for (int ci = first; ci < static_cast<int>(cols.size()) && ci < first + TRV_COLS; ci++) {
            const int x = PosCol(ci - first);
            const auto &col = cols[static_cast<size_t>(ci)];
            const bool concDown = PosDown(row, l, col[0]);
            for (size_t r = 0; r < col.size() && r < 4; r++) {
                const int p = col[r];
                const bool cur = c.line == l && c.pos == p;
                chtype a = LabelAttr(PosDown(row, l, p), cur);
                if (r > 0 && concDown && !cur)
                    a = DownAttr();
                Label(w, y + static_cast<int>(r), x, row.ttyprefix + PosLetter(row, l, p), a);
            }
        }
    }
}

const char *YovKindText(int kind)
{
    switch (kind) {
    case KIND_MOD16: return "16ov";
    case KIND_MOD8: return "8ov";
    case KIND_MOD4: return "M4ov";
    case KIND_MODEM8: return "M8ov";
    case KIND_MODX: return "8ovp";
    default: return "";
    }
}

std::string DetectedId(const BOARDROW &row, int pos)
{
    // Ids are looked up for positions 1 to 4 only; the placeholder for the others makes YovPorts
    // answer 16.
    return pos >= 1 && pos <= 4 ? row.module_id[static_cast<size_t>(pos - 1)] : std::string("????");
}

void DrawYov(int rowNo, const BOARDROW &row, int pos)
{
    WINDOW *w = YovW.win;
    Frame(YovW, " Yov Module Select ");
    Title(w, row, row.confname);
    const std::string host = "Host Adapter";
    LabelBox(w, HOST_ROW, HOST_COL, static_cast<int>(host.size()));
    wattrset(w, static_cast<int>(ItemAttr()));
    mvwaddstr(w, HOST_ROW, HOST_COL, host.c_str());
    const BoardLine &mods = row.lines[0];
    int &first = ViewOf(YovFirst, rowNo, 1)[0];
    first = FirstInView(first, pos, YOV_SHOWN);
    for (int p = first; p <= mods.count() && p < first + YOV_SHOWN; p++) {
        const int x = PosCol(p - first, YOV_FIRST_COL);
        LabelBox(w, HOST_ROW, x);
        const bool none = DetectedId(row, p) == "0xff";
        chtype a = none ? DownAttr() : ItemAttr();
        if (p == pos)
            a = none ? Attr(A_BLINK, 0, 1) : Attr(A_BLINK, 7, 4);
        Label(w, HOST_ROW, x, row.ttyprefix + PosLetter(row, 0, p), a);
        Label(w, KIND_ROW, x, YovKindText(mods.kinds[static_cast<size_t>(p - 1)]), none ? DownAttr() : ItemAttr());
    }
}

bool Probe(const std::string &path)
{
    HuxTrace("test_port=%s\n", path.c_str());
    // This asks only whether the path exists; the device is not opened and its permissions do not
    // matter.
    return access(path.c_str(), F_OK) == 0;
}

void TakeRow(ChosenGroup &group, const BOARDROW &row)
{
    group.CurBoardNo = row.number;
    group.TtyPrefix = row.ttyprefix;
    group.PrnPrefix = row.prnprefix;
}

void DownWarning(const BOARDROW &row, Cursor c)
{
    // The warning does not stop the choice; the caller goes on with the position after the help
    // text.
    if (PosDown(row, c.line, c.pos)) {
        beep();
        scr2win(HelpPath("hux_concdn"));
    }
}

// The T1 modem bank behind the chosen concentrator, when there is one: true
// when the group is chosen, false when F4 came back from the bank screen.
bool T1Bank(ChosenGroup &group, char letter)
{
    group.T1Upper = false;
    if (!Probe(Fmt("/dev/t1mb%c31", letter)))
        return true;
    if (T1BankSelect(group) == SelectEnd::Accept)
        return true;
    group.T1Mode = false;
    return false;
}

// The shared loop of the K/Y and TRV/Y screens.
SelectEnd ConcScreen(ChosenGroup &group, const HuxWin &win, KeyLineId keys, Cursor &saved, bool trv)
{
    BOARDROW &row = BoardRow(group.ChosenRow);
    Cursor c = OpenCursor(row, saved);
    group.CurPos = c.pos;
    group.CurLineIdx = c.line;
    ConcStatus(group.ChosenRow);
    Open(win, keys);
    for (;;) {
        if (trv)
            DrawTrv(group.ChosenRow, row, c);
        else
            DrawKy(group.ChosenRow, row, c);
        Show();
        const int k = HuxGetKey(win.win);
        if (CommonKey(k, win, keys))
            continue;
        if (k == KEY_F(4)) {
            saved = c;
            Close(win, keys);
            return SelectEnd::PrevPage;
        }
        if (k == Ctrl('M') || k == KEY_ENTER) {
            if (row.lines[static_cast<size_t>(c.line)].count() == 0) {
                beep();
                continue;
            }
            saved = c;
            group.CurPos = c.pos;
            group.CurLineIdx = c.line;
            const char letter = PosLetter(row, c.line, c.pos);
            const std::string dev = "/dev/" + row.ttyprefix + letter;
            group.CurLine = c.line + 1;
            if (trv) {
                group.CurPorts = TrvPorts([&dev](const char *s) { return Probe(dev + s); });
                group.CurModule = c.pos - 1;
            } else {
                group.CurPorts = Probe(dev + "09") ? 16 : 8;
                group.CurModule = c.pos;
            }
            TakeRow(group, row);
            DownWarning(row, c);
            group.CurLetter = letter;
            if (T1Bank(group, letter)) {
                Close(win, keys);
                return SelectEnd::Accept;
            }
            ConcStatus(group.ChosenRow);
            Open(win, keys);
            continue;
        }
        const NavKey nav = NavFor(k);
        if (nav == NavKey::None) {
            beep();
            continue;
        }
        c = trv ? TrvNav(row, c, nav) : KyNav(row, c, nav);
    }
}

} // namespace

SelectEnd KySelect(ChosenGroup &group) { return ConcScreen(group, KyW, KL_SELECT, KySaved, false); }

SelectEnd TrvSelect(ChosenGroup &group) { return ConcScreen(group, TrvW, KL_TRV, TrvSaved, true); }

SelectEnd YovSelect(ChosenGroup &group)
{
    BOARDROW &row = BoardRow(group.ChosenRow);
    const int n = row.lines[0].count();
    int pos = n == 0 ? 1 : std::clamp(YovSaved.pos, 1, n);
    group.CurLineIdx = 0;
    group.CurPos = pos;
    Open(YovW, KL_YOV);
    for (;;) {
        DrawYov(group.ChosenRow, row, pos);
        Show();
        const int k = HuxGetKey(YovW.win);
        if (CommonKey(k, YovW, KL_YOV))
            continue;
        if (k == KEY_F(4)) {
            YovSaved.pos = pos;
            Close(YovW, KL_YOV);
            return SelectEnd::PrevPage;
        }
        if (k == Ctrl('M') || k == KEY_ENTER) {
            if (n == 0) {
                beep();
                continue;
            }
            YovSaved.pos = pos;
            group.CurPos = pos;
            group.CurModule = pos;
            group.CurLine = 1;
            const std::string id = DetectedId(row, pos);
            HuxTrace("module = %s\n", id.c_str());
            group.CurPorts = YovPorts(id);
            TakeRow(group, row);
            group.CurLetter = PosLetter(row, 0, pos);
            Close(YovW, KL_YOV);
            return SelectEnd::Accept;
        }
        const NavKey nav = NavFor(k);
        if (nav == NavKey::Next || nav == NavKey::Prev)
            pos = CycleItem(pos, n, nav);
        else
            beep();
    }
}

namespace {

// The item screens (T1 bank halves, port groups) in the K/Y window: draw
// shows item `cur` of `count`; the item chosen with Enter, or nullopt for
// F4 (either kept in `saved`).
std::optional<int> ItemScreen(int count, int &saved,
                              const std::function<void(WINDOW *, int cur)> &draw)
{
    // count must be at least 1 for the clamp to be valid. The T1 screen passes 2, and UbrLabels
    // gives at least one group.
    int item = std::clamp(saved, 1, count);
    Open(KyW, KL_SELECT);
    for (;;) {
        draw(KyW.win, item);
        Show();
        const int k = HuxGetKey(KyW.win);
        if (CommonKey(k, KyW, KL_SELECT))
            continue;
        if (k == KEY_F(4) || k == Ctrl('M') || k == KEY_ENTER) {
            // The item is kept for F4 as well as for Enter, so going back and returning shows the
            // same item.
            saved = item;
            Close(KyW, KL_SELECT);
            return k == KEY_F(4) ? std::nullopt : std::optional<int>(item);
        }
        const NavKey nav = NavFor(k);
        if (nav == NavKey::None)
            beep();
        else
            item = CycleItem(item, count, nav);
    }
}

} // namespace

SelectEnd T1BankSelect(ChosenGroup &group)
{
    group.T1Mode = true;
    BOARDROW &row = BoardRow(group.ChosenRow);
    const Cursor c{group.CurPos, group.CurLineIdx};
    const char letter = PosLetter(row, c.line, c.pos);
    const bool down = PosDown(row, c.line, c.pos);
    const std::string &p = row.ttyprefix;
    const std::optional<int> item = ItemScreen(2, T1Saved, [&](WINDOW *w, int cur) {
        Frame(KyW, " T1 Modem bank tty Select ");
        wattrset(w, static_cast<int>(ItemAttr()));
        mvwaddstr(w, ITEM_ROW, 3, "Select:");
        wattrset(w, static_cast<int>(LabelAttr(down, cur == 1)));
        mvwaddstr(w, ITEM_ROW, ItemCol(0), Fmt("%s%c01-%s%c16", p.c_str(), letter, p.c_str(), letter).c_str());
        wattrset(w, static_cast<int>(LabelAttr(down, cur == 2)));
        mvwaddstr(w, ITEM_ROW, ItemCol(1), Fmt("%s%c17-%s%c24", p.c_str(), letter, p.c_str(), letter).c_str());
    });
    if (!item)
        return SelectEnd::PrevPage;
    group.CurLine = c.line + 1;
    group.T1Upper = *item == 2;
    group.CurPorts = group.T1Upper ? 8 : 16;
    TakeRow(group, row);
    if (down) {
        beep();
        scr2win(HelpPath("hux_concdn"));
    }
    group.CurLetter = letter;
    return SelectEnd::Accept;
}

std::vector<std::pair<std::string, std::string>> UbrLabels(const std::string &prefix, int board, int ports)
{
    // Rounds up to groups of 16 and keeps the result between 1 and 4: 24 ports give 39 / 16 = 2
    // groups, 60 give 75 / 16 = 4, and 0 still gives one.
    const int groups = std::clamp((ports + 15) / 16, 1, 4);
    const char *const from[] = {"_01-", "_17-", "_33-", "_49-"};
    // The end of the second group depends on the board: 24 ports end it at 24, 30 at 30, anything
    // else at 32. On board 2 with 24 ports and prefix "tty" the second label is "tty2_17-" over
    // "tty2_24".
    const char *to[] = {"_16", ports == 24 ? "_24" : ports == 30 ? "_30" : "_32", "_48", "_60"};
    std::vector<std::pair<std::string, std::string>> out;
    for (int g = 0; g < groups; g++)
        out.emplace_back(Fmt("%s%d%s", prefix.c_str(), board, from[g]),
                         Fmt("%s%d%s", prefix.c_str(), board, to[g]));
    return out;
}

std::optional<int> UBRconf(ChosenGroup &group)
{
    BOARDROW &row = BoardRow(group.ChosenRow);
    const auto labels = UbrLabels(row.ttyprefix, row.number, row.ports);
    const int groups = static_cast<int>(labels.size());
    const std::optional<int> item = ItemScreen(groups, UbrSaved, [&](WINDOW *w, int cur) {
        Frame(KyW, Fmt(" Umbrelix RAS Board %d ", row.number).c_str());
        wattrset(w, static_cast<int>(ItemAttr()));
        mvwaddstr(w, ITEM_ROW, 2, "Select:");
        for (int g = 0; g < groups; g++) {
            wattrset(w, static_cast<int>(LabelAttr(false, g + 1 == cur)));
            mvwaddnstr(w, ITEM_ROW, ItemCol(g), labels[static_cast<size_t>(g)].first.c_str(), 12);
            mvwaddnstr(w, ITEM_ROW + 1, ItemCol(g), labels[static_cast<size_t>(g)].second.c_str(), 12);
        }
    });
    if (!item)
        return item;
    group.CurLine = 1;
    group.CurModule = *item;
    TakeRow(group, row);
    return item;
}
