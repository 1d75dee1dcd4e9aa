// zel: the management menu. Program frame, main menu, shell escape and the
// relink question at exit.
#include "zel.h"
#include "abandon.h"
#include "colours.h"
#include "files.h"
#include "linkkit.h"
#include "menus.h"
#include "panels.h"
#include "runner.h"
#include "runstate.h"
#include "sysfile.h"
#include "terminal.h"
#include "viewers.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <term.h>
#include <unistd.h>

// Runs the menu program from start to exit. main checks for root, starts curses, moves standard
// error into a file, clears the relink flag, builds the main menu and calls MainKey until it
// returns false. A chosen item goes through MainAction to another screen, a file viewer or
// ShellEscape, and RedrawAll then repaints the shared windows. RunSubMenu gives submenus a similar
// loop with a menu of their own. On leaving, RelinkNeeded reads the flag file that ClearRelinkFlag
// reset at the start, so that reset must come before the menu.
const char *ProgName = "zel";
bool OptP = false;
int MenuRow = 5, MenuCol = 5;
WINDOW *TitleWin = nullptr;
WINDOW *MainWin = nullptr;
MENU *MainMenu = nullptr;

namespace {

const char *const ERRFILE = "/tmp/errfile";
const char *const RELINKLOG = "/tmp/relink_log";

PANEL *TitlePanel = nullptr;
PANEL *MainPanel = nullptr;
ITEM **MainItems = nullptr;
int TermErr = -1; // the terminal's standard error, handed to the commands zel runs
// A second descriptor on whatever descriptor 2 was set to by OpenErrFile. ShellEscape copies it
// back onto 2 after a command has used the terminal, so it must stay open until EndErrFile.
int ErrFd = -1;
bool ErrFileMade = false; // the error file is zel's own, removed at the end

// Standard error into the error file, made anew. When it cannot be made,
// /dev/null takes descriptor 2, so that no file opened later gets it.
Outcome OpenErrFile()
{
    std::fflush(stderr);
    // The copy is taken before descriptor 2 is closed, or the way back to the terminal would be
    // lost. It is numbered 3 or higher and closes on exec, so commands do not inherit it as an
    // extra descriptor.
    TermErr = fcntl(2, F_DUPFD_CLOEXEC, 3);
    close(2);
    Outcome r;
    int fd = CreateTmpFile(ERRFILE);
    if (fd >= 0) {
        ErrFileMade = true;
    } else {
        r = Outcome::Errno(std::string("create ") + ERRFILE, errno);
        fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
    }
    // With 2 just closed, the new file may itself have received number 2, the lowest free one.
    // Copying and closing it then would close standard error again, so that case is left as it is.
    if (fd >= 0 && fd != 2) {
        dup2(fd, 2);
        close(fd);
    }
    ErrFd = fcntl(2, F_DUPFD_CLOEXEC, 3);
    return r;
}

// Closes the error file and removes it when zel made it.
Outcome EndErrFile()
{
    if (ErrFd >= 0)
        close(ErrFd);
    ErrFd = -1;
    close(2);
    return ErrFileMade ? RemoveFile(ERRFILE) : Outcome();
}

// The names are what MainAction compares, so a renamed entry needs the same change there.
// LetterItem picks by first letter, which therefore has to differ between entries: 'p' gives
// "Ports". The null entry ends the table.
const MENTRY MainTable[] = {
    {"Config", "- Install, Change, and Remove"},
    {"System", "- Build, Update, and Image"},
    {"Monitor", "- Vorn Line Sentinel (LSN)"},
    {"Ports", "- Port Configuration Utility (HUX) "},
    {"Notes", "- Release Notes"},
    {nullptr, nullptr},
};

// The current item as the key help, the others green on black.
void MenuColours(MENU *menu)
{
    set_menu_fore(menu, KeyHelpAttr());
    set_menu_back(menu, ItemAttr());
}

void showcopyright()
{
    WINDOW *w = newwin(18, 63, 3, 10);
    if (!w)
        FatalExit("Error return from newwin in showcopyright().", ProgName);
    PANEL *p = new_panel(w);
    wattrset(w, static_cast<int>(ItemAttr()));
    FillWin(w, ' ');
    box(w, 0, 0);
    mvwaddstr(w, 2, 18, "");
    for (int r = 4; r <= 7; r++)
        mvwaddstr(w, r, 4, "");
    mvwaddstr(w, 15, 4, "Press any key to continue: ");
    keypad(w, TRUE);
    update_panels();
    doupdate();
    ReadKey(w);
    del_panel(p);
    werase(w);
    wrefresh(w);
    delwin(w);
    update_panels();
}

// The main menu's key help on the bottom row of BackWin.
void MainKeyHelp()
{
    wattrset(BackWin, static_cast<int>(KeyHelpAttr()));
    if (wmove(BackWin, BottomRow, 0) == OK)
        waddstr(BackWin, " F1=Help      \"j,k,l,h,ArrowKeys\"=Select        <ENTER>=Accept       <ESC>=Quit ");
}

void ResetMenu()
{
    MainItems = MakeItems(MainTable);
    MainMenu = new_menu(MainItems);
    if (!MainMenu)
        FatalExit("Error return from new_menu in ResetMenu().", ProgName);
    static char mainTitle[] = " Main ";
    set_menu_userptr(MainMenu, mainTitle);
    set_menu_mark(MainMenu, " ");

    TitleWin = newwin(4, COLS, 0, 0);
    if (!TitleWin)
        FatalExit("Error return from newwin in ResetMenu().", ProgName);
    TitlePanel = new_panel(TitleWin);
    wattrset(TitleWin, static_cast<int>(Attr(0, 7, 2)));
    FillWin(TitleWin, 177);
    wattrset(TitleWin, static_cast<int>(Attr(A_BOLD, 3, 4)));
    box(TitleWin, 0, 0);
    mvwprintw(TitleWin, 1, 1, "                      %s %s                     ", " Glanvire Interface  ",
              "Version 4.2.1");
    keypad(TitleWin, TRUE);

    MainKeyHelp();

    int rows = 0, cols = 0;
    scale_menu(MainMenu, &rows, &cols);
    const int titleLen = static_cast<int>(std::strlen(mainTitle));
    if (cols < titleLen + 10)
        cols = titleLen + 10;
    MenuRow = 5;
    MenuCol = 5;
    MainWin = newwin(rows + 2, cols + 2, MenuRow, MenuCol);
    if (!MainWin)
        FatalExit("Error return from newwin in ResetMenu().", ProgName);
    MainPanel = new_panel(MainWin);
    set_menu_win(MainMenu, MainWin);
    set_menu_sub(MainMenu, derwin(MainWin, rows, cols, 1, 1));
    MenuColours(MainMenu);
    TitledBox(MainWin, mainTitle);

    show_panel(TitlePanel);
    show_panel(MainPanel);
    update_panels();
    touchwin(BackWin);
    doupdate();
}

void RelinkNeeded()
{
    std::string line;
    if (!ReadFirstLine(RELINKLOG, line, 3)) {
        const int err = errno;
        EndCurses();
        std::printf("%s\n", Outcome::Errno(std::string("read ") + RELINKLOG, err).Message().c_str());
        if (Outcome r = EndErrFile(); !r)
            std::printf("%s\n", r.Message().c_str());
        std::exit(1);
    }
    if (line.empty() || line[0] != '1')
        return;
    PanelWin warn(LINES - 8, COLS - 14, 5, 7);
    if (!warn.ok())
        FatalExit("Error return from newwin in RelinkNeeded.", ProgName);
    WINDOW *w = warn.win;
    TitledBox(w, " WARNING ");
    keypad(w, TRUE);
    wattrset(w, static_cast<int>(TextAttr()));
    // A bell with every asking of the question.
    const bool yes = AskYesNo(w, [w] {
        beep();
        mvwaddstr(w, 1, 2, "The kernel needs to be rebuilt after installing, removing,");
        mvwaddstr(w, 2, 2, "or reconfiguring Vorn's device drivers.");
        mvwaddstr(w, 4, 2, "Do you want to rebuild the kernel now (y/n)? ");
    });
    update_panels();
    doupdate();
    if (yes) {
        // The relink leaves the flag due when it failed or was declined.
        RelinkKernel();
    } else {
        ClearInside(w);
        mvwaddstr(w, 1, 2, "You can relink the kernel anytime after exiting from");
        mvwaddstr(w, 2, 2, "the ZEL by issueing the following commands:");
        mvwaddstr(w, 3, 5, "/etc/conf/cf.d/link_unix");
        mvwaddstr(w, 5, 2, "Please press any key to continue: ");
        update_panels();
        doupdate();
        ReadKey(w);
    }
}

// The action of a main menu item; true when the whole screen is to be redrawn.
bool MainAction(const std::string &name)
{
    if (name == "Config") {
        confscreen();
    } else if (name == "System") {
        sysscreen();
    } else if (name == "Monitor") {
        ShellEscape("/usr/bin/lsn -m");
        return true;
    } else if (name == "Ports") {
        ShellEscape("/usr/bin/hux");
        menu_driver(MainMenu, REQ_CLEAR_PATTERN);
        return true;
    } else if (name == "Notes") {
        ShowFile("/etc/vorn/rnotes");
        MainKeyHelp(); // in place of the viewer's
        return true;
    }
    return false;
}

// One pass of the key loop; false when the administrator left.
bool MainKey()
{
    const int key = MenuKey(TitleWin);
    // The menu library sees the key first and its answer sorts it: Enter, Esc and F1 come back as
    // unknown commands, moves and matching letters as E_OK, and a letter that matches no item as
    // another error. That is why 'q' is tested in both of the later branches.
    const int r = menu_driver(MainMenu, key);
    bool full = false;
    if (r == E_UNKNOWN_COMMAND) {
        if (key == 13) {
            // The position is noted before the action and the same item made current again after
            // it, so the bar stays on the line the administrator chose.
            const int idx = item_index(current_item(MainMenu));
            MainAction(ItemName(current_item(MainMenu)));
            set_current_item(MainMenu, MainItems[idx]);
            full = true;
        } else if (key == 27) {
            RelinkNeeded();
            return false;
        } else if (key == KEY_F(1)) {
            scr2win("/etc/vorn/text/info/zel_main");
        } else {
            beep();
        }
        update_panels();
        Repost(MainMenu);
    } else if (r == E_OK) {
        if (key == 'q' || key == 'Q') {
            RelinkNeeded();
            return false;
        }
        // An arrow key also arrives here with E_OK, but its menu request lies above 255, so
        // LetterItem returns null and the bar moves without starting an action.
        if (const char *name = LetterItem(MainTable, key)) {
            ITEM *matched = current_item(MainMenu);
            full = MainAction(name);
            set_current_item(MainMenu, matched);
            // Empties the letters typed so far. Otherwise 'c' followed by 'p' would be looked up
            // as "cp" and match no item.
            menu_driver(MainMenu, REQ_CLEAR_PATTERN);
        }
        Repost(MainMenu);
        doupdate();
    } else {
        if (key == 'q' || key == 'Q') {
            RelinkNeeded();
            return false;
        }
        beep();
    }
    if (full)
        RedrawAll();
    else
        wrefresh(MainWin);
    return true;
}

// True when the file fd holds anything.
bool HasMessages(int fd)
{
    struct stat st;
    return fstat(fd, &st) == 0 && st.st_size > 0;
}

// Clears the terminal in its shell mode.
void ClearTerminal()
{
    const char *clear = tigetstr(const_cast<char *>("clear"));
    if (clear && clear != reinterpret_cast<const char *>(-1)) {
        std::fflush(stdout);
        putp(clear);
        std::fflush(stdout);
    }
}

// Writes what the file fd holds to the descriptor to.
void CopyMessages(int fd, int to)
{
    char buf[4096];
    off_t at = 0;
    for (;;) {
        const ssize_t n = pread(fd, buf, sizeof buf, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        for (ssize_t off = 0; off < n;) {
            const ssize_t w = write(to, buf + off, static_cast<size_t>(n - off));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0)
                break; // the terminal is gone: what is left cannot be shown
            off += w;
        }
        at += n;
    }
}

} // namespace

