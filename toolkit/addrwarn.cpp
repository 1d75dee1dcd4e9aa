// Address conflicts with other configured drivers.
#include "addrwarn.h"
#include "runner.h"
#include "sysfile.h"

namespace {

// Finds which driver holds an address range and draws the warnings shown for a clash. IdcheckOwner
// gives the first line of idcheck's output, the name that the two driver warnings take as owner.
// Each warning opens a box with OpenWarnBox, writes at fixed rows through Put and ends with
// CloseWarnBox, which first brings the box to the screen, waits for a key and frees it. Nothing is
// kept between calls.
void Put(WINDOW *win, int row, int col, const std::string &text) { mvwaddstr(win, row, col, text.c_str()); }

}  // namespace

std::string IdcheckOwner(bool memory, const std::string &lower, const std::string &upper)
{
    const Outcome r = RunCmd({"/etc/conf/bin/idcheck", "-r", memory ? "-c" : "-a", "-l", lower, "-u", upper},
                             {"", CmdOut::Capture});
    // Without a newline find gives npos and the limit of 99 characters holds; "asy\n" gives 3, so
    // just the name is kept, and empty output stays empty.
    return r.output.substr(0, std::min(r.output.find('\n'), size_t{99}));
}

void IoConflictWarning(const std::string &owner, const std::string &addr, const char *failure, const char *prog)
{
    beep();
    WARNWIN w = OpenWarnBox(12, 10, failure, prog);
    Put(w.win, 2, 3, "WARNING: It appears that the '" + owner + "' driver is using");
    Put(w.win, 3, 3, "         the same I/O Port Address: " + addr + ".");
    Put(w.win, 5, 3, "Please use another I/O address for this board or");
    Put(w.win, 6, 3, "reconfigure the '" + owner + "' driver before installing");
    Put(w.win, 7, 3, "this driver.");
    Put(w.win, 10, 3, "Please press any key to continue: ");
    CloseWarnBox(w);
}

void SameIoWarning(int a, int b, const std::string &addr, const char *failure, const char *prog)
{
    WARNWIN w = OpenWarnBox(10, 12, failure, prog);
    beep();
    // Boards count from 0 in the program and from 1 on the screen: a = 0 and b = 2 read Board 1
    // and Board 3.
    Put(w.win, 2, 3,
        "WARNING: It appears that both Board " + std::to_string(a + 1) + " and Board " + std::to_string(b + 1));
    Put(w.win, 3, 3, "         have the same I/O Port Address: " + addr + ".");
    Put(w.win, 5, 3, "Please use a unique I/O addresses for each board.");
    Put(w.win, 8, 3, "Hit any key to continue: ");
    CloseWarnBox(w);
}

void MemConflictWarning(const std::string &owner, const std::string &addr, const std::string &upper,
                        const char *failure, const char *prog)
{
    beep();
    WARNWIN w = OpenWarnBox(13, 9, failure, prog);
    Put(w.win, 2, 3, "WARNING: It appears that the '" + owner + "' driver is using");
    Put(w.win, 3, 3, "         the same Memory Address range from ");
    // addr is printed as it comes, while upper gets its 0x here and so must be passed as bare
    // figures.
    Put(w.win, 4, 8, "         " + addr + " to 0x" + upper);
    Put(w.win, 6, 3, "Please use another Memory address for this board or");
    Put(w.win, 7, 3, "reconfigure the '" + owner + "' driver before installing");
    Put(w.win, 8, 3, "this driver.");
    Put(w.win, 11, 3, "Please press any key to continue: ");
    CloseWarnBox(w);
}
