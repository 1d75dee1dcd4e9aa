// The Lumivistra pseudo-tty driver lvis: its size file and its link-kit
// package, installed before the trva driver when it was chosen.
#include "install.h"
#include "config.h"
#include "shellrun.h"
#include "trvabuild.h"
#include "trvabuild_priv.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <istream>

using trvabuild::FirstLine;

int LvisTtySize = 0;
int LvisInfSize = 0;

namespace {

const char LVISLOG[] = "/etc/vorn/lvis/lvislog";

File LvisLog;

void Log(const std::string &text)
{
    if (LvisLog) {
        std::fputs(text.c_str(), LvisLog.get());
        std::fflush(LvisLog.get());
    }
}

bool Quiet() { return QuietMode || BatchMode; }

// The value of a size line: the number that starts at its first numeral.
int LineValue(const std::string &line)
{
    size_t at = line.find_first_of("0123456789");
    if (at == std::string::npos)
        return 0;
    return static_cast<int>(std::strtol(line.c_str() + at, nullptr, 0));
}

// Ends LvisInstall: the window is cleared, border included.
int Finish(int result)
{
    LvisLog.reset();
    if (!BatchMode && ProgWin) {
        werase(ProgWin);
        update_panels();
        doupdate();
    }
    return result;
}

}  // namespace

void ReadLvisSizeFrom(std::istream &in)
{
    LvisTtySize = 0;
    LvisInfSize = 0;
    // Pieces of at most 99 characters, each without its last character.
    std::string piece;
    int c;
    while (true) {
        piece.clear();
        while (piece.size() < 99 && (c = in.get()) != EOF) {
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

void ReadLvisSize(const std::string &path)
{
    std::ifstream in(path);
    if (!in) {
        int e = errno;
        if (!BatchMode)
            EndCurses();
        std::printf("Cannot read the Lumivistra driver's size file %s: %s. Nothing has been installed.\n",
                    path.c_str(), std::strerror(e));
        std::fflush(stdout);
        std::exit(1);
    }
    ReadLvisSizeFrom(in);
}

int LvisInstall()
{
    int R = 1;
    auto progress = [&R](const std::string &text) {
        if (!Quiet())
            ProgressLine(ProgWin, R++, text);
    };
    if (!Quiet()) {
        ProgressLine(ProgWin, 1, "Configuring lvis device driver...");
        R = 2;
    }

    LvisLog.reset(std::fopen(LVISLOG, "w"));
    PrepareTmpFile("/tmp/Driver.o");
    Run("cp /etc/vorn/lvis/lvisDriver.o /tmp/Driver.o");
    Log("BEGIN:\tlvis installation");
    Log("Creating Space.c file...\n");

    progress("Creating Space.c file...");
    WriteTmpFile("/tmp/Space.c", Fmt("long lvis_tty[%d];\n", (LvisTtySize * LvisCount + 3) / 4) +
                                     Fmt("long lvisdev[%d];\n", (LvisInfSize * LvisCount + 3) / 4) +
                                     Fmt("long lvis_b[%d];\n", LvisCount) +
                                     Fmt("long lvis_ndev = %d;\n", LvisCount));

    progress("Creating Master file...");
    Log("Creating Master file...\n");
    WriteTmpFile("/tmp/Master", Fmt("lvis\tIocrwi\tictH\t\tlvis\t0\t0\t1\t%d\t-1\n", LvisCount));

    Log("Creating System file...\n");
    progress("Creating System file...");
    WriteTmpFile("/tmp/System", Fmt("lvis\tY\t%d\t0\t0\t0\t0\t0\t0\t0\n", LvisCount));

    Log("Test if lvis is configured to the system already.\n");
    std::optional<std::string> old = FirstLine("cd /etc/conf/cf.d;./configure -j lvis");
    if (old && IsMajor(*old)) {
        Log("\tYes, remove it from the system.\n");
        Log("Removing past references to lvis...");
        progress("Removing past references to lvis...");
        Run(Fmt("cd /etc/conf/cf.d; ./configure -m %s -c -d", old->c_str()));
        Run("/etc/conf/bin/idinstall -d lvis");
        Log("finished.\n");
    } else if (old) {
        Log(Fmt("%s\n", old->c_str()));
    }

    Log("Get next available major device number.\n");
    std::optional<std::string> major = FirstLine("cd /etc/conf/cf.d;./configure -j NEXTMAJOR");
    if (!major || !IsMajor(*major)) {
        Log("Failed to get next major device number.\n");
        progress("Failed to get next major device number.");
    } else {
        Log(Fmt("\tMajor device number is %s\n\n", major->c_str()));
        if (!Quiet()) {
            wattrset(ProgWin, static_cast<int>(Attr(0, 7, 0)));
            mvwaddstr(ProgWin, R++, 2, Fmt("Major device number is %s.", major->c_str()).c_str());
            update_panels();
            doupdate();
        }
        Run(Fmt("cd /etc/conf/cf.d; ./configure -c -m %s -a lvisopen lvisclose lvisread lviswrite lvisioctl "
                "lvisinit -l 4",
                major->c_str()));
    }

    Log("Creating Node file...\n");
    progress("Creating Node file...");
    WriteTmpFile("/tmp/Node", Fmt("lvis\tlty\tc\t%d\n", LvisCount));

    {
        std::ofstream rc("/etc/rc.d/8/vornlvis", std::ios::trunc);
        rc << "# Clean Up for Vorn's Lvistra Devices\n"
              "rm -f /dev/lty?*\n";
    }
    Run("chmod 744 /etc/rc.d/8/vornlvis");

    Log("Installing lvis driver...");
    progress("Installing lvis driver...");
    Run("cd /tmp;/etc/conf/bin/idinstall -d lvis");
    // The package has no init file: one left in /tmp is not taken along.
    unlink("/tmp/Init");
    PrepareTmpFile("/tmp/instlog");
    PrepareTmpFile("/tmp/vornlog");
    Run("cd /tmp;/etc/conf/bin/idinstall -a lvis >/tmp/instlog 2>&1;echo $? >/tmp/vornlog");

    switch (ChkErrLog()) {
    case 0:
        Log("finished.\n");
        Log("END:\tlvis installation");
        if (!Quiet()) {
            ProgressLine(ProgWin, R, "Lvis driver configuration completed.");
            ProgressLine(ProgWin, R + 2, "Please press any key to continue: ");
            ReadKey(ProgWin);
        }
        return Finish(0);
    case 1:
        ShowErrLog();
        return Finish(1);
    default:
        return Finish(1);
    }
}
