// Terminal set-up, key translators, fatal exit, windows and text viewers,
// system identification and the /tmp work-file helpers.
#include "abandon.h"
#include "addrwarn.h"
#include "colours.h"
#include "files.h"
#include "formfields.h"
#include "menus.h"
#include "panels.h"
#include "runner.h"
#include "runstate.h"
#include "sysfile.h"
#include "sysident.h"
#include "terminal.h"
#include "tkinternal.h"
#include "viewers.h"

#include "scoinfo.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

// Runs the curses screen from start to end and supplies the windows, key translators and text
// viewers used on it. StartCurses comes before any window is made; EndCurses is also run at exit,
// and FatalExit calls it first so that its message lands on a normal screen. Keys are read through
// ReadKey, which may end the run itself, and translated for forms or menus. Text is cut into
// pieces for a window's width before it is shown. BackWin and BottomRow are the shared backdrop
// and the row for key help.
bool BatchMode = false;
bool RelinkNow = false;
int BottomRow = 23;
WINDOW *BackWin = nullptr;
PANEL *BackPanel = nullptr;
bool InCurses = false;

namespace {

const int CTRL_F = 6;
// Milliseconds that curses waits after an Esc for the rest of a function key.
const int EscDelayMs = 50;

bool PcCharset(const std::string &term)
{
    return term == "ansi" || term == "AT386" || term == "wy60";
}

// A text file in pieces of at most width characters. One that cannot be
// read (ReadFile with HELP_TEXT_MAX) ends the program: the screen first, so
// the message lands on a sane terminal.
std::vector<std::string> PiecesOrExit(const std::string &path, size_t width)
{
    std::string all;
    Outcome r = ReadFile(path, all, HELP_TEXT_MAX);
    File f = r ? TextFile(all) : nullptr;
    if (!f) {
        EndCurses();
        if (r)
            std::perror(path.c_str());
        else if (r.err == ENOENT)
            std::fprintf(stderr, "%s: %s\n", path.c_str(), r.reason.c_str());
        else
            std::fprintf(stderr, "%s\n", r.Message().c_str());
        std::exit(1);
    }
    return ReadPieces(f.get(), width);
}

} // namespace

// ---------------------------------------------------------------- terminal

int BottomRowFor(int lines) { return lines >= 24 ? lines - 1 : 24; }

void StartCurses()
{
    // Keeps a second start from registering EndCurses again.
    static bool atExitSet = false;
    if (!atExitSet) {
        std::atexit(EndCurses); // no way out of the program leaves the screen raw
        atExitSet = true;
    }
    InCurses = true;
    // Read before initscr and cbreak change the line, since Abandon puts these settings back.
    // SaveTerminal keeps its first successful reading, so a later start does not replace it.
    SaveTerminal();
    initscr();
    CatchAbandonSignals(); // after initscr, which sets handlers of its own
    // Esc acts at once: the bytes of a function key follow its Esc within
    // milliseconds, even on a 9600 baud line. An ESCDELAY of the environment
    // (read by initscr) holds.
    if (!std::getenv("ESCDELAY"))
        set_escdelay(EscDelayMs);
    nonl();
    noecho();
    cbreak();
    clear();
    // The line settings come after cbreak, which would turn ISIG back on.
    // Input that is no terminal has none: the screen stays in curses mode
    // all the same, so that its end gives the terminal back as it was.
    struct termios tio;
    if (tcgetattr(0, &tio) == 0) {
        // A read waits for one byte, with no timer.
        tio.c_cc[VMIN] = 1;
        tio.c_cc[VTIME] = 0;
        // With ISIG off, ^C and ^Z arrive as plain keys; MenuKeyMap needs this for ^Z.
        tio.c_lflag &= ~(ISIG | ICANON | ECHO | ECHOE | ECHOK | ECHONL);
        if (tcsetattr(0, TCSANOW, &tio) == 0)
            def_prog_mode(); // a shell escape comes back to these settings
    }
    // Covers a SIGINT that does not come from the keyboard, and replaces the handler that initscr
    // set.
    std::signal(SIGINT, SIG_IGN);
    keypad(stdscr, TRUE);
    start_color();
    // 24 lines give row 23 and 50 give 49. Fewer than 24 give row 24, which lies outside the
    // window and is left out by DrawKeyRows.
    BottomRow = BottomRowFor(LINES);
}

