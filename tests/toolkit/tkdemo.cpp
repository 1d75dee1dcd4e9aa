// Test-only driver of the toolkit: runs one toolkit operation named on its
// command line, so that terminal tests can watch it. Not installed.
//
//   tkdemo box | attr | form | menu | keys form|menu
//   tkdemo scr2win FILE | showfile FILE
//   tkdemo errlog | showerrlog
//   tkdemo relink [-b] [-l]
//   tkdemo fatal [NAME]
//   tkdemo editinit DRV
//   tkdemo os5
//   tkdemo abandon: a marker taken back by the abandon hook, keys until x
#include "abandon.h"
#include "colours.h"
#include "files.h"
#include "formfields.h"
#include "initmerge.h"
#include "linkkit.h"
#include "menus.h"
#include "panels.h"
#include "runstate.h"
#include "sysident.h"
#include "terminal.h"
#include "viewers.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// BackWin and BackPanel are shared by the demos: between this call and EndScreen they are valid,
// and Wait and the key loops draw through them. Call it once per run, before any other window is
// made.
void StartScreen()
{
    StartCurses();
    // Zero rows and columns make newwin reach to the lower right corner, so this window covers the
    // whole screen.
    BackWin = newwin(0, 0, 0, 0);
    if (!BackWin)
        FatalExit("Error return from newwin in tkdemo");
    // The first panel made lies at the bottom of the deck, so panels that the demos add later
    // cover it.
    BackPanel = new_panel(BackWin);
    keypad(BackWin, TRUE);
    wattrset(BackWin, static_cast<int>(Attr(0, 7, 1)));
    FillWin(BackWin, ' ');
    mvwaddstr(BackWin, 0, 2, "tkdemo");
    update_panels();
    doupdate();
}

// A panel refers to its window, so it goes first. Null pointers are skipped. The demos print their
// result line after this call, so that it lands on the plain terminal.
void EndScreen()
{
    if (BackPanel)
        del_panel(BackPanel);
    if (BackWin)
        delwin(BackWin);
    BackPanel = nullptr;
    BackWin = nullptr;
    EndCurses();
}

// Flushing through the panels first leaves nothing pending in w; otherwise the refresh inside
// wgetch would draw w without regard to the stacking. The key itself is dropped.
void Wait(WINDOW *w)
{
    update_panels();
    doupdate();
    wgetch(w);
}

// A boxed window with a centred title and two progress lines.
int Box()
{
    StartScreen();
    WINDOW *w = newwin(10, 40, 3, 10);
    PANEL *p = new_panel(w);
    wattrset(w, static_cast<int>(Attr(0, 7, 0)));
    FillWin(w, ' ');
    DrawBox(w);
    wattrset(w, static_cast<int>(Attr(A_BOLD, 7, 1)));
    // 7 is the length of the title with both its blanks. In this 40-column window at column 10, it
    // starts at window column 16, screen column 26.
    mvwaddstr(w, 0, CenterCol(w, 7), " Title ");
    ProgressLine(w, 2, "progress one");
    ProgressLine(w, 3, "progress two");
    // Rows 14 to 19 and columns 50 to 69, clear of the first window, which ends at row 12 and
    // column 49.
    WINDOW *c = newwin(6, 20, 14, 50);
    PANEL *cp = new_panel(c);
    wattrset(c, static_cast<int>(Attr(0, 0, 6)));
    // The # filling shows which cells ClearInside blanks.
    FillWin(c, '#');
    ClearInside(c);
    mvwaddstr(c, 2, 2, "cleared");
    Wait(w);
    del_panel(cp);
    delwin(c);
    del_panel(p);
    delwin(w);
    EndScreen();
    std::printf("box done\n");
    return 0;
}

// One sample cell per colour call, labelled, in rows from row 2.
int AttrDemo()
{
    struct Sample {
        const char *label;
        chtype attr;
        int fg, bg;
    } samples[] = {
        {"msgbox", 0, 0, 6},          {"keyhelp", A_BOLD, 7, 4},
        {"reverse", A_REVERSE, 1, 7}, {"field", A_STANDOUT | A_REVERSE, 6, 0},
        {"plain", 0, 7, 0},           {"acs", A_ALTCHARSET, 6, 0},
    };
    StartScreen();
    int row = 2;
    for (const Sample &s : samples) {
        chtype a = Attr(s.attr, s.fg, s.bg);
        wattrset(BackWin, static_cast<int>(a));
        mvwaddstr(BackWin, row, 2, s.label);
        // The report is written without the sample's attributes: under A_ALTCHARSET its letters
        // would come out as line-drawing glyphs.
        wattrset(BackWin, A_NORMAL);
        mvwprintw(BackWin, row, 20, "%s acs=%d pair=%d", s.label, (a & A_ALTCHARSET) ? 1 : 0,
                  static_cast<int>(PAIR_NUMBER(static_cast<int>(a))));
        row++;
    }
    Wait(BackWin);
    EndScreen();
    std::printf("attr done\n");
    return 0;
}

