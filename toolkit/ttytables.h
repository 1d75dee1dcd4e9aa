// The system's terminal line tables after a driver build: the IXANY flags
// taken out of /etc/gettydefs, and /etc/inittab built anew from the link
// kit.
#pragma once

#include <string>

#include "sysfile.h"

// Takes every " IXANY" out of /etc/gettydefs (through ReplaceFile), after
// keeping the system's own file as /etc/gettydefs.sco: the first copy made
// stays, never overwritten by a file that a build already edited.
Outcome RemoveIxany();

// /etc/inittab built anew from the link kit (idmkinit, then root, group
// audit, mode 0664) and put in place only when the built table is not
// empty; the built table is first kept at `builtCopy` for the next check
// ("/etc/vorn/inittab.built"; the port utility's old layout keeps it under
// /etc/vora), then copied over /etc/inittab.
Outcome RebuildInittab(const std::string &builtCopy);