// Writes '0' so that RelinkNeeded finds a readable file and asks nothing unless the flag has been
// set to '1' since. The errno reported is the one WriteTmpFile leaves, so nothing may come between
// the call and the report.
Outcome ClearRelinkFlag()
{
    if (!WriteTmpFile(RELINKLOG, "0\n"))
        return Outcome::Errno(std::string("write ") + RELINKLOG, errno);
    return Outcome();
}

void Repost(MENU *menu)
{
    unpost_menu(menu);
    post_menu(menu);
}

// Marks the shared windows and then the extra ones as changed, so that curses sends their whole
// content again and not just the differences. Null entries are skipped, which lets callers pass a
// window such as SysWin when its menu is closed.
void RedrawAll(std::initializer_list<WINDOW *> extra)
{
    touchwin(stdscr);
    wrefresh(stdscr);
    for (WINDOW *w : {BackWin, TitleWin, MainWin})
        if (w)
            touchwin(w);
    for (WINDOW *w : extra)
        if (w)
            touchwin(w);
    update_panels();
    doupdate();
}

void ShellEscape(const std::string &cmd, std::initializer_list<WINDOW *> extra)
{
    savetty();
    reset_shell_mode();
    std::fflush(stderr);
    // The command's standard error goes to a file of its own (no name, in
    // memory), which is shown on the terminal when the command has ended; its
    // screen stays on the terminal. Without that file it goes straight to the
    // terminal, and a failure is taken for a message.
    const int said = memfd_create("zel-stderr", MFD_CLOEXEC);
    if (said >= 0)
        dup2(said, 2);
    else if (TermErr >= 0)
        dup2(TermErr, 2);
    const bool failed = !RunShell(cmd, {"", CmdOut::Terminal});
    bool messages = failed;
    if (said >= 0) {
        messages = HasMessages(said);
        if (messages) {
            // On a page of their own, not over what the screen showed.
            ClearTerminal();
            CopyMessages(said, TermErr >= 0 ? TermErr : 1);
        }
        close(said);
    }
    // A program that left messages keeps them on the terminal until the
    // administrator has read them.
    if (messages) {
        std::fputs("\nPlease press any key to continue: ", stdout);
        std::fflush(stdout);
    }
    if (ErrFd >= 0)
        dup2(ErrFd, 2);
    resetty();
    if (messages) {
        keypad(stdscr, TRUE); // a function key is one key here too
        ReadKey(stdscr);
    }
    RedrawAll(extra);
}