// Two fields with the toolkit's hooks.
int FormDemo()
{
    StartScreen();
    // new_form gets no count, so the null ends the list. With the window at (5, 5) and the form
    // one cell inside it, the fields stand on screen rows 8 and 10, both at column 8.
    FIELD *fields[3] = {new_field(1, 10, 2, 2, 0, 0), new_field(1, 10, 4, 2, 0, 0), nullptr};
    for (int i = 0; i < 2; i++) {
        set_field_buffer(fields[i], 0, i == 0 ? "first" : "second");
        set_field_fore(fields[i], Attr(0, 6, 0));
        set_field_back(fields[i], Attr(0, 6, 0));
    }
    FORM *form = new_form(fields);
    // The hooks are set before post_form because posting already calls the init hook, which marks
    // the first field before any key is read.
    set_field_init(form, FieldEnter);
    set_field_term(form, FieldLeave);
    WINDOW *w = newwin(8, 30, 5, 5);
    PANEL *p = new_panel(w);
    keypad(w, TRUE);
    set_form_win(form, w);
    WINDOW *sub = derwin(w, 6, 28, 1, 1);
    set_form_sub(form, sub);
    DrawBox(w);
    post_form(form);
    update_panels();
    doupdate();
    int k;
    while ((k = FormKey(w)) != 'x') {
        if (k == KEY_DOWN)
            form_driver(form, REQ_NEXT_FIELD);
        else if (k == KEY_UP)
            form_driver(form, REQ_PREV_FIELD);
        update_panels();
        doupdate();
    }
    unpost_form(form);
    // The form goes before its fields, since free_field refuses a field that is still connected to
    // a form. Likewise, the derived window goes before its parent.
    free_form(form);
    free_field(fields[0]);
    free_field(fields[1]);
    del_panel(p);
    delwin(sub);
    delwin(w);
    EndScreen();
    std::printf("form done\n");
    return 0;
}

// MakeItems is given no count; the null pair marks the end.
const MENTRY DemoEntries[] = {
    {"Config", "- Install, Change, and Remove"},
    {"Ports", "- Port configuration"},
    {"Quit", "- Leave"},
    {nullptr, nullptr},
};

// A menu from MakeItems driven by MenuKey; Enter picks.
int MenuDemo()
{
    StartScreen();
    ITEM **items = MakeItems(DemoEntries);
    MENU *menu = new_menu(items);
    WINDOW *w = newwin(7, 50, 5, 5);
    PANEL *p = new_panel(w);
    keypad(w, TRUE);
    set_menu_win(menu, w);
    WINDOW *sub = derwin(w, 5, 48, 1, 1);
    set_menu_sub(menu, sub);
    DrawBox(w);
    post_menu(menu);
    update_panels();
    doupdate();
    std::string chosen;
    while (true) {
        int k = MenuKey(w);
        if (k == '\r') {
            // The name is kept in a string because the items are freed before it is printed.
            // Leaving by x keeps it empty.
            chosen = ItemName(current_item(menu));
            break;
        }
        if (k == 'x')
            break;
        // MenuKey has already turned the key into a menu request, so it is passed on unchanged.
        menu_driver(menu, k);
        update_panels();
        doupdate();
    }
    unpost_menu(menu);
    free_menu(menu);
    for (ITEM **it = items; *it; it++)
        free_item(*it);
    // The caller owns both the items and the array that MakeItems returned, and releases them only
    // after the menu that uses them.
    std::free(items);
    del_panel(p);
    delwin(sub);
    delwin(w);
    EndScreen();
    std::printf("chosen: %s\n", chosen.c_str());
    return 0;
}

// Shows each translated key until x.
int Keys(const std::string &which)
{
    StartScreen();
    bool form = which == "form";
    std::string shown;
    int k;
    while ((k = form ? FormKey(BackWin) : MenuKey(BackWin)) != 'x') {
        // Each code is followed by a blank, and the closing x is not recorded: F1 and then ^F 1
        // give "265 265 ".
        shown += std::to_string(k) + " ";
        mvwprintw(BackWin, 2, 2, "keys: %s", shown.c_str());
        update_panels();
        doupdate();
    }
    EndScreen();
    std::printf("keys: %s\n", shown.c_str());
    return 0;
}

