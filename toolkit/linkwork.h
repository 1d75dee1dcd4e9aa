// Link-kit work: the work files of fixed names in /tmp that later readers
// expect, a link-kit command run into the error log, the relink flag, the
// private folder of one run's package files, and the lock of the programs
// that change the link kit.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "sysfile.h"

// A work file of a fixed name in /tmp that a later reader expects there
// (/tmp/instlog, /tmp/vornlog, /tmp/relink_log, ...): what is at the name is
// removed and the file made anew exclusively, without following links, mode
// 0600, and its descriptor checked (a regular file of this user, one link).
// A file that cannot be made so is not used: Status() says why ("create
// /tmp/instlog: File exists"). Commands write into it through fd(), never
// through its name.
class TmpWorkFile {
public:
    explicit TmpWorkFile(const std::string &path);
    ~TmpWorkFile();
    TmpWorkFile(const TmpWorkFile &) = delete;
    TmpWorkFile &operator=(const TmpWorkFile &) = delete;
    explicit operator bool() const { return status_.ok; }
    const Outcome &Status() const { return status_; }
    int fd() const { return fd_; }
    // Checked writes and close; "write PATH: reason" on a failure.
    Outcome Write(const std::string &text);
    Outcome Close();

private:
    std::string path_;
    int fd_ = -1;
    Outcome status_;
};

// A link-kit command run with its standard output and error in /tmp/instlog
// and its exit status ("0\n", "1\n", ...) in /tmp/vornlog, the error log of
// ChkErrLog and ShowErrLog. files fails when a work file could not be made
// or written (the command then did not run, or its status is not noted);
// command is the command's own Outcome.
struct ErrLogRun {
    Outcome files;
    Outcome command;
};
ErrLogRun RunIntoErrLog(const std::vector<std::string> &argv, const std::string &cwd);

// /tmp/relink_log, the relink flag that zel reads: "1" while a relink is
// due, "0" when done; made as a TmpWorkFile.
Outcome WriteRelinkFlag(bool due);

// A private folder for one run's link-kit package files: made under /tmp
// with a fresh name (mode 0700, only root can reach its files), removed with
// what it holds when the object goes. ok() false: Status() says why.
class WorkFolder {
public:
    WorkFolder();
    ~WorkFolder();
    WorkFolder(const WorkFolder &) = delete;
    WorkFolder &operator=(const WorkFolder &) = delete;
    explicit operator bool() const { return status_.ok; }
    const Outcome &Status() const { return status_; }
    const std::string &Path() const { return path_; }
    // The path of a file in the folder: "/tmp/vornkit.XXXXXX/NAME".
    std::string File(const std::string &name) const { return path_ + "/" + name; }

private:
    std::string path_;
    Outcome status_;
};

// The link kit is changed by one program at a time: the installers' builds,
// the removal programs and every relink hold the lock /etc/conf/.vornlock
// (the holder's name and process in it). A program that finds it held waits
// until it is free; `waiting` (when given) is told first which program holds
// it ("The link kit is in use by trvainst (process 42): waiting for it to
// finish..."). A hang-up or termination while waiting ends the run. The
// lock is kept by the process, so a holder can take it again (a build's
// relink); it is let go when the last LinkKitLock of the process goes, or at
// the end of the run after HoldLinkKit.
class LinkKitLock {
public:
    explicit LinkKitLock(const std::function<void(const std::string &)> &waiting = {});
    ~LinkKitLock();
    LinkKitLock(const LinkKitLock &) = delete;
    LinkKitLock &operator=(const LinkKitLock &) = delete;
    explicit operator bool() const { return status_.ok; }
    const Outcome &Status() const { return status_; }

private:
    Outcome status_;
};
// The lock taken for the rest of the run, until LetGoLinkKit (before a
// program is run that takes it itself).
Outcome HoldLinkKit(const std::function<void(const std::string &)> &waiting = {});
void LetGoLinkKit();
