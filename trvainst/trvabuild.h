// The TRVA driver build: the link-kit package files of the trva driver, its
// installation through the link kit, and the Lumivistra (lvis) driver build.
#pragma once

#include <iosfwd>
#include <string>

#include "trva.h"

// Results of TrvaInstall. A failure answers 0, which the screens that call it
// take as "stay on this screen": nothing may be committed then (no family
// marker, no copy of trvaconf.bak), and a run without screens ends with 1.
constexpr int TRVA_INSTALLED = 1;   // installed; relinked or the relink due
constexpr int TRVA_FAILED = 0;      // a step failed and was reported

// Highest device number of a TTY ID letter: ports are named with two places,
// and the init ids (E, letter, two places) are matched over four characters.
constexpr int MAX_LETTER_PORTS = 99;

// The writers fetch a family's device-name prefixes only when its
// FamilyListed flag (install.h) is set.

// Package files. Each writes its whole file to fp and returns 0. The space
// definitions read the driver's sizes, the size file included.
int WriteTrvaSpace(std::ostream &fp, const std::string &sizeFile = TRVA_SIZE_FILE);
int WriteTrvaNode(std::ostream &fp);
int WriteTrvaInit(std::ostream &fp);

// Altpin value of a family ("TRV..." or "PCY..."): the first altpin value
// record after any board of the family, else 0.
int AltpinOf(const std::string &family);
// HexChar and PortLetter are the toolkit's (config.h): hux and the Yy
// builds use them too.

// Ports that carry TTY ID letter id across ConfList (concentrators and
// modules), i.e. the highest device number the letter gets.
int LetterPorts(char id);

// Builds and installs the trva driver for every family of the driver, updates
// the terminal line files and offers the relink. TRVA_INSTALLED or
// TRVA_FAILED (reported in the build window, or printed in BatchMode); a
// failed build leaves ConfList as it found it. The refusals (more than 7
// boards, a TTY ID letter of more than 99 ports, no size file) come before
// anything is installed by it.
int TrvaInstall();
// The same refusals over the records as they stand, before any driver of
// the run is built: false when one was reported.
bool BuildAllowed();
// Set when this run installed the Lumivistra driver.
extern bool LvisBuilt;

// Lumivistra driver: sizes from its size file, then the build.
extern int LvisTtySize;
extern int LvisInfSize;
void ReadLvisSize(const std::string &path);
// The same over an open size file.
void ReadLvisSizeFrom(std::istream &in);
// 0 installed (or BatchMode), 1 the link kit reported a failure.
int LvisInstall();