// Takes the menu off the screen and deletes its windows but leaves the MENU and its items to the
// caller; main frees them afterwards. The panel on the window must already be gone.
void CloseMenu(MENU *menu)
{
    WINDOW *w = menu_win(menu);
    WINDOW *sub = menu_sub(menu);
    unpost_menu(menu);
    werase(w);
    wrefresh(w);
    // menu_sub may answer with the menu window itself when no subwindow was set, and that window
    // must not be deleted twice. A real subwindow goes before its parent.
    if (sub && sub != w)
        delwin(sub);
    delwin(w);
}

void FreeMenuWindow(MenuScreen &ms)
{
    unpost_menu(ms.menu);
    WINDOW *sub = menu_sub(ms.menu);
    // The menu is freed before its items, because free_item refuses an item still connected to a
    // menu and free_items treats that as fatal. The subwindow and the panel then go before the
    // window they depend on.
    free_menu(ms.menu);
    free_items(ms.items);
    if (sub)
        delwin(sub);
    del_panel(ms.pan);
    delwin(ms.win);
    ms = MenuScreen{};
}

// Frees a null-ended item array and the array itself, which must come from malloc. A null array is
// accepted.
void free_items(ITEM **items)
{
    if (!items)
        return;
    for (ITEM **it = items; *it; ++it)
        if (free_item(*it) != E_OK)
            FatalExit("free_item: not OK in free_items().", ProgName);
    std::free(items);
}

