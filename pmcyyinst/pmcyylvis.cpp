// The Lumivistra pseudo-tty driver lvis and the stub driver of the port
// monitor lsn (pcy1 or mcy1), each installed through the link kit.
#include "pmcyybuild.h"
#include "driverbuild.h"
#include "files.h"
#include "linkkit.h"
#include "linkwork.h"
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
#include <unistd.h>

using namespace pmcyybuild;

int LvisTtySize = 0;
int LvisInfSize = 0;

namespace {

// The last lines of a build that went its way; waits for a key.
void Completed(const char *text)
{
    if (BatchMode)
        return;
    ProgressLine(ProgWin, ProgRow, text);
    ProgRow += 2;
    ProgressLine(ProgWin, ProgRow, "Please press any key to continue: ");
    ReadKey(ProgWin);
}

void HideProg()
{
    if (!BatchMode && ProgPanel)
        hide_panel(ProgPanel);
}

// The lines of a build in the progress window, its log lines into log.
BuildLines Shown(LogFile &log)
{
    BuildLines lines;
    lines.progress = Progress;
    lines.major = MajorLine;
    lines.log = [&log](const std::string &text) { log.Write(text); };
    return lines;
}

// A failed step of a build: said in its window (on standard error in
// BatchMode) before the run ends, in the build's log when one is given.
// False, for the build to return.
bool Failed(const Outcome &r, const char *failure, const char *firstLine, LogFile *log = nullptr)
{
    if (log) {
        log->Write("\t" + r.Message() + "\n");
        *log = LogFile();
    }
    ShowStepStop(r, failure, firstLine);
    return false;
}

} // namespace

void ReadLvisSize(const std::string &path)
{
    const std::optional<LVISSIZES> sizes = LvisSizes(path);
    if (!sizes) {
        if (!BatchMode && stdscr && !isendwin())
            EndCurses();
        std::exit(1);
    }
    LvisTtySize = sizes->tty;
    LvisInfSize = sizes->inf;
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

bool LvisInstall()
{
    const char failure[] = "Error return from newwin LvisInstall", first[] = "Configuring lvis device driver...";
    OpenProgWin(failure, first);
    BuildLines lines;
    lines.progress = Progress;
    lines.major = MajorLine;
    lines.note = Say;
    if (Outcome r = BuildLvis(LvisCount, LvisTtySize, LvisInfSize, lines); !r)
        return Failed(r, failure, first);
    Completed("Lvis driver configuration completed.");
    HideProg();
    return true;
}

bool LsnInstall(bool pcyy)
{
    const std::string drv = pcyy ? "pcy1" : "mcy1";
    const std::string dir = pcyy ? "/etc/vorn/pcyy" : "/etc/vorn/mcyy";
    const char failure[] = "Error return from newwin LsnInstall", first[] = "Configuring a stub driver for lsn ...";
    OpenProgWin(failure, first);
    // The link kit is changed by one program at a time.
    if (Outcome r = HoldLinkKit(Say); !r)
        return Failed(r, failure, first);
    LogFile log(dir + "/lsnlog");
    auto failed = [&](const Outcome &r) { return Failed(r, failure, first, &log); };
    // The package is made where no one else can reach it.
    const WorkFolder pkg;
    if (Outcome r = log.Step([&] { return pkg.Status(); }); !r)
        return failed(r);
    if (Outcome r = log.Step([&] { return TmpCopy(dir + "/stubDriver.o", pkg.File("Driver.o")); }); !r)
        return failed(r);
    log.Write("BEGIN:\tVorn Y* installation\n");
    log.Write("Creating Master file...\n");
    Progress("Creating Master file...");
    if (Outcome r = log.Step([&] { return TmpFile(pkg.File("Master"), drv + "\tIocrwi\ticH\t\t" + drv + "\t0\t0\t1\t128\t-1\n"); });
        !r)
        return failed(r);
    log.Write("Creating System file...\n");
    Progress("Creating System file...");
    if (Outcome r = log.Step([&] { return TmpFile(pkg.File("System"), drv + "\tY\t128\t0\t0\t0\t0\t0\t0\t0\n"); }); !r)
        return failed(r);
    log.Write("Test if " + drv + " driver is configured to the system.\n");
    const std::string funcs =
        drv + "open " + drv + "close " + drv + "read " + drv + "write " + drv + "ioctl " + drv + "init";
    if (Outcome r = log.Step([&] { return ConfigureDriver(drv, funcs, "\tYes, remove it.\n", Shown(log)); }); !r)
        return failed(r);
    log.Write("Creating Node file...\n");
    Progress("Creating Node file...");
    if (Outcome r = log.Step([&] { return TmpFile(pkg.File("Node"), drv + " pcyydl c 0\n"); }); !r)
        return failed(r);
    log.Write("Installing " + drv + " driver...");
    Progress("Installing " + drv + " driver...");
    if (Outcome r = log.Step([&] { return InstallPackage(drv, pkg); }); !r) {
        if (log.Status())
            OfferErrLog();
        return failed(r);
    }
    log.Write("finished.\n");
    log.Write("END: lsn installation");
    // The stub is in: a log that failed at its last lines is only said.
    if (!log.Close())
        Say(log.Status().Message());
    Completed("LSN stub driver configuration completed.");
    HideProg();
    return true;
}
