// Driver builds through the link kit shared by the installers.
#include "devnames.h"
#include "driverbuild.h"
#include "files.h"
#include "linkkit.h"
#include "linkwork.h"
#include "packageend.h"
#include "runner.h"
#include "sysfile.h"
#include "textfmt.h"
#include "tkinternal.h"

#include <cerrno>
#include <cstdio>

// Runs a driver build from package files to installed driver. BuildLvis holds the link kit, opens
// its log and a work folder, writes the package files there, then calls ConfigureDriver for the
// major number and InstallLogged for the idinstall. Every step goes through LogFile::Step, so a
// log write that failed earlier stops the build at the next step and becomes its answer. Messages
// travel through BuildLines, where a callback left empty is skipped. Failures come back as an
// Outcome, and the first one ends the build.
void BuildLines::Progress(const std::string &text) const
{
    if (progress)
        progress(text);
}

void BuildLines::Major(const std::string &text) const
{
    if (major)
        major(text);
}

void BuildLines::Log(const std::string &text) const
{
    if (log)
        log(text);
}

void BuildLines::Note(const std::string &text) const
{
    if (note)
        note(text);
}

Outcome TmpFile(const std::string &path, const std::string &text)
{
    // errno is read straight after the failed call, before another library call can overwrite it.
    if (!WriteTmpFile(path, text))
        return Outcome::Errno("create " + path, errno);
    return Outcome();
}

// The empty file made first clears away anything already at the name. CopyFile then replaces it
// through ReplaceFile, which keeps an existing target's mode, so the copy stays at 0600 whatever
// mode the source has.
Outcome TmpCopy(const std::string &from, const std::string &path)
{
    if (!PrepareTmpFile(path))
        return Outcome::Errno("create " + path, errno);
    return CopyFile(from, path);
}

// The answer is judged by the output alone; the exit status is not looked at. Output that starts
// with a newline gives an empty string, not nullopt, so callers still need IsMajor before using
// the text as a number.
std::optional<std::string> ConfigureAnswer(const std::string &query)
{
    Outcome r = RunCmd({"./configure", "-j", query}, {"/etc/conf/cf.d", CmdOut::Capture});
    if (r.output.empty())
        return std::nullopt;
    std::string line = r.output.substr(0, r.output.find('\n'));
    return line.substr(0, 255);
}

// Removes the old entry before asking for the next major, so the new number is chosen with that
// entry gone. An early return leaves the steps already done in place, and changed tells the caller
// so.
Outcome ConfigureDriver(const std::string &drv, const std::string &funcs, const std::string &removedLog,
                        const BuildLines &lines, bool *changed)
{
    // A command that succeeded has changed the link kit.
    auto run = [changed](const std::vector<std::string> &argv, const CmdOpts &opts) {
        Outcome r = RunCmd(argv, opts);
        // Set on success only and never cleared, so it stays true when a later command fails.
        if (r && changed)
            *changed = true;
        return r;
    };
    const std::string cf = "/etc/conf/cf.d";
    const std::optional<std::string> old = ConfigureAnswer(drv);
    if (old && IsMajor(*old)) {
        lines.Log(removedLog);
        if (Outcome r = run({"./configure", "-m", *old, "-c", "-d"}, {cf}); !r)
            return r;
        lines.Log("Removing past references to " + drv + "...");
        lines.Progress("Removing past references to " + drv + "...");
        if (Outcome r = run({"/etc/conf/bin/idinstall", "-d", drv}, {}); !r)
            return r;
        lines.Log("finished.\n");
    } else if (old) {
        lines.Log(*old + "\n");
    }
    lines.Log("Get next available major device number.\n");
    const std::optional<std::string> major = ConfigureAnswer("NEXTMAJOR");
    if (!major || !IsMajor(*major)) {
        lines.Log("Failed to get next major device number.\n");
        lines.Progress("Failed to get next major device number.");
        return Outcome();
    }
    lines.Log(Fmt("\tMajor device number is %s\n\n", major->c_str()));
    lines.Major(*major);
    std::vector<std::string> argv = {"./configure", "-c", "-m", *major, "-a"};
    // Splits funcs at blanks into separate arguments. With "lvisopen lvisclose" the first name is
    // 0 to 8, at moves to 9, the second ends at 18, and at becomes 19, which ends the loop.
    for (size_t at = 0; at < funcs.size();) {
        size_t end = funcs.find(' ', at);
        if (end == std::string::npos)
            end = funcs.size();
        // Skips the empty piece that a doubled or leading blank would give, so configure gets no
        // empty argument.
        if (end > at)
            argv.push_back(funcs.substr(at, end - at));
        at = end + 1;
    }
    argv.insert(argv.end(), {"-l", "4"});
    return run(argv, {cf});
}

// The removal result is ignored because ConfigureDriver may already have taken the package out.
// The answer comes from the second command alone.
Outcome InstallPackage(const std::string &drv, const WorkFolder &folder)
{
    // A package without its old one: a missing package is no failure here.
    (void)RunCmd({"/etc/conf/bin/idinstall", "-d", drv}, {folder.Path()});
    const ErrLogRun run = RunIntoErrLog({"/etc/conf/bin/idinstall", "-a", drv}, folder.Path());
    // Checked before the command's result: if the work files could not be made, the command did
    // not run and has no result of its own.
    if (!run.files)
        return run.files;
    if (!run.command)
        return Outcome::Fail("/etc/conf/bin/idinstall -a " + drv, "the link kit reported errors");
    return Outcome();
}

