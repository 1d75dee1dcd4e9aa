#include "apply.h"
#include "huxports.h"
#include "portcheck.h"
#include "portcmds.h"
#include "portrules.h"
#include "workfiles.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Work files of the run's own folder.
std::string HuxErr() { return WorkPath("HUX_ERR"); }
std::string HuxTmp() { return WorkPath("HUX_TMP"); }
const char *const Devices = "/usr/lib/uucp/Devices";
const char *const DevicesSaved = "/usr/lib/uucp/Devices.vorn";


// What made the last port step fail, shown when the port is restored.
std::string LastFailure;

// A work file's text; "" when it cannot be read, the reason in the log.
std::string ReadAll(const std::string &path)
{
    std::string text;
    if (Outcome r = ReadFile(path, text); !r)
        HuxTrace("%s\n", r.Message().c_str());
    return text;
}

// An empty `what` is found in any text, which is why InReport tests for an empty name first.
bool Holds(const std::string &text, const std::string &what)
{
    return text.find(what) != std::string::npos;
}

// What of a command's output goes into its work file: standard output and
// error; the error alone (the output discarded); the output alone (the
// error discarded).
enum class Into { OutAndErr, Err, Out };

// Runs a command with its output into a work file that WorkFileReady made;
// its exit status, -1 when it could not run. The log shows the run as the
// shell would write it ("ps -ef >FILE 2>&1;echo $?").
int StatusInto(const std::vector<std::string> &argv, const std::string &file, Into into)
{
    const std::string cmd = CommandLine(argv);
    switch (into) {
    case Into::OutAndErr: HuxTrace("%s >%s 2>&1;echo $?\n", cmd.c_str(), file.c_str()); break;
    case Into::Err: HuxTrace("%s >%s 2>&1 >/dev/null;echo $?\n", cmd.c_str(), file.c_str()); break;
    case Into::Out: HuxTrace("%s 2>/dev/null >%s;echo $?\n", cmd.c_str(), file.c_str()); break;
    }
    int fd = open(file.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        HuxTrace("%s\n", Outcome::Errno("write " + file, errno).Message().c_str());
        return -1;
    }
    CmdOpts opts;
    opts.out = CmdOut::Discard;
    if (into != Into::Err)
        opts.outFd = fd;
    if (into != Into::Out)
        opts.errFd = fd;
    Outcome r = RunCmd(argv, opts);
    if (r.status < 0)
        HuxTrace("%s\n", r.Message().c_str());
    if (close(fd) != 0) {
        HuxTrace("%s\n", Outcome::Errno("write " + file, errno).Message().c_str());
        return -1;
    }
    return r.status;
}

// Runs a platform command with its own arguments, its output discarded.
void RunQuiet(const std::vector<std::string> &argv)
{
    HuxTrace("%s\n", CommandLine(argv).c_str());
    // A failure is only traced. The callers are not told and go on with their next step.
    if (Outcome r = RunCmd(argv, {"", CmdOut::Discard}); !r)
        HuxTrace("%s\n", r.Message().c_str());
}

// A start-up script replaced, mode 0755 also when the old one had another.
Outcome ReplaceScript(const std::string &path, const std::string &text)
{
    Outcome r = ReplaceFile(path, text, 0755);
    if (r && chmod(path.c_str(), 0755) != 0)
        r = Outcome::Errno("chmod " + path, errno);
    return r;
}

// Shows a message through the work file MSG.
void ShowMsg(const std::string &text) { ShowText(text); }

std::string SpeedOf(const PortRec &r) { return GettySpeed(r.Text(C_SPEED), GettyTab); }

// The twin of the port's device by its chosen Type.
std::string TwinOf(const ChosenGroup &group, const PortTable &table, int i)
{
    std::string twin;
    DevNameFor(group, i, ROLE_NONE, table[i].Choice(C_TYPE), &twin);
    return twin;
}

