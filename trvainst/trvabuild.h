// The TRVA driver build: the link-kit package files of the trva driver, its
// installation through the link kit, and the Lumivistra (lvis) driver build.
#pragma once

#include <iosfwd>
#include <string>

#include "progresswin.h"
#include "trva.h"

// Highest device number of a TTY ID letter: ports are named with two places,
// and the init ids (E, letter, two places) are matched over four characters.
constexpr int MAX_LETTER_PORTS = 99;

// The writers fetch a family's device-name prefixes only when its
// FamilyListed flag (install.h) is set.

// Package files. Each writes its whole file to fp; true when fp took it.
// The space definitions read the driver's sizes, the size file included:
// false, and nothing written, when the size file cannot be read.
bool WriteTrvaSpace(std::ostream &fp, const std::string &sizeFile = TRVA_SIZE_FILE);
bool WriteTrvaNode(std::ostream &fp);
bool WriteTrvaInit(std::ostream &fp);

// Altpin value of a family ("TRV..." or "PCY..."): the first altpin value
// record after any board of the family, else 0.
int AltpinOf(const std::string &family);
// HexChar and PortLetter are the toolkit's (devnames.h): hux and the Yy
// builds use them too.

// Ports that carry TTY ID letter id across ConfList (concentrators and
// modules), i.e. the highest device number the letter gets.
int LetterPorts(char id);

// Builds and installs the trva driver for every family of the driver, updates
// the terminal line files and offers the relink, the progress shown in win.
// True when installed (relinked or the relink due); false when a step failed
// and was reported (in win, or printed in BatchMode). After a failure the
// screens stay where they are and nothing is committed (no family marker, no
// copy of trvaconf.bak); a run without screens ends with 1. A failed build
// leaves ConfList as it found it. The refusals (more than 7 boards, a TTY ID
// letter of more than 99 ports, no size file) come before anything is
// installed by it.
bool TrvaInstall(ProgressWin &win);
// The same refusals over the records as they stand, before any driver of
// the run is built: false when one was reported.
bool BuildAllowed(ProgressWin &win);
// Set when this run installed the Lumivistra driver.
extern bool LvisBuilt;

// Lumivistra driver: sizes from its size file, then the build.
extern int LvisTtySize;
extern int LvisInfSize;
void ReadLvisSize(const std::string &path);
// The same over an open size file.
void ReadLvisSizeFrom(std::istream &in);
// True when installed; false when a step failed (reported, as a failed
// TrvaInstall is).
bool LvisInstall(ProgressWin &win);
// Says why the build stopped (in win, or printed in BatchMode),
// logs it in the build log and closes that log.
void ReportBuildFailure(ProgressWin &win, const std::string &why);
