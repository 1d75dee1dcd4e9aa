// Installation of the trva driver through the link kit: the package files of
// every family the driver serves, the configure entries of its instances and
// of the download stub, the terminal line files, the download daemon's start
// script and the relink question.
#include "install.h"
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
#include "viewers.h"
#include "trvabuild.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>
#include <algorithm>


namespace {

const char TRVALOG[] = "/etc/vorn/trva/trvalog";
const char TRVABAK[] = "/etc/vorn/trva/trvaconf.bak";
const char TRV2BIG[] = "/etc/vorn/text/info/trv2big";
constexpr int MAX_BOARDS = 7;
constexpr int MAX_INSTANCES = 14;
const char InstanceLetters[] = "abcdefghijklmn";

// The build log, replaced by each build; each write is checked.
LogFile BuildLog;

// The private work folder of the build's package files.
const WorkFolder *Pkg = nullptr;

// A package file's path in the work folder.
std::string PkgFile(const char *name) { return Pkg->File(name); }

void Log(const std::string &text) { BuildLog.Write(text); }

// The link kit's configure in /etc/conf/cf.d: its failure goes into the
// build log (a screen's run shows no command output across its windows).
Outcome Configure(std::vector<std::string> args)
{
    args.insert(args.begin(), "./configure");
    Outcome r = RunCmd(args, {"/etc/conf/cf.d"});
    if (!r)
        Log(Fmt("\t%s\n", r.Message().c_str()));
    return r;
}

// The entry points of an instance: NAMEopen NAMEclose ... NAMEinit.
std::vector<std::string> EntryPoints(const std::string &name)
{
    std::vector<std::string> funcs;
    for (const char *f : {"open", "close", "read", "write", "ioctl", "init"})
        funcs.push_back(name + f);
    return funcs;
}

// A checked file call of the build: its failure goes into the build log.
bool Checked(const Outcome &r)
{
    if (!r)
        Log(Fmt("\t%s\n", r.Message().c_str()));
    return r.ok;
}

bool Quiet() { return QuietMode || BatchMode; }

// A progress line at column 2 of the next row.
void Progress(ProgressWin &win, const std::string &text)
{
    if (Quiet())
        return;
    win.Line(text);
}

void TitleOn(ProgressWin &win, const char *title)
{
    int len = static_cast<int>(std::strlen(title));
    wattrset(win.win, static_cast<int>(Attr(A_BOLD, 7, 1)));
    mvwaddstr(win.win, 0, CenterCol(win.win, len), title);
    wattrset(win.win, static_cast<int>(Attr(0, 7, 0)));
}

// A full window starts again at row 1 under its own title.
void ResetCheck(ProgressWin &win)
{
    if (Quiet() || win.row < 12)
        return;
    win.Restart();
    TitleOn(win, " Driver Installation ");
    update_panels();
    doupdate();
}


std::optional<std::string> NextMajor()
{
    std::optional<std::string> line = ConfigureAnswer("NEXTMAJOR");
    if (line && IsMajor(*line))
        return line;
    return std::nullopt;
}

// A file of the build that cannot be read or written: the system's message
// for its path on a screen that has been ended, and the status given.
[[noreturn]] void FileExit(const std::string &path, int status)
{
    int e = errno;
    if (!BatchMode)
        EndCurses();
    errno = e;
    std::perror(path.c_str());
    std::exit(status);
}

// text in lines of at most width characters, broken at blanks.
std::vector<std::string> Wrapped(const std::string &text, size_t width)
{
    std::vector<std::string> lines;
    std::istringstream words(text);
    std::string word, line;
    while (words >> word) {
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            lines.push_back(line);
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

}  // namespace

void ReportBuildFailure(ProgressWin &win, const std::string &why)
{
    Log(Fmt("\t%s\n", why.c_str()));
    if (BatchMode) {
        std::printf("%s\n", why.c_str());
        std::fflush(stdout);
    } else {
        werase(win.win);
        DrawBox(win.win);
        TitleOn(win, " Driver Install ");
        int row = 2;
        for (const std::string &line : Wrapped(why, static_cast<size_t>(std::max(getmaxx(win.win) - 4, 20))))
            ProgressLine(win.win, row++, line);
        ProgressLine(win.win, row, "The driver installation has not been completed.");
        ProgressLine(win.win, row + 2, "Please press any key to continue: ");
        ReadKey(win.win);
        werase(win.win);
        update_panels();
        doupdate();
    }
    BuildLog = LogFile();
}

namespace {

// What a build that stopped before the link kit leaves installed.
std::string NothingInstalled()
{
    return LvisBuilt ? " The Lumivistra driver has been installed; the TRVA driver has not."
                     : " Nothing has been installed.";
}

// Reports a failed step; the answer of a build that installed nothing.
bool BuildFailed(ProgressWin &win, const std::string &why)
{
    ReportBuildFailure(win, why);
    return false;
}

// The package of drv in the work folder installed through the link kit;
// false when it failed (the error log has been offered).
bool LinkKit(const std::string &drv)
{
    if (Checked(InstallPackage(drv, *Pkg)))
        return true;
    OfferErrLog();
    return false;
}

// The message of a build that stopped at a failed step.
std::string StoppedAt(const Outcome &r) { return "The build stopped: " + r.Message() + "."; }

// A log that cannot be written stops the build before its next step: true
// when it did (the failure has been reported).
bool LogFailed(ProgressWin &win)
{
    if (BuildLog.Status())
        return false;
    ReportBuildFailure(win, StoppedAt(BuildLog.Status()));
    return true;
}

// A line said after the driver is in: in the window, or on standard error
// in BatchMode.
void Note(ProgressWin &win, const std::string &text)
{
    if (BatchMode)
        std::fprintf(stderr, "%s\n", text.c_str());
    else
        win.Line(text);
}

// Package files are made anew in the work folder.
Outcome WriteTmp(const std::string &path, const std::string &text) { return TmpFile(path, text); }

// More lines at the end of a package file.
Outcome AppendTmp(const std::string &path, const std::string &text)
{
    std::string had;
    if (Outcome r = ReadFile(path, had); !r)
        return r;
    return WriteTmp(path, had + text);
}

// Copies a shipped object to the package's Driver.o, made anew first.
Outcome CopyObject(const char *object) { return TmpCopy(object, PkgFile("Driver.o")); }

std::string TtyPrefix(int family, const char *word, const char *def)
{
    if (FamilyListed[family]) {
        std::optional<std::string> v = TtyName(word);
        if (v && !v->empty())
            return *v;
    }
    return def;
}

// The edited TRVA family into trvaconf.bak, replaced whole or left as it was;
// a failed build commits neither.
Outcome WriteBackup()
{
    std::ostringstream out;
    if (!WriteConf(out, "", ""))
        return Outcome::Fail(std::string("write ") + TRVABAK, "out of memory");
    return ReplaceFile(TRVABAK, out.str());
}

struct OTHERFAMILY {
    int family;
    const char *marker;
    const char *file;
};

constexpr OTHERFAMILY OtherFamilies[] = {
    {FAM_TRVA, "/etc/vorn/trva/TRVA", "/etc/vorn/trva/trvaconf"},
    {FAM_CORV, "/etc/vorn/trva/CORV", "/etc/vorn/trva/corvconf"},
    {FAM_SB6400, "/etc/vorn/trva/SB6400", "/etc/vorn/trva/sb6400conf"},
    {FAM_PCYT, "/etc/vorn/trva/PCYT", "/etc/vorn/trva/pcytconf"},
};

void ReadOtherFamilies()
{
    for (const OTHERFAMILY &f : OtherFamilies) {
        if (FamilyOpt[f.family] || !Exists(f.marker))
            continue;
        FamilyListed[f.family] = true;
        if (f.family == FAM_TRVA)
            ScanTtyIds();
        std::istringstream in;
        if (!OpenConf(f.file, in))
            FileExit(f.file, 1);
        if (!ParseConf(in, false)) {
            if (!BatchMode)
                EndCurses();
            std::exit(2);
        }
    }
}

const char LVIS_SIZE_FILE[] = "/etc/vorn/lvis/lvis.siz";

// What stops a build of the records in ConfList before anything is
// installed (withLvis: the Lumivistra driver's build too); none when the
// build can go on.
std::optional<std::string> Refusal(bool withLvis)
{
    const int boards = CountBoards();
    if (boards > MAX_BOARDS)
        return Fmt("%d boards are configured: the TRVA driver serves at most %d.", boards, MAX_BOARDS);
    for (char id = 'a'; id <= 'z'; id++) {
        int ports = LetterPorts(id);
        if (ports > MAX_LETTER_PORTS)
            return Fmt("TTY ID %c carries %d ports: at most %d can be named.", id, ports, MAX_LETTER_PORTS);
    }
    std::string sizes;
    if (Outcome r = ReadFile(TRVA_SIZE_FILE, sizes, SIZE_FILE_MAX); !r)
        return Fmt("Cannot read the driver's size file %s: %s.", TRVA_SIZE_FILE, r.reason.c_str());
    if (Outcome r = ReadFile(LVIS_SIZE_FILE, sizes, SIZE_FILE_MAX); withLvis && !r)
        return Fmt("Cannot read the Lumivistra driver's size file %s: %s.", LVIS_SIZE_FILE, r.reason.c_str());
    return std::nullopt;
}

// The records the build merges from the other families' files go again
// when the build does not complete: the screens go on with their own.
class MergedFamilies {
public:
    MergedFamilies() : listed_(std::begin(FamilyListed), std::end(FamilyListed))
    {
        for (tail_ = &ConfList; tail_->next; tail_ = tail_->next) {
        }
    }
    ~MergedFamilies()
    {
        if (kept_)
            return;
        while (tail_->next) {
            TRVANODE *gone = tail_->next;
            tail_->next = gone->next;
            FreeNode(gone);
        }
        std::copy(listed_.begin(), listed_.end(), std::begin(FamilyListed));
        BoardCount = CountBoards();
    }
    MergedFamilies(const MergedFamilies &) = delete;
    MergedFamilies &operator=(const MergedFamilies &) = delete;
    void Keep() { kept_ = true; }

private:
    TRVANODE *tail_;
    std::vector<bool> listed_;
    bool kept_ = false;
};

// A package file from its writer; why says what a writer that gives
// up means.
Outcome WritePackageFile(const std::string &path, bool (*writer)(std::ostream &), const char *why)
{
    std::ostringstream text;
    if (!writer(text))
        return Outcome::Fail("write " + path, why);
    return WriteTmp(path, text.str());
}

// Every configure entry of an earlier build goes; the name of an entry that
// could not be removed.
std::optional<std::string> RemoveOldEntries()
{
    Log("\tTest if trva was configured to the system.\n");
    static const char names[] = "1abcdefghijklmn";
    for (const char *p = names; *p; p++) {
        std::string name = Fmt("trv%c", *p);
        std::optional<std::string> line = ConfigureAnswer(name);
        if (!line)
            continue;
        if (!IsMajor(*line)) {
            Log(Fmt("\t%s\n", line->c_str()));
            continue;
        }
        Log("\t\tYes, remove it before configuring.\n");
        if (!Configure({"-m", *line, "-c", "-d"}))
            return name;
        Log("finished.\n");
    }
    return std::nullopt;
}

void MajorLine(ProgressWin &win, const std::string &text)
{
    if (Quiet())
        return;
    win.Line(text);
}

int InstanceCount()
{
    int n = 0;
    for (int r = TotalPorts(BoardCount); n < MAX_INSTANCES && r > 0; r -= 64)
        n++;
    return n;
}

std::string InstanceName(int i) { return Fmt("trv%c", InstanceLetters[i]); }

// A major number and configure entry for each instance of the driver; the
// name of one the link kit refused.
std::optional<std::string> ConfigureInstances(ProgressWin &win, int instances)
{
    for (int i = 0; i < instances; i++) {
        std::string name = InstanceName(i);
        std::optional<std::string> major = NextMajor();
        if (!major) {
            Log("\tFailed to get next major device number.\n");
            continue;
        }
        Log(Fmt("\tMajor device number for %s is %s.\n\n", name.c_str(), major->c_str()));
        MajorLine(win, Fmt("Major device number for %s is %s.", name.c_str(), major->c_str()));
        std::vector<std::string> args = {"-c", "-m", *major, "-a"};
        for (const std::string &f : EntryPoints(name))
            args.push_back(f);
        args.insert(args.end(), {"-l", "4"});
        if (!Configure(args))
            return name;
    }
    return std::nullopt;
}

// The stub's configure entry; false when the link kit refused it.
bool ConfigureStub(ProgressWin &win)
{
    std::optional<std::string> major = NextMajor();
    if (!major) {
        Log("\tFailed to get next major device number.\n");
        return true;
    }
    Log(Fmt("\tMajor device number is %s.\n\n", major->c_str()));
    MajorLine(win, Fmt("Major device number for trv1 is %s.", major->c_str()));
    std::vector<std::string> args = {"-c", "-m", *major, "-a"};
    for (const std::string &f : EntryPoints("trv1"))
        args.push_back(f);
    return Configure(args).ok;
}

// The download daemon's start script; a script already in place is kept and
// the new one put beside the package.
Outcome StartScript(ProgressWin &win)
{
    const char rcPath[] = "/etc/rc.d/5/vorndl";
    const char copyPath[] = "/etc/vorn/vorndl";
    const char *path = Exists(rcPath) ? copyPath : rcPath;
    if (Outcome r = ReplaceFile(path, "# Startup vorn download program\n"
                                      "chown root /dev/trvadl\n"
                                      "chmod 600 /dev/trvadl\n"
                                      "/etc/vorndl /dev/trvadl &\n"
                                      "echo \"Vorn TRVA software download started.\"",
                                0755);
        !r)
        return r;
    if (Outcome r = RunCmd({"chmod", "755", rcPath}); !r)
        return r;
    if (Exists(copyPath)) {
        const bool same = RunCmd({"diff", "-b", rcPath, copyPath}, {"", CmdOut::Discard}).ok;
        if (!same && !Quiet()) {
            win.row++;
            win.Line("A modified /etc/rc.d/5/vorndl was detected.");
            win.Line("Putting new copy in /etc/vorn/vorndl.");
        }
    }
    return Outcome();
}

bool DevName(const std::string &name)
{
    if (name.empty() || name.size() > 14)
        return false;
    for (char c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
            return false;
    }
    return true;
}

// The device nodes that the installed configuration made are the
// node lines the link kit holds for the driver's instances; exactly those go.
void RemoveOldNodes()
{
    static const char names[] = "abcdefghijklmn1";
    for (const char *p = names; *p; p++) {
        std::string text;
        if (Outcome r = ReadFile(Fmt("/etc/conf/node.d/trv%c", *p), text, SYSTEM_TABLE_MAX); !r) {
            if (r.err != ENOENT)
                Checked(r);
            continue;
        }
        std::istringstream in(text);
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string module, name;
            if (fields >> module >> name && DevName(name))
                Checked(RemoveFile("/dev/" + name));
        }
    }
}

// The terminal types of the run's families out of /etc/ttytype and in again.
// The edited copy replaces /etc/ttytype only when every step succeeded.
void TerminalTypes(ProgressWin &win, const std::string &trvaTty, const std::string &ytTty, const std::string &corvTty,
                   const std::string &sbTty)
{
    Progress(win, "Removing old TRVA entries from /etc/ttytype...");
    Log("\tRemoving old TRVA entries from /etc/ttytype...\n");
    bool ok = Checked(CopyFile("/etc/ttytype", "/etc/ttytype.vorn"));
    std::string letters;
    for (const TRVANODE *n = ConfList.next; n; n = n->next) {
        const char id = TtyIdLetter(n);
        if (id && letters.find(id) == std::string::npos) {
            letters += id;
            letters += static_cast<char>(std::toupper(static_cast<unsigned char>(id)));
        }
    }
    ok = ok && Checked(CopyFile("/etc/ttytype.vorn", "/etc/ttytypex"));
    // One sed deletion over /etc/ttytypex, through /etc/ttytypey.
    auto edit = [&ok](const std::string &script) {
        if (!ok)
            return;
        Outcome r = RunCmd({"sed", "-e", script, "/etc/ttytypex"}, {"", CmdOut::Capture});
        ok = Checked(r) && Checked(ReplaceFile("/etc/ttytypey", r.output)) &&
             Checked(MoveFile("/etc/ttytypey", "/etc/ttytypex"));
    };
    // An empty letter set would make a pattern of the platform's own lines.
    if (FamilyOpt[FAM_TRVA] && FamilyListed[FAM_TRVA] && !letters.empty())
        edit(Fmt("/%s[%s][0-9][0-9]$/D", trvaTty.c_str(), letters.c_str()));
    if (FamilyOpt[FAM_PCYT] && FamilyListed[FAM_PCYT])
        edit(Fmt("/%s[1-7][a-pA-P]$/D", ytTty.c_str()));
    if (FamilyOpt[FAM_CORV] && FamilyListed[FAM_CORV])
        edit(Fmt("/%s[aA]0[0-6][0-9a-f]$/D", corvTty.c_str()));
    if (FamilyOpt[FAM_SB6400] && FamilyListed[FAM_SB6400])
        edit(Fmt("/%s[1-7][a-pA-P]$/D", sbTty.c_str()));
    std::string kept;
    ok = ok && Checked(ReadFile("/etc/ttytypex", kept));
    Checked(RemoveFile("/etc/ttytypex"));
    Checked(RemoveFile("/etc/ttytypey"));

    std::string types;
    int corv = 0, yt = 0, sb = 0;
    int concs[26] = {};
    for (const TRVANODE *n = ConfList.next; n; n = n->next) {
        if (n->kind == BNODE) {
            int code = n->board.code;
            int nports = static_cast<int8_t>(n->board.nports);
            if (IsCorvFamily(code)) {
                int b = corv++;
                if (FamilyOpt[FAM_CORV]) {
                    for (int j = 0; j < nports; j++) {
                        types += Fmt("unknown %sa0%d%c\n", corvTty.c_str(), b, HexChar(j));
                        types += Fmt("dialup  %sA0%d%c\n", corvTty.c_str(), b, HexChar(j));
                    }
                }
            } else if (Is6400Family(code) || IsYtFamily(code)) {
                bool is6400 = Is6400Family(code);
                int b = is6400 ? ++sb : ++yt;
                if (FamilyOpt[is6400 ? FAM_SB6400 : FAM_PCYT]) {
                    const std::string &tty = is6400 ? sbTty : ytTty;
                    for (int j = 1; j <= nports; j++) {
                        types += Fmt("unknown %s%d%s\n", tty.c_str(), b, PortLetter(j).c_str());
                        types += Fmt("dialup  %s%d%s\n", tty.c_str(), b, PortLetterUpper(j).c_str());
                    }
                }
            }
        } else if (const char x = TtyIdLetter(n); FamilyOpt[FAM_TRVA] && x) {
            char X = static_cast<char>(std::toupper(static_cast<unsigned char>(x)));
            int nports = n->kind == CNODE ? n->conc.nports : n->module.nports;
            int first = 1;
            if (n->kind == CNODE && x >= 'a' && x <= 'z')
                first = 16 * concs[x - 'a']++ + 1;
            for (int k = first; k < first + nports; k++) {
                const char *fmtU = k < 10 ? "unknown %s%c0%d\n" : "unknown %s%c%d\n";
                const char *fmtD = k < 10 ? "dialup  %s%c0%d\n" : "dialup  %s%c%d\n";
                types += Fmt(fmtU, trvaTty.c_str(), x, k);
                types += Fmt(fmtD, trvaTty.c_str(), X, k);
            }
        }
    }
    Checked(WriteTmp(PkgFile("ttytype.tmp"), types));
    // The platform's lines and the new ones replace /etc/ttytype at once.
    ok = ok && Checked(ReplaceFile("/etc/ttytype", kept + types));
    if (!ok)
        Log("\t/etc/ttytype could not be edited; it is left as it was.\n");
}

// The Master and System files of one instance.
Outcome InstanceFiles(const std::string &name, bool first)
{
    const char *n = name.c_str();
    const char *flags = first && HaltkeepOn ? "IocrwiUD" : "Iocrwi";
    if (Outcome r = WriteTmp(PkgFile("Master"), Fmt("%s\t%s\tictH\t\t%s\t0\t0\t1\t128\t-1\n", n, flags, n)); !r)
        return r;
    return WriteTmp(PkgFile("System"), Fmt("%s\tY\t128\t0\t0\t0\t0\t0\t0\t0\n", n));
}

// The first instance takes the space, node and init files along; a later
// package has none of its own.
void DropPackageFiles(bool node)
{
    Checked(RemoveFile(PkgFile("Space.c")));
    Checked(RemoveFile(PkgFile("Init")));
    if (node)
        Checked(RemoveFile(PkgFile("Node")));
}

// The relink question: y or n; any other key beeps and the question comes again.
bool AskRelink(ProgressWin &win)
{
    // A key that is no answer asks again on a cleared window.
    bool again = false;
    bool yes = AskYesNo(win.win, [&again, &win] {
        if (again)
            werase(win.win);
        again = true;
        win.Ask("Do you want to rebuild the kernel now (y/n)? ");
    });
    werase(win.win);
    update_panels();
    doupdate();
    return yes;
}

}  // namespace

bool TrvaInstall(ProgressWin &win)
{
    // The link kit is changed by one program at a time.
    if (Outcome r = HoldLinkKit([&win](const std::string &text) { Note(win, text); }); !r)
        return BuildFailed(win, "The link kit cannot be locked: " + r.Message() + "." + NothingInstalled());
    if (FamilyOpt[FAM_TRVA]) {
        if (Outcome r = WriteBackup(); !r)
            return BuildFailed(win, "Cannot keep the configuration: " + r.Message() + "." + NothingInstalled());
    }
    BoardCount = CountBoards();
    MergedFamilies merged;
    ReadOtherFamilies();

    win.row = 1;
    BoardCount = CountBoards();
    if (std::optional<std::string> why = Refusal(false)) {
        if (!BatchMode && BoardCount > MAX_BOARDS)
            ShowFile(TRV2BIG);
        return BuildFailed(win, *why + NothingInstalled());
    }

    const std::string trvaTty = TtyPrefix(FAM_TRVA, "trva", "tty");
    const std::string ytTty = TtyPrefix(FAM_PCYT, "pcyt", "ttyr");
    const std::string corvTty = TtyPrefix(FAM_CORV, "corv", "tty");
    const std::string sbTty = TtyPrefix(FAM_SB6400, "sb6400", "ttya");

    if (!BatchMode) {
        if (!QuietMode) {
            TitleOn(win, " Driver Install ");
            win.Line("Configuring device driver...");
        } else {
            TitleOn(win, " REMOVE DRIVER ");
            win.Line("Updating system files...");
        }
    }

    // The package files are made where no one else can reach them.
    const WorkFolder folder;
    if (!folder)
        return BuildFailed(win, StoppedAt(folder.Status()) + NothingInstalled());
    Pkg = &folder;
    struct Unset {
        ~Unset() { Pkg = nullptr; }
    } unset;

    BuildLog = LogFile(TRVALOG);
    Log("BEGIN:\ttrva installation.\n\n");
    Log("\tcp /etc/vorn/trva/Driver.o /tmp/Driver.o\n");
    if (LogFailed(win))
        return false;
    if (Outcome r = CopyObject("/etc/vorn/trva/Driver.o"); !r)
        return BuildFailed(win, StoppedAt(r));

    Progress(win, "Creating Space.c file...");
    Log("\tCreating Space.c file...\n");
    const auto space = [](std::ostream &out) { return WriteTrvaSpace(out); };
    if (Outcome r = WritePackageFile(PkgFile("Space.c"), space, "the driver's size file cannot be read"); !r)
        return BuildFailed(win, StoppedAt(r));
    if (Outcome r = WritePackageFile(PkgFile("Node"), WriteTrvaNode, "the text could not be made"); !r)
        return BuildFailed(win, StoppedAt(r));
    Log("\tCreating /etc/conf/init.d/trva file...\n");
    if (Outcome r = WritePackageFile(PkgFile("Init"), WriteTrvaInit, "the text could not be made"); !r)
        return BuildFailed(win, StoppedAt(r));

    if (Exists("/etc/conf/init.d/trva")) {
        Progress(win, "Backing up /etc/conf/init.d/trva to /etc/vorn/trva/init.trva.");
        // Unmerged, the package would put every installed port's line back
        // to the new one: the build stops before the link kit.
        if (int r = edit_init("trva", Pkg->Path()); r != 0) {
            Log(Fmt("Return from edit_init: %d\n", r));
            return BuildFailed(win, StoppedAt(Outcome::Fail("merge of /etc/conf/init.d/trva with the new entries",
                                                            Fmt("status %d", r))));
        }
    }

    std::string merge;
    if (Outcome r = ReadFile("/etc/vorn/trva/merge", merge); !r || !(r = AppendTmp(PkgFile("Space.c"), merge)))
        return BuildFailed(win, StoppedAt(r));
    std::optional<std::string> release = GetOsRelease();
    if (release && release->substr(0, 80).find("3.2v2") != std::string::npos) {
        // The merge controls off (sed's p flag doubles each changed line).
        Outcome r = RunCmd({"sed", "-e", "s/MRG_CNTLS.*0/0/gp", PkgFile("Space.c")}, {"", CmdOut::Capture});
        if (r)
            r = WriteTmp(PkgFile("Space2.c"), r.output);
        if (r)
            r = MoveFile(PkgFile("Space2.c"), PkgFile("Space.c"));
        if (!r)
            return BuildFailed(win, StoppedAt(r));
    }

    if (LogFailed(win))
        return false;
    if (std::optional<std::string> entry = RemoveOldEntries())
        return BuildFailed(win, Fmt("The link kit could not remove the old %s entry.", entry->c_str()));
    ResetCheck(win);
    const int instances = InstanceCount();
    if (LogFailed(win))
        return false;
    if (std::optional<std::string> entry = ConfigureInstances(win, instances))
        return BuildFailed(win, Fmt("The link kit could not configure the %s driver.", entry->c_str()));
    ResetCheck(win);
    if (LogFailed(win))
        return false;
    if (!ConfigureStub(win))
        return BuildFailed(win, "The link kit could not configure the trv1 driver.");

    if (LogFailed(win))
        return false;
    if (Outcome r = StartScript(win); !r)
        return BuildFailed(win, "The download start script could not be written: " + r.Message() + ".");
    RemoveOldNodes();
    Checked(RemoveFile("/dev/trvadl"));
    if (Outcome r = AppendTmp(PkgFile("Node"), "trv1 trvadl c 0\n"); !r)
        return BuildFailed(win, StoppedAt(r));

    if (Outcome r = RemoveIxany(); !r)
        Log("\t/etc/gettydefs could not be edited (" + r.Message() + "); it is left as it was.\n");

    if (LogFailed(win))
        return false;
    TerminalTypes(win, trvaTty, ytTty, corvTty, sbTty);

    Progress(win, "Creating Master and System files...");
    Log("\tCreating Master and System files...\n");
    for (int i = 0; i < instances; i++) {
        std::string name = InstanceName(i);
        Outcome r = InstanceFiles(name, i == 0);
        if (r)
            r = CopyObject(i > 0 ? "/etc/vorn/trva/stubDriver.o"
                                 : HaltkeepOn ? "/etc/vorn/trva/Driver.s" : "/etc/vorn/trva/Driver.o");
        if (!r)
            return BuildFailed(win, StoppedAt(r));
        if (i > 0)
            DropPackageFiles(true);
        if (LogFailed(win))
            return false;
        if (!LinkKit(name))
            return BuildFailed(win, Fmt("The link kit could not install the %s driver.", name.c_str()));
    }
    Progress(win, "TRVA device drivers installed.");

    Outcome stub = WriteTmp(PkgFile("Master"), "trv1\tIocrwi\ticH\t\ttrv1\t0\t0\t1\t16\t-1\n");
    if (stub)
        stub = WriteTmp(PkgFile("System"), "trv1\tY\t1\t0\t0\t0\t0\t0\t0\t0\n");
    if (stub)
        stub = CopyObject("/etc/vorn/trva/stubDriver.o");
    Checked(RemoveFile("/dev/trvadl"));
    DropPackageFiles(false);
    if (stub)
        stub = WriteTmp(PkgFile("Node"), "trv1 trvadl c 0\n");
    if (!stub)
        return BuildFailed(win, StoppedAt(stub));
    if (LogFailed(win))
        return false;
    if (!LinkKit("trv1"))
        return BuildFailed(win, "The link kit could not install the trv1 driver.");
    // The driver is in: a log that failed at its last lines is only said.
    if (!BuildLog.Close())
        Note(win, BuildLog.Status().Message());
    BuildLog = LogFile();

    if (!Quiet()) {
        win.row++;
        ResetCheck(win);
    }
    // What was built is recorded before the question, so that a run that
    // ends there leaves the family committed and the relink due.
    merged.Keep();
    if (Outcome r = WriteRelinkFlag(true); !r)
        Note(win, r.Message());
    CommitBuild();
    bool relink = !BatchMode && AskRelink(win);
    if (relink || RelinkNow)
        RelinkKernel();
    return true;
}

bool BuildAllowed(ProgressWin &win)
{
    std::optional<std::string> why = Refusal(LvisWanted);
    if (!why)
        return true;
    if (!BatchMode && CountBoards() > MAX_BOARDS)
        ShowFile(TRV2BIG);
    BuildFailed(win, *why + " Nothing has been installed.");
    return false;
}