// The port's settings back as they were when the group was opened: both
// blocks of the module files, and its record's lines from them (those it
// was loaded with when the file cannot be read).
void RestoreAll(const ChosenGroup &group, PortTable &table, int i)
{
    RestorePort(group, i, PortFile::Conf);
    RestorePort(group, i, PortFile::Prnt);
    PortRec &r = table[i];
    const SysLists lists = CurrentLists();
    std::vector<ConfBlock> conf;
    std::vector<PrntBlock> prnt;
    const bool confRead = ReadConfFile(group.ConfPath, group.CurPorts, lists, conf).status == ReadStatus::Ok;
    r.conf = confRead ? BareTexts(conf[static_cast<size_t>(i)]) : r.saved;
    if (ReadPrntFile(group.PrntPath, group.CurPorts, lists, prnt).status == ReadStatus::Ok)
        r.prnt = BareTexts(prnt[static_cast<size_t>(i)]);
    r.changed = false;
    r.prnchanged = false;
}

// Waits until no process holds the device, at most 180 seconds.
void GettyWait(const std::string &device)
{
    for (int tries = 0; tries < 180; ++tries) {
        if (!WorkFileReady(HuxErr()))
            return;
        if (StatusInto({"ps", "-ef"}, HuxErr(), Into::OutAndErr) == 0 && !Holds(ReadAll(HuxErr()), device))
            return;
        sleep(1);
    }
}

// Names in the lp spooler's report that lpstat wrote into HUX_ERR.
bool InReport(const std::string &name) { return !name.empty() && Holds(ReadAll(HuxErr()), name); }

// Somebody logged on to the port: the message, and true.
bool LoggedOn(const std::string &device)
{
    // Who is logged on cannot be told: the port is refused.
    if (!WorkFileReady(HuxErr(), "No Changes to port " + device + " will be made.\n"))
        return true;
    if (StatusInto({"who"}, HuxErr(), Into::OutAndErr) != 0)
        return false;
    std::string msg;
    for (const std::string &line : SplitLines(ReadAll(HuxErr()))) {
        if (!Holds(line, device))
            continue;
        std::istringstream fields(line);
        std::string user;
        fields >> user;
        msg += user + " is logged onto port " + device + ".\n";
    }
    if (msg.empty())
        return false;
    ShowMsg(msg + "No Changes to this port will be made.\n");
    return true;
}

// A printer name the lp spooler already gives to another device: the
// message, and true.
bool NameInUse(const ChosenGroup &group, const PortTable &table, int i, const std::string &name)
{
    const PortRec &r = table[i];
    if (!WorkFileReady(HuxErr(), r.tty + " configuration has not been changed.\n"))
        return true;
    int status = StatusInto({"lpstat", "-v", name}, HuxErr(), Into::Out);
    sleep(1);
    if (status != 0)
        return false;
    std::vector<std::string> matching;
    for (const std::string &line : SplitLines(ReadAll(HuxErr())))
        if (Holds(line, name))
            matching.push_back(line);
    if (matching.empty())
        return false;
    std::string dev = r.xpflag ? r.xpdev : r.tty;
    for (const std::string &line : matching)
        if (Holds(line, "/dev/" + dev))
            return false;
    int type = r.Choice(C_TYPE);
    if (type == T_TERM && InReport(LastUpper(r.xpdev)))
        return false;
    if (type == T_MIN || type == T_MIO) {
        bool wasXprintTerm = r.Saved(C_TYPE) == T_TERM && r.Saved(C_XPRINT) == 1;
        if (InReport(wasXprintTerm ? LowerName(r.xpdev) : TwinOf(group, table, i)))
            return false;
    }
    std::istringstream fields(matching.front());
    std::string f1, f2, f3, f4;
    fields >> f1 >> f2 >> f3 >> f4;
    ShowMsg("Printer \"" + name + "\" is currently assigned to " + f4 + ".\n" +
            "Reconfigure port " + r.tty + " with a different print name.\n");
    return true;
}

// A printer the port's steps would add under a name that may not go into
// the spooler's commands: the message, and true.
bool BadPrinterName(const PortRec &r)
{
    const std::string &name = r.PrnText(P_NAME);
    bool adds = r.Text(C_TYPE) == "Prn" || r.Text(C_XPRINT) == "Yes";
    if (!adds || name.empty() || ValidPrinterName(name))
        return false;
    ShowMsg("Printer name " + name + " is not valid.\n" + "Reconfigure port " + r.tty +
            " with a different print name.\n");
    return true;
}

