// The pcyy and mcyy driver packages: Space.c, Master, System, Node and Init
// from the board list, the terminal line files, the link-kit installation
// and the relink question.
#include "pmcyybuild.h"
#include "colours.h"
#include "devnames.h"
#include "driverbuild.h"
#include "files.h"
#include "initmerge.h"
#include "linkkit.h"
#include "linkwork.h"
#include "panels.h"
#include "runner.h"
#include "runstate.h"
#include "sysfile.h"
#include "sysident.h"
#include "terminal.h"
#include "textfmt.h"
#include "ttytables.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <fstream>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace pmcyybuild {

void OpenProgWin(ProgressWin &win, const char *failure, const char *firstLine)
{
    if (BatchMode)
        return;
    // Each build makes its window anew.
    win.Open(LINES - 8, failure, "pmcyybuild", firstLine);
}

void Progress(ProgressWin &win, const std::string &text)
{
    if (!BatchMode)
        win.Line(text);
}

void MajorLine(ProgressWin &win, const std::string &major)
{
    if (BatchMode)
        return;
    win.Line(Fmt("Major device number is %s.", major.c_str()));
}

// Fills lines greedily: "aa bb cc" at width 5 gives "aa bb" and "cc". Runs of blanks shrink to one
// and empty text gives no lines. The width must be at least 1, as the splitting of long words
// removes that many characters each time.
std::vector<std::string> Wrap(const std::string &text, size_t width)
{
    std::vector<std::string> lines;
    std::string line, word;
    // Runs one step past the end, so that the last word is handled as if a blank followed it.
    for (size_t i = 0; i <= text.size(); i++) {
        if (i < text.size() && text[i] != ' ') {
            word += text[i];
            continue;
        }
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            lines.push_back(line);
            line.clear();
        }
        // A word longer than the width is cut: "abcdefg" at width 3 gives "abc" and "def", and "g"
        // starts the next line. Any line begun earlier was already pushed above, so the order is
        // kept.
        for (; word.size() > width; word.erase(0, width))
            lines.push_back(word.substr(0, width));
        if (!word.empty())
            line += (line.empty() ? "" : " ") + word;
        word.clear();
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

void ShowStop(ProgressWin &win, const std::vector<std::string> &lines, const char *failure, const char *firstLine)
{
    if (BatchMode) {
        for (const std::string &l : lines)
            std::fprintf(stderr, "%s\n", l.c_str());
        std::fflush(stderr);
        return;
    }
    OpenProgWin(win, failure, firstLine);
    const size_t width = static_cast<size_t>(std::max(getmaxx(win.win) - 4, 20));
    for (const std::string &l : lines) {
        for (const std::string &piece : Wrap(l, width))
            Progress(win, piece);
    }
    win.row++;
    Progress(win, "Please press any key to continue: ");
    ReadKey(win.win);
    win.Hide();
    update_panels();
    doupdate();
}

void ShowStepStop(ProgressWin &win, const Outcome &r, const char *failure, const char *firstLine)
{
    ShowStop(win, {"The build stopped at this step:", r.Message(), "The driver installation has not been completed."}, failure,
             firstLine);
}

void Say(ProgressWin &win, const std::string &text)
{
    if (BatchMode)
        std::fprintf(stderr, "%s\n", text.c_str());
    else
        Progress(win, text);
}

bool MakerFilesPresent(ProgressWin &win, const std::vector<std::string> &paths, const char *failure, const char *firstLine)
{
    for (const std::string &path : paths) {
        struct stat st {};
        if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), R_OK) == 0)
            continue;
        ShowStop(win, {"The maker's file " + path + " is missing:",
                  "nothing was installed and the configuration was not saved."},
                 failure, firstLine);
        return false;
    }
    return true;
}

} // namespace pmcyybuild

using namespace pmcyybuild;

// The first V_ALTPIN record decides, and without one the setting is 0. The walk starts behind the
// list head, which holds no record of its own.
int GetAltpin()
{
    for (PMCNODE *n = PmcList.next; n; n = n->next) {
        if (n->kind == V_ALTPIN)
            return n->value.num;
    }
    return 0;
}