void EndCurses()
{
    if (InCurses) {
        // Cleared before endwin, so that a call from the exit handler or from Abandon does not end
        // the screen a second time.
        InCurses = false;
        endwin();
    }
}

// Does not return. name may be null; otherwise it follows the message after a space.
void FatalExit(const std::string &msg, const char *name)
{
    EndCurses();
    if (name)
        std::printf("%s %s\n", msg.c_str(), name);
    else
        std::printf("%s\n", msg.c_str());
    std::fflush(stdout);
    std::exit(1);
}

// ---------------------------------------------------------------- keys

namespace {

// ^F then a number key is that function key; ^F then any other key is the
// second key.
int CtrlF(const std::function<int()> &readKey)
{
    int k = readKey();
    // ^F 3 gives KEY_F(3), and ^F 0 gives KEY_F(0), not F10.
    if (k >= '0' && k <= '9')
        return KEY_F(k - '0');
    return k;
}

} // namespace

// The letters h, j, k and l act as arrows here. After ^F they come through as letters, because
// CtrlF returns the second key without mapping it.
int FormKeyMap(const std::function<int()> &readKey)
{
    int k = readKey();
    switch (k) {
    case CTRL_F: return CtrlF(readKey);
    case 'h': return KEY_LEFT;
    case 'j': return KEY_DOWN;
    case 'k': return KEY_UP;
    case 'l': return KEY_RIGHT;
    default: return k;
    }
}

int MenuKeyMap(const std::function<int()> &readKey)
{
    int k = readKey();
    switch (k) {
    case CTRL_F: return CtrlF(readKey);
    // Masking a capital with 0x1f gives its control code: 'N' is 78, and 78 & 31 is 14, which is
    // ^N.
    case 'N' & 0x1f:
    case 'j':
    case 'l': return REQ_NEXT_ITEM;
    case 'P' & 0x1f:
    case 'h':
    case 'k': return REQ_PREV_ITEM;
    case KEY_DOWN:
    case KEY_RIGHT:
    // ^J is 10 while Enter arrives as 13, since nonl in StartCurses keeps them apart; Enter
    // therefore falls to the default and is returned unchanged.
    case 'J' & 0x1f: return REQ_NEXT_MATCH;
    case KEY_UP:
    case KEY_LEFT:
    case 'H' & 0x1f:
    case 'Z' & 0x1f: return REQ_PREV_MATCH;
    case 'X' & 0x1f: return REQ_CLEAR_PATTERN;
    case KEY_LL: return REQ_LAST_ITEM;
    case 'Q' & 0x1f: return MENU_QUIT;
    default: return k;
    }
}

int FormKey(WINDOW *win)
{
    // Both keys of a ^F pair go through ReadKey, so a signal can end the run between them as well.
    return FormKeyMap([win] { return ReadKey(win); });
}

int MenuKey(WINDOW *win)
{
    return MenuKeyMap([win] { return ReadKey(win); });
}

// ---------------------------------------------------------------- windows

void DrawBox(WINDOW *win)
{
    if (!std::getenv("TERM"))
        FatalExit("The environment variable TERM is not set.");
    std::string term = TermName();
    if (IsOpenServer5()) {
        StdBox(win);
        return;
    }
    // Compares the first five characters only, so "xterm-256color" counts too.
    bool xterm = term.compare(0, 5, "xterm") == 0;
    wattrset(win, static_cast<int>(Attr(xterm ? A_ALTCHARSET : 0, 6, 0)));
    bool pc = PcCharset(term);
    // The ACS characters are filled in by initscr, so a box can be drawn only once curses is
    // started.
    chtype hl = pc ? 205 : ACS_HLINE, vl = pc ? 186 : ACS_VLINE;
    chtype ul = pc ? 201 : ACS_ULCORNER, ur = pc ? 187 : ACS_URCORNER;
    chtype ll = pc ? 200 : ACS_LLCORNER, lr = pc ? 188 : ACS_LRCORNER;
    int h, w;
    getmaxyx(win, h, w);
    auto put = [win](int r, int c, chtype ch) {
        // waddch writes at the cursor, so after a failed move it would put the glyph at the
        // previous position.
        if (wmove(win, r, c) != ERR)
            waddch(win, ch);
    };
    for (int c = 1; c <= w - 2; c++) {
        put(0, c, hl);
        put(h - 1, c, hl);
    }
    for (int r = 1; r <= h - 2; r++) {
        put(r, 0, vl);
        put(r, w - 1, vl);
    }
    put(0, 0, ul);
    put(0, w - 1, ur);
    put(h - 1, 0, ll);
    // In the last cell waddch can report an error because the cursor has nowhere to go, though the
    // glyph is placed; the result is therefore not looked at.
    put(h - 1, w - 1, lr);
    wattroff(win, static_cast<int>(Attr(A_ALTCHARSET, 6, 0)));
}

