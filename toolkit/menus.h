// Menus: the entry tables of the programs' menus and their items, and the
// pop-up menu of texts in a panel window of its own.
#pragma once

#include <curses.h>
#include <menu.h>

#include <memory>
#include <string>
#include <vector>

#include "panels.h"

// One menu entry; tables end with an entry whose name is null.
struct MENTRY {
    const char *name;
    const char *description;
};

// One item per entry up to the first null name (at most 512), each item's
// user pointer its entry; null-terminated.
ITEM **MakeItems(const MENTRY *entries);
const char *ItemName(const ITEM *item);

// A pop-up menu of texts, bold white on blue for the current item and green
// on black for the others, marked with mark, rows items at a time. Place
// gives it a panel window that fits it, the items inside a border the
// caller draws; the menu, its items and its windows go with it.
class MenuPopup {
public:
    MenuPopup(const std::vector<std::string> &texts, const char *mark, int rows);
    ~MenuPopup();
    MenuPopup(const MenuPopup &) = delete;
    MenuPopup &operator=(const MenuPopup &) = delete;
    // Null when the menu could not be made.
    MENU *menu() const { return menu_; }
    // The window at (top, left), keypad on; false when it cannot be made.
    bool Place(int top, int left);
    WINDOW *win() const { return frame_ ? frame_->win : nullptr; }
    // Shows the menu in its window; false when the menu library refuses.
    bool Post();

private:
    std::vector<ITEM *> items_;
    MENU *menu_ = nullptr;
    std::unique_ptr<PanelWin> frame_;
    WINDOW *sub_ = nullptr;
    bool posted_ = false;
};
