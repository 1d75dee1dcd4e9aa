// Gathers the toolkit's headers for the programs: the screen (terminal and
// keys, colours, windows, menus, form fields, viewers), the run state, text
// helpers, files, the command runner, the link kit and its work, driver
// builds, address warnings, the init-table merge, the terminal line tables,
// system identification and abandoned runs. The toolkit's own sources
// include the headers they use.
#pragma once

#include "abandon.h"
#include "addrwarn.h"
#include "colours.h"
#include "devnames.h"
#include "driverbuild.h"
#include "files.h"
#include "formfields.h"
#include "initmerge.h"
#include "linkkit.h"
#include "linkwork.h"
#include "menus.h"
#include "panels.h"
#include "runner.h"
#include "runstate.h"
#include "sysfile.h"
#include "sysident.h"
#include "terminal.h"
#include "textfmt.h"
#include "ttytables.h"
#include "viewers.h"