namespace {

// The records are filled by position, so a new member needs its text at the same place in both
// Pcyy and Mcyy; one left out at the end would silently be null.
struct DRIVER {
    const char *name;         // pcyy or mcyy
    // Selects the mcyy form of Space.c and System, and the default device names.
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

// Gives the board records in list order, at most BoardCount of them. The position plus one becomes
// the board number in device names. The list keeps ownership of the nodes.
std::vector<PMCNODE *> UsedBoards()
{
    std::vector<PMCNODE *> boards;
    for (PMCNODE *n = PmcList.next; n && static_cast<int>(boards.size()) < BoardCount; n = n->next) {
        if (n->kind == BNODE)
            boards.push_back(n);
    }
    return boards;
}

// Drops everything before the first digit from 1 to 9, so "0x320" gives "320"; a text with no such
// digit gives an empty string.
std::string FromFigure(const std::string &text)
{
    const size_t at = text.find_first_of("123456789");
    return at == std::string::npos ? std::string() : Trim(text.substr(at));
}

// Always fills four places: "0x320" and "0x330" give "0x320, 0x330, 0x000, 0x000". Boards after
// the fourth are left out. With four boards the list ends in a comma, which C accepts in an
// initializer.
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

// The first line of a command's output, without its line end.
std::string FirstOutputLine(const std::string &output)
{
    return output.substr(0, output.find('\n'));
}

// Whether the system's terminal header knows the fast baud rates.
bool HasFastBaud()
{
    return RunCmd({"grep", "FASTBAUD", "/usr/include/sys/termio.h"}, {"", CmdOut::Discard}).ok;
}

std::string SpaceText(const DRIVER &d, const std::vector<PMCNODE *> &boards, int a)
{
    std::string s = "#define\tUNIX\t1\n#define\tIS_386\t1\n\n#include\t<sys/types.h>\n#include\t<sys/tty.h>\n\n";
    // The array has 32 entries per board, so two boards give 64. Its name must stay the driver
    // name plus _tty, which Configure passes to ./configure.
    s += Fmt("struct\ttty\t%s_tty[%d];\n\n", d.name, 32 * BoardCount);
    if (!d.mc) {
        s += "unsigned int\tpcyy_fep_port[] = {" + AddrList(boards, false) + "};\n";
        s += "unsigned long\tpcyy_fep_mem[] = {" + AddrList(boards, true) + "};\n";
        // One Altpin setting serves all four places.
        s += Fmt("unsigned int\tpcyy_altpin[] = {%d, %d, %d, %d};\n\n", a, a, a, a);
        return s;
    }
    s += Fmt("int\t\tmcyy_cncrd = %d;\n\n", BoardCount);
    // The mcyy arrays carry no addresses from the form; only the board count above depends on the
    // list.
    s += "unsigned int\tmcyy_fep_port[] = {0x0, 0x0, 0x0, 0x0};\n";
    s += "unsigned long\tmcyy_fep_mem[] = {0x00L, 0x00L, 0x00L, 0x00L};\n";
    s += Fmt("unsigned int\tmcyy_altpin[] = {%d, %d, %d, %d};\n\n", a, a, a, a);
    // When grep does not succeed, the flag is written as 0 and the build goes on.
    s += HasFastBaud() ? "unsigned int   use_fastbaud = 1;\n" : "unsigned int   use_fastbaud = 0;\n";
    return s;
}


// The lines of /etc/ttytype without the old entries of the prefix (a name
// of the prefix, board 1 to 4, port a to p or A to P, at the end of a line).
std::string WithoutOldEntries(const std::string &text, const std::string &prefix)
{
    std::string kept;
    size_t from = 0;
    while (from < text.size()) {
        size_t end = text.find('\n', from);
        const std::string line = text.substr(from, end == std::string::npos ? std::string::npos : end - from);
        from = end == std::string::npos ? text.size() : end + 1;
        const size_t n = line.size();
        // With the prefix "abc", "unknown abc2d" is an old entry, while "unknown abc5d" and a line
        // with a trailing blank are kept. The length test comes first because the unsigned
        // subtraction would wrap on a short line.
        const bool old = n >= prefix.size() + 2 && line.compare(n - 2 - prefix.size(), prefix.size(), prefix) == 0 &&
                         line[n - 2] >= '1' && line[n - 2] <= '4' &&
                         ((line[n - 1] >= 'a' && line[n - 1] <= 'p') || (line[n - 1] >= 'A' && line[n - 1] <= 'P'));
        // Each kept line gets a line end, even a last one that had none, so entries appended later
        // start on a line of their own.
        if (!old)
            kept += line + "\n";
    }
    return kept;
}

// One driver build; each step's failure stops it.
class Builder {
public:
    Builder(const DRIVER &d, ProgressWin &win) : d_(d), win_(win), name_(d.name), dir_("/etc/vorn/" + name_) {}
    bool Run(const std::function<void()> &built);

private:
    // Failed means that idinstall ran and reported an error: the relink question still follows,
    // but Run returns false. Stopped means that a step before or around it failed, and Run ends
    // there.
    enum class Installed { Yes, Failed, Stopped };