void OpenMenu(MenuScreen &ms, const MENTRY *table, const MenuPlace &at)
{
    ms.items = MakeItems(table);
    ms.menu = new_menu(ms.items);
    if (!ms.menu)
        FatalExit(at.newMenuFail, at.place);
    set_menu_userptr(ms.menu, const_cast<char *>(at.title));
    set_menu_mark(ms.menu, " ");
    int rows = 0, cols = 0;
    scale_menu(ms.menu, &rows, &cols);
    ms.win = newwin(rows + 2, cols + 2, at.row, at.col);
    if (!ms.win)
        FatalExit(at.newWinFail, at.place);
    ms.pan = new_panel(ms.win);
    set_menu_win(ms.menu, ms.win);
    set_menu_sub(ms.menu, derwin(ms.win, rows, cols, 1, 1));
    MenuColours(ms.menu);
    TitledBox(ms.win, at.title);
    keypad(ms.win, TRUE);
    update_panels();
    doupdate();
    if (post_menu(ms.menu) != E_OK)
        FatalExit(at.postFail, at.place);
}

const char *LetterItem(const MENTRY *table, int key)
{
    // The range test comes first because isalpha is defined just for unsigned char values and EOF,
    // while function keys and menu requests are larger. Case is ignored and the first matching
    // entry wins.
    if (key <= 0 || key > 255 || !std::isalpha(key))
        return nullptr;
    for (const MENTRY *e = table; e->name; ++e)
        if (std::tolower(static_cast<unsigned char>(e->name[0])) == std::tolower(key))
            return e->name;
    return nullptr;
}