// The gettydefs table as labels and speeds.
GettySpeeds GettyTable()
{
    GettySpeeds getty;
    for (const GETTYDEF &g : GettyTab)
        getty.emplace_back(g.label, g.speed);
    return getty;
}

// A Speed text that may not reach the port's commands or getty lines: the
// message, and true.
bool SpeedRefused(const PortRec &r)
{
    int type = r.Choice(C_TYPE);
    std::string why = SpeedRefusal(r.tty, type == T_PRN || type == T_MOUT, r.Text(C_SPEED), GettyTable());
    if (why.empty())
        return false;
    ShowMsg(why + r.tty + " configuration has not been changed.\n");
    return true;
}

// Removes an lp printer: disabled, then taken out of the spooler.
void RemovePrinter(const std::string &name)
{
    if (!ValidPrinterName(name))
        return;
    RunQuiet({"disable", name});
    RunQuiet({"/usr/lib/lpadmin", "-x", name});
}

// /usr/lib/uucp/Devices without the lines holding the name; its previous
// form kept in Devices.vorn and in `old`.
bool DropDevicesLines(const std::string &name, std::string &old)
{
    if (Outcome r = ReadFile(Devices, old, SYSTEM_TABLE_MAX); !r && r.err != ENOENT) {
        LastFailure = r.Message() + ".\n";
        return false;
    }
    HuxTrace("cp %s %s\n", Devices, DevicesSaved);
    if (!ReplaceFile(DevicesSaved, old, 0644)) {
        LastFailure = std::string("Unable to save ") + Devices + " in " + DevicesSaved + ".\n";
        return false;
    }
    if (!ReplaceFile(Devices, DevicesWithout(old, name), 0644)) {
        LastFailure = std::string("Unable to rewrite ") + Devices + ".\n";
        return false;
    }
    return true;
}

bool Disable(const std::string &device)
{
    return initpipe("disable " + ShellWord(device) + " 2>&1 >/dev/null") == PipeEnd::Quiet;
}

// What the steps of a port changed before a later step failed, to be put
// back with its getty lines: the previous Devices text, the devices whose
// logins were disabled.
struct PortUndo {
    std::optional<std::string> devices;
    std::vector<std::string> disabled;
};

// How the steps of a port ended: applied; a step failed (the caller
// restores the port and says why); or AbleProc restored it after saying why.
enum class PortEnd { Applied, Failed, Restored };

