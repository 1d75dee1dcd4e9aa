// The pcyy and mcyy driver packages: Space.c, Master, System, Node and Init
// from the board list, the terminal line files, the link-kit installation
// and the relink question.
#include "pmcyybuild.h"
#include "config.h"
#include "shellrun.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

WINDOW *ProgWin = nullptr;
PANEL *ProgPanel = nullptr;
int ProgRow = 2;

namespace pmcyybuild {



bool SafePrefix(const std::string &prefix)
{
    if (prefix.empty() || prefix.size() > 16)
        return false;
    for (unsigned char c : prefix) {
        if (!std::isalnum(c) && c != '_')
            return false;
    }
    return true;
}

void OpenProgWin(const char *failure, const char *firstLine)
{
    if (BatchMode)
        return;
    // Each build makes its window anew.
    if (ProgPanel)
        del_panel(ProgPanel);
    if (ProgWin)
        delwin(ProgWin);
    ProgPanel = nullptr;
    ProgWin = newwin(LINES - 8, COLS - 14, 5, 7);
    ProgPanel = ProgWin ? new_panel(ProgWin) : nullptr;
    if (!ProgPanel)
        FatalExit(failure, "pmcyybuild");
    DrawBox(ProgWin);
    keypad(ProgWin, TRUE);
    ProgRow = 2;
    ProgressLine(ProgWin, 1, firstLine);
}

void Progress(const std::string &text)
{
    if (!BatchMode)
        ProgressLine(ProgWin, ProgRow++, text);
}

void MajorLine(const std::string &major)
{
    if (BatchMode)
        return;
    wattrset(ProgWin, static_cast<int>(Attr(0, 7, 0)));
    mvwaddstr(ProgWin, ProgRow++, 2, Fmt("Major device number is %s.", major.c_str()).c_str());
    update_panels();
    doupdate();
}

bool MakerFilesPresent(const std::vector<std::string> &paths, const char *failure, const char *firstLine)
{
    for (const std::string &path : paths) {
        struct stat st {};
        if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), R_OK) == 0)
            continue;
        const std::string msg = "The maker's file " + path + " is missing:";
        const char *const more = "nothing was installed and the configuration was not saved.";
        if (BatchMode) {
            std::fprintf(stderr, "%s\n%s\n", msg.c_str(), more);
            return false;
        }
        OpenProgWin(failure, firstLine);
        Progress(msg);
        Progress(more);
        ProgRow++;
        Progress("Please press any key to continue: ");
        ReadKey(ProgWin);
        hide_panel(ProgPanel);
        return false;
    }
    return true;
}

bool InstallFailed()
{
    std::ifstream in("/tmp/vornlog");
    std::string word;
    return !(in >> word) || word != "0";
}


} // namespace pmcyybuild

using namespace pmcyybuild;

int GetAltpin()
{
    for (PMCNODE *n = PmcList.next; n; n = n->next) {
        if (n->kind == V_ALTPIN)
            return n->value.num;
    }
    return 0;
}