// Opens the menu, handles keys until Esc or a 'q' that matches no item, and frees everything it
// opened. While the menu is up, *m.shown holds its window so that actions can have it repainted.
void RunSubMenu(const SubMenu &m)
{
    MenuScreen ms;
    OpenMenu(ms, m.table, m.at);
    if (m.shown)
        *m.shown = ms.win;
    for (;;) {
        const int key = MenuKey(ms.win);
        const int r = menu_driver(ms.menu, key);
        if (r == E_UNKNOWN_COMMAND) {
            if (key == 27)
                break;
            if (key == 13) {
                const int idx = item_index(current_item(ms.menu));
                m.act(ItemName(current_item(ms.menu)));
                set_current_item(ms.menu, ms.items[idx]);
            } else if (key == KEY_F(1)) {
                scr2win(m.help(ItemName(current_item(ms.menu))));
            } else {
                beep();
            }
            update_panels();
            Repost(ms.menu);
            doupdate();
        } else if (r == E_OK) {
            // The item the letter matched stays current after its action.
            ITEM *matched = current_item(ms.menu);
            // The pattern is emptied before the action, so the next letter starts a new match. The
            // item was saved just above because the action may leave another one current.
            menu_driver(ms.menu, REQ_CLEAR_PATTERN);
            doupdate();
            if (const char *name = LetterItem(m.table, key))
                m.act(name);
            set_current_item(ms.menu, matched);
            Repost(ms.menu);
            doupdate();
        } else if (key == 'q' || key == 'Q') {
            break;
        }
        wrefresh(ms.win);
        update_panels();
        doupdate();
    }
    hide_panel(ms.pan);
    update_panels();
    doupdate();
    FreeMenuWindow(ms);
    // Cleared before the repaint, so that RedrawAll and later callers do not touch the window just
    // deleted.
    if (m.shown)
        *m.shown = nullptr;
    RedrawAll({m.under});
}

int main(int argc, char **argv)
{
    ProgName = argv[0];
    if (getuid() != 0)
        FatalExit("You must be the super-user to execute this program!", ProgName);
    StartCurses();

    const Outcome errFile = OpenErrFile();
    // An abandoned run (hang-up, termination, input gone) ends as Esc does:
    // the error file goes with it.
    SetAbandonHook([] {
        if (ErrFileMade)
            unlink(ERRFILE);
    });

    if (argc > 1) {
        int c;
        // Options other than p are ignored. getopt's own complaint about them goes to standard
        // error, which is the error file by now.
        while ((c = getopt(argc, argv, "p")) != -1)
            if (c == 'p')
                OptP = true;
    }

    // A size of 0 by 0 means the full screen. Its panel is made first and so lies beneath the
    // panels made later.
    BackWin = newwin(0, 0, 0, 0);
    BackPanel = new_panel(BackWin);
    wattrset(BackWin, static_cast<int>(Attr(0, 2, 7)));
    FillWin(BackWin, 177);

    showcopyright();
    // What could not be written at the start, before the menu.
    std::string trouble;
    if (!errFile)
        trouble = errFile.Message();
    if (Outcome r = ClearRelinkFlag(); !r)
        trouble += (trouble.empty() ? "" : "\n") + r.Message();
    if (!trouble.empty())
        MsgBox(trouble);
    ResetMenu();
    if (post_menu(MainMenu) != E_OK)
        FatalExit("Error return from post_menu in main().", ProgName);
    wrefresh(MainWin);

    while (MainKey()) {
    }

    unpost_menu(MainMenu);
    del_panel(TitlePanel);
    del_panel(MainPanel);
    del_panel(BackPanel);
    CloseMenu(MainMenu);
    // The item array is fetched while the menu still exists and freed after it, the same order as
    // in FreeMenuWindow.
    ITEM **items = menu_items(MainMenu);
    free_menu(MainMenu);
    free_items(items);
    wrefresh(stdscr);
    doupdate();
    EndCurses();
    // Runs after EndCurses, so a failure to remove the error file is printed on the ordinary
    // terminal and gives exit status 1.
    if (Outcome r = EndErrFile(); !r) {
        std::printf("%s\n", r.Message().c_str());
        return 1;
    }
    return 0;
}
