// hux: the Adapter Select list, the key line and the key translators.
#include "hux.h"
#include "colours.h"
#include "terminal.h"
#include "textfmt.h"
#include "viewers.h"

#include <algorithm>

namespace {

// Zero-based row shared by DrawAdapterList, which highlights it, and AdapterSelect, which moves
// it. The scroll position is not kept with it: each visit starts from top 0, and FirstShown brings
// the row back into view, so a kept slot of 20 gives top 7.
int slot = 0; // highlighted row of the list, kept between visits

constexpr int CTRL_F = 6;
constexpr int ESC = 27;

int Ctrl(char c) { return c & 0x1f; }

// ^F then 1 to 6 is F1 to F6; ^F then any other key is that key.
int CtrlF(const std::function<int()> &readKey)
{
    // Blocks for a second key, which does not go through Translate: ^F then '3' gives HuxF1 + 2,
    // while ^F then 'h' stays the letter h even where letters are moves.
    int k = readKey();
    return k >= '1' && k <= '6' ? HuxF1 + (k - '1') : k;
}

int FunctionKey(int k)
{
    // Relies on the codes from HuxF1 on being consecutive and not negative, since Translate takes
    // -1 to mean that k is no function key.
    return k >= KEY_F(1) && k <= KEY_F(12) ? HuxF1 + (k - KEY_F(1)) : -1;
}

} // namespace

// ---------------------------------------------------------------- keys

namespace {

// The requests a translator gives for the moves.
struct MoveRequests {
    int left, right, up, down, next, prev, first, last;
};
const MoveRequests FormMoves = {REQ_LEFT_FIELD, REQ_RIGHT_FIELD, REQ_UP_FIELD, REQ_DOWN_FIELD,
                                REQ_NEXT_FIELD, REQ_PREV_FIELD,  REQ_FIRST_FIELD, REQ_LAST_FIELD};
const MoveRequests MenuMoves = {REQ_LEFT_ITEM, REQ_RIGHT_ITEM, REQ_UP_ITEM,    REQ_DOWN_ITEM,
                                REQ_NEXT_ITEM, REQ_PREV_ITEM,  REQ_FIRST_ITEM, REQ_LAST_ITEM};

// One key translated: the function keys, the moves (h, j, k and l too when
// `letters`), Esc, ^F and a number, and Enter as `enter`; any other key as
// it was read.
int Translate(const std::function<int()> &readKey, const MoveRequests &q, bool letters, int enter)
{
    const int k = readKey();
    if (int f = FunctionKey(k); f >= 0)
        return f;
    if (k == KEY_LEFT || k == Ctrl('H') || (letters && k == 'h'))
        return q.left;
    if (k == KEY_RIGHT || k == Ctrl('L') || (letters && k == 'l'))
        return q.right;
    if (k == KEY_UP || k == Ctrl('K') || (letters && k == 'k'))
        return q.up;
    // Ctrl('J') is 10, the newline, so a newline moves down; only the carriage return, 13, counts
    // as Enter below.
    if (k == KEY_DOWN || k == Ctrl('J') || (letters && k == 'j'))
        return q.down;
    if (k == Ctrl('N'))
        return q.next;
    if (k == Ctrl('P'))
        return q.prev;
    if (k == KEY_HOME)
        return q.first;
    if (k == KEY_LL)
        return q.last;
    if (k == ESC)
        return HuxEsc;
    if (k == CTRL_F)
        return CtrlF(readKey);
    if (k == Ctrl('M'))
        return enter;
    return k;
}

} // namespace

int HuxFormKeyMap(const std::function<int()> &readKey, bool typing)
{
    // While the user types, h, j, k and l must reach the field as text, so they are moves only
    // when `typing` is false. Enter comes back as the plain carriage return, not as HuxEnter.
    return Translate(readKey, FormMoves, !typing, Ctrl('M'));
}

int HuxMenuKeyMap(const std::function<int()> &readKey)
{
    return Translate(readKey, MenuMoves, true, HuxEnter);
}

int HuxGetKey(WINDOW *win)
{
    for (;;) {
        int k = ReadKey(win); // abandons the run when the input is gone
        if (k != ERR)
            return k;
    }
}

int HuxMenuKey(WINDOW *win)
{
    return HuxMenuKeyMap([win] { return HuxGetKey(win); });
}

void ClearForm(FORM *form)
{
    // Unposting leaves the form allocated, so it can be posted again. The erase also clears what
    // was drawn around the fields, and the refresh is what makes it vanish from the screen.
    unpost_form(form);
    werase(form_win(form));
    wrefresh(form_win(form));
}

