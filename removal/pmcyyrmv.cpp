// pmcyyrmv: removes the pcyy (-p, Yb on ISA) or mcyy (-m, Yb on Micro
// Channel) driver with its terminal types, device nodes, printers, module
// port files and lsn stub, and optionally the Lumivistra driver.
#include "pmcyy.h"
#include "rmvcommon.h"

#include <csignal>
#include <sstream>

#include <unistd.h>


namespace {

bool FlagP = false;
bool FlagM = false;
std::string Driver;   // pcyy or mcyy, from the last option
std::string Display;
std::string Header;
bool LvisAnswer = false;
std::string ProgName;

std::string ConfFile() { return FlagP ? "/etc/vorn/pcyy/pcyyconf" : "/etc/vorn/mcyy/mcyyconf"; }

void ReadConf()
{
    std::istringstream in;
    if (!OpenConf(ConfFile(), in))
        ConfFailed(ConfFile(), errno);
    // The reader's message waits until the screen has ended.
    std::ostringstream msg;
    if (!PmcParseConf(in, &msg))
        ConfUnreadable(msg.str());
}

void Title() { WorkTitle(FlagP ? " Vorn Sorrelband Yb Removal " : " Vorn Sorrelband Yb (MC) Removal "); }

enum class Bus { Isa, MicroChannel };

// The printers of the driver's print files, then its module port files.
void RemovePmcyyPrinters(Bus bus)
{
    const std::string dir = bus == Bus::MicroChannel ? "/etc/vorn/mcyy/" : "/etc/vorn/pcyy/";
    const std::string pre = bus == Bus::MicroChannel ? "MCYY" : "PCYY";
    RemovePrinters(dir, {""});
    for (const char *ext : {"prnt", "conf", "rc"})
        RemoveMatching(Fmt("%s%s*.%s", dir.c_str(), pre.c_str(), ext));
}

void Remove()
{
    if (!IsDir("/etc/conf/pack.d/" + Driver))
        NotConfigured(Fmt("%s device driver has not being configured in your system.", Display.c_str()));
    bool yes = AskYesNo(WorkWin, [] {
        Say(1, "Are you sure you want to remove");
        Say(2, Fmt("all %s boards (y/n)? ", Display.c_str()));
    });
    if (!yes)
        CloseAndExit(1);
    Row = 3;
    LockLinkKit();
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

    OpenLog(Fmt("/etc/vorn/%s/rmvlog", Driver.c_str()));
    if (tty) {
        std::string sed = DropTtytypeLines(Fmt("%s[1-4][a-pA-P]", tty->c_str()));
        Check(RemoveFile("/etc/ttytypex"));
        Log(Fmt("\tExecute command %s\n", sed.c_str()));
    } else {
        Check(CopyFile("/etc/ttytype", "/etc/ttytype.vorn"));
    }
    Log("\tRemoving devices...\n");
    for (const auto &p : {tty, pr}) {
        if (p)
            RemoveMatching(Fmt("/dev/%s[1-4][a-pA-P]", p->c_str()));
    }
    if (LvisAnswer)
        RemoveMatching("/dev/lty[0-9][0-9][0-9]");
    Check(RemoveFile(Fmt("/dev/%sdl", Driver.c_str())));

    RemoveDriver(Driver, Display, 99, true, "\t%s\n", Fmt("\tRemoving past references to %s...", Display.c_str()));
    if (LvisAnswer)
        RemoveDriver("lvis", "lvis", 99, true, "%s\n", "Removing past references to lvis...");

    Log(Fmt("Removing %s device driver from the system...", Display.c_str()));
    ProgressLine(WorkWin, Row++, Fmt("Removing %s device driver from the system.", Display.c_str()));
    // The error file is made anew and the command writes into it as made; a
    // file that cannot be made so stops the step.
    if (TmpWorkFile err("/tmp/pcyy.err"); Check(err.Status())) {
        Check(RunCmd({"/etc/conf/bin/idinstall", "-e", "-d", Driver}, {"", CmdOut::Auto, -1, err.fd()}));
        Check(err.Close());
    }
    if (FlagP)
        RemovePmcyyPrinters(Bus::Isa);
    if (FlagM)
        RemovePmcyyPrinters(Bus::MicroChannel);
    Check(RunCmd({"/etc/conf/bin/idinstall", "-e", "-d", FlagP ? "pcy1" : "mcy1"}));
    Check(RemoveFile(Fmt("/etc/rc2.d/S99hux%s", Driver.c_str())));
    if (LvisAnswer) {
        ProgressLine(WorkWin, Row++, "Removing lvis device driver from the system...");
        Check(RunCmd({"/etc/conf/bin/idinstall", "-e", "-d", "lvis"}));
    }
    if (Row > LAST_PROGRESS_ROW) {
        ClearWork();
        Title();
        Row = 1;
    }
    // What could not be removed is shown before the kernel is touched.
    int status = ShowFailures(Title) ? 1 : 0;
    RelinkQuestion();
    EndRun(status, Title);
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
            FlagP = true;
            Driver = "pcyy";
            Display = "Vorn Sorrelband Yb";
            Header = "Vorn Sorrelband Yb Removal Program";
        } else if (c == 'm') {
            FlagM = true;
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
    constexpr int WORK_COL = 3; // the work window, COLS - 6 wide
    MakeWindows(Fmt(fmt, Header.c_str(), "Version 4.2.1"), COLS - 6, WORK_COL,
                "Error return from newwin in main()", ProgName.c_str());
    Title();
    Remove();
}