// The changes of one port that is not refused. The getty lines it rewrote
// go to `edits` and the other changes made before its cadel commands to
// `undo`, so that a port that is not applied gets them back. A printer that
// the port stops being goes only once those commands succeeded.
PortEnd ApplyPort(const ChosenGroup &group, PortTable &table, int i, std::vector<GettyEdit> &edits,
                  PortUndo &undo)
{
    auto disable = [&](const std::string &device) {
        if (!Disable(device))
            return false;
        undo.disabled.push_back(device);
        return true;
    };
    auto updateGetty = [&] {
        std::vector<GettyEdit> e = UpdateGetty(group, table[i]);
        edits.insert(edits.end(), e.begin(), e.end());
    };
    PortRec &r = table[i];
    const int type = r.Choice(C_TYPE), savedType = r.Saved(C_TYPE);
    const bool hadLogins = r.Saved(C_LOGIN) == 1;
    std::string d = r.tty;
    const std::string w = TwinOf(group, table, i);

    if (savedType == T_PRN && (type == T_MIN || type == T_MIO)) {
        RunQuiet({"/usr/bin/cadel", "-printer", w});
    }
    // A port that stops dialling out loses the Direct line that was written
    // for it: on the twin of the name its saved type gives.
    bool wasDialOut = (savedType == T_MOUT && type != T_MOUT) || (savedType == T_MIO && type != T_MIO);
    if (wasDialOut) {
        std::string written;
        DevNameFor(group, i, ROLE_NONE, savedType, &written);
        std::string old;
        if (!DropDevicesLines(written, old))
            return PortEnd::Failed;
        undo.devices = old;
    }

    if (!r.prnchanged && r.changed) {
        if (hadLogins && r.Choice(C_LOGIN) == 0 && !disable(d))
            return PortEnd::Failed;
        if (hadLogins && r.Saved(C_HWFLOW) != 2 && WorkFileReady(HuxErr())) {
            int status = StatusInto({"/usr/bin/cadel", "-a", d}, HuxErr(), Into::OutAndErr);
            if (status == 2 && !Holds(ReadAll(HuxErr()), "DSR+")) {
                if (!disable(d))
                    return PortEnd::Failed;
                GettyWait(d);
            }
        }
        if (r.Saved(C_LOGIN) != r.Choice(C_LOGIN) || r.Saved(C_SPEED) != r.Choice(C_SPEED))
            updateGetty();
        if (!PortCadel(r, type == T_PRN))
            return PortEnd::Failed;
        if (r.lpflag && type != T_PRN) {
            RemovePrinter(r.lpname);
            r.lpflag = false;
        }
    } else if (r.prnchanged) {
        r.prnchanged = false;
        // A transparent printer the port no longer has goes once the port's
        // cadel commands succeeded, unless pradmin has dealt with it: given
        // its name to the port's lp printer, or removed it as the old name.
        const bool dropXp = r.xpflag && r.Text(C_XPRINT) != "Yes";
        bool pradminTookIt = false;
        if (r.Text(C_TYPE) == "Prn") {
            if (!r.lpflag && hadLogins) {
                bool wasModem = savedType == T_MIN || savedType == T_MIO;
                updateGetty();
                if (!disable(wasModem ? w : d))
                    return PortEnd::Failed;
            }
            if (!pradmin(r) || !PortCadel(r, true))
                return PortEnd::Failed;
            pradminTookIt = !r.PrnText(P_NAME).empty() && (r.xpname == r.PrnText(P_NAME) || r.xpname == r.oldname);
        } else {
            if (r.Text(C_LOGIN) == "Enable" && type == T_MIO) {
                r.tty = LowerName(r.tty);
                d = r.tty;
            }
            if (hadLogins) {
                updateGetty();
                if (!disable(d))
                    return PortEnd::Failed;
                GettyWait(d);
            }
            if ((r.Text(C_XPRINT) == "Yes" && !pradmin(r)) || !PortCadel(r, false))
                return PortEnd::Failed;
        }
        if (dropXp) {
            if (!pradminTookIt)
                RemovePrinter(r.xpname);
            r.xpflag = false;
        }
    }
    return AbleProc(group, table, i) ? PortEnd::Applied : PortEnd::Restored;
}

} // namespace

PipeEnd initpipe(const std::string &cmd)
{
    std::string error;
    PipeEnd end = RunRetried(cmd, std::chrono::seconds(45), 4, [&](const std::string &line) {
        HuxTrace("%s", line.c_str());
        // Keeps what follows the prefix, so "initpipe return code = 2" leaves "2"; a later line
        // replaces an earlier one.
        const std::string code = "initpipe return code = ";
        if (line.compare(0, code.size(), code) == 0)
            error = line.substr(code.size());
    });
    if (end == PipeEnd::TimedOut)
        PortsUnreachable();
    // The first word of the command names it: a failed Disable gives "disable failed four times:".
    // ApplyPorts puts this text in front of its own message.
    if (end == PipeEnd::Failed)
        LastFailure = cmd.substr(0, cmd.find(' ')) + " failed four times:\n" + error;
    return end;
}