void StdBox(WINDOW *win)
{
    // On the PC character set the single-line glyphs are plain bytes; the
    // terminals' own line-drawing modes are not needed for them.
    if (PcCharset(TermName()))
        wborder(win, 179, 179, 196, 196, 218, 191, 192, 217);
    else
        box(win, 0, 0);
}

// Writes every cell, the edge included, so a frame has to be drawn after the fill, as ShowFile and
// Scr2winBox do.
void FillWin(WINDOW *win, chtype ch)
{
    // OpenServer 5 fills with blanks in the fill character's colours.
    if (IsOpenServer5())
        ch = ' ' | (ch & A_ATTRIBUTES & ~A_ALTCHARSET);
    int h, w;
    getmaxyx(win, h, w);
    for (int r = 0; r < h; r++)
        for (int c = 0; c < w; c++)
            mvwaddch(win, r, c, ch);
}

// An object that gets built has its window and panel, because a failure ends the program here.
PictureWin::PictureWin(int rows, int cols, int top, int left, const char *failure, const char *name)
    : PanelWin(rows, cols, top, left)
{
    if (!ok())
        FatalExit(failure, name);
    // Makes an arrow or function key arrive as one key; otherwise the single read in Wait would
    // take its first byte and leave the rest for the next read.
    keypad(win, TRUE);
}

void PictureWin::Wait(int row) const
{
    wattrset(win, static_cast<int>(Attr(0, 1, 7)));
    mvwaddstr(win, row, 2, "Please press any key when ready: ");
    show_panel(pan);
    // update_panels only prepares curses' virtual screen and doupdate sends it to the terminal, so
    // both must come before the wait.
    update_panels();
    doupdate();
    ReadKey(win);
}

int CenterCol(WINDOW *win, int len)
{
    // In a window 62 wide, 10 characters start at column 26 and 11 at column 25; text too long to
    // centre starts at 0.
    return std::max(getmaxx(win) / 2 - (len + 1) / 2, 0);
}

// Leaves the frame alone. The blanks take the window's current attributes, so these must be set
// beforehand.
void ClearInside(WINDOW *win)
{
    int h, w;
    getmaxyx(win, h, w);
    for (int r = 1; r <= h - 2; r++)
        for (int c = 1; c <= w - 2; c++)
            mvwaddch(win, r, c, ' ');
}

void OpenBackPanel(const char *failure, const char *prog)
{
    // Zero rows and columns ask curses for a window over the whole screen.
    BackWin = newwin(0, 0, 0, 0);
    BackPanel = BackWin ? new_panel(BackWin) : nullptr;
    if (!BackPanel)
        FatalExit(failure, prog);
    // On OpenServer 5 FillWin replaces this glyph with a blank in the same colours.
    FillWin(BackWin, 0xB1 | Attr(A_ALTCHARSET, 2, 7));
    bottom_panel(BackPanel);
    update_panels();
}

void ShowBackPanel()
{
    if (!BackPanel)
        return;
    // show_panel puts a panel on top of the others, so bottom_panel has to follow or the backdrop
    // would cover them.
    if (panel_hidden(BackPanel))
        show_panel(BackPanel);
    bottom_panel(BackPanel);
}

// Acts on the form's current field, as FieldLeave does: call this after moving to a field and
// FieldLeave before moving away.
void FieldEnter(FORM *form)
{
    set_field_back(current_field(form), Attr(A_STANDOUT | A_REVERSE, 6, 0));
}

void FieldLeave(FORM *form)
{
    FIELD *f = current_field(form);
    set_field_fore(f, Attr(0, 6, 0));
    set_field_back(f, Attr(0, 6, 0));
}

