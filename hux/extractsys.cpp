// hux: the extraction over the running system: the lp spooler, inittab, the
// uucp Devices file and the port devices; the module port files it writes.
#include "huxports.h"
#include "portcmds.h"
#include "files.h"
#include "panels.h"
#include "runner.h"
#include "sysfile.h"
#include "workfiles.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termio.h>
#include <unistd.h>

namespace {

// Work files of the run's own folder.
std::string HuxErr() { return WorkPath("HUX_ERR"); }
std::string PrnFile() { return WorkPath("prnfile"); }
std::string PName() { return WorkPath("PNAME"); }
std::string DevicesFile() { return WorkPath("devices"); }
const char *const UUCP_DEVICES = "/usr/lib/uucp/Devices";

// A work file's lines; none when it cannot be read, the reason in the log.
std::vector<std::string> FileLines(const std::string &path)
{
    std::string text;
    if (Outcome r = ReadFile(path, text); !r)
        HuxTrace("%s\n", r.Message().c_str());
    return SplitLines(text);
}

// No output at all gives nullopt, a blank first line gives an empty string; callers tell the two
// apart.
std::optional<std::string> First(const std::vector<std::string> &lines)
{
    if (lines.empty())
        return std::nullopt;
    return lines[0];
}

// The lines of a shell line's output, without their newlines. Its exit
// status is the answer of the commands that end in "echo $?" or fill a work
// file; one that could not run is logged.
std::vector<std::string> PipeLines(const std::string &cmd)
{
    // Only a negative status, a command that could not run, is logged: grep ending with 1 is an
    // ordinary "not found".
    Outcome r = RunShell(cmd, {"", CmdOut::Capture});
    if (r.status < 0)
        HuxTrace("%s\n", r.Message().c_str());
    return SplitLines(r.output);
}

// Work files the shell fills: made anew, exclusively, mode 0600; one that
// cannot be made is shown with the reason.
bool Prepared(const std::string &path) { return WorkFileReady(path); }

// The answers hang together through work files: LpstatStatus writes HUX_ERR, and GrepLpstat and
// PrinterCandidates search it, so it has to run first.
class SystemSource : public ExtractSys {
public:
    explicit SystemSource(int groupPorts) : ports(groupPorts) {}
    std::vector<std::string> Inittab() override
    {
        std::string text;
        if (Outcome r = ReadFile("/etc/inittab", text, SYSTEM_TABLE_MAX); !r)
            FatalError("Unable to open /etc/inittab for this adapter.", 18, r.Message());
        return SplitLines(text);
    }
    std::optional<std::string> LpstatStatus() override
    {
        if (!Prepared(HuxErr()))
            return std::nullopt;
        // lpstat's own output goes to the file, so what comes back through the pipe is the line
        // from echo, its exit status.
        return First(PipeLines("lpstat -v >" + ShellQuote(HuxErr()) + " 2>&1;echo $?"));
    }
    std::vector<std::string> LpDevices() override
    {
        if (!Prepared(PrnFile()))
            return {};
        // Fields are split at single blanks: "device for laser1: /dev/tty01" gives "/dev/tty01" as
        // the fourth.
        if (!RunShell("lpstat -v | cut -d \" \" -f 4 >" + ShellQuote(PrnFile()) + " 2>&1"))
            return {};
        return FileLines(PrnFile());
    }
    std::optional<std::string> GrepLpstat(const std::string &dev) override
    {
        // The matches are thrown away; the answer is grep's status, "0" for found and "1" for no
        // match, which CheckForPrint reads by its first character.
        return First(PipeLines("grep " + ShellQuote("/dev/" + dev) + " " + ShellQuote(HuxErr()) +
                               " 2>&1 >/dev/null; echo $?"));
    }
    std::vector<std::string> PrinterCandidates(const std::string &dev) override
    {
        if (!Prepared(PName()))
            return {};
        PipeLines("grep " + ShellQuote("/dev/" + dev) + " " + ShellQuote(HuxErr()) + " |awk '{print $3 }' >" +
                  ShellQuote(PName()));
        return FileLines(PName());
    }
    std::optional<std::string> PrinterDevice(const std::string &name) override
    {
        return First(PipeLines("lpstat -v " + ShellQuote(name) + " | awk '{print $4}'"));
    }
    std::optional<std::string> DefaultPrinter() override
    {
        if (!Prepared(PName()))
            return std::nullopt;
        // From "system default destination: laser1" the fourth field is "laser1". The file is the
        // one PrinterCandidates used, whose lines are in memory by now.
        PipeLines("lpstat -d |awk '{print $4 }' >" + ShellQuote(PName()));
        return First(FileLines(PName()));
    }
    std::optional<std::string> InittabLabel(const std::string &dev) override
    {
        // In "01:2:respawn:/etc/getty tty01 m" the fields between blanks are the entry up to
        // getty, the device and "m", so the third is the label.
        return First(PipeLines("grep " + ShellQuote(dev) + " /etc/inittab | cut -d\" \" -f3"));
    }
    std::optional<std::string> DevicesSpeed(const std::string &dev) override
    {
        // The greps below would hang on a FIFO: the file is looked at first.
        std::string text;
        // A missing Devices file is accepted and then simply holds no device; any other read error
        // ends the program.
        if (Outcome r = ReadFile(UUCP_DEVICES, text, SYSTEM_TABLE_MAX); !r && r.err != ENOENT)
            FatalError("Unable to read configuration file for this adapter.", 25, r.Message());
        if (!Prepared(DevicesFile()))
            return std::nullopt;
        PipeLines("grep " + ShellQuote(dev) + " /usr/lib/uucp/Devices > " + ShellQuote(DevicesFile()));
        // The first grep settles whether there is a line at all; the second fetches its speed,
        // "1200" from "ACU tty01 - 1200 hayes".
        if (FileLines(DevicesFile()).empty())
            return std::nullopt;
        // The file exists from the first grep, so it is prepared again before the shell refills
        // it.
        if (!Prepared(DevicesFile()))
            return std::nullopt;
        PipeLines("grep " + ShellQuote(dev) + " /usr/lib/uucp/Devices | awk '{print $4}' > " +
                  ShellQuote(DevicesFile()));
        // A line was found, so a missing speed is an empty string; nullopt would make InDevices
        // say the device is not listed.
        return First(FileLines(DevicesFile())).value_or(std::string());
    }
    PortAnswer PortAttrs(const std::string &dev) override
    {
        PortAnswer a;
        // O_NDELAY keeps the open from waiting for carrier on a modem line. A failure returns the
        // default status, OpenFailed.
        int fd = open(("/dev/" + dev).c_str(), O_WRONLY | O_NDELAY | O_CLOEXEC);
        if (fd < 0)
            return a;
        struct termio t {};
        if (ioctl(fd, TCGETA, &t) != 0) {
            close(fd);
            a.status = PortAnswer::TcgetaFailed;
            return a;
        }
        a.iflag = t.c_iflag;
        a.oflag = t.c_oflag;
        a.cflag = t.c_cflag;
        a.lflag = t.c_lflag;
        PORTATTR pa{};
        if (ioctl(fd, VORN_GETA, &pa) != 0) {
            close(fd);
            // The termio fields filled above go back with this status; GetPortAttrs uses cflag
            // before it looks at GetaFailed.
            a.status = PortAnswer::GetaFailed;
            return a;
        }
        close(fd);
        a.status = PortAnswer::Ok;
        a.flags = pa.flags;
        // termtype may fill its field without a closing NUL, so the length is bounded by the
        // field.
        a.termtype = std::string(pa.termtype, strnlen(pa.termtype, sizeof pa.termtype));
        return a;
    }
    std::optional<std::vector<std::string>> LpConfiguration(const std::string &name) override
    {
        std::string text;
        if (!ReadFile("/usr/spool/lp/admins/lp/printers/" + name + "/configuration", text, PORT_FILE_MAX))
            return std::nullopt;
        return SplitLines(text);
    }
    bool OldCopies(std::vector<ConfBlock> &conf, std::vector<PrntBlock> &prnt) override
    {
        SysLists lists = CurrentLists();
        const std::string confCopy = HuxDir + "/screen_conf", prntCopy = HuxDir + "/screen_prnt";
        // EndIfUnread deals with a copy that cannot be used, so this method has no false to
        // return.
        EndIfUnread(ReadConfFile(confCopy, ports, lists, conf), confCopy, ports,
                    {"Unable To Open Configuration File for this module.", 48,
                     "Unable to read print configuration file for this module.", 50});
        EndIfUnread(ReadPrntFile(prntCopy, ports, lists, prnt), prntCopy, ports,
                    {"Unable to open configuration file for this module.", 48,
                     "Unable To Read Print Configuration File For This Module.", 50});
        return true;
    }
    // The text goes in as an argument, so a '%' in a device or printer name is not read as a
    // format.
    void Log(const std::string &text) override { HuxTrace("%s", text.c_str()); }

private:
    int ports; // of the chosen group
};

void ShowProgress(int port)
{
    WINDOW *w = WorkW.win;
    werase(w);
    show_panel(WorkW.pan);
    // Ports count from 0 inside and from 1 on the screen: port 0 shows as " 1".
    mvwprintw(w, 7, 18, "Extracting port %2d configuration, please wait...", port + 1);
    DrawBox(w);
    update_panels();
    doupdate();
}

} // namespace