void PortsUnreachable()
{
    std::string keys;
    OptionLine(keys, {"Press Any Key to continue."});
    ShowKeyLine(KL_TIMEOUT, keys);
    WINDOW *w = TimeoutW.win;
    werase(w);
    wattrset(w, Attr(0, 6, 0));
    box(w, 0, 0);
    wattrset(w, Attr(A_BOLD, 7, 1));
    mvwaddstr(w, 0, 28, " Port Configuration ");
    wattrset(w, Attr(A_BOLD, 1, 0));
    mvwaddstr(w, 8, 21, "UNABLE TO CONFIGURE THE PORTS.");
    mvwaddstr(w, 9, 8, "PLEASE MAKE SURE THE PORTS ARE ACCESSIBLE BEFORE RUNNING HUX.");
    show_panel(TimeoutW.pan);
    show_panel(KeyLineW[KL_TIMEOUT].pan);
    update_panels();
    doupdate();
    beep();
    // One read is enough, whatever it returns, as the program ends next.
    ReadKey(w);
    HuxExit(1);
}

bool EnableDisable(const std::string &device, Logins logins)
{
    if (!WorkFileReady(HuxErr(), device + " configuration has not been changed.\n"))
        return false;
    if (StatusInto({logins == Logins::Enable ? "enable" : "disable", device}, HuxErr(), Into::Err) == 0)
        return true;
    std::string report = ReadAll(HuxErr());
    ShowMsg(report + (report.empty() || report.back() == '\n' ? "" : "\n") + device +
            " configuration has not been changed.\n");
    return false;
}

bool SetDevicesEntry(const std::string &device, const std::string &speed)
{
    std::string old;
    if (Outcome r = ReadFile(Devices, old, SYSTEM_TABLE_MAX); !r && r.err != ENOENT) {
        ShowMsg(r.Message() + ".\n" + Devices + " has not been changed.\n");
        return false;
    }
    HuxTrace("cp %s %s\n", Devices, DevicesSaved);
    if (!ReplaceFile(DevicesSaved, old, 0644) ||
        !ReplaceFile(Devices, DevicesWithEntry(old, device, speed), 0644)) {
        ShowMsg(std::string("Unable to rewrite ") + Devices + ".\n" + Devices +
                " has not been changed.\n");
        return false;
    }
    return true;
}

void ChmodDev(const std::string &device)
{
    if (device.empty() || !ValidDeviceName(device))
        return;
    const std::string path = "/dev/" + device;
    if (chmod(path.c_str(), 0666) != 0) {
        const Outcome r = Outcome::Errno("chmod " + path, errno);
        HuxTrace("%s\n", r.Message().c_str());
        ShowMsg(r.Message() + ".\nThe mode of " + path + " has not been changed.\n");
    }
}

bool AbleProc(const ChosenGroup &group, PortTable &table, int i)
{
    PortRec &r = table[i];
    bool ok = true; // the last enable or disable that counts worked
    if (r.changed) {
        const std::string &type = r.Text(C_TYPE), &login = r.Text(C_LOGIN);
        if (type == "Min" || type == "Mout" || type == "Mio") {
            std::string w;
            std::string n = DevNameFor(group, i, ROLE_NONE, r.Choice(C_TYPE), &w);
            if (login.compare(0, 6, "Enable") != 0) {
                HuxTrace("ABLE_PROC 2\n");
                EnableDisable(n, Logins::Disable);
                ok = EnableDisable(w, Logins::Disable);
            } else {
                HuxTrace("ABLE_PROC 1\n");
                EnableDisable(w, Logins::Disable);
                ok = EnableDisable(n, Logins::Enable);
            }
            HuxTrace("add type=%s to the devices file\n", type.c_str());
            if ((type == "Mio" || type == "Mout") &&
                !SetDevicesEntry(w, SpeedOf(r)))
                ok = false;
            if (type == "Mio" || type == "Mout")
                ChmodDev(w);
        } else if (type == "Term") {
            const std::string d = r.tty;
            if (r.Saved(C_TYPE) >= T_MIN) {
                HuxTrace("ABLE_PROC 3\n");
                ok = EnableDisable(TwinOf(group, table, i), Logins::Disable);
            }
            if (login == "Enable") {
                HuxTrace("ABLE_PROC 4\n");
                if (r.Choice(C_SPEED) != r.Saved(C_SPEED) && r.Saved(C_LOGIN) == 1)
                    EnableDisable(d, Logins::Disable);
                if (!EnableDisable(d, Logins::Enable))
                    ok = false;
            } else if (WorkFileReady(HuxTmp()) &&
                       StatusInto({"ps", "-ef"}, HuxTmp(), Into::OutAndErr) == 0 &&
                       Holds(ReadAll(HuxTmp()), d)) {
                HuxTrace("ABLE_PROC 5\n");
                if (!EnableDisable(d, Logins::Disable))
                    ok = false;
            }
        }
        r.changed = false;
    }
    if (!ok) {
        RestoreAll(group, table, i);
        return false;
    }
    r.saved = r.conf;
    return true;
}

