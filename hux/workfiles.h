// hux's own work files (the shell commands' output it reads back, the
// messages it shows) live in a private folder of the run: mode 0700, a fresh
// name under /tmp, removed with its files when the run ends.
#pragma once

#include <string>

// Makes the run's folder; false (errno set) when it cannot be made.
bool MakeWorkDir();
// The folder's path ("" before MakeWorkDir).
const std::string &WorkDir();
// A work file of the run by its name, e.g. WorkPath("HUX_ERR").
std::string WorkPath(const std::string &name);
// Removes the folder and its files.
void RemoveWorkDir();

// Makes an empty work file for a shell redirection to fill. When it cannot
// be made, the screen says which and why, then `then` (what follows from it),
// and the result is false.
bool WorkFileReady(const std::string &path, const std::string &then = "");
// Shows a message in the message box through the work file MSG; when that
// cannot be made, the box shows the text itself and says why.
void ShowText(const std::string &text);
// The same through the message file at `msg` (made anew, removed after).
void ShowTextThrough(const std::string &msg, const std::string &text);
