// Board pictures: until they are here, F4 only beeps.
#include "pmcyyinst.h"

// Each function ignores its arguments and only sounds the terminal bell, so a caller has no window
// to close and no screen to restore afterwards.
void showmcyb(const std::string &) { beep(); }
void showpci(const std::string &) { beep(); }
void showpcyb(const std::string &, const std::string &, const std::string &) { beep(); }
void showve(const std::string &, const std::string &, const std::string &) { beep(); }
void show2b(const std::string &, const std::string &, const std::string &) { beep(); }
void showpcyt(const std::string &, const std::string &, const std::string &) { beep(); }