int ShowText(const std::string &what, const std::string &path)
{
    StartScreen();
    if (what == "scr2win")
        scr2win(path);
    else
        ShowFile(path);
    // Reached only when the viewer returns; a file that cannot be opened ends the program inside
    // the viewer.
    mvwaddstr(BackWin, 1, 2, "viewer closed");
    Wait(BackWin);
    EndScreen();
    std::printf("%s done\n", what.c_str());
    return 0;
}

int ErrLog(bool ask)
{
    StartScreen();
    const ErrReview chk = ask ? ChkErrLog() : ErrReview::Wanted;
    // 9 means that ShowErrLog was not called, because there was nothing to review or the user
    // declined.
    int show = chk == ErrReview::Wanted ? static_cast<int>(ShowErrLog()) : 9;
    EndScreen();
    std::printf("ChkErrLog=%d ShowErrLog=%d\n", static_cast<int>(chk), show);
    return 0;
}

int Relink(int argc, char **argv)
{
    // The flags must be set before RelinkKernel runs. Batch mode starts no curses screen, so its
    // messages are plain lines. The status is 0 even when the link fails.
    for (int i = 2; i < argc; i++) {
        if (!std::strcmp(argv[i], "-b"))
            BatchMode = true;
        else if (!std::strcmp(argv[i], "-l"))
            RelinkNow = true;
    }
    if (!BatchMode)
        StartScreen();
    RelinkKernel();
    if (!BatchMode)
        EndScreen();
    std::printf("relink done\n");
    return 0;
}

int Fatal(const char *name)
{
    StartScreen();
    mvwaddstr(BackWin, 2, 2, "about to fail");
    update_panels();
    doupdate();
    // FatalExit ends the screen and the process with status 1, so nothing follows it. A null name
    // adds nothing to the message.
    FatalExit("Error return from newwin.", name);
}

int Os5()
{
    int r = 0;
    // Repeated calls show that the answer is remembered: all ten and the release query together
    // run uname once.
    for (int i = 0; i < 10; i++)
        r = IsOpenServer5();
    std::optional<std::string> rel = GetOsRelease();
    std::printf("os5=%d release=%s\n", r, rel ? rel->c_str() : "(null)");
    return 0;
}

// Writes a marker that the abandon hook takes back, as a program's Esc path
// does, and reads keys through the form translator until x.
int AbandonDemo()
{
    const std::string marker = "/tmp/tkdemo.marker";
    if (!WriteMarker(marker, "TRUE\n"))
        return 3;
    // The hook holds its own copy of the path. It is set once the marker exists and before the
    // first key is read, where a signal or the end of input abandons the run.
    SetAbandonHook([marker] {
        RemoveFile(marker);
        std::printf("abandoned\n");
    });
    StartScreen();
    mvwaddstr(BackWin, 2, 2, "waiting for keys");
    update_panels();
    doupdate();
    int k;
    std::string shown;
    while ((k = FormKey(BackWin)) != 'x') {
        shown += std::to_string(k) + " ";
        mvwprintw(BackWin, 3, 2, "keys: %s", shown.c_str());
        update_panels();
        doupdate();
    }
    EndScreen();
    // A run ended by x takes the marker back here, without the hook.
    RemoveFile(marker);
    std::printf("keys: %s\n", shown.c_str());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    std::string cmd = argc > 1 ? argv[1] : "";
    std::string arg = argc > 2 ? argv[2] : "";
    if (cmd == "box")
        return Box();
    if (cmd == "attr")
        return AttrDemo();
    if (cmd == "form")
        return FormDemo();
    if (cmd == "menu")
        return MenuDemo();
    if (cmd == "keys")
        return Keys(arg);
    // Without its operand, such a command falls through to the usage text and status 2.
    if ((cmd == "scr2win" || cmd == "showfile") && argc > 2)
        return ShowText(cmd, arg);
    if (cmd == "errlog")
        return ErrLog(true);
    if (cmd == "showerrlog")
        return ErrLog(false);
    if (cmd == "relink")
        return Relink(argc, argv);
    if (cmd == "fatal")
        return Fatal(argc > 2 ? argv[2] : nullptr);
    if (cmd == "editinit" && argc > 2) {
        // The result of edit_init is printed, not returned as the exit status.
        std::printf("edit_init=%d\n", edit_init(arg, "/tmp"));
        return 0;
    }
    if (cmd == "os5")
        return Os5();
    if (cmd == "abandon")
        return AbandonDemo();
    std::fprintf(stderr, "usage: tkdemo box|attr|form|menu|keys form|menu|scr2win FILE|showfile FILE|"
                         "errlog|showerrlog|relink [-b] [-l]|fatal [NAME]|editinit DRV|os5|abandon\n");
    return 2;
}
