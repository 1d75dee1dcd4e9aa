// pmcyyrmv: removes the pcyy (-p, Yb on ISA) or mcyy (-m, Yb on Micro
// Channel) driver with its terminal types, device nodes, printers, module
// port files and lsn stub, and optionally the Lumivistra driver.
#include "pmcyy.h"
#include "rmvcommon.h"

#include <csignal>
#include <fstream>
#include <sstream>

#include <unistd.h>

int BoardCount = 0;

namespace {

int FlagP = 0;
int FlagM = 0;
std::string Driver;   // pcyy or mcyy, from the last option
std::string Display;
std::string Header;
int LvisAnswer = 0;
std::string ProgName;
File RmvLog;

void Log(const std::string &text)
{
    if (RmvLog)
        std::fputs(text.c_str(), RmvLog.get());
}

std::string ConfFile() { return FlagP ? "/etc/vorn/pcyy/pcyyconf" : "/etc/vorn/mcyy/mcyyconf"; }

void ReadConf()
{
    std::istringstream in;
    if (!OpenConf(ConfFile(), in)) {
        int err = errno;
        EndCurses();
        errno = err;
        std::perror(ConfFile().c_str());
        std::exit(1);
    }
    // The reader's message waits until the screen has ended.
    std::ostringstream msg;
    if (PmcParseConf(in, &msg) == -1) {
        EndCurses();
        std::fputs(msg.str().c_str(), stderr);
        std::exit(2);
    }
}

std::optional<std::string> Prefix(std::optional<std::string> p)
{
    if (p && SafeName(*p))
        return p;
    return std::nullopt;
}

const char *WorkTitleText() { return FlagP ? " Vorn Sorrelband Yb Removal " : " Vorn Sorrelband Yb (MC) Removal "; }

void RemovePmcyyPrinters(int which)
{
    const std::string dir = which ? "/etc/vorn/mcyy/" : "/etc/vorn/pcyy/";
    const std::string pre = which ? "MCYY" : "PCYY";
    RemovePrinters(dir, {""});
    for (const char *ext : {"prnt", "conf", "rc"})
        RunPipe(Fmt("rm -f %s%s*.%s", dir.c_str(), pre.c_str(), ext));
}

void RemoveDriver(const std::string &name, const std::string &shown, const std::string &query, const char *logFmt,
                  const std::string &logText)
{
    std::optional<std::string> line = FirstLine(query, 99);
    if (!line)
        return;
    if (*line == "No such device" || !IsMajor(*line)) {
        Log(Fmt(logFmt, line->c_str()));
        return;
    }
    Log(logText);
    Run(Fmt("cd /etc/conf/cf.d; ./configure -m %s -c -d", line->c_str()));
    ProgressLine(WorkWin, Row++, Fmt("Removing past references to %s...", shown.c_str()));
    Run(Fmt("/etc/conf/bin/idinstall -d %s", name.c_str()));
    Log("finished.\n");
}

void Remove()
{
    if (!IsDir("/etc/conf/pack.d/" + Driver))
        NotConfigured(Fmt("%s device driver has not being configured in your system.", Display.c_str()));
    bool yes = YesNo([] {
        Say(1, 2, "Are you sure you want to remove");
        Say(2, 2, Fmt("all %s boards (y/n)? ", Display.c_str()));
    });
    if (!yes)
        CloseAndExit(1);
    ProgressLine(WorkWin, 2, Fmt("Begin to remove %s device driver...", Display.c_str()));
    Row = 3;

    bool offer = IsDir("/etc/conf/pack.d/lvis") && !IsDir("/etc/conf/pack.d/trva") &&
                 !(FlagP && IsDir("/etc/conf/pack.d/mcyy")) && !(FlagM && IsDir("/etc/conf/pack.d/pcyy"));
    if (offer)
        LvisAnswer = AskLvis();
    ProgressLine(WorkWin, Row + 1, "Please wait...");
    ReadConf();
    // The build's own prefixes name the ports of a file without them.
    std::optional<std::string> tty = Prefix(PmcTtyName().value_or(PmcDefaultTty(Driver == "mcyy"))),
                               pr = Prefix(PmcPrName().value_or(PmcDefaultPr(Driver == "mcyy")));
    Row += 3;

    RmvLog.reset(std::fopen(Fmt("/etc/vorn/%s/rmvlog", Driver.c_str()).c_str(), "w"));
    if (tty) {
        std::string sed = DropTtytypeLines(Fmt("%s[1-4][a-pA-P]", tty->c_str()));
        Run("rm -f /etc/ttytypex");
        Log(Fmt("\tExecute command %s\n", sed.c_str()));
    } else {
        Run("cp /etc/ttytype /etc/ttytype.vorn");
    }
    Log("\tRemoving devices...\n");
    for (const auto &p : {tty, pr}) {
        if (p)
            RemoveMatching(Fmt("/dev/%s[1-4][a-pA-P]", p->c_str()));
    }
    if (LvisAnswer)
        RemoveMatching("/dev/lty[0-9][0-9][0-9]");
    Run(Fmt("rm -f /dev/%sdl", Driver.c_str()));

    RemoveDriver(Driver, Display, Fmt("cd /etc/conf/cf.d; ./configure -j %s", Driver.c_str()), "\t%s\n",
                 Fmt("\tRemoving past references to %s...", Display.c_str()));
    if (LvisAnswer)
        RemoveDriver("lvis", "lvis", "cd /etc/conf/cf.d;./configure -j lvis", "%s\n",
                     "Removing past references to lvis...");

    Log(Fmt("Removing %s device driver from the system...", Display.c_str()));
    ProgressLine(WorkWin, Row++, Fmt("Removing %s device driver from the system.", Display.c_str()));
    // The error file is made anew: nothing planted at its name is followed.
    PrepareTmpFile("/tmp/pcyy.err");
    Run(Fmt("/etc/conf/bin/idinstall -e -d %s 2>/tmp/pcyy.err", Driver.c_str()));
    if (FlagP)
        RemovePmcyyPrinters(0);
    if (FlagM)
        RemovePmcyyPrinters(1);
    Run(FlagP ? "/etc/conf/bin/idinstall -e -d pcy1" : "/etc/conf/bin/idinstall -e -d mcy1");
    Run(Fmt("rm -f /etc/rc2.d/S99hux%s", Driver.c_str()));
    if (LvisAnswer) {
        ProgressLine(WorkWin, Row++, "Removing lvis device driver from the system...");
        Run("/etc/conf/bin/idinstall -e -d lvis");
    }
    if (Row > 11) {
        werase(WorkWin);
        DrawBox(WorkWin);
        WorkTitle(WorkTitleText());
        Row = 1;
    }
    RelinkQuestion();
    RmvLog.reset();
    CloseAndExit(0);
}

}  // namespace

