// trvarmv: removes one board family of the trva driver (-e TRV/Y, K/Y and
// Yov, -r Yt, -a Corvinth, -A Sorrelband 6400) with its markers, printers,
// module port files, terminal types, device nodes and driver instances, then
// rebuilds the driver for the families that remain or offers the relink.
#include "rmvcommon.h"
#include "trva.h"

#include <cctype>
#include <csignal>
#include <sstream>

#include <unistd.h>


namespace {

const std::string TRVADIR = "/etc/vorn/trva/";

struct FAMILY {
    char opt;
    const char *name;
    const char *display;
    const char *header;
    const char *conf;
    const char *marker;
    const char *title;       // work window title
    const char *shortTitle;  // after the window was cleared
    std::vector<std::string> portFiles;  // hux's module port file prefixes
};

// In the order -a, -A, -e, -r: the order the configuration files are read in.
const FAMILY Families[] = {
    {'a', "corv", "Corvinth", " Corvinth Removal Program", "/etc/vorn/trva/corvconf", "CORV",
     " Corvinth Removal ", " Corvinth Removal ", {"CRYY"}},
    {'A', "sb6400", "Vorn Sorrelband 6400", " Vorn Sorrelband 6400 Removal Program", "/etc/vorn/trva/sb6400conf",
     "SB6400", " Sorrelband 6400 Removal ", " Sorrelband 6400 Removal ", {"SB6400"}},
    {'e', "trva", "Sorrelband K/Y, TRV/Y and Yov", " TRVA Removal Program", "/etc/vorn/trva/trvaconf", "TRVA",
     " Sorrelband K/Y, TRV/Y and YOV Removal ", " TRVA Removal ", {"YOV", "KY", "TRV"}},
    {'r', "pcyt", "Sorrelband Yt", " PCYT Removal Program", "/etc/vorn/trva/pcytconf", "PCYT",
     " Sorrelband Yt Removal ", " PC/Yt Removal ", {"PCYT"}},
};
enum { F_CORV, F_SB6400, F_TRVA, F_PCYT, F_COUNT };

bool Flag[F_COUNT] = {};
const FAMILY *Chosen = nullptr;  // the last option given
bool LastFamily = false;
bool LvisAnswer = false;
std::string ProgName;

// Only the families that this run removes may be installed for this to be
// the last one: a marker of any other family means the driver stays.
void CountMarkers()
{
    int others = 0;
    for (int f = 0; f < F_COUNT; f++) {
        if (!Flag[f] && Exists(TRVADIR + Families[f].marker))
            others++;
    }
    LastFamily = others == 0;
}

void ReadConfFiles()
{
    for (int f = 0; f < F_COUNT; f++) {
        if (!Flag[f])
            continue;
        std::istringstream in;
        if (!OpenConf(Families[f].conf, in))
            ConfFailed(Families[f].conf, errno);
        // The reader's message waits until the screen has ended.
        std::ostringstream msg;
        if (!ParseConf(in, true, &msg))
            ConfUnreadable(msg.str());
    }
}

void RemoveTrvaPrinters()
{
    std::vector<std::string> prefixes;
    for (int f = 0; f < F_COUNT; f++) {
        if (Flag[f])
            prefixes.insert(prefixes.end(), Families[f].portFiles.begin(), Families[f].portFiles.end());
    }
    RemovePrinters(TRVADIR, prefixes);
    for (const std::string &p : prefixes) {
        for (const char *ext : {"prnt", "conf", "rc"})
            RemoveMatching(Fmt("/etc/vorn/trva/%s*.%s", p.c_str(), ext));
    }
}

void HuxHook()
{
    const std::string name = Flag[F_CORV] ? "cryy" : Flag[F_SB6400] ? "sb6400" : Chosen->name;
    Check(RemoveFile("/etc/rc2.d/S99hux" + name));
}

void RemoveFamilyPorts(const std::optional<std::string> &ytTty, const std::optional<std::string> &ytPr)
{
    if (Flag[F_CORV]) {
        DropTtytypeLines("tty[aA]0[0-6][0-9a-f]");
        RemoveMatching("/dev/ttp[aA]0[0-6][0-9a-f]");
        RemoveMatching("/dev/tty[aA]0[0-6][0-9a-f]");
    } else if (Flag[F_PCYT]) {
        DropTtytypeLines("ttyr[1-4][a-pA-P]");
        for (const auto &p : {ytTty, ytPr}) {
            if (p)
                RemoveMatching(Fmt("/dev/%s[1-4][a-pA-P]", p->c_str()));
        }
    } else if (Flag[F_SB6400]) {
        // The 6400 ports are named with the 6400 family's own prefixes.
        DropTtytypeLines("ttya[1-4][a-hA-H]");
        for (const auto &p : {Prefix(TtyName("sb6400")), Prefix(PrName("sb6400"))}) {
            if (p)
                RemoveMatching(Fmt("/dev/%s[1-4][a-hA-H]", p->c_str()));
        }
    }
    // The TRV/Y, K/Y and Yov ports go by their TTY ID letters below.
}

void RemoveLetterPorts(const std::optional<std::string> &tty, const std::optional<std::string> &pr)
{
    for (const TRVANODE *n = ConfList.next; n; n = n->next) {
        const char id = TtyIdLetter(n);
        if (!std::islower(static_cast<unsigned char>(id)))
            continue;
        std::string cls = Fmt("%c%c", id, std::toupper(static_cast<unsigned char>(id)));
        for (const auto &p : {tty, pr}) {
            if (p)
                RemoveMatching(Fmt("/dev/%s[%s][0-9][0-9]", p->c_str(), cls.c_str()));
        }
        if (tty)
            DropTtytypeLines(Fmt("%s[%s][0-9][0-9]", tty->c_str(), cls.c_str()));
    }
}

// The stub trv1 and the instances trva to trvn, then the Lumivistra driver
// when it goes too.
void RemoveInstances()
{
    for (const char *x = "1abcdefghijklmn"; *x; x++) {
        std::string name = Fmt("trv%c", *x);
        bool known = Exists("/etc/conf/pack.d/" + name);
        RemoveDriver(name, name, 255, known, "\t%s\n", "\tRemoving past references to " + name + "...");
    }
    if (LvisAnswer)
        RemoveDriver("lvis", "lvis", 255, true, "%s\n", "Removing past references to lvis...");
}

// The short title of each family removed, in the order TRV/Y, Yt, Corvinth,
// 6400.
void ShortTitles()
{
    for (int f : {F_TRVA, F_PCYT, F_CORV, F_SB6400}) {
        if (Flag[f])
            WorkTitle(Families[f].shortTitle);
    }
}

// trvainst rebuilds the driver for the families that remain; false when it
// failed.
bool Rebuild()
{
    // The rebuild takes the link kit itself.
    LetGoLinkKit();
    savetty();
    reset_shell_mode();
    const Outcome r = RunCmd({"/etc/vorn/trvainst", "-q"}, {"", CmdOut::Terminal});
    resetty();
    clearok(curscr, TRUE);
    update_panels();
    doupdate();
    AbandonIfSignalled();
    return bool(r);
}

void Remove()
{
    if (!IsDir("/etc/conf/pack.d/trva"))
        NotConfigured("TRVA device driver has not been configured in your system.");
    bool yes = AskYesNo(WorkWin, [] {
        Say(1, "Do you really want to remove all");
        Say(2, Fmt("Vorn %s boards (y/n)? ", Chosen->display));
    });
    if (!yes)
        CloseAndExit(1);
    Row = 3;
    LockLinkKit();
    Check(RemoveFile(TRVADIR + Chosen->marker));
    Row = 2;
    ProgressLine(WorkWin, Row++, Fmt("Begin to remove %s device driver...", Chosen->display));

    bool offer = IsDir("/etc/conf/pack.d/lvis") && !IsDir("/etc/conf/pack.d/pcyy") &&
                 !IsDir("/etc/conf/pack.d/pcyt") && !IsDir("/etc/conf/pack.d/mcyy") && LastFamily;
    RemoveTrvaPrinters();
    HuxHook();
    if (offer)
        LvisAnswer = AskLvis();
    ProgressLine(WorkWin, ++Row, "Please wait...");
    Row++;

    std::optional<std::string> trvaTty = Prefix(TtyName("trva")), ytTty = Prefix(TtyName("pcyt"));
    std::optional<std::string> trvaPr = Prefix(PrName("trva")), ytPr = Prefix(PrName("pcyt"));
    OpenLog("/etc/vorn/trva/rmvlog");

    Check(CopyFile("/etc/ttytype", "/etc/ttytype.sco"));
    Check(CopyFile("/etc/ttytype", "/etc/ttytype.vorn"));
    RemoveFamilyPorts(ytTty, ytPr);
    RemoveLetterPorts(trvaTty, trvaPr);
    Check(RemoveFile("/etc/ttytypex"));
    if (LvisAnswer)
        RemoveMatching("/dev/lty[0-9][0-9][0-9]");

    // While other families remain the driver stays configured: the rebuild
    // replaces its instances itself, and its TTY ID scan knows the letters
    // of the family that stays by the instances' majors.
    if (LastFamily) {
        RemoveInstances();
        Check(RunCmd({"/etc/conf/bin/idinstall", "-d", "trv1"}));
        Check(RemoveFile("/etc/rc.d/5/vorndl"));
    }

    if (++Row > LAST_PROGRESS_ROW) {
        ClearWork();
        ShortTitles();
        Row = 1;
    }
    // What could not be removed is shown before the kernel is touched.
    int status = 0;
    if (ShowFailures(ShortTitles))
        status = 1;
    if (LastFamily) {
        RelinkQuestion();
    } else if (!Rebuild()) {
        Log("The TRVA driver could not be rebuilt for the remaining families.\n");
        Say(Row, "The TRVA driver could not be rebuilt for the remaining families.");
        Say(Row + 1, "Rebuild it with /etc/vorn/trvainst -q.");
        ProgressLine(WorkWin, Row + 3, "Please press any key to continue: ");
        ReadKey(WorkWin);
        status = 1;
    }
    EndRun(status, ShortTitles);
}

}  // namespace

int main(int argc, char **argv)
{
    ProgName = argv[0];
    int c;
    while ((c = getopt(argc, argv, "aAer")) != -1) {
        for (int f = 0; f < F_COUNT; f++) {
            if (c == Families[f].opt) {
                Flag[f] = true;
                Chosen = &Families[f];
            }
        }
    }
    CountMarkers();
    if (getuid() != 0)
        FatalExit("You must be the super-user to execute this program!", ProgName.c_str());
    if (!Chosen) {
        std::fprintf(stderr, "usage: %s -e|-r|-a|-A\n", ProgName.c_str());
        return 1;
    }

    StartCurses();
    std::signal(SIGINT, SIG_IGN);
    ReadConfFiles();

    constexpr int WORK_COL = 5; // the work window, COLS - 9 wide
    const std::string header = Fmt("                      %s %s                     ", Chosen->header, "Version 4.2.1");
    MakeWindows(header, COLS - 9, WORK_COL, "Error return from newwin in main().", ProgName.c_str());
    for (int f : {F_TRVA, F_PCYT, F_CORV, F_SB6400}) {
        if (Flag[f]) {
            WorkTitle(Families[f].title);
            break;
        }
    }
    Remove();
}