void ProgressLine(WINDOW *win, int row, const std::string &msg)
{
    wattrset(win, static_cast<int>(Attr(0, 7, 0)));
    mvwaddstr(win, row, 2, msg.c_str());
    update_panels();
    doupdate();
}

// Takes the entries up to the one with a null name, 512 at most. The array has one pointer more,
// which calloc leaves null as the end mark the menu library needs: three entries give four
// pointers.
ITEM **MakeItems(const MENTRY *entries)
{
    const size_t MAX_ITEMS = 512;
    size_t n = 0;
    while (n < MAX_ITEMS && entries[n].name)
        n++;
    // Kept for the life of the menu that shows them, as the entries are.
    ITEM **items = static_cast<ITEM **>(std::calloc(n + 1, sizeof(ITEM *)));
    if (!items)
        FatalExit("Error return from calloc in MakeItems");
    for (size_t i = 0; i < n; i++) {
        items[i] = new_item(entries[i].name, entries[i].description);
        if (items[i])
            set_item_userptr(items[i], const_cast<MENTRY *>(&entries[i]));
    }
    return items;
}

// Works only on items from MakeItems, which hangs the entry on the item as its user pointer; the
// entries must therefore still exist.
const char *ItemName(const ITEM *item)
{
    return static_cast<const MENTRY *>(item_userptr(item))->name;
}

// ---------------------------------------------------------------- text files

bool ReadPiece(std::FILE *f, size_t width, std::string &piece)
{
    piece.clear();
    int c;
    while (piece.size() < width && (c = std::getc(f)) != EOF) {
        piece += static_cast<char>(c);
        if (c == '\n')
            return true;
    }
    // Only the end of the file gives an empty piece: a blank line still holds its newline.
    if (piece.empty())
        return false;
    // A full piece takes the newline that ends its line along.
    c = std::getc(f);
    // With width 3, "abc\nde" gives "abc\n" and "de". Without this look ahead the newline would
    // come back as a piece of its own and show as a blank line.
    if (c == '\n')
        piece += '\n';
    else if (c != EOF)
        std::ungetc(c, f);
    return true;
}

std::vector<std::string> ReadPieces(std::FILE *f, size_t width, size_t max)
{
    std::vector<std::string> pieces;
    std::string p;
    // The count is tested before the read, so at the limit the stream still stands at the start of
    // the next piece.
    while (pieces.size() < max && ReadPiece(f, width, p))
        pieces.push_back(p);
    return pieces;
}

// The newline has to go before the text is written, because in a window it clears the rest of the
// row, the frame included.
std::string PieceText(const std::string &piece)
{
    if (!piece.empty() && piece.back() == '\n')
        return piece.substr(0, piece.size() - 1);
    return piece;
}

BoxPlace Scr2winPlace(int n, int lines)
{
    const int MAX_SHOWN = 22;
    // The four extra rows are the frame's two, a blank one and the prompt. On 25 lines, 10 pieces
    // give 14 rows from row 10; 30 pieces are cut to 21, which gives 25 rows from row 0.
    int shown = std::min({n, MAX_SHOWN, std::max(lines - 4, 0)});
    return {shown + 4, std::max(20 - n, 0), shown};
}

namespace {

// Text starts at column 2 of a window 62 wide, so 59 characters end at column 60, just before the
// frame.
const size_t Scr2winWidth = 59;

void Scr2winBox(const std::vector<std::string> &text)
{
    BoxPlace place = Scr2winPlace(static_cast<int>(text.size()), LINES);

    PanelWin msg(place.rows, 62, place.top, 12);
    if (!msg.ok())
        FatalExit("Error return from newwin in scr2win");
    WINDOW *w = msg.win;
    wattrset(w, static_cast<int>(Attr(0, 0, 6)));
    FillWin(w, ' ');
    keypad(w, TRUE);
    for (int i = 0; i < place.shown; i++)
        mvwaddstr(w, i + 1, 2, PieceText(text[static_cast<size_t>(i)]).c_str());
    mvwaddstr(w, place.shown + 2, 2, "Press any key to continue: ");
    StdBox(w);
    show_panel(msg.pan);
    update_panels();
    doupdate();
    ReadKey(w);
}

} // namespace

void scr2win(const std::string &path) { Scr2winBox(PiecesOrExit(path, Scr2winWidth)); }