bool PortCadel(const PortRec &r, bool printer)
{
    CadelTokens t = MakeCadelTokens(SpeedOf(r), r.Choice(C_FBAUD) == 1, r.Text(C_DATA),
                                    r.Choice(C_SWFLOW) == 0, static_cast<Hwflow>(r.Choice(C_HWFLOW)),
                                    printer);
    if (initpipe(CadelCommand(t.List(), r.tty)) != PipeEnd::Quiet)
        return false;
    if (r.Text(C_XPRINT) == "Yes" &&
        initpipe(CadelCommand(TermArgs(r.PrnText(P_TERMTYPE), r.PrnText(P_ONSTR), r.PrnText(P_OFFSTR)),
                              r.tty)) != PipeEnd::Quiet)
        return false;
    return true;
}

std::vector<GettyEdit> UpdateGetty(const ChosenGroup &group, const PortRec &r)
{
    std::vector<GettyEdit> edits;
    if (r.Choice(C_SPEED) == r.Saved(C_SPEED))
        return edits;
    // /etc/inittab follows the driver's file only: the next rebuild makes it
    // from there.
    std::string tail;
    if (!UpdateInitd(InitdFile(group.ChosenType), Getty::Keep, r, &tail))
        return edits;
    if (!tail.empty())
        edits.push_back({InitdFile(group.ChosenType), r.tty, tail});
    tail.clear();
    if (UpdateInitd("/etc/inittab", Getty::Kill, r, &tail) && !tail.empty())
        edits.push_back({"/etc/inittab", r.tty, tail});
    return edits;
}

Outcome PutBackGetty(const std::vector<GettyEdit> &edits)
{
    for (const GettyEdit &e : edits) {
        std::string text;
        if (Outcome r = ReadFile(e.path, text, SYSTEM_TABLE_MAX); !r)
            return r;
        std::optional<std::string> back = GettyLineWithTail(text, e.device, e.tail);
        if (!back)
            continue;
        HuxTrace("getty line of %s in %s put back\n", e.device.c_str(), e.path.c_str());
        if (Outcome r = ReplaceFile(e.path, *back, 0644); !r)
            return r;
        if (e.path == "/etc/inittab")
            KillGetty(e.device);
    }
    return {};
}

bool UpdateInitd(const std::string &path, Getty getty, const PortRec &r, std::string *tail)
{
    struct stat st;
    if (stat(path.c_str(), &st) != 0)
        FatalError("Unable to open /etc/conf/init.d/? for this adapter.", 12,
                   Outcome::Errno("stat " + path, errno).Message());
    if (!S_ISREG(st.st_mode))
        FatalError("Unable to open /etc/conf/init.d/? for this adapter.", 12, "open " + path + ": not a regular file");
    const std::string &d = r.tty;
    std::string old;
    if (Outcome read = ReadFile(path, old, SYSTEM_TABLE_MAX); !read)
        FatalError("Unable to open /etc/conf/init.d/? for this adapter.", 12, read.Message());
    std::optional<std::string> edited = GettyLineEdit(old, d, r.Text(C_SPEED));
    if (!edited)
        return true;
    HuxTrace("cp %s %s\n", "/tmp/gettyd.tmp", path.c_str());
    if (!ReplaceFile(path, *edited, 0644)) {
        HuxTrace("File %s was going to be moved to %s.\n", "/tmp/gettyd.tmp", path.c_str());
        HuxTrace("Only configuration changes for port %s are lost.\n", d.c_str());
        HuxTrace("A copy of the original inittab file is saved in %s.\n", InittabCopy.c_str());
        ShowTextThrough(HuxDir + "msgfile", "File /tmp/gettyd.tmp was not copied to " + path + ".\n" +
                                                "Only the speed change for port " + d + " was lost.\n" +
                                                "A copy of /etc/inittab is saved in " + InittabCopy + ".\n");
        return false;
    }
    if (tail)
        *tail = GettyLineTail(old, d).value_or("");
    if (getty == Getty::Kill)
        KillGetty(d);
    return true;
}