    // The build's lines in its window.
    void Progress(const std::string &text) { pmcyybuild::Progress(win_, text); }
    void Say(const std::string &text) { pmcyybuild::Say(win_, text); }

    // Each write is checked; the steps stop at a log that failed.
    void Log(const std::string &text) { log_.Write(text); }
    // A command of the build: no shell, its output off the screen.
    Outcome Cmd(const std::vector<std::string> &argv, const std::string &cwd = "")
    {
        return RunCmd(argv, {cwd, CmdOut::Auto});
    }
    // The answer of configure -j (the first line it prints).
    Outcome Query(const std::string &what, std::string &answer)
    {
        // ./configure is a relative path, so the command has to run in /etc/conf/cf.d. The answer
        // is set even on failure; test the outcome before using it.
        Outcome r = RunCmd({"./configure", "-j", what}, {"/etc/conf/cf.d", CmdOut::Capture});
        answer = FirstOutputLine(r.output);
        return r;
    }
    Outcome WorkFiles();
    Outcome Configure();
    Outcome LineFiles();
    Installed Install();
    void Stopped(const Outcome &r);
    void AskRelink();

    // The package's files are made where no one else can reach them.
    std::string Pkg(const char *name) const { return pkg_.File(name); }

    const DRIVER &d_;
    ProgressWin &win_;
    const std::string name_, dir_;
    const WorkFolder pkg_;
    LogFile log_;
    std::vector<PMCNODE *> boards_ = UsedBoards();
    std::string tty_, pr_;
    // The installed init file, kept before the old package is taken out
    // (which takes it too), for the merge; "" when there was none.
    std::string keptInit_;
};

// The driver object, Space.c, Master and System in the work folder.
Outcome Builder::WorkFiles()
{
    Log("\tcp " + dir_ + "/Driver.o /tmp/Driver.o\n");
    Outcome r = pkg_.Status();
    if (!r || !(r = TmpCopy(dir_ + "/Driver.o", Pkg("Driver.o"))))
        return r;

    Progress("Creating Space.c file...");
    Log("\tCreating Space.c file...\n");
    std::string merge;
    if (!(r = ReadFile(dir_ + "/merge", merge)))
        return r;
    if (!(r = TmpFile(Pkg("Space.c"), SpaceText(d_, boards_, GetAltpin()) + merge)))
        return r;
    const std::optional<std::string> rel = GetOsRelease();
    if (rel && rel->find("3.2v2") != std::string::npos) {
        Outcome sed = RunCmd({"sed", "-e", "s/MRG_CNTLS.*0/0/gp", Pkg("Space.c")}, {"", CmdOut::Capture});
        if (!sed || !(r = TmpFile(Pkg("Space.c"), sed.output)))
            return sed ? r : sed;
    }

    Progress("Creating Master file...");
    Log("\tCreating Master file...\n");
    if (!(r = TmpFile(Pkg("Master"), Fmt("%s\tIocrwi\tictH\t\t%s\t0\t0\t1\t128\t-1\n", d_.name, d_.name))))
        return r;

    Progress("Creating System file...");
    Log("\tCreating System file...\n\n");
    std::string system;
    for (PMCNODE *b : boards_) {
        if (d_.mc) {
            system += "mcyy\tY\t32\t0\t0\t0\t0\t0\t0\t0\n";
        } else {
            const std::string io = FromFigure(b->board.ioText);
            system += Fmt("pcyy\tY\t32\t0\t0\t0\t%s\t%s\t0\t0\n", io.c_str(), io.c_str());
        }
    }
    return TmpFile(Pkg("System"), system);
}

// An earlier configuration of the driver taken out, and its new entry
// points under the next free major number.
Outcome Builder::Configure()
{
    Log(d_.testLog);
    std::string old;
    Outcome r = Query(name_, old);
    if (!r)
        return r;
    if (IsMajor(old)) {
        Log("\t\tYes, remove it before configuring.\n");
        Progress(d_.removing);
        Log(std::string("\t") + d_.removing);
        const std::string installedInit = "/etc/conf/init.d/" + name_;
        if (access(installedInit.c_str(), F_OK) == 0) {
            if (!(r = TmpCopy(installedInit, Pkg("Init.installed"))))
                return r;
            keptInit_ = Pkg("Init.installed");
        }
        if (!(r = Cmd({"./configure", "-m", old, "-c", "-d"}, "/etc/conf/cf.d")) ||
            !(r = Cmd({"/etc/conf/bin/idinstall", "-d", name_})))
            return r;
        Log("finished.\n");
    } else if (!old.empty()) {
        Log(Fmt("\t%s\n", old.c_str()));
    }

    std::string major;
    if (!(r = Query("NEXTMAJOR", major)) || !IsMajor(major)) {
        Log("\tFailed to get next major device number.\n");
        return r ? Outcome::Fail("./configure -j NEXTMAJOR", "no major device number") : r;
    }
    Log(Fmt("\tMajor device number is %s.\n\n", major.c_str()));
    MajorLine(win_, major);
    const std::string n = name_;
    return Cmd({"./configure", "-c", "-m", major, "-a", n + "open", n + "close", n + "read", n + "write",
                n + "ioctl", n + "init", n + "_tty", "-l", "4"},
               "/etc/conf/cf.d");
}

// Node and Init in the work folder, gettydefs without IXANY, the init entries merged
// with the installed ones and the ports' entries in /etc/ttytype.
Outcome Builder::LineFiles()
{
    Progress("Creating Node file...");
    Log("\tCreating Node file...\n");
    std::string node, init, ttytype;
    for (size_t i = 0; i < boards_.size(); i++) {
        const int bn = static_cast<int>(i) + 1;
        // A board has 16 minor positions; more ports would take the next
        // board's minors.
        const int nports = std::min<int>(boards_[i]->board.nports, 16);
        if (nports < boards_[i]->board.nports) {
            const std::string msg = Fmt("Board %d: only 16 of its %d ports are configured.", bn,
                                        static_cast<int>(boards_[i]->board.nports));
            Progress(msg);
            Log("\t" + msg + "\n");
        }
        for (int j = 1; j <= nports; j++) {
            const std::string l = PortLetter(j), u = PortLetterUpper(j);
            const char *L = l.c_str(), *U = u.c_str(), *tty = tty_.c_str(), *pr = pr_.c_str();
            const int M = (bn - 1) * 16 + (j - 1);
            node += Fmt("%s\t%s%d%s\tc\t%d\n", d_.name, tty, bn, L, M + 128);
            node += Fmt("%s\t%s%d%s\tc\t%d\n", d_.name, tty, bn, U, M);
            node += Fmt("%s\t%s%d%s\tc\t%d\n", d_.name, pr, bn, L, M + 192);
            node += Fmt("%s\t%s%d%s\tc\t%d\n", d_.name, pr, bn, U, M + 64);
            ttytype += Fmt("unknown %s%d%s\n", tty, bn, L);
            ttytype += Fmt("dialup  %s%d%s\n", tty, bn, U);
            init += Fmt("D%d%s:23:off:/etc/getty %s%d%s m\n", bn, L, tty, bn, L);
            init += Fmt("D%d%s:23:off:/etc/getty %s%d%s 2\n", bn, U, tty, bn, U);
        }
    }
    Outcome r = TmpFile(Pkg("Node"), node);
    if (!r)
        return r;

    Progress("Removing IXANY from /etc/gettydefs...");
    if (Outcome g = RemoveIxany(); !g)
        Log("\t/etc/gettydefs could not be edited (" + g.Message() + "); it is left as it was.\n");

    // The system's file is kept as /etc/ttytype.vorn; the new one is written
    // once the init entries are merged.
    Progress(d_.ttyRemoving);
    Log(std::string("\t") + d_.ttyRemoving + "\n");
    std::string types;
    if (!(r = ReadFile("/etc/ttytype", types)) || !(r = CopyFile("/etc/ttytype", "/etc/ttytype.vorn")))
        return r;

    Progress(d_.adding);
    Log(std::string("\t") + d_.adding + "\n");
    if (!(r = TmpFile(Pkg("Init"), init)))
        return r;
    const bool installed = access(("/etc/conf/init.d/" + name_).c_str(), F_OK) == 0;
    if (installed || !keptInit_.empty()) {
        Progress("Backing up /etc/conf/init.d/" + name_ + " to " + dir_ + "/init." + name_ + ".");
        if (const int e = edit_init(name_, pkg_.Path(), installed ? "" : keptInit_); e != 0) {
            Log(Fmt("Return from edit_init: %d\n", e));
            return Outcome::Fail("merge of /etc/conf/init.d/" + name_ + " with the new entries",
                                 Fmt("status %d", e));
        }
    }
    return ReplaceFile("/etc/ttytype", WithoutOldEntries(types, tty_) + ttytype);
}

// The package into the link kit; its messages go to the error log, and a
// failure there still leaves the relink question.
Builder::Installed Builder::Install()
{
    Progress(d_.mc ? "Installing Vorn Y*(MC) driver..." : "Installing Vorn Y* driver...");
    Log(d_.mc ? "\tConfiguring Vorn Y*(MC) driver into the system..." : "\tConfiguring Vorn Y* driver into the system...");
    Outcome r = log_.Status();
    if (r)
        r = Cmd({"/etc/conf/bin/idinstall", "-d", name_});
    // The output and status go into the work files made for them.
    ErrLogRun run;
    if (r) {
        run = RunIntoErrLog({"/etc/conf/bin/idinstall", "-a", name_}, pkg_.Path());
        r = run.files;
    }
    if (!r) {
        Stopped(r);
        return Installed::Stopped;
    }
    const bool failed = !run.command;
    if (failed) {
        // Said in the log, and in a batch run's output: no review is offered there.
        const std::string why = "/etc/conf/bin/idinstall -a " + name_ + ": the link kit reported errors (see /tmp/instlog)";
        Log("\t" + why + "\n");
        if (BatchMode)
            Say(why);
    }
    switch (ChkErrLog()) {
    case ErrReview::None:
        if (failed)
            break;
        Log("finished.\n\n");
        Log(Fmt("END:\t%s installation.\n", d_.title));
        Progress(d_.completed);
        win_.row++;
        break;
    case ErrReview::Wanted: ShowErrLog(); break;
    case ErrReview::Declined: break;
    }
    return failed ? Installed::Failed : Installed::Yes;
}

// A failed step: the log and the window (or the batch run's output) say
// which, and nothing more is done.
void Builder::Stopped(const Outcome &r)
{
    Log("\t" + r.Message() + "\n");
    log_ = LogFile();
    ShowStepStop(win_, r, d_.failure, d_.configuring);
}

void Builder::AskRelink()
{
    bool yes = false;
    if (!BatchMode) {
        yes = AskYesNo(win_.win, [this] { win_.Ask("Do you want to rebuild the kernel now (y/n)? "); });
        update_panels();
        doupdate();
    }
    if (yes || RelinkNow) {
        RelinkKernel();
    }
    if (!BatchMode)
        win_.Hide();
}

bool Builder::Run(const std::function<void()> &built)
{
    OpenProgWin(win_, d_.failure, d_.configuring);
    // The link kit is changed by one program at a time.
    if (Outcome r = HoldLinkKit([this](const std::string &text) { Say(text); }); !r) {
        ShowStepStop(win_, r, d_.failure, d_.configuring);
        return false;
    }
    log_ = LogFile(dir_ + "/" + name_ + "log");
    Log(Fmt("BEGIN:\t%s installation.\n\n", d_.title));
    tty_ = PmcTtyName().value_or(PmcDefaultTty(d_.mc));
    pr_ = PmcPrName().value_or(PmcDefaultPr(d_.mc));
    for (Outcome (Builder::*step)() : {&Builder::WorkFiles, &Builder::Configure, &Builder::LineFiles}) {
        // A log that cannot be written stops the build before the next step.
        Outcome r = log_.Status();
        if (r)
            r = (this->*step)();
        if (!r) {
            Stopped(r);
            return false;
        }
    }
    const Installed installed = Install();
    if (installed == Installed::Stopped)
        return false;
    // The driver is in: a log that failed at its last lines is only said.
    if (!log_.Close())
        Say(log_.Status().Message());
    // The link kit has changed: the relink is due until it is done, and
    // what was built is kept, also when the run ends at the question.
    if (Outcome r = WriteRelinkFlag(true); !r)
        Say(r.Message() + ": the relink due is not noted.");
    if (installed == Installed::Yes && built)
        built();
    AskRelink();
    return installed == Installed::Yes;
}

} // namespace

bool PcyyInstall(ProgressWin &win, const std::function<void()> &built) { return Builder(Pcyy, win).Run(built); }
bool McyyInstall(ProgressWin &win, const std::function<void()> &built) { return Builder(Mcyy, win).Run(built); }
