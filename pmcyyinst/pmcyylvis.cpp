// The Lumivistra pseudo-tty driver lvis and the stub driver of the port
// monitor lsn (pcy1 or mcy1), each installed through the link kit.
#include "pmcyybuild.h"
#include "driverbuild.h"
#include "files.h"
#include "linkkit.h"
#include "linkwork.h"
#include "packageend.h"
#include "panels.h"
#include "runstate.h"
#include "sysfile.h"
#include "terminal.h"
#include "sizefile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <unistd.h>

using namespace pmcyybuild;

int LvisTtySize = 0;
int LvisInfSize = 0;

namespace {

// The last lines of a build that went its way; waits for a key.
void Completed(ProgressWin &win, const char *text)
{
    if (BatchMode)
        return;
    win.Line(text);
    win.row++;
    win.Line("Please press any key to continue: ");
    ReadKey(win.win);
}

void HideProg(ProgressWin &win)
{
    if (!BatchMode)
        win.Hide();
}

// The lines of a build in the progress window, its log lines into log.
BuildLines Shown(ProgressWin &win, LogFile &log)
{
    BuildLines lines;
    lines.progress = [&win](const std::string &text) { Progress(win, text); };
    lines.major = [&win](const std::string &major) { MajorLine(win, major); };
    lines.log = [&log](const std::string &text) { log.Write(text); };
    return lines;
}

// A failed step of a build: said in its window (on standard error in
// BatchMode) before the run ends, in the build's log when one is given.
// False, for the build to return.
bool Failed(ProgressWin &win, const Outcome &r, const char *failure, const char *firstLine, LogFile *log = nullptr)
{
    if (log) {
        log->Write("\t" + r.Message() + "\n");
        *log = LogFile();
    }
    ShowStepStop(win, r, failure, firstLine);
    return false;
}

} // namespace

void ReadLvisSize(const std::string &path)
{
    std::string text;
    if (Outcome r = ReadFile(path, text, SIZE_FILE_MAX); !r) {
        if (!BatchMode && stdscr && !isendwin())
            EndCurses();
        // No driver has been built yet: the reason is said as the run ends.
        std::printf("Cannot read the Lumivistra driver's size file %s: %s. The Lumivistra driver has not been "
                    "installed.\n",
                    path.c_str(), r.reason.c_str());
        std::fflush(stdout);
        std::exit(1);
    }
    std::istringstream in(text);
    const LVISSIZES sizes = LvisSizesIn(in);
    LvisTtySize = sizes.tty;
    LvisInfSize = sizes.inf;
}

bool LvisAnswer(const char *path, std::string &text)
{
    Outcome r = ReadFile(path, text, ANSWER_FILE_MAX);
    if (r)
        return true;
    if (r.err == ENOENT)
        return false;
    if (!BatchMode && stdscr && !isendwin())
        EndCurses();
    std::printf("Cannot read the Lumivistra answer file %s: %s. Nothing has been installed.\n", path,
                r.reason.c_str());
    std::fflush(stdout);
    std::exit(1);
}

bool LvisInstall(ProgressWin &win)
{
    const char failure[] = "Error return from newwin LvisInstall", first[] = "Configuring lvis device driver...";
    OpenProgWin(win, failure, first);
    BuildLines lines;
    lines.progress = [&win](const std::string &text) { Progress(win, text); };
    lines.major = [&win](const std::string &major) { MajorLine(win, major); };
    lines.note = [&win](const std::string &text) { Say(win, text); };
    if (Outcome r = BuildLvis(LvisCount, LvisTtySize, LvisInfSize, lines); !r)
        return Failed(win, r, failure, first);
    Completed(win, "Lvis driver configuration completed.");
    HideProg(win);
    return true;
}

bool LsnInstall(ProgressWin &win, bool pcyy)
{
    const std::string drv = pcyy ? "pcy1" : "mcy1";
    const std::string dir = pcyy ? "/etc/vorn/pcyy" : "/etc/vorn/mcyy";
    const char failure[] = "Error return from newwin LsnInstall", first[] = "Configuring a stub driver for lsn ...";
    OpenProgWin(win, failure, first);
    // The link kit is changed by one program at a time.
    if (Outcome r = HoldLinkKit([&win](const std::string &text) { Say(win, text); }); !r)
        return Failed(win, r, failure, first);
    LogFile log(dir + "/lsnlog");
    auto failed = [&](const Outcome &r) { return Failed(win, r, failure, first, &log); };
    // The package is made where no one else can reach it.
    const WorkFolder pkg;
    if (Outcome r = log.Step([&] { return pkg.Status(); }); !r)
        return failed(r);
    if (Outcome r = log.Step([&] { return TmpCopy(dir + "/stubDriver.o", pkg.File("Driver.o")); }); !r)
        return failed(r);
    // A package file: said in the log and the window, then made.
    auto make = [&](const std::string &name, const std::string &text) {
        log.Write("Creating " + name + " file...\n");
        Progress(win, "Creating " + name + " file...");
        return log.Step([&] { return TmpFile(pkg.File(name), text); });
    };
    log.Write("BEGIN:\tVorn Y* installation\n");
    if (Outcome r = make("Master", drv + "\tIocrwi\ticH\t\t" + drv + "\t0\t0\t1\t128\t-1\n"); !r)
        return failed(r);
    if (Outcome r = make("System", drv + "\tY\t128\t0\t0\t0\t0\t0\t0\t0\n"); !r)
        return failed(r);
    log.Write("Test if " + drv + " driver is configured to the system.\n");
    const std::string funcs =
        drv + "open " + drv + "close " + drv + "read " + drv + "write " + drv + "ioctl " + drv + "init";
    if (Outcome r = log.Step([&] { return ConfigureDriver(drv, funcs, "\tYes, remove it.\n", Shown(win, log)); }); !r)
        return failed(r);
    if (Outcome r = make("Node", drv + " pcyydl c 0\n"); !r)
        return failed(r);
    BuildLines shown = Shown(win, log);
    shown.note = [&win](const std::string &text) { Say(win, text); };
    if (Outcome r = InstallLogged(drv, pkg, log, shown, "END: lsn installation"); !r)
        return failed(r);
    Completed(win, "LSN stub driver configuration completed.");
    HideProg(win);
    return true;
}
