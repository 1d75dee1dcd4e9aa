// zel: the management menu. Shared state of its units (main, conf, system,
// image) and the helpers they share.
#pragma once

#include "config.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

// The tar steps' exit status, read back after each.
inline constexpr const char *RTNLOG = "/tmp/rtnlog";

// Colour roles of the screens, as Attr (attribute, foreground, background).
inline chtype KeyHelpAttr() { return Attr(A_BOLD, 7, 4); } // key help, the current menu item: bold white on red
inline chtype ItemAttr() { return Attr(0, 2, 0); }        // menu items, form labels: green on black
inline chtype BorderAttr() { return Attr(0, 6, 0); }      // work window borders, form fields: brown on black
inline chtype TextAttr() { return Attr(0, 7, 0); }        // messages and questions: white on black
inline chtype ErrorAttr() { return Attr(0, 7, 4); }       // what failed: white on red
inline chtype TitleAttr() { return Attr(A_BOLD, 7, 1); }  // a box's title: bold white on blue

// main.cpp
extern const char *ProgName;  // argv[0]
extern bool OptP;             // -p: the Yt family on every system, -m to trvainst
extern int MenuRow, MenuCol;  // origin of the main menu; sub-screens sit relative to it
extern WINDOW *TitleWin;
extern WINDOW *MainWin;
extern MENU *MainMenu;

// Runs cmd on the plain terminal and redraws the screen with `extra` on top.
void ShellEscape(const std::string &cmd, std::initializer_list<WINDOW *> extra = {});
// Touches and refreshes the standard screen, BackWin, the title and main menu
// windows and `extra`, then updates the panels and the screen.
void RedrawAll(std::initializer_list<WINDOW *> extra = {});
// Writes "0" into /tmp/relink_log: no relink pending.
Outcome ClearRelinkFlag();
void CloseMenu(MENU *menu);
void free_items(ITEM **items);
// Where a menu stands, its title on the top border, and what its fatal
// messages say.
struct MenuPlace {
    const char *title;
    int row, col;
    const char *newMenuFail, *newWinFail, *postFail;
    const char *place; // the place the fatal messages name
};
// The menu window, its sub-window and the menu, placed and coloured as the
// main menu's.
struct MenuScreen {
    ITEM **items = nullptr;
    MENU *menu = nullptr;
    WINDOW *win = nullptr;
    PANEL *pan = nullptr;
};
// Makes the menu of `table` at its place, shows and posts it.
void OpenMenu(MenuScreen &ms, const MENTRY *table, const MenuPlace &at);
// Frees what OpenMenu made: menu, items, sub-window, panel, window.
void FreeMenuWindow(MenuScreen &ms);
// The item of `table` that a typed letter begins (either case), or null.
const char *LetterItem(const MENTRY *table, int key);
// A menu opened from the main menu. Enter acts on the current item, a letter
// on the item it begins; the item chosen stays current. F1 shows the help
// file for the current item; Esc, q and Q leave.
struct SubMenu {
    const MENTRY *table;
    MenuPlace at;
    std::function<std::string(const std::string &item)> help;
    std::function<void(const std::string &item)> act;
    WINDOW **shown = nullptr; // holds the menu's window while it is up, for the redraws of what it opens
    WINDOW *under = nullptr;  // the window it stands on, redrawn when it is left
};
void RunSubMenu(const SubMenu &m);
void Repost(MENU *menu);

// conf.cpp
// The three actions of the Config menu, each with its Pick List.
enum PickMode { PICK_CHANGE = 0, PICK_INSTALL = 1, PICK_REMOVE = 2 };
// The board families of the Pick List, in its order.
enum Family { FAM_TRVA, FAM_PCYT, FAM_PCYY, FAM_MCYY };
extern const char *const FamilyNames[4];
// Families offered for the mode on this system, in table order.
std::vector<Family> PickFamilies(PickMode mode);
// The command the Pick List runs for a family and mode.
std::string PickCommand(Family family, PickMode mode);
void confscreen();
void ircscreen(PickMode mode);

// system.cpp
extern WINDOW *SysWin;
extern const char *const DriveList[7]; // null-terminated
void SetBottomRow();
void sysscreen();
// How the update screen ended: NoCompress when /usr/bin/compress is missing
// (the update did not start), else Closed.
enum class UpdateEnd { Closed, NoCompress };
UpdateEnd updatescreen();
std::string UpdateChoices(FORM *form, const std::string &text);
// DrawBox's border around w and title centred on its top line in bold white
// on blue (the border's colour set by the caller for OpenServer 5's box).
void TitledBox(WINDOW *w, const std::string &title);
// The wait for the link kit's lock said in w on rows row and row + 1
// (wrapped at the window's width); ClearWait blanks those rows again.
std::function<void(const std::string &)> LinkKitWait(WINDOW *w, int row);
void ClearWait(WINDOW *w, int row);
// Shows text in a centred " Message " box and waits for a key; a line end
// starts a new line, and a line wider than the screen is wrapped at blanks.
void MsgBox(const std::string &text);
// The lines MsgBox shows for text at most width columns wide.
std::vector<std::string> MsgLines(const std::string &text, size_t width);
// The F2 list over `names` below the field, as UpdateChoices and DriveChoices show it.
// The border of a choice list: the plain curses box or DrawBox's.
enum class Border { Plain, Drawn };
std::string ChoiceList(FORM *form, const std::vector<std::string> &names, const std::string &text,
                       Border border);
void FormKeyHelp();
// The System menu's key help, in place of a form's once the form has ended.
void SysKeyHelp();
// The key loop of zel's forms: Up, Down and Enter go to the next field once
// `move` (when set) agrees, else the form ends; Space takes the field's next
// choice; F2 puts the pick of `choices` (given the field's text) into the
// current field; F1 shows `help`; F5 validates and runs `ready`, then ends;
// Esc, q and Q end.
struct FormRoad {
    std::string help;
    std::function<std::string(FORM *, const std::string &)> choices;
    std::function<void()> ready;
    std::function<bool()> move;
};
void RunForm(FORM *form, WINDOW *w, const FormRoad &road);
// Shows form in w: its sub-window (rows x cols at 2, 2), the box, the bold
// title centred on the top line and the key help; the form posted. Answers
// the sub-window, which the caller deletes once the form is unposted.
WINDOW *ShowForm(FORM *form, WINDOW *w, int rows, int cols, const std::string &title);

// image.cpp
void imagescreen();
std::string DriveChoices(FORM *form, const std::string &text);
// The image made on the diskette in the drive: false when it stopped early.
bool CreateImage(const std::string &drive);
// The image of the diskette in the drive restored: false when it failed.
bool InstallImage(const std::string &drive);
// Blocking factor and volume size of the image on a drive.
std::string ImageFormat(const std::string &drive);