namespace {

struct DRIVER {
    const char *name;         // pcyy or mcyy
    bool mc;
    const char *failure;      // window failure text
    const char *configuring;  // first row of the window
    const char *title;        // Vorn Y* or Vorn Y*(MC)
    const char *testLog;      // the configured-driver test line
    const char *removing;     // removal progress and log
    const char *ttyRemoving;  // ttytype removal progress
    const char *adding;       // init and ttytype progress
    const char *completed;
};

const DRIVER Pcyy{"pcyy", false, "Error return from newwin in PcyyInstall.", "Configuring Vorn Y* device driver...",
                  "Vorn Y*", "\tTest if Vorn Y* was configured to the system.\n",
                  "Removing past references to Vorn Y*...", "Removing Vorn Y* entries from /etc/ttytype...",
                  "Adding Vorn Y* entries to /etc/inittab and /etc/ttytype...",
                  "Vorn Y* device driver configuration completed."};
const DRIVER Mcyy{"mcyy", true, "Error return from newwin in McyyInstall.", "Configuring Vorn Y*(MC) device driver...",
                  "Vorn Y*(MC)", "\tTest if mcyy was configured to the system.\n",
                  "Removing past references to Vorn Y*(MC)...", "Removing MC/Yy entries from /etc/ttytype...",
                  "Adding MC/Yy entries to /etc/inittab and /etc/ttytype...",
                  "Vorn MC/Yy device driver configuration completed."};

std::vector<PMCNODE *> UsedBoards()
{
    std::vector<PMCNODE *> boards;
    for (PMCNODE *n = PmcList.next; n && static_cast<int>(boards.size()) < BoardCount; n = n->next) {
        if (n->kind == BNODE)
            boards.push_back(n);
    }
    return boards;
}

std::string FromFigure(const std::string &text)
{
    const size_t at = text.find_first_of("123456789");
    return at == std::string::npos ? std::string() : Trim(text.substr(at));
}

std::string AddrList(const std::vector<PMCNODE *> &boards, bool mem)
{
    std::string s;
    const size_t used = std::min<size_t>(boards.size(), 4);
    for (size_t i = 0; i < used; i++)
        s += (mem ? Trim(boards[i]->board.memText) + "L" : Trim(boards[i]->board.ioText)) + ", ";
    for (size_t i = used; i < 4; i++)
        s += std::string(mem ? "0x000000L" : "0x000") + (i + 1 < 4 ? ", " : "");
    return s;
}

std::string SpaceText(const DRIVER &d, const std::vector<PMCNODE *> &boards, int a)
{
    std::string s = "#define\tUNIX\t1\n#define\tIS_386\t1\n\n#include\t<sys/types.h>\n#include\t<sys/tty.h>\n\n";
    s += Fmt("struct\ttty\t%s_tty[%d];\n\n", d.name, 32 * BoardCount);
    if (!d.mc) {
        s += "unsigned int\tpcyy_fep_port[] = {" + AddrList(boards, false) + "};\n";
        s += "unsigned long\tpcyy_fep_mem[] = {" + AddrList(boards, true) + "};\n";
        s += Fmt("unsigned int\tpcyy_altpin[] = {%d, %d, %d, %d};\n\n", a, a, a, a);
        return s;
    }
    s += Fmt("int\t\tmcyy_cncrd = %d;\n\n", BoardCount);
    s += "unsigned int\tmcyy_fep_port[] = {0x0, 0x0, 0x0, 0x0};\n";
    s += "unsigned long\tmcyy_fep_mem[] = {0x00L, 0x00L, 0x00L, 0x00L};\n";
    s += Fmt("unsigned int\tmcyy_altpin[] = {%d, %d, %d, %d};\n\n", a, a, a, a);
    const std::optional<std::string> fast = FirstLine("grep FASTBAUD /usr/include/sys/termio.h 2>&1 >/dev/null;echo $?");
    s += (fast && !fast->empty() && (*fast)[0] == '0') ? "unsigned int   use_fastbaud = 1;\n"
                                                        : "unsigned int   use_fastbaud = 0;\n";
    return s;
}

int Build(const DRIVER &d)
{
    const std::string name = d.name;
    const std::string dir = "/etc/vorn/" + name;
    OpenProgWin(d.failure, d.configuring);
    File log(std::fopen((dir + "/" + name + "log").c_str(), "w"));
    auto Log = [&log](const std::string &text) {
        if (log) {
            std::fputs(text.c_str(), log.get());
            std::fflush(log.get());
        }
    };
    Log(Fmt("BEGIN:\t%s installation.\n\n", d.title));
    Log("\tcp " + dir + "/Driver.o /tmp/Driver.o\n");
    PrepareTmpFile("/tmp/Driver.o");
    Run("cp " + dir + "/Driver.o /tmp/Driver.o");
    const int a = GetAltpin();
    const std::vector<PMCNODE *> boards = UsedBoards();

    Progress("Creating Space.c file...");
    Log("\tCreating Space.c file...\n");
    WriteTmpFile("/tmp/Space.c", SpaceText(d, boards, a));
    Run("cat " + dir + "/merge >>/tmp/Space.c");
    const std::optional<std::string> rel = GetOsRelease();
    if (rel && rel->find("3.2v2") != std::string::npos) {
        PrepareTmpFile("/tmp/Space2.c");
        Run("sed -e 's/MRG_CNTLS.*0/0/gp' < /tmp/Space.c > /tmp/Space2.c");
        Run("mv /tmp/Space2.c /tmp/Space.c");
    }

    Progress("Creating Master file...");
    Log("\tCreating Master file...\n");
    WriteTmpFile("/tmp/Master", Fmt("%s\tIocrwi\tictH\t\t%s\t0\t0\t1\t128\t-1\n", d.name, d.name));

    Progress("Creating System file...");
    Log("\tCreating System file...\n\n");
    std::string system;
    for (PMCNODE *b : boards) {
        if (d.mc) {
            system += "mcyy\tY\t32\t0\t0\t0\t0\t0\t0\t0\n";
        } else {
            const std::string io = FromFigure(b->board.ioText);
            system += Fmt("pcyy\tY\t32\t0\t0\t0\t%s\t%s\t0\t0\n", io.c_str(), io.c_str());
        }
    }
    WriteTmpFile("/tmp/System", system);

    const std::string tty = PmcTtyName().value_or(PmcDefaultTty(d.mc)), pr = PmcPrName().value_or(PmcDefaultPr(d.mc));

    Log(d.testLog);
    const std::optional<std::string> old = FirstLine("cd /etc/conf/cf.d; ./configure -j " + name);
    if (old && IsMajor(*old)) {
        Log("\t\tYes, remove it before configuring.\n");
        Progress(d.removing);
        Log(std::string("\t") + d.removing);
        Run("cd /etc/conf/cf.d; ./configure -m " + *old + " -c -d");
        Run("/etc/conf/bin/idinstall -d " + name);
        Log("finished.\n");
    } else if (old) {
        Log(Fmt("\t%s\n", old->c_str()));
    }

    const std::optional<std::string> major = FirstLine("cd /etc/conf/cf.d; ./configure -j NEXTMAJOR");
    if (!major || !IsMajor(*major)) {
        Log("\tFailed to get next major device number.\n");
    } else {
        Log(Fmt("\tMajor device number is %s.\n\n", major->c_str()));
        MajorLine(*major);
        Run(Fmt("cd /etc/conf/cf.d; ./configure -c -m %s -a %sopen %sclose %sread %swrite %sioctl %sinit %s_tty -l 4",
                major->c_str(), d.name, d.name, d.name, d.name, d.name, d.name, d.name));
    }

    Progress("Creating Node file...");
    Log("\tCreating Node file...\n");
    Run("rm -f /tmp/Node >/dev/null");
    std::string node, init, ttytype;
    for (size_t i = 0; i < boards.size(); i++) {
        const int bn = static_cast<int>(i) + 1;
        // A board has 16 minor positions; more ports would take the next
        // board's minors.
        const int nports = std::min<int>(boards[i]->board.nports, 16);
        if (nports < boards[i]->board.nports) {
            const std::string msg = Fmt("Board %d: only 16 of its %d ports are configured.", bn,
                                        static_cast<int>(boards[i]->board.nports));
            Progress(msg);
            Log("\t" + msg + "\n");
        }
        for (int j = 1; j <= nports; j++) {
            const std::string l = PortLetter(j), u = PortLetterUpper(j);
            const char *L = l.c_str(), *U = u.c_str();
            const int M = (bn - 1) * 16 + (j - 1);
            node += Fmt("%s\t%s%d%s\tc\t%d\n", d.name, tty.c_str(), bn, L, M + 128);
            node += Fmt("%s\t%s%d%s\tc\t%d\n", d.name, tty.c_str(), bn, U, M);
            node += Fmt("%s\t%s%d%s\tc\t%d\n", d.name, pr.c_str(), bn, L, M + 192);
            node += Fmt("%s\t%s%d%s\tc\t%d\n", d.name, pr.c_str(), bn, U, M + 64);
            ttytype += Fmt("unknown %s%d%s\n", tty.c_str(), bn, L);
            ttytype += Fmt("dialup  %s%d%s\n", tty.c_str(), bn, U);
            init += Fmt("D%d%s:23:off:/etc/getty %s%d%s m\n", bn, L, tty.c_str(), bn, L);
            init += Fmt("D%d%s:23:off:/etc/getty %s%d%s 2\n", bn, U, tty.c_str(), bn, U);
        }
    }
    WriteTmpFile("/tmp/Node", node);

    Progress("Removing IXANY from /etc/gettydefs...");
    if (Outcome r = RemoveIxany(); !r)
        Log("\t/etc/gettydefs could not be edited (" + r.Message() + "); it is left as it was.\n");

    Progress(d.ttyRemoving);
    Log(std::string("\t") + d.ttyRemoving + "\n");
    Run(d.mc ? "mv /etc/ttytype /etc/ttytype.vorn" : "cp /etc/ttytype /etc/ttytype.vorn");
    // The prefix goes into the sed expression only when it is a plain name;
    // otherwise the old entries are kept as they are.
    if (SafePrefix(tty))
        Run("sed -e '/" + tty + "[1-4][a-pA-P]$/D' /etc/ttytype.vorn >/etc/ttytypex");
    else
        Run("cp /etc/ttytype.vorn /etc/ttytypex");

    Progress(d.adding);
    Log(std::string("\t") + d.adding + "\n");
    Run("rm -f /tmp/Init >/dev/null");
    WriteTmpFile("/tmp/Init", init);
    WriteTmpFile("/tmp/ttytype.tmp", ttytype);

    if (access(("/etc/conf/init.d/" + name).c_str(), F_OK) == 0) {
        Progress("Backing up /etc/conf/init.d/" + name + " to " + dir + "/init." + name + ".");
        const int r = edit_init(name);
        if (r != 0)
            Log(Fmt("Return from edit_init: %d", r));
    }
    Run("cat /tmp/ttytype.tmp >>/etc/ttytypex");
    Run("cp /etc/ttytypex /etc/ttytype");
    Run("rm -f /etc/ttytypex /tmp/ttytype.tmp >/dev/null");

    Progress(d.mc ? "Installing Vorn Y*(MC) driver..." : "Installing Vorn Y* driver...");
    Log(d.mc ? "\tConfiguring Vorn Y*(MC) driver into the system..." : "\tConfiguring Vorn Y* driver into the system...");
    Run("rm -f /tmp/instlog /tmp/vornlog>/dev/null");
    Run("/etc/conf/bin/idinstall -d " + name);
    PrepareTmpFile("/tmp/instlog");
    PrepareTmpFile("/tmp/vornlog");
    Run("cd /tmp;/etc/conf/bin/idinstall -a " + name + " > /tmp/instlog 2>&1;echo $? >/tmp/vornlog");
    const bool failed = InstallFailed();

    switch (ChkErrLog()) {
    case 0:
        Log("finished.\n\n");
        Log(Fmt("END:\t%s installation.\n", d.title));
        Progress(d.completed);
        ProgRow++;
        break;
    case 1: ShowErrLog(); break;
    default: break;
    }
    log.reset();

    bool yes = false;
    if (!BatchMode) {
        wattrset(ProgWin, static_cast<int>(Attr(0, 7, 0)));
        for (;;) {
            mvwaddstr(ProgWin, ProgRow, 2, "Do you want to rebuild the kernel now (y/n)? ");
            update_panels();
            doupdate();
            const int c = ReadKey(ProgWin);
            if (c == 'y' || c == 'Y' || c == 'n' || c == 'N') {
                yes = c == 'y' || c == 'Y';
                break;
            }
            beep();
        }
        update_panels();
        doupdate();
    }
    if (!yes && !RelinkNow)
        Run("echo \"1\" >/tmp/relink_log");
    else
        RelinkKernel();
    if (!BatchMode)
        hide_panel(ProgPanel);
    return failed ? 1 : 0;
}

} // namespace

int PcyyInstall() { return Build(Pcyy); }
int McyyInstall() { return Build(Mcyy); }
