// The Lumivistra pseudo-tty driver lvis: its size file and its link-kit
// package, installed before the trva driver when it was chosen.
#include "install.h"
#include "sizefile.h"
#include "colours.h"
#include "driverbuild.h"
#include "panels.h"
#include "runstate.h"
#include "sysfile.h"
#include "terminal.h"
#include "textfmt.h"
#include "trvabuild.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <istream>

// Reads the sizes of the lvis driver and runs its build while showing progress in ProgWin.
// ReadLvisSize or ReadLvisSizeFrom has to run before LvisInstall, because LvisInstall passes the
// two sizes on to BuildLvis and they are 0 until then. BuildLvis reports back through the
// callbacks in BuildLines, which share one row counter so that their lines appear below each
// other.
int LvisTtySize = 0;
int LvisInfSize = 0;

namespace {

bool Quiet() { return QuietMode || BatchMode; }

// Ends LvisInstall: the window is cleared, border included.
void Finish(ProgressWin &win)
{
    if (!BatchMode && win.win) {
        werase(win.win);
        update_panels();
        doupdate();
    }
}

}  // namespace

void ReadLvisSizeFrom(std::istream &in)
{
    const LVISSIZES sizes = LvisSizesIn(in);
    LvisTtySize = sizes.tty;
    LvisInfSize = sizes.inf;
}

void ReadLvisSize(const std::string &path)
{
    std::string text;
    if (Outcome r = ReadFile(path, text, SIZE_FILE_MAX); !r) {
        if (!BatchMode)
            EndCurses();
        std::printf("Cannot read the Lumivistra driver's size file %s: %s. Nothing has been installed.\n",
                    path.c_str(), r.reason.c_str());
        std::fflush(stdout);
        std::exit(1);
    }
    std::istringstream in(text);
    ReadLvisSizeFrom(in);
}

bool LvisInstall(ProgressWin &win)
{
    int R = 1;
    BuildLines lines;
    if (!Quiet()) {
        ProgressLine(win.win, R++, "Configuring lvis device driver...");
        lines.progress = [&R, &win](const std::string &text) { ProgressLine(win.win, R++, text); };
        lines.major = [&R, &win](const std::string &major) {
            wattrset(win.win, static_cast<int>(Attr(0, 7, 0)));
            mvwaddstr(win.win, R++, 2, Fmt("Major device number is %s.", major.c_str()).c_str());
            update_panels();
            doupdate();
        };
    }
    lines.note = [&R, &win](const std::string &text) {
        if (BatchMode)
            std::fprintf(stderr, "%s\n", text.c_str());
        else
            ProgressLine(win.win, R++, text);
    };
    bool changed = false;
    if (Outcome r = BuildLvis(LvisCount, LvisTtySize, LvisInfSize, lines, &changed); !r) {
        ReportBuildFailure(win, "The Lumivistra driver could not be installed: " + r.Message() +
                                    (changed ? ". The Lumivistra driver is partly installed; the TRVA driver has not "
                                               "been installed."
                                             : ". Nothing has been installed."));
        return false;
    }
    if (!Quiet()) {
        ProgressLine(win.win, R, "Lvis driver configuration completed.");
        ProgressLine(win.win, R + 2, "Please press any key to continue: ");
        ReadKey(win.win);
    }
    Finish(win);
    return true;
}