void scr2text(const std::string &message)
{
    std::vector<std::string> text;
    // fmemopen may refuse a size of zero, so an empty message skips it and shows a box with the
    // prompt alone.
    if (!message.empty()) {
        std::string copy = message;
        // Declared after copy, so the stream is closed before the buffer it reads is freed.
        File f(fmemopen(copy.data(), copy.size(), "r"));
        if (f)
            text = ReadPieces(f.get(), Scr2winWidth);
    }
    Scr2winBox(text);
}

// ---------------------------------------------------------------- ShowFile

Pager PagerFor(int lines)
{
    Pager pg;
    pg.lines = lines;
    pg.single = lines <= PAGE_LINES;
    return pg;
}

// Changes only the state in pg; ShowFile redraws the text when due is set and leaves its loop on
// quit.
void PagerKey(Pager &pg, int key)
{
    switch (key) {
    case 'p':
    case 'P':
    case KEY_PPAGE:
        if (pg.top > 1) {
            pg.top -= PAGE_LINES;
            pg.due = true;
        }
        break;
    case 'n':
    case 'N':
    case KEY_NPAGE:
        // Moves only if the next page has a line to show. Were a page 10 lines, a text of 20 would
        // stop at top 11, as 21 is past its end.
        if (pg.top + PAGE_LINES <= pg.lines) {
            pg.top += PAGE_LINES;
            pg.due = true;
        }
        break;
    case 'q':
    case 'Q':
    case 27:
        pg.quit = true;
        break;
    // No key came, so this must not count as the "any key" that closes a single page.
    case ERR:
        break;
    default:
        if (pg.single)
            pg.quit = true;
        break;
    }
}

const char *PagerHelp(const Pager &pg)
{
    if (pg.top == 1)
        return pg.single
                   ? "                             Press ANY key to continue.                         "
                   : " <ESC>=Quit                                        'n' or <Page Down>=Next Page ";
    // The exact opposite of the test for paging down in PagerKey, so the help offers the next page
    // only when the key would move.
    if (pg.lines - pg.top < PAGE_LINES)
        return " <ESC>=Quit                                      'p' or <Page Up>=Previous Page ";
    return " <ESC>=Quit     'n' or <Page Down>=Next Page     'p' or <Page Up>=Previous Page ";
}

// Reads the whole file before it makes the window, then draws, waits for a key and lets PagerKey
// act on it until quit is set.
void ShowFile(const std::string &path)
{
    const size_t WIDTH = 79;
    std::vector<std::string> text = PiecesOrExit(path, WIDTH);

    PanelWin view(18, 78, 5, 1);
    if (!view.ok())
        FatalExit("Error creating a new window/panel");
    WINDOW *w = view.win;
    keypad(w, TRUE);
    wattrset(w, static_cast<int>(Attr(0, 0, 6)));
    FillWin(w, ' ');
    StdBox(w);
    std::string label = "[" + path + "]";
    // Ends the label at column 74 of the bottom frame: 20 characters start at column 55, and more
    // than 75 start at 0.
    mvwaddstr(w, 17, std::max(75 - static_cast<int>(label.size()), 0), label.c_str());

    Pager pg = PagerFor(static_cast<int>(text.size()));
    while (!pg.quit) {
        if (pg.due) {
            ClearInside(w);
            for (int i = 0; i < PAGE_LINES; i++) {
                // top counts lines from 1 and the vector from 0, so top 1 begins with text[0].
                size_t at = static_cast<size_t>(pg.top - 1 + i);
                if (at >= text.size())
                    break;
                mvwaddstr(w, i + 1, 2, PieceText(text[at]).c_str());
            }
            pg.due = false;
        }
        if (BackWin) {
            wattrset(BackWin, static_cast<int>(Attr(A_BOLD, 7, 4)));
            mvwaddstr(BackWin, BottomRow, 0, PagerHelp(pg));
        }
        ShowBackPanel();
        update_panels();
        doupdate();
        if (BackWin)
            wrefresh(BackWin);
        PagerKey(pg, ReadKey(w));
    }
}

// ---------------------------------------------------------------- system

