// The logged end of a package install through the link kit, shared by the
// driver builds of the installers. (linkbuild.cpp)
#pragma once

#include "driverbuild.h"
#include "files.h"
#include "linkwork.h"
#include "sysfile.h"

#include <string>

// "Installing DRV driver..." in the log and as progress, the package of drv
// in folder installed, then "finished." and endLine in the log and the log
// closed (a log that failed at its last lines is only said as a note: the
// driver is in). A failed install is the answer, with the error log offered
// when the log still writes; the log is then left open for the failure.
Outcome InstallLogged(const std::string &drv, const WorkFolder &folder, LogFile &log, const BuildLines &lines,
                      const std::string &endLine);