namespace {

const char LVISLOG[] = "/etc/vorn/lvis/lvislog";
const char LVISRC[] = "/etc/rc.d/8/vornlvis";

}  // namespace

// The package files are written before ConfigureDriver runs, so a failure among them leaves the
// link kit untouched. The hold comes before the log is opened, because opening it starts the log
// anew.
Outcome BuildLvis(int count, int ttySize, int infSize, const BuildLines &shown, bool *changed)
{
    // The link kit is changed by one program at a time.
    if (Outcome r = HoldLinkKit([&shown](const std::string &text) { shown.Note(text); }); !r)
        return r;
    LogFile log(LVISLOG);
    BuildLines lines = shown;
    // Replaces the caller's log callback in this copy, so log lines go to the file only. The
    // lambda refers to the local log and must not outlive this call.
    lines.log = [&log](const std::string &text) { log.Write(text); };
    // A failed step is said in the log too.
    auto failed = [&lines](Outcome r) {
        lines.Log("\t" + r.Message() + "\n");
        return r;
    };
    // The package is made where no one else can reach it.
    const WorkFolder folder;
    // The first Step also catches a log that could not be created, before any package file is
    // made.
    if (Outcome r = log.Step([&] { return folder.Status(); }); !r)
        return failed(r);

    if (Outcome r = log.Step([&] { return TmpCopy("/etc/vorn/lvis/lvisDriver.o", folder.File("Driver.o")); }); !r)
        return failed(r);
    lines.Log("BEGIN:\tlvis installation");
    lines.Log("Creating Space.c file...\n");
    lines.Progress("Creating Space.c file...");
    // Both sizes are multiplied by count and rounded up to whole units of 4: a ttySize of 10 with
    // count 3 gives 33 / 4 = 8 longs, enough for 30.
    const std::string space = Fmt("long lvis_tty[%d];\n", (ttySize * count + 3) / 4) +
                              Fmt("long lvisdev[%d];\n", (infSize * count + 3) / 4) + Fmt("long lvis_b[%d];\n", count) +
                              Fmt("long lvis_ndev = %d;\n", count);
    if (Outcome r = log.Step([&] { return TmpFile(folder.File("Space.c"), space); }); !r)
        return failed(r);
    lines.Progress("Creating Master file...");
    lines.Log("Creating Master file...\n");
    if (Outcome r = log.Step([&] {
            return TmpFile(folder.File("Master"), Fmt("lvis\tIocrwi\tictH\t\tlvis\t0\t0\t1\t%d\t-1\n", count));
        });
        !r)
        return failed(r);
    lines.Log("Creating System file...\n");
    lines.Progress("Creating System file...");
    if (Outcome r = log.Step([&] { return TmpFile(folder.File("System"), Fmt("lvis\tY\t%d\t0\t0\t0\t0\t0\t0\t0\n", count)); });
        !r)
        return failed(r);

    lines.Log("Test if lvis is configured to the system already.\n");
    if (Outcome r = log.Step([&] {
            return ConfigureDriver("lvis", "lvisopen lvisclose lvisread lviswrite lvisioctl lvisinit",
                                   "\tYes, remove it from the system.\n", lines, changed);
        });
        !r)
        return failed(r);

    lines.Log("Creating Node file...\n");
    lines.Progress("Creating Node file...");
    if (Outcome r = log.Step([&] { return TmpFile(folder.File("Node"), Fmt("lvis\tlty\tc\t%d\n", count)); }); !r)
        return failed(r);
    if (Outcome r = log.Step([] {
            return ReplaceFile(LVISRC, "# Clean Up for Vorn's Lvistra Devices\nrm -f /dev/lty?*\n", 0744);
        });
        !r)
        return failed(r);
    // From here on the script is new and the installed package goes.
    if (changed)
        *changed = true;
    // ReplaceFile applies 0744 only to a new file and keeps the mode of an existing one, so the
    // mode is set here for a script that was already there.
    if (Outcome r = log.Step([] { return RunCmd({"chmod", "744", LVISRC}); }); !r)
        return failed(r);

    if (Outcome r = InstallLogged("lvis", folder, log, lines, "END:\tlvis installation"); !r)
        return failed(r);
    return Outcome();
}

// Writes to log directly, so its lines reach the file whatever lines.log is set to. The caller
// must have filled the work folder and configured the driver first.
Outcome InstallLogged(const std::string &drv, const WorkFolder &folder, LogFile &log, const BuildLines &lines,
                      const std::string &endLine)
{
    log.Write("Installing " + drv + " driver...");
    lines.Progress("Installing " + drv + " driver...");
    if (Outcome r = log.Step([&] { return InstallPackage(drv, folder); }); !r) {
        // The error log is offered only while the build log is good; otherwise the failure may be
        // the log's own and idinstall may not have run.
        if (log.Status())
            OfferErrLog();
        return r;
    }
    log.Write("finished.\n");
    log.Write(endLine);
    // The driver is in: a log that failed at its last lines is only said.
    if (!log.Close())
        lines.Note(log.Status().Message());
    return Outcome();
}
