// Driver builds through the link kit shared by the installers: the configure
// entry of a driver, the idinstall of a package made in /tmp, and the whole
// build of the Lumivistra pseudo-tty driver lvis. (linkbuild.cpp)
#pragma once

#include "config.h"

#include <functional>
#include <optional>
#include <string>

// What a build shows and keeps: a progress line, the line of a new major
// number ("Major device number is 60.") and the build log. Any may be empty.
struct BuildLines {
    std::function<void(const std::string &)> progress;
    std::function<void(const std::string &)> major;
    std::function<void(const std::string &)> log;
    void Progress(const std::string &text) const;
    void Major(const std::string &text) const;
    void Log(const std::string &text) const;
};

// A package file in /tmp made anew with text (nothing planted at the name is
// followed), and a shipped file copied to one.
Outcome TmpFile(const std::string &path, const std::string &text);
Outcome TmpCopy(const std::string &from, const std::string &path);

// The first line `./configure -j QUERY` prints in /etc/conf/cf.d, without
// its line end (cut to 255 characters); nullopt when it prints nothing.
std::optional<std::string> ConfigureAnswer(const std::string &query);

// Any configure entry of drv goes (its package too), then drv gets the next
// free major with the entry points funcs at level 4. removedLog is the log
// line of an entry found. Fails at the first command that does.
Outcome ConfigureDriver(const std::string &drv, const std::string &funcs, const std::string &removedLog,
                        const BuildLines &lines);

// The package of drv in /tmp installed: idinstall -d, then idinstall -a with
// its output in /tmp/instlog and its status in /tmp/vornlog. A failure
// reported there fails ("/etc/conf/bin/idinstall -a DRV"), in BatchMode too.
Outcome InstallPackage(const std::string &drv);

// The Lumivistra driver for `count` devices from the sizes of its size file:
// the package made in /tmp, its start-up clean-up script
// /etc/rc.d/8/vornlvis replaced, the driver configured and installed, the
// steps in /etc/vorn/lvis/lvislog. A failed step stops the build and is the
// answer; after a failed idinstall the error log has been offered.
Outcome BuildLvis(int count, int ttySize, int infSize, const BuildLines &lines);
