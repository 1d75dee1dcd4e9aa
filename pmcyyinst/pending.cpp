// Board pictures and the pcyy, mcyy, Lumivistra and lsn builds: until they
// are here, the pictures show nothing and the builds report failure, so that
// no family file is committed for a driver that was not installed.
#include "pmcyyinst.h"

#include <cstdlib>
#include <unistd.h>

void showmcyb(const std::string &) { beep(); }
void showpci(const std::string &) { beep(); }
void showpcyb(const std::string &, const std::string &, const std::string &) { beep(); }
void showve(const std::string &, const std::string &, const std::string &) { beep(); }
void show2b(const std::string &, const std::string &, const std::string &) { beep(); }
void showpcyt(const std::string &, const std::string &, const std::string &) { beep(); }

void ReadLvisSize(const std::string &path)
{
    if (access(path.c_str(), R_OK) != 0) {
        if (stdscr && !isendwin())
            EndCurses();
        std::exit(1);
    }
}

int LvisInstall() { return 1; }
int LsnInstall(int) { return 1; }
int PcyyInstall() { return 1; }
int McyyInstall() { return 1; }
