// Driver builds through the link kit shared by the installers: the
// configure entry of a driver, the idinstall of a package in its work
// folder, and the whole build of the Lumivistra pseudo-tty driver lvis.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "linkwork.h"
#include "sysfile.h"

// What a build shows and keeps: a progress line, the line of a new major
// number ("Major device number is 60."), the build log and a line said after
// the driver is in (the log's write that failed at its last lines), in the
// window or in a batch run's output. Any may be empty.
struct BuildLines {
    std::function<void(const std::string &)> progress;
    std::function<void(const std::string &)> major;
    std::function<void(const std::string &)> log;
    std::function<void(const std::string &)> note;
    void Progress(const std::string &text) const;
    void Major(const std::string &text) const;
    void Log(const std::string &text) const;
    void Note(const std::string &text) const;
};

// A package file made anew with text (nothing planted at the name is
// followed), and a shipped file copied to one.
Outcome TmpFile(const std::string &path, const std::string &text);
Outcome TmpCopy(const std::string &from, const std::string &path);

// The first line `./configure -j QUERY` prints in /etc/conf/cf.d, without
// its line end (cut to 255 characters); nullopt when it prints nothing.
std::optional<std::string> ConfigureAnswer(const std::string &query);

// Any configure entry of drv goes (its package too), then drv gets the next
// free major with the entry points funcs at level 4. removedLog is the log
// line of an entry found. Fails at the first command that does. changed
// (when given) is set once a command has changed the link kit.
Outcome ConfigureDriver(const std::string &drv, const std::string &funcs, const std::string &removedLog,
                        const BuildLines &lines, bool *changed = nullptr);

// The package of drv in the work folder installed: idinstall -d, then
// idinstall -a run in the folder, with its output in /tmp/instlog and its
// status in /tmp/vornlog. A failure reported there fails
// ("/etc/conf/bin/idinstall -a DRV"), in BatchMode too; so does a work file
// that could not be made (the command then does not run).
Outcome InstallPackage(const std::string &drv, const WorkFolder &folder);

// The Lumivistra driver for `count` devices from the sizes of its size file:
// the package made in a work folder of its own, its start-up clean-up script
// /etc/rc.d/8/vornlvis replaced, the driver configured and installed, the
// steps in /etc/vorn/lvis/lvislog. A failed step stops the build and is the
// answer; after a failed idinstall the error log has been offered. changed
// (when given) is set once a step has changed the link kit or the script.
Outcome BuildLvis(int count, int ttySize, int infSize, const BuildLines &lines, bool *changed = nullptr);