void KillGetty(const std::string &device)
{
    Outcome ps = RunCmd({"ps", "-ef"}, {"", CmdOut::Capture});
    std::optional<long> pid = GettyPid(ps.output, device);
    if (!pid || !WorkFileReady(HuxErr()))
        return;
    std::string cmd = "kill -9 >" + HuxErr() + " " + std::to_string(*pid) + " 2>&1 >/dev/null";
    HuxTrace("%s\n", cmd.c_str());
    if (Outcome r = RunShell(cmd, {"", CmdOut::Discard}); !r)
        HuxTrace("%s\n", r.Message().c_str());
}

bool pradmin(const PortRec &r)
{
    const std::string &pname = r.PrnText(P_NAME), &pnamein = r.oldname;
    if (pname.empty())
        return true;
    if (!ValidPrinterName(pname)) {
        LastFailure = "Printer name " + pname + " is not valid.\n";
        return false;
    }
    if (!pnamein.empty() && pnamein != pname) {
        HuxTrace("pname=%s, pnamein=%s remove printer in pradmin\n", pname.c_str(), pnamein.c_str());
        RemovePrinter(pnamein);
    }
    const std::string &dev = r.role == ROLE_LP ? r.tty : r.xpdev;
    const int m = r.prnt.line[P_MODEL].index;
    const std::string model = m >= 0 && m < static_cast<int>(PrnModels.size()) ? PrnModels[static_cast<size_t>(m)] : "";
    RunQuiet({"/usr/lib/lpadmin", "-p", pname, "-v/dev/" + dev, "-m", model});
    RunQuiet({"/usr/bin/cadel", "-rtspace", "-ctspace", dev});
    RunQuiet({"enable", pname});
    RunQuiet({"/usr/lib/accept", pname});
    if (r.PrnText(P_DEFAULT) == "Yes")
        RunQuiet({"/usr/lib/lpadmin", "-d", pname});
    return true;
}

namespace {

// A port whose steps did not all succeed: its blocks back (unless AbleProc
// did that), its getty lines back, and the administrator told. A port whose
// step failed also gets back its Devices lines and the logins it lost; what
// cannot be put back is said.
void PortNotApplied(const ChosenGroup &group, PortTable &table, int i, PortEnd end,
                    const std::vector<GettyEdit> &edits, const PortUndo &undo)
{
    const std::string d = table[i].tty;
    Outcome back = PutBackGetty(edits);
    std::string kept;
    if (!back) {
        HuxTrace("%s\n", back.Message().c_str());
        kept = back.Message() + "\nThe getty line of " + d + " keeps the new speed.\n";
    }
    if (end == PortEnd::Failed) {
        if (undo.devices) {
            HuxTrace("%s put back\n", Devices);
            if (Outcome r = ReplaceFile(Devices, *undo.devices, 0644); !r)
                kept += r.Message() + "\nThe Direct line of " + d + " is not in " + Devices + ".\n";
        }
        for (auto it = undo.disabled.rbegin(); it != undo.disabled.rend(); ++it)
            if (initpipe("enable " + ShellWord(*it) + " 2>&1 >/dev/null") != PipeEnd::Quiet)
                kept += "Logins on " + *it + " stay disabled.\n";
        RestoreAll(group, table, i);
        ShowMsg(LastFailure + kept + d + " configuration has not been changed.\n");
    } else if (!kept.empty()) {
        ShowMsg(kept);
    }
    LastFailure.clear();
}

} // namespace

