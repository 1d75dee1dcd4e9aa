// Helpers shared by the driver builds of pmcyyinst.
#pragma once

#include "pmcyyinst.h"
#include "progresswin.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

extern int LvisTtySize, LvisInfSize;

namespace pmcyybuild {

// The progress window of a build (none in BatchMode): made anew with its
// first line, a line at its next row, the line of a new major number.
void OpenProgWin(ProgressWin &win, const char *failure, const char *firstLine);
void Progress(ProgressWin &win, const std::string &text);
void MajorLine(ProgressWin &win, const std::string &major);
// text in lines of at most width characters, broken at blanks.
std::vector<std::string> Wrap(const std::string &text, size_t width);
// Says why the run stops: in a build window of its own, waiting for a key,
// or on standard error in BatchMode.
void ShowStop(ProgressWin &win, const std::vector<std::string> &lines, const char *failure, const char *firstLine);
// The same for a step of a build that failed: "The build stopped at this
// step:", the step and its reason, and that the installation is not complete.
void ShowStepStop(ProgressWin &win, const Outcome &r, const char *failure, const char *firstLine);
// A line of the build in its window, or on standard error in BatchMode.
void Say(ProgressWin &win, const std::string &text);
// Whether the maker's files of a build are there (readable regular files);
// else says which one is missing (in the build's window, or on standard
// error in BatchMode) and gives false.
bool MakerFilesPresent(ProgressWin &win, const std::vector<std::string> &paths, const char *failure, const char *firstLine);

} // namespace pmcyybuild
