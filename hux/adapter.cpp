// hux: the Adapter Select list, the key line and the key translators.
#include "hux.h"

int ChosenRow = 0, ChosenType = 0, CorvOrdinal = 0, slot = 0;

int AdapterSelect() { return 1; }
int HuxFormKeyMap(const std::function<int()> &readKey, int) { return readKey(); }
int HuxMenuKeyMap(const std::function<int()> &readKey) { return readKey(); }
int HuxFormKey(WINDOW *win, int typing) { return HuxFormKeyMap([win] { return wgetch(win); }, typing); }
int HuxMenuKey(WINDOW *win) { return HuxMenuKeyMap([win] { return wgetch(win); }); }
void ClearForm(FORM *form)
{
    unpost_form(form);
    werase(form_win(form));
    wrefresh(form_win(form));
}
int OptionLine(std::string &, const std::vector<std::string> &) { return -1; }
