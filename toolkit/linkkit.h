// The link kit's error log and the kernel relink: the review question after
// a failed link-kit command, the viewer of its log, the check of its status
// file, and the relink of the kernel.
#pragma once

#include <string>

// What the review question after a failed link-kit command came to.
enum class ErrReview {
    None = 0,     // nothing to report: no failure in /tmp/vornlog, or BatchMode
    Wanted = 1,   // the administrator wants to review the error log
    Declined = 2, // the administrator declined
};
ErrReview ChkErrLog();
// ChkErrLog, then ShowErrLog when the review is wanted.
void OfferErrLog();
// How the error log viewer ended.
enum class ErrLogView {
    Shown = 0,      // shown until the administrator left it
    NoLog = 1,      // no /tmp/instlog to show
    NotPosted = -1, // its menu could not be posted
};
ErrLogView ShowErrLog();
void RelinkKernel();

// /tmp/vornlog: true when its first line reports a failed command (any
// status other than 0; an empty line reports nothing).
bool VornlogFailed(const std::string &firstLine);
