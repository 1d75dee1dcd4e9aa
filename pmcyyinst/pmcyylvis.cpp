// The Lumivistra pseudo-tty driver lvis and the stub driver of the port
// monitor lsn (pcy1 or mcy1), each installed through the link kit.
#include "pmcyybuild.h"
#include "config.h"
#include "shellrun.h"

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

int LineValue(const std::string &line)
{
    const size_t at = line.find_first_of("0123456789");
    return at == std::string::npos ? 0 : static_cast<int>(std::strtol(line.c_str() + at, nullptr, 0));
}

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

// The old package of the driver removed, a new major configured.
void Majors(LOG &Log, const std::string &drv, const std::string &funcs, const char *removedLog)
{
    const std::optional<std::string> old = FirstLine("cd /etc/conf/cf.d;./configure -j " + drv);
    if (old && IsMajor(*old)) {
        Log(removedLog);
        Run("cd /etc/conf/cf.d; ./configure -m " + *old + " -c -d");
        Log("Removing past references to " + drv + "...");
        Progress("Removing past references to " + drv + "...");
        Run("/etc/conf/bin/idinstall -d " + drv);
        Log("finished.\n");
    } else if (old) {
        Log(*old + "\n");
    }
    Log("Get next available major device number.\n");
    const std::optional<std::string> major = FirstLine("cd /etc/conf/cf.d;./configure -j NEXTMAJOR");
    if (!major || !IsMajor(*major)) {
        Log("Failed to get next major device number.\n");
        Progress("Failed to get next major device number.");
        return;
    }
    Log(Fmt("\tMajor device number is %s\n\n", major->c_str()));
    MajorLine(*major);
    Run("cd /etc/conf/cf.d; ./configure -c -m " + *major + " -a " + funcs + " -l 4");
}

// idinstall -a of the package in /tmp; true when it went its way. A
// failure counts in BatchMode too.
bool Install(const std::string &drv)
{
    Run("cd /tmp;/etc/conf/bin/idinstall -d " + drv);
    PrepareTmpFile("/tmp/instlog");
    PrepareTmpFile("/tmp/vornlog");
    Run("cd /tmp;/etc/conf/bin/idinstall -a " + drv + " >/tmp/instlog 2>&1;echo $? >/tmp/vornlog");
    return !InstallFailed();
}

} // namespace

void ReadLvisSize(const std::string &path)
{
    std::ifstream in(path);
    if (!in) {
        if (!BatchMode && stdscr && !isendwin())
            EndCurses();
        std::exit(1);
    }
    LvisTtySize = 0;
    LvisInfSize = 0;
    std::string piece;
    int c;
    for (;;) {
        piece.clear();
        while (piece.size() < 255 && (c = in.get()) != EOF) {
            piece += static_cast<char>(c);
            if (c == '\n')
                break;
        }
        if (piece.empty())
            break;
        piece.pop_back();
        if (piece.compare(0, 8, "SLVISTTY") == 0)
            LvisTtySize = LineValue(piece);
        else if (piece.compare(0, 8, "SLVISINF") == 0)
            LvisInfSize = LineValue(piece);
    }
}

int LvisInstall()
{
    OpenProgWin("Error return from newwin LvisInstall", "Configuring lvis device driver...");
    LOG Log("/etc/vorn/lvis/lvislog");
    PrepareTmpFile("/tmp/Driver.o");
    Run("cp /etc/vorn/lvis/lvisDriver.o /tmp/Driver.o");
    Log("BEGIN:\tlvis installation");
    Log("Creating Space.c file...\n");
    Progress("Creating Space.c file...");
    WriteTmpFile("/tmp/Space.c", Fmt("long lvis_tty[%d];\n", (LvisTtySize * LvisCount + 3) / 4) +
                                     Fmt("long lvisdev[%d];\n", (LvisInfSize * LvisCount + 3) / 4) +
                                     Fmt("long lvis_b[%d];\n", LvisCount) +
                                     Fmt("long lvis_ndev = %d;\n", LvisCount));
    Progress("Creating Master file...");
    Log("Creating Master file...\n");
    WriteTmpFile("/tmp/Master", Fmt("lvis\tIocrwi\tictH\t\tlvis\t0\t0\t1\t%d\t-1\n", LvisCount));
    Log("Creating System file...\n");
    Progress("Creating System file...");
    WriteTmpFile("/tmp/System", Fmt("lvis\tY\t%d\t0\t0\t0\t0\t0\t0\t0\n", LvisCount));
    Log("Test if lvis is configured to the system already.\n");
    Majors(Log, "lvis", "lvisopen lvisclose lvisread lviswrite lvisioctl lvisinit", "\tYes, remove it from the system.\n");
    Log("Creating Node file...\n");
    Progress("Creating Node file...");
    WriteTmpFile("/tmp/Node", Fmt("lvis\tlty\tc\t%d\n", LvisCount));
    {
        std::ofstream rc("/etc/rc.d/8/vornlvis", std::ios::trunc);
        rc << "# Clean Up for Vorn's Lvistra Devices\n"
              "rm -f /dev/lty?*\n";
    }
    Run("chmod 744 /etc/rc.d/8/vornlvis");
    Log("Installing lvis driver...");
    Progress("Installing lvis driver...");
    // The package has no init file: one left in /tmp is not taken along.
    unlink("/tmp/Init");
    const bool ok = Install("lvis");
    const int review = ChkErrLog();
    if (ok && review == 0) {
        Log("finished.\n");
        Log("END:\tlvis installation");
        Completed("Lvis driver configuration completed.");
        HideProg();
        return 0;
    }
    if (review == 1)
        ShowErrLog();
    HideProg();
    return 1;
}

int LsnInstall(int pc)
{
    const std::string drv = pc ? "pcy1" : "mcy1";
    const std::string dir = pc ? "/etc/vorn/pcyy" : "/etc/vorn/mcyy";
    OpenProgWin("Error return from newwin LsnInstall", "Configuring a stub driver for lsn ...");
    LOG Log((dir + "/lsnlog").c_str());
    PrepareTmpFile("/tmp/Driver.o");
    Run("cp " + dir + "/stubDriver.o /tmp/Driver.o");
    Log("BEGIN:\tVorn Y* installation\n");
    Log("Creating Master file...\n");
    Progress("Creating Master file...");
    WriteTmpFile("/tmp/Master", drv + "\tIocrwi\ticH\t\t" + drv + "\t0\t0\t1\t128\t-1\n");
    Log("Creating System file...\n");
    Progress("Creating System file...");
    WriteTmpFile("/tmp/System", drv + "\tY\t128\t0\t0\t0\t0\t0\t0\t0\n");
    Log("Test if " + drv + " driver is configured to the system.\n");
    Majors(Log, drv, drv + "open " + drv + "close " + drv + "read " + drv + "write " + drv + "ioctl " + drv + "init",
           "\tYes, remove it.\n");
    Log("Creating Node file...\n");
    Progress("Creating Node file...");
    WriteTmpFile("/tmp/Node", drv + " pcyydl c 0\n");
    Log("Installing " + drv + " driver...");
    Progress("Installing " + drv + " driver...");
    // The stub has no Space.c and no Init: ones left in /tmp stay out.
    unlink("/tmp/Space.c");
    unlink("/tmp/Init");
    const bool ok = Install(drv);
    const int review = ChkErrLog();
    if (ok && review == 0) {
        Log("finished.\n");
        Log("END: lsn installation");
        Completed("LSN stub driver configuration completed.");
        HideProg();
        return 0;
    }
    if (review == 1 && !BatchMode)
        ShowErrLog();
    HideProg();
    return 1;
}
