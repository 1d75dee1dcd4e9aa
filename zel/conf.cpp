// zel: the Config menu and the Pick List of board families, which run the
// installers and removal programs.
#include "zel.h"

#include <cstring>

// Indexed by the Family value, so the order must follow that enumeration. RunPick also finds the
// family by comparing these texts, so no two may be equal.
const char *const FamilyNames[4] = {
    "Vorn Sorrelband TRV/Y, K/Y and Yov Family",
    "Vorn Sorrelband Yt and Yt 740 Family",
    "Vorn Sorrelband Yb Family",
    "Vorn Sorrelband Yb(MC) Family",
};

namespace {

// The menu shows the families in this order, and RunPick searches the same table, so a family left
// out can neither be offered nor run.
const Family Families[] = {FAM_TRVA, FAM_PCYT, FAM_PCYY, FAM_MCYY}; // in the Pick List's order

// RunSubMenu receives its address in confscreen; ircscreen reads it and allows for null.
WINDOW *ConfWin = nullptr; // the Config menu's window, redrawn under the Pick List

// confscreen compares these names literally, so a renamed entry must be changed there too. The
// null pair ends the table.
const MENTRY ConfTable[] = {
    {"Install", "- Install New Products"},
    {"Change", "- Change/Show Installed Products"},
    {"Remove", "- Remove Installed Products"},
    {nullptr, nullptr},
};

bool Offered(Family family, PickMode mode)
{
    // Change and Remove share one test, which looks at other paths than Install does. PCYT also
    // depends on mcyy being absent, unless OptP offers it without looking at the disk.
    const bool install = mode == PICK_INSTALL;
    switch (family) {
    case FAM_TRVA:
        return install ? Exists("/etc/vorn/trva") : Exists("/etc/vorn/trva/TRVA");
    case FAM_PCYT:
        if (OptP)
            return true;
        return install ? Exists("/etc/vorn/trva") && !Exists("/etc/vorn/mcyy")
                       : Exists("/etc/vorn/trva/PCYT") && !Exists("/etc/conf/pack.d/mcyy");
    case FAM_PCYY:
        return IsDir(install ? "/etc/vorn/pcyy" : "/etc/conf/pack.d/pcyy");
    case FAM_MCYY:
        return IsDir(install ? "/etc/vorn/mcyy" : "/etc/conf/pack.d/mcyy");
    }
    return false;
}

void RunPick(const std::string &name, PickMode mode, WINDOW *pickWin, WINDOW *confWin)
{
    // The menu hands back just the item's text, so the family is found by name; a text that
    // matches none runs nothing.
    for (Family f : Families)
        if (name == FamilyNames[f])
            ShellEscape(PickCommand(f, mode), {confWin, pickWin});
}

} // namespace

std::vector<Family> PickFamilies(PickMode mode)
{
    std::vector<Family> found;
    for (Family f : Families)
        if (Offered(f, mode))
            found.push_back(f);
    return found;
}

std::string PickCommand(Family family, PickMode mode)
{
    const std::string m = OptP ? " -m" : "";
    switch (family) {
    case FAM_TRVA:
        // Install turns into a change run when the trva driver directory is already there: with
        // OptP the command is then "/etc/vorn/trvainst -c -e -m". The option is not passed to the
        // removal programs or to the pmcyy ones.
        if (mode == PICK_INSTALL)
            return (Exists("/etc/conf/pack.d/trva") ? "/etc/vorn/trvainst -c -e" : "/etc/vorn/trvainst -i -e") + m;
        return mode == PICK_CHANGE ? "/etc/vorn/trvainst -c -e" : "/etc/vorn/trvarmv -e";
    case FAM_PCYT:
        if (mode == PICK_REMOVE)
            return "/etc/vorn/trvarmv -r";
        return (mode == PICK_INSTALL ? "/etc/vorn/trvainst -i -r" : "/etc/vorn/trvainst -c -r") + m;
    case FAM_PCYY:
        return mode == PICK_INSTALL ? "/etc/vorn/pmcyyinst -i -p"
               : mode == PICK_CHANGE ? "/etc/vorn/pmcyyinst -c -p" : "/etc/vorn/pmcyyrmv -p";
    case FAM_MCYY:
        return mode == PICK_INSTALL ? "/etc/vorn/pmcyyinst -i -m"
               : mode == PICK_CHANGE ? "/etc/vorn/pmcyyinst -c -m" : "/etc/vorn/pmcyyrmv -m";
    }
    return "";
}

void ircscreen(PickMode mode)
{
    const std::vector<Family> fams = PickFamilies(mode);
    if (fams.empty()) {
        scr2win(mode == PICK_CHANGE ? "/etc/vorn/text/info/zel_noinstall"
                                    : "/etc/vorn/text/info/zel_nofound");
        return;
    }
    std::vector<MENTRY> table;
    // The entries point at the static names, and data() is taken after the last push_back, so the
    // pointer given to OpenMenu stays valid while the menu is up.
    for (Family f : fams)
        table.push_back({FamilyNames[f], ""});
    table.push_back({nullptr, nullptr});

    WINDOW *confWin = ConfWin;

    MenuScreen ms;
    OpenMenu(ms, table.data(),
             {" Pick List ", MenuRow + 6, MenuCol + 15, "Error return from new_menu.", "Error return from newwin.",
              "Error return from post_menu.", "ircscreen()"});

    for (;;) {
        const int key = MenuKey(ms.win);
        const int r = menu_driver(ms.menu, key);
        bool close = false;
        // Enter and Escape are no requests to menu_driver, so they come back as E_UNKNOWN_COMMAND.
        // A printable key is tried as a search pattern instead; no name starts with q, so that key
        // fails to match and ends up in the branch below.
        if (r == E_UNKNOWN_COMMAND || r == E_OK) {
            if (key == 13) {
                // The list closes after a run. The table was filled once, so families are tested
                // again when the list is next opened.
                RunPick(ItemName(current_item(ms.menu)), mode, ms.win, confWin);
                close = true;
            } else if (key == 27) {
                close = true;
            } else if (key == KEY_F(1)) {
                scr2win("/etc/vorn/text/info/zel_install");
            }
            update_panels();
            if (!close)
                Repost(ms.menu);
        } else if (key == 'q' || key == 'Q') {
            close = true;
        }
        if (close)
            break;
        wrefresh(ms.win);
    }

    // The windows below are marked for repainting while the menu's window still exists; it is then
    // erased and freed, and one doupdate brings the result to the terminal.
    touchwin(stdscr);
    wrefresh(stdscr);
    for (WINDOW *w : {TitleWin, MainWin, ms.win, BackWin})
        touchwin(w);
    if (confWin)
        touchwin(confWin);
    werase(ms.win);
    wrefresh(ms.win);
    FreeMenuWindow(ms);
    update_panels();
    doupdate();
}

void confscreen()
{
    // Passing &ConfWin is what lets ircscreen redraw this menu under its own list. All three items
    // share one help text.
    RunSubMenu({ConfTable,
                {" Config ", MenuRow + 2, MenuCol + 10, "Error return from new_menu.", "Error return from newwin.",
                 "Error return from post_menu.", "confscreen()"},
                [](const std::string &) { return "/etc/vorn/text/info/zel_conf"; },
                [](const std::string &name) {
                    if (name == "Install")
                        ircscreen(PICK_INSTALL);
                    else if (name == "Change")
                        ircscreen(PICK_CHANGE);
                    else if (name == "Remove")
                        ircscreen(PICK_REMOVE);
                },
                &ConfWin});
}