SysLists CurrentLists()
{
    // Labels keep the order of GettyTab, as does in.getty in ExtractConfig, so an index found in
    // one is valid in the other.
    SysLists l;
    for (const GETTYDEF &g : GettyTab)
        l.labels.push_back(g.label);
    l.models = PrnModels;
    return l;
}

std::string DevNameFor(const ChosenGroup &group, int p, int role, int type, std::string *twin)
{
    // Out of range gives an empty name and leaves *twin as it was.
    if (p < 0 || p >= MAXPORTS)
        return "";
    DevNames names = MakeDevNames(group, p, role, type);
    if (twin)
        *twin = names.twin;
    return names.dev;
}

void ExtractConfig(const ChosenGroup &group)
{
    const std::string base = VornLayout() ? "/etc/vorn/" : "/etc/vora/";
    ExtractInput in;
    in.ports = group.CurPorts;
    in.reuse = ReuseFiles;
    // Both files must exist and both copies succeed; one failure stops the chain and Reload is not
    // used. The copies have to be taken now, as the originals are replaced at the end.
    in.oldCopies = access(group.ConfPath.c_str(), F_OK) == 0 && access(group.PrntPath.c_str(), F_OK) == 0 &&
                   CopyFile(group.ConfPath, base + "screen_conf") &&
                   CopyFile(group.PrntPath, base + "screen_prnt");
    for (const GETTYDEF &g : GettyTab)
        in.getty.push_back({g.label, g.datafmt});
    in.lists = CurrentLists();
    // group is captured by reference, which holds because the namer in this local input ends with
    // the call.
    in.names = [&group](int p, int role, int type, std::string *twin) {
        return DevNameFor(group, p, role, type, twin);
    };

    SystemSource sys(group.CurPorts);
    ExtractResult r = ExtractPorts(in, sys, ShowProgress);
    std::string conf, prnt;
    for (int p = 0; p < group.CurPorts; ++p) {
        conf += ConfBlockText(r.conf[static_cast<size_t>(p)]);
        prnt += PrntBlockText(r.prnt[static_cast<size_t>(p)]);
    }
    // Both texts are complete before the first file is replaced, so a program end during the
    // extraction leaves the module files as they were.
    if (Outcome r = ReplaceFile(group.ConfPath, conf); !r) {
        HuxTrace("%s\n", r.Message().c_str());
        FatalError("Unable to open screen configuration file for this module.", 20, r.Message());
    }
    if (Outcome r = ReplaceFile(group.PrntPath, prnt); !r) {
        HuxTrace("%s\n", r.Message().c_str());
        FatalError("Unable to open print configuration file for this module.", 21, r.Message());
    }
    hide_panel(WorkW.pan);
    update_panels();
    doupdate();
}

