// Line diagrams: the board's lines, concentrators and HMX modules as the
// records stand, below the fields of the Basic and custom line screens.
#include "install.h"

#include <cstdio>

namespace {

// Row of line 1 under the Basic and K/Y custom fields, and under the TRV/Y
// custom fields; row of line 2 (and of any later line) in both placements.
constexpr int LINE1_ROW = 8, TRV_LINE1_ROW = 7;
constexpr int LINE2_ROW = 14;
// The column of a line's label and tap, and of the board link after it.
constexpr int LINE_COL = 2, LINK_COL = LINE_COL + 1;
// The lowest row a module box under line 2 reaches, the last column of a
// module box under the eighth concentrator.
constexpr int LOWEST_ROW = LINE2_ROW + 4;
constexpr int LAST_COL = 76;

struct Canvas {
    WINDOW *win;
    int rows, cols;

    // Only the inside of the border is drawn on.
    bool Inside(int r, int c) const { return r >= 1 && r <= rows - 2 && c >= 1 && c <= cols - 2; }
    void Put(int r, int c, chtype ch) const
    {
        if (Inside(r, c))
            mvwaddch(win, r, c, ch);
    }
    void Text(int r, int c, const std::string &text, chtype attr = A_NORMAL) const
    {
        for (size_t i = 0; i < text.size(); i++)
            Put(r, c + static_cast<int>(i), static_cast<unsigned char>(text[i]) | attr);
    }
    void HLine(int r, int from, int to) const
    {
        for (int c = from; c <= to; c++)
            Put(r, c, ACS_HLINE);
    }
};

class Diagram {
public:
    Diagram(const Canvas &cv, int row1) : cv_(cv), row1_(row1) {}

    void Line(const TRVANODE *n)
    {
        PendingModules();
        R_ = lines_++ == 0 ? row1_ : LINE2_ROW;
        const std::string label = "Line " + std::to_string(lines_);
        cv_.Text(R_ - 2, LINE_COL, label.c_str(), Attr(A_BLINK, 6, 0)); // brown, blinking
        cv_.Put(R_ - 1, LINE_COL, ACS_VLINE);
        cv_.Put(R_ + 1, LINE_COL, ACS_VLINE);
        cv_.Put(R_, LINE_COL, ACS_LTEE);
        Link(LINK_COL, IsModemCable(n->line.cable));
        C_ = LINK_COL;
        first_ = true;
        Reset();
    }

    void Conc(const TRVANODE *n)
    {
        PendingModules();
        if (!lines_) {
            // A concentrator before any line record stands on line 1.
            R_ = row1_;
            C_ = LINK_COL;
            lines_ = 1;
            first_ = true;
        }
        if (first_)
            Link(C_, IsModemCable(n->conc.connect));
        else
            cv_.Put(R_, C_, ACS_LTEE);
        first_ = false;
        cv_.Put(R_, C_ + 1, ACS_HLINE);
        cv_.Put(R_ - 1, C_ + 2, ACS_ULCORNER);
        cv_.Put(R_, C_ + 2, ACS_RTEE);
        cv_.Put(R_ + 1, C_ + 2, ACS_LLCORNER);
        cv_.HLine(R_ - 1, C_ + 3, C_ + 8);
        cv_.HLine(R_ + 1, C_ + 3, C_ + 8);
        cv_.Put(R_ - 1, C_ + 9, ACS_URCORNER);
        cv_.Put(R_, C_ + 9, ACS_VLINE);
        cv_.Put(R_ + 1, C_ + 9, ACS_LRCORNER);
        const std::string name = std::string("tty") + (n->conc.id ? n->conc.id : ' ') + "xx";
        cv_.Text(R_, C_ + 3, name.c_str());
        B_ = C_;
        M_ = R_ + 2;
        C_ += 9;
        conc_ = true;
        Reset();
    }

    void Module(const TRVANODE *n)
    {
        if (!conc_)
            return;
        T_ += T_.empty() ? ' ' : '-';
        T_ += n->module.id ? n->module.id : ' ';
        P_ += n->module.nports;
        moduleLast_ = true;
    }

    // The module box of the last concentrator, when its modules have ports.
    void PendingModules()
    {
        if (moduleLast_ && P_ != 0) {
            cv_.Put(M_, B_ + 2, ACS_ULCORNER);
            cv_.Put(M_ + 1, B_ + 2, ACS_VLINE);
            cv_.Put(M_ + 2, B_ + 2, ACS_LLCORNER);
            cv_.HLine(M_, B_ + 3, B_ + 9);
            cv_.HLine(M_ + 2, B_ + 3, B_ + 9);
            cv_.Put(M_ - 1, B_ + 6, ACS_TTEE);
            cv_.Put(M_, B_ + 6, ACS_BTEE);
            cv_.Text(M_ + 1, B_ + 3, T_);
            cv_.Put(M_, B_ + 10, ACS_URCORNER);
            cv_.Put(M_ + 1, B_ + 10, ACS_VLINE);
            cv_.Put(M_ + 2, B_ + 10, ACS_LRCORNER);
        }
        moduleLast_ = false;
        T_.clear();
    }

private:
    void Reset()
    {
        T_.clear();
        P_ = 0;
        moduleLast_ = false;
    }
    // The link from the board or a line to the first concentrator.
    void Link(int col, bool modem)
    {
        if (modem)
            cv_.Put(R_, col, 'M' | Attr(A_BOLD, 1, 0)); // bold blue
        else
            cv_.Put(R_, col, ACS_HLINE);
    }

    const Canvas &cv_;
    int row1_;
    int lines_ = 0;
    int R_ = 0, C_ = LINK_COL, B_ = 0, M_ = 0, P_ = 0;
    bool first_ = true, conc_ = false, moduleLast_ = false;
    std::string T_;
};

void Draw(int board, int row1)
{
    FORMSLOT &s = ScreenRec->screen;
    if (!s.win)
        return;
    Canvas cv{s.win, getmaxy(s.win), getmaxx(s.win)};
    // Everything a diagram can reach is blanked, so nothing of an earlier,
    // larger one stays.
    wattrset(s.win, A_NORMAL);
    for (int r = row1 - 2; r <= LOWEST_ROW; r++) {
        for (int c = 1; c <= LAST_COL; c++)
            cv.Put(r, c, ' ');
    }
    Diagram d(cv, row1);
    TRVANODE *b = BoardNode(board);
    for (TRVANODE *n = b ? b->next : nullptr; n && (n->kind == LNODE || n->kind == CNODE || n->kind == MNODE);
         n = n->next) {
        if (n->kind == LNODE)
            d.Line(n);
        else if (n->kind == CNODE)
            d.Conc(n);
        else
            d.Module(n);
    }
    d.PendingModules();
    wattrset(s.win, A_NORMAL);
    touchwin(s.win);
    if (s.form)
        pos_form_cursor(s.form);
}

} // namespace

void LineDiagram(int board) { Draw(board, LINE1_ROW); }

void TrvLineDiagram(int board) { Draw(board, TRV_LINE1_ROW); }