// ---------------------------------------------------------------- OptionLine

int OptionLine(std::string &out, const std::vector<std::string> &options)
{
    // Lays the options out on an 80-column line. Returns -1, with `out` untouched, when there are
    // none or their text alone exceeds the line.
    const int W = 80;
    const int n = static_cast<int>(options.size());
    if (n == 0)
        return -1;
    int T = 0;
    for (const std::string &o : options) {
        T += static_cast<int>(o.size());
        if (T > W)
            return -1;
    }
    const int F = W - T;
    int g = 0, r = F;
    if (n >= 2) {
        g = F / (n - 1);
        r = F % (n - 1);
    }
    // Used as it stands for a single option, which is centred with the odd blank on the left: 25
    // characters leave 55 blanks, 28 before and 27 after.
    int L = r / 2 + r % 2, R = r / 2;
    if (n >= 2) {
        if (g < 2) {
            // The message takes the place of the key line and the result is still 0, so a caller
            // sees it on screen. With four options of 76 characters in all, the gap is 4 / 3 = 1
            // and the message asks for 76 - 80 + 6 = 2 fewer.
            out = Fmt("Option list is too long, need %d fewer characters", T - W + 2 * (n - 1));
            return 0;
        }
        // The blanks are shared again, now counting both margins as gaps. AdapterSelect's four
        // options take 46 characters, leaving 34: g is 6 and r is 4, which equals n, so the left
        // margin and the inner gaps grow to 7 and the right margin stays 6.
        g = F / (n + 1);
        r = F % (n + 1);
        L = R = g;
        if (r == n) {
            L++;
            g++;
        } else if (r == n - 1) {
            g++;
        } else {
            // Too few blanks remain to widen each inner gap, so the margins lend the missing d.
            // Four options of 48 characters leave 32: g is 6, r is 2 and d is 1, giving margins of
            // 6 and 5 around gaps of 7.
            const int d = (n - 1) - r;
            L -= d / 2;
            R -= d / 2 + d % 2;
            g++;
            if (L < 0) {
                g--;
                L = g;
            }
            if (R < 0) {
                g--;
                R = g;
            }
        }
    }
    std::string line(static_cast<size_t>(L), ' ');
    for (int i = 0; i < n; i++) {
        if (i)
            line.append(static_cast<size_t>(g), ' ');
        line += options[static_cast<size_t>(i)];
    }
    line.append(static_cast<size_t>(R), ' ');
    out = line;
    return 0;
}

// ---------------------------------------------------------------- AdapterSelect

int CursorStep(int cur, int delta, int count)
{
    if (count <= 0)
        return 0;
    // A step past either end lands on the opposite end, whatever its size.
    int next = cur + delta;
    if (next < 0)
        return count - 1;
    if (next >= count)
        return 0;
    return next;
}

int FirstShown(int top, int cur, int rows)
{
    if (cur < top)
        return cur;
    // Scrolls just far enough to make `cur` the last visible row: with 14 rows from top 0, row 14
    // gives top 1.
    if (cur >= top + rows)
        return cur - rows + 1;
    return top;
}

std::string ModConcText(const BOARDROW &row)
{
    const int sum = row.lines[0].count() + row.lines[1].count();
    // The comparison depends on the order of the board type values: BT_CRYY and those after it
    // show no count.
    if (sum == 0 || row.BoardType >= BT_CRYY)
        return "--";
    return Fmt("%3d", sum);
}