int main(int argc, char **argv)
{
    ProgName = argv[0];
    if (getuid() != 0)
        FatalExit("You must be the super-user to execute this program!", ProgName.c_str());
    int c;
    while ((c = getopt(argc, argv, "mp")) != -1) {
        if (c == 'p') {
            FlagP = 1;
            Driver = "pcyy";
            Display = "Vorn Sorrelband Yb";
            Header = "Vorn Sorrelband Yb Removal Program";
        } else if (c == 'm') {
            FlagM = 1;
            Driver = "mcyy";
            Display = "Vorn Sorrelband Yb (MC)";
            Header = "Vorn Sorrelband Yb (MC) Removal Program";
        }
    }
    // Without -p or -m there is no driver to remove.
    if (Driver.empty()) {
        std::fprintf(stderr, "usage: %s -p|-m\n", ProgName.c_str());
        return 1;
    }
    StartCurses();
    std::signal(SIGINT, SIG_IGN);
    ReadConf();
    const char *fmt = FlagM ? "                  %s %s               " : "                %s %s              ";
    MakeWindows(newwin(0, 0, 0, 0), Fmt(fmt, Header.c_str(), "Version 4.2.1"), COLS - 6, 3,
                "Error return from newwin in main()", ProgName.c_str());
    WorkTitle(WorkTitleText());
    Remove();
}