// Merges the saved copy's block for port p into the group's current .conf or .prnt file; the
// choice in which settles the paths, the block size and the error numbers together.
void RestorePort(const ChosenGroup &group, int p, PortFile which)
{
    const bool conf = which == PortFile::Conf;
    const std::string &current = conf ? group.ConfPath : group.PrntPath;
    const std::string &saved = conf ? ConfSav : PrntSav;
    const char *const open = "Unable to open print configuration file for this module.";
    const char *const read = "Unable to read print configuration file for this module.";
    std::string cur, sav;
    if (Outcome r = ReadFile(current, cur, PORT_FILE_MAX); !r)
        FatalError(open, conf ? 27 : 28, r.Message());
    if (Outcome r = ReadFile(saved, sav, PORT_FILE_MAX); !r)
        FatalError(open, conf ? 29 : 30, r.Message());
    // The whole block comes from the group's own copy, the printer name too:
    // the name the printer form last read may be another group's.
    std::string merged;
    switch (MergePortBlock(cur, sav, group.CurPorts, conf ? CONF_BLOCK_LINES : PRNT_BLOCK_LINES, p,
                           std::nullopt, merged)) {
    case MergeFailure::None: break;
    // These cases have no break: they rely on FatalError ending the program.
    case MergeFailure::SavedPort: FatalError(read, 31, ShortFileDetail(saved, p, group.CurPorts));
    case MergeFailure::CurrentPort: FatalError(read, 32, ShortFileDetail(current, p, group.CurPorts));
    case MergeFailure::CurrentOther: FatalError(read, 33, ShortFileDetail(current, -1, group.CurPorts));
    case MergeFailure::SavedOther: FatalError(read, 34, ShortFileDetail(saved, -1, group.CurPorts));
    }
    // The merged text goes to the work file first; if that fails the program ends with the current
    // file untouched.
    if (Outcome r = ReplaceFile(WorkFile, merged); !r)
        FatalError(open, 26, r.Message());
    if (Outcome r = ReplaceFile(current, merged); !r)
        FatalError(open, conf ? 27 : 28, r.Message());
}
