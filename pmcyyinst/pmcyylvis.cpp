// The Lumivistra pseudo-tty driver lvis and the stub driver of the port
// monitor lsn (pcy1 or mcy1), each installed through the link kit.
#include "pmcyybuild.h"
#include "config.h"
#include "sizefile.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <unistd.h>

using namespace pmcyybuild;

int LvisTtySize = 0;
int LvisInfSize = 0;

namespace {

struct LOG {
    File f;
    explicit LOG(const char *path) : f(std::fopen(path, "w")) {}
    void operator()(const std::string &text)
    {
        if (f) {
            std::fputs(text.c_str(), f.get());
            std::fflush(f.get());
        }
    }
};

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

// The lines of a build in the progress window.
BuildLines Shown(LOG &log)
{
    BuildLines lines;
    lines.progress = Progress;
    lines.major = MajorLine;
    lines.log = [&log](const std::string &text) { log(text); };
    return lines;
}

// A failed step of a build: said in its window (on standard error in
// BatchMode) before the run ends; in the build's log when one is given.
// False, for the build to return.
bool Failed(const Outcome &r, LOG *log = nullptr)
{
    const std::string what = "The driver installation has not been completed: " + r.Message() + ".";
    if (log)
        (*log)("\t" + r.Message() + "\n");
    if (BatchMode) {
        std::fprintf(stderr, "%s\n", what.c_str());
        return false;
    }
    ProgRow++;
    Progress(what);
    ProgRow++;
    Progress("Please press any key to continue: ");
    ReadKey(ProgWin);
    HideProg();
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

bool LvisInstall()
{
    OpenProgWin("Error return from newwin LvisInstall", "Configuring lvis device driver...");
    BuildLines lines;
    lines.progress = Progress;
    lines.major = MajorLine;
    if (Outcome r = BuildLvis(LvisCount, LvisTtySize, LvisInfSize, lines); !r)
        return Failed(r);
    Completed("Lvis driver configuration completed.");
    HideProg();
    return true;
}

bool LsnInstall(bool pcyy)
{
    const std::string drv = pcyy ? "pcy1" : "mcy1";
    const std::string dir = pcyy ? "/etc/vorn/pcyy" : "/etc/vorn/mcyy";
    OpenProgWin("Error return from newwin LsnInstall", "Configuring a stub driver for lsn ...");
    LOG Log((dir + "/lsnlog").c_str());
    if (Outcome r = TmpCopy(dir + "/stubDriver.o", "/tmp/Driver.o"); !r)
        return Failed(r, &Log);
    Log("BEGIN:\tVorn Y* installation\n");
    Log("Creating Master file...\n");
    Progress("Creating Master file...");
    if (Outcome r = TmpFile("/tmp/Master", drv + "\tIocrwi\ticH\t\t" + drv + "\t0\t0\t1\t128\t-1\n"); !r)
        return Failed(r, &Log);
    Log("Creating System file...\n");
    Progress("Creating System file...");
    if (Outcome r = TmpFile("/tmp/System", drv + "\tY\t128\t0\t0\t0\t0\t0\t0\t0\n"); !r)
        return Failed(r, &Log);
    Log("Test if " + drv + " driver is configured to the system.\n");
    const std::string funcs =
        drv + "open " + drv + "close " + drv + "read " + drv + "write " + drv + "ioctl " + drv + "init";
    if (Outcome r = ConfigureDriver(drv, funcs, "\tYes, remove it.\n", Shown(Log)); !r)
        return Failed(r, &Log);
    Log("Creating Node file...\n");
    Progress("Creating Node file...");
    if (Outcome r = TmpFile("/tmp/Node", drv + " pcyydl c 0\n"); !r)
        return Failed(r, &Log);
    Log("Installing " + drv + " driver...");
    Progress("Installing " + drv + " driver...");
    // The stub has no Space.c and no Init: ones left in /tmp stay out.
    for (const char *stale : {"/tmp/Space.c", "/tmp/Init"}) {
        if (Outcome r = RemoveFile(stale); !r)
            return Failed(r, &Log);
    }
    if (Outcome r = InstallPackage(drv); !r) {
        OfferErrLog();
        return Failed(r, &Log);
    }
    Log("finished.\n");
    Log("END: lsn installation");
    Completed("LSN stub driver configuration completed.");
    HideProg();
    return true;
}