bool IsOpenServer5()
{
    static bool Os5Pending = true;
    static bool Os5Result = false;
    if (!Os5Pending)
        return Os5Result;
    // Cleared before the command runs, so a failure is not tried again: the answer then stays
    // false for the life of the process.
    Os5Pending = false;
    // The shell prints grep's exit status, so a first line of "0" means that v5 was found.
    Pipe p(popen("uname -X | grep v5 >/dev/null;echo $?", "r"));
    if (!p)
        return Os5Result;
    std::string line;
    if (!ReadPiece(p.get(), 19, line))
        return Os5Result;
    if (PieceText(line) == "0")
        Os5Result = true;
    return Os5Result;
}

std::optional<std::string> GetOsRelease()
{
    // Stops the build if the structure's layout differs from the size the call is meant to fill.
    static_assert(sizeof(struct scoutsname) == 98, "the platform's record is 98 bytes");
    struct scoutsname ScoInfo;
    std::memset(&ScoInfo, 0, sizeof ScoInfo);
    if (scoinfo(&ScoInfo, sizeof ScoInfo) < 0)
        return std::nullopt;
    // A release that fills its field has no terminating null, so the length is bounded by the
    // field.
    return std::string(ScoInfo.release, strnlen(ScoInfo.release, sizeof ScoInfo.release));
}

// ---------------------------------------------------------------- /tmp files

int CreateTmpFile(const std::string &path)
{
    // A file left behind is removed first, and its absence is no error. If it cannot be removed,
    // the result is -1.
    if (unlink(path.c_str()) != 0 && errno != ENOENT)
        return -1;
    // O_EXCL fails if anything, even a symbolic link, has taken the name since the unlink, so a
    // descriptor returned here belongs to a new file.
    return open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
}

bool WriteTmpFile(const std::string &path, const std::string &text)
{
    int fd = CreateTmpFile(path);
    if (fd < 0)
        return false;
    bool ok = WriteAll(fd, text);
    // close stands first so that it runs even after a failed write; it can also report a write
    // error that shows up late.
    return close(fd) == 0 && ok;
}

bool PrepareTmpFile(const std::string &path) { return WriteTmpFile(path, ""); }

WARNWIN OpenWarnBox(int rows, int y, const char *failure, const char *name)
{
    WINDOW *win = newwin(rows, 56, y, 18);
    PANEL *panel = win ? new_panel(win) : nullptr;
    if (!panel)
        FatalExit(failure, name);
    // This only sets the background; werase then paints the window with it, so the order matters.
    wbkgdset(win, ' ' | Attr(0, 1, 7));
    werase(win);
    wattrset(win, Attr(0, 7, 4));
    box(win, 0, 0);
    keypad(win, TRUE);
    // Left set for the callers, whose text is written without choosing an attribute.
    wattrset(win, Attr(0, 1, 7));
    return {win, panel};
}

void CloseWarnBox(WARNWIN w)
{
    show_panel(w.panel);
    update_panels();
    doupdate();
    ReadKey(w.win);
    // Hidden and redrawn first, so that what lay under the box is back on the screen before it is
    // freed.
    hide_panel(w.panel);
    update_panels();
    doupdate();
    // The panel refers to the window and so goes first. The caller's copy of w must not be used
    // afterwards.
    del_panel(w.panel);
    delwin(w.win);
}

// Gives an empty string for a null field. The text keeps the blanks that pad the buffer: "abc" in
// a field of 1 by 20 comes back as 20 characters.
std::string FieldText(const FIELD *field)
{
    if (!field)
        return std::string();
    const char *buf = field_buffer(field, 0);
    if (!buf)
        return std::string();
    int rows = 0, cols = 0, frow, fcol, nrow, nbuf;
    field_info(field, &rows, &cols, &frow, &fcol, &nrow, &nbuf);
    std::string text(buf);
    if (static_cast<int>(text.size()) > rows * cols)
        text.resize(static_cast<size_t>(rows * cols));
    return text;
}

void DrawKeyRows(const char *upper, const char *lower)
{
    // Programs without a backdrop have no key rows. The text is only written into the window here;
    // it appears at the caller's next screen update.
    if (!BackWin)
        return;
    wattrset(BackWin, static_cast<int>(Attr(A_BOLD, 7, 4)));
    if (BottomRow - 1 >= 0 && BottomRow - 1 < getmaxy(BackWin))
        mvwaddstr(BackWin, BottomRow - 1, 0, upper);
    if (BottomRow >= 0 && BottomRow < getmaxy(BackWin))
        mvwaddstr(BackWin, BottomRow, 0, lower);
    wattrset(BackWin, A_NORMAL);
}
