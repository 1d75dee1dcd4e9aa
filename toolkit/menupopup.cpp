// Pop-up menus: a menu of texts in a panel window of its own size.
#include "colours.h"
#include "menus.h"
#include "panels.h"

MenuPopup::MenuPopup(const std::vector<std::string> &texts, const char *mark, int rows)
{
    // The menu library keeps the pointer, not a copy of the text, so texts must outlive the popup.
    for (const std::string &t : texts)
        items_.push_back(new_item(t.c_str(), ""));
    items_.push_back(nullptr);
    menu_ = new_menu(items_.data());
    if (!menu_)
        return;
    set_menu_format(menu_, rows, 1);
    set_menu_fore(menu_, Attr(A_BOLD, 7, 4));
    set_menu_back(menu_, Attr(0, 2, 0));
    set_menu_mark(menu_, mark);
}

// The order matters: a menu is unposted before it is freed, the inner window goes before its
// parent frame, and items can be freed only once no menu holds them.
MenuPopup::~MenuPopup()
{
    if (posted_)
        unpost_menu(menu_);
    if (sub_) {
        set_menu_sub(menu_, nullptr);
        delwin(sub_);
    }
    frame_.reset();
    if (menu_)
        free_menu(menu_);
    for (ITEM *it : items_) {
        if (it)
            free_item(it);
    }
}

bool MenuPopup::Place(int top, int left)
{
    if (!menu_)
        return false;
    int rows = 0, cols = 0;
    // The size already allows for the row limit and the mark; two more rows and columns hold the
    // border around the inner window at 1,1.
    scale_menu(menu_, &rows, &cols);
    frame_ = std::make_unique<PanelWin>(rows + 2, cols + 2, top, left);
    if (!frame_->ok())
        return false;
    keypad(frame_->win, TRUE);
    sub_ = derwin(frame_->win, rows, cols, 1, 1);
    set_menu_win(menu_, frame_->win);
    set_menu_sub(menu_, sub_);
    return true;
}

bool MenuPopup::Post()
{
    posted_ = post_menu(menu_) == E_OK;
    return posted_;
}
