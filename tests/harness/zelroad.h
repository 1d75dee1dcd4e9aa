// Roads through the management menu zel that tests of several programs
// type, as a new user does. Each ASSERTs: call it inside
// ASSERT_NO_FATAL_FAILURE.
#pragma once

#include "termtest.h"

namespace termtest {

// The Yt family's entry in the Install pick list.
extern const char ZEL_PCYT[];
// The Yb family's entry.
extern const char ZEL_PCYY[];

// zel's start screen passed: its main menu is up.
void ZelMainMenu(Term &t);
// From the main menu to a pick list of the Config menu: Install (i) or
// Remove (r).
void ZelPickList(Term &t, char list = 'i');
// Back in the Config menu after a program of its pick lists, out of it to
// the main menu.
void ZelLeaveConfig(Term &t);
// A build started from the Install pick list ends: its relink question
// answered yes, back to the Config menu and out of it to the main menu.
void ZelInstallEnd(Term &t);
// From the main menu, the Yt family installed with its default board,
// through the Lumivistra build and the relink, back to the Config menu and
// out of it to the main menu.
void ZelInstallYt(Term &t);

} // namespace termtest