namespace {

// Rows and columns of the list window: the headings, the line under them,
// the boards from FIRST_ROW on, inside the box of columns 0 and RIGHT_COL.
constexpr int HEAD_ROW = 1, RULE_ROW = 2, FIRST_ROW = 3;
constexpr int LIST_ROWS = 14; // rows 3 to 16 inside the box
constexpr int RIGHT_COL = 77, INNER_COLS = 76;
constexpr int NUMBER_COL = 3, NAME_COL = 8, STATE_COL = 33, MODCONC_COL = 56, PORTS_COL = 71;
constexpr int STATE_WIDTH = 20;

void DrawAdapterList(WINDOW *w, int top)
{
    werase(w);
    wattrset(w, static_cast<int>(KeyHelpAttr()));
    mvwaddstr(w, HEAD_ROW, 1, "         Type                   State               Mod/Conc        #Ports  ");
    wattrset(w, static_cast<int>(BorderAttr()));
    box(w, 0, 0);
    wattrset(w, static_cast<int>(TitleAttr()));
    // Drawn after the box because the title overwrites part of its top border, as the tees below
    // overwrite its sides.
    mvwaddstr(w, 0, WIN_TITLE_COL, " Adapter Select ");
    const chtype line = Attr(A_ALTCHARSET, 6, 0);
    mvwaddch(w, RULE_ROW, 0, ACS_LTEE | line);
    mvwhline(w, RULE_ROW, 1, ACS_HLINE | line, INNER_COLS);
    mvwaddch(w, RULE_ROW, RIGHT_COL, ACS_RTEE | line);
    // Drawing is bounded by `boards`, whereas AdapterSelect moves the highlight within `adapters`.
    for (int i = top; i < boards && i < top + LIST_ROWS; i++) {
        const BOARDROW &row = BoardTab[static_cast<size_t>(i)];
        const int y = i - top + FIRST_ROW;
        HuxTrace("slot=%d, boards=%d, adapters=%d\n", slot, boards, adapters);
        const chtype attr = i == slot ? Attr(A_STANDOUT, 7, 4) : ItemAttr();
        wattrset(w, static_cast<int>(attr));
        // Blanks in the row's attribute carry the highlight across the full inner width, between
        // the columns too.
        mvwaddstr(w, y, 1, std::string(INNER_COLS, ' ').c_str());
        mvwprintw(w, y, NUMBER_COL, "%d", i + 1);
        // The whole name, inside the box; the state column goes over it.
        mvwaddnstr(w, y, NAME_COL, row.name.c_str(), RIGHT_COL - NAME_COL);
        const bool ok = row.status.compare(0, 2, "OK") == 0;
        // The state keeps its own colour even on the highlighted row, so `attr` has to be set
        // again before the remaining columns.
        wattrset(w, static_cast<int>(ok ? ItemAttr() : DownAttr()));
        mvwaddnstr(w, y, STATE_COL, row.status.c_str(), STATE_WIDTH);
        wattrset(w, static_cast<int>(attr));
        const std::string mc = ModConcText(row); // "--" under the last two digits of "%3d"
        mvwaddstr(w, y, mc == "--" ? MODCONC_COL + 1 : MODCONC_COL, mc.c_str());
        mvwprintw(w, y, PORTS_COL, "%3d", row.ports);
    }
}

} // namespace

AdapterPick AdapterSelect(ChosenGroup &group)
{
    std::string keys;
    OptionLine(keys, {"F1=HELP", "<ESC>=Abort", "Enter=Accept", "Arrows=Selection"});
    ShowKeyLine(KL_ADAPTER, keys);
    show_panel(AdapterW.pan);
    WINDOW *w = AdapterW.win;
    int top = 0;
    std::optional<AdapterPick> result;
    while (!result) {
        top = FirstShown(top, slot, LIST_ROWS);
        DrawAdapterList(w, top);
        update_panels();
        doupdate();
        // Keys arrive untranslated here, so Esc, F1 and the moves are compared with their raw
        // codes, and ^F is no prefix.
        const int k = HuxGetKey(w);
        if (k == 'k' || k == Ctrl('K') || k == KEY_UP)
            slot = CursorStep(slot, -1, adapters);
        else if (k == 'j' || k == Ctrl('J') || k == KEY_DOWN)
            slot = CursorStep(slot, 1, adapters);
        else if (k == Ctrl('M') || k == KEY_ENTER)
            result = AdapterPick::Chosen;
        else if (k == ESC || k == 'q' || k == 'Q')
            result = AdapterPick::Left;
        else if (k == KEY_F(1))
            scr2win(HelpPath("hux_brdsel"));
        else if (k == Ctrl('R'))
            RedrawScreen();
        else
            beep();
    }
    // Hiding only changes the panel stack; the list leaves the screen at the next update_panels
    // and doupdate.
    hide_panel(AdapterW.pan);
    hide_panel(KeyLineW[KL_ADAPTER].pan);
    // The group is filled in on abort as well, so the returned AdapterPick alone tells whether the
    // user accepted the row.
    group.ChosenRow = slot;
    group.ChosenType = BoardRow(slot).BoardType;
    group.CorvOrdinal = 0;
    // Counts up to and including the chosen row, so the ordinal starts at 1: with CRYY names in
    // rows 0 and 2, choosing row 2 gives 2.
    for (int i = 0; i <= slot; i++)
        if (BoardRow(i).name.find("CRYY") != std::string::npos)
            group.CorvOrdinal++;
    return *result;
}