void ApplyPorts(const ChosenGroup &group, PortTable &table)
{
    WINDOW *w = WorkW.win;
    mvwaddstr(w, 7, 18, "Please wait...");
    wrefresh(w);
    for (int i = 0; i < group.CurPorts; ++i) {
        PortRec &r = table[i];
        if (!r.changed && !r.prnchanged)
            continue;
        const std::string d = r.tty;
        if (LoggedOn(d)) {
            RestoreAll(group, table, i);
            continue;
        }
        if (r.prnchanged && r.PrnText(P_NAME).empty()) {
            int role = r.Choice(C_XPRINT) == 1 ? ROLE_XPRINT : r.role;
            std::string name = DevNameFor(group, i, role, r.Choice(C_TYPE));
            r.prnt.line[P_NAME].text = name;
            ShowMsg("A printer name was not given for " + d + ".\nUsing printer name " + name +
                    " as a default.\n");
        }
        if (r.prnchanged && BadPrinterName(r)) {
            RestoreAll(group, table, i);
            continue;
        }
        if (r.prnchanged && NameInUse(group, table, i, r.PrnText(P_NAME))) {
            RestoreAll(group, table, i);
            continue;
        }
        if (SpeedRefused(r)) {
            RestoreAll(group, table, i);
            continue;
        }
        wattrset(w, Attr(0, 7, 0));
        mvwaddstr(w, 7, 18, Fmt("%-56s", Fmt("Configuring port %s, please wait...", d.c_str()).c_str()).c_str());
        wrefresh(w);
        std::vector<GettyEdit> edits;
        PortUndo undo;
        PortEnd end = ApplyPort(group, table, i, edits, undo);
        if (end != PortEnd::Applied)
            PortNotApplied(group, table, i, end, edits, undo);
        wrefresh(w);
    }
}

void WriteRcScript(const ChosenGroup &group, const PortTable &table)
{
    const SysLists lists = CurrentLists();
    std::vector<ConfBlock> conf;
    EndIfUnread(ReadConfFile(group.ConfPath, group.CurPorts, lists, conf), group.ConfPath, group.CurPorts,
                {"Unable to open configuration file for this module.", 48,
                 "Unable to read print configuration file for this module.", 50});
    // A print file that cannot be read gives empty texts, as do the ports
    // whose blocks a short one lacks.
    std::vector<PrntBlock> prnt;
    if (const ReadFailure pf = ReadPrntFile(group.PrntPath, group.CurPorts, lists, prnt);
        pf.status == ReadStatus::OpenFailed)
        HuxTrace("%s\n", pf.why.c_str());
    prnt.resize(static_cast<size_t>(group.CurPorts));
    std::string script;
    for (int i = 0; i < group.CurPorts; ++i) {
        RcPort port = RcPortTexts(BareTexts(conf[static_cast<size_t>(i)]), BareTexts(prnt[static_cast<size_t>(i)]));
        port.device = table[i].tty;
        port.xpDevice = DevNameFor(group, i, ROLE_NONE, table[i].Choice(C_TYPE));
        HuxTrace("speed=%s, type=%s, port=%s\n", port.speed.c_str(), port.type.c_str(), port.device.c_str());
        if (port.type == "Prn" && !ValidCadelSpeed(port.speed))
            ShowMsg("Port " + port.device + ": printer speed " + port.speed +
                    "\nis not a baud rate: the start-up script does not set it.\n");
        script += RcPortLines(port);
    }
    if (Outcome r = ReplaceScript(group.RcPath, script); !r)
        FatalError("Unable to open script file for this module.", 49, r.Message());

    std::string hook = RcHookPath(group.ChosenType);
    std::string line = RcHookLine(group.RcPath);
    std::string old;
    if (Outcome r = ReadFile(hook, old, SYSTEM_TABLE_MAX); !r && r.err != ENOENT)
        FatalError("Unable to open script file for this module.", 52, r.Message());
    if (Holds(old, group.RcPath))
        return;
    if (!old.empty() && old.back() != '\n')
        old += "\n";
    if (Outcome r = ReplaceScript(hook, old + line); !r)
        FatalError("Unable to open script file for this module.", old.empty() ? 51 : 52, r.Message());
}
