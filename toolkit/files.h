// Files: streams closed when they go out of scope, the checks of a path,
// the one way to replace a file and the checked calls built on it, the
// reading of a board family's configuration file, the build and removal
// logs, and the work files made anew in /tmp.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>

#include "sysfile.h"

// Files closed when they go out of scope.
struct FileCloser {
    void operator()(std::FILE *f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;
// A read stream over text (a file read whole by ReadFile, for the readers
// that take a FILE); the text must outlive it. Null when it cannot be made.
File TextFile(const std::string &text);

// Exists: anything at the path; IsDir: a folder (links followed).
bool Exists(const std::string &path);
bool IsDir(const std::string &path);
// The first line of a file, without its newline and at most max characters;
// false when it cannot be opened or is not a regular file (errno EINVAL; a
// FIFO is never waited on).
bool ReadFirstLine(const std::string &path, std::string &line, size_t max = SIZE_MAX);

// The one way to replace a file: a new file beside the target (same folder,
// exclusive create), every write checked, synced, closed and renamed over
// the target. An existing target keeps its mode and owner; a new one gets
// `mode`. On any failure the old file stays as it was and the new one is
// removed. The target must be a regular file when it exists.
Outcome ReplaceFile(const std::string &path, const std::string &text, mode_t mode = 0644);
// A board family's configuration file for a reader: its whole text in `in`,
// read by ReadFile with CONF_FILE_MAX; false with errno set otherwise
// (EINVAL for a file that is not regular, EFBIG for one too large), for
// perror.
bool OpenConf(const std::string &path, std::istringstream &in);
// Checked file calls for markers, copies and moves (in place of echo, cp, mv
// and rm -f through the shell). WriteMarker and CopyFile write through
// ReplaceFile (a copy takes the source's mode when the target is new);
// MoveFile renames, or copies and removes across file systems; RemoveFile
// takes a missing file as removed.
Outcome WriteMarker(const std::string &path, const std::string &text);
Outcome CopyFile(const std::string &from, const std::string &to);
Outcome MoveFile(const std::string &from, const std::string &to);
Outcome RemoveFile(const std::string &path);

// A log written anew (the build and removal logs). Each write goes to the
// file at once and is checked, so a failure is known when it happens: after
// the first one nothing more is written and Status() holds it ("write PATH:
// No space left on device"); a log that cannot be made fails so too. A log
// made without a path takes every write and stays ok.
class LogFile {
public:
    LogFile() = default;
    explicit LogFile(const std::string &path);
    ~LogFile();
    LogFile(LogFile &&other) noexcept;
    LogFile &operator=(LogFile &&other) noexcept;
    bool Write(const std::string &text); // false once the log has failed
    bool Close();                        // the same after the close
    const Outcome &Status() const { return status_; }
    // A step of the build the log follows, run only while the log has
    // taken every write: else the failed write is the step's answer.
    template <class Run>
    Outcome Step(const Run &run) const
    {
        return status_ ? run() : status_;
    }

private:
    void Failed(int err);
    std::string path_;
    int fd_ = -1;
    Outcome status_;
};

// Work files in /tmp: any file or link already at the name is removed and
// the file is made anew, exclusively, without following links, mode 0600.
// CreateTmpFile returns the open descriptor or -1; PrepareTmpFile leaves an
// empty file for a shell redirection to fill; WriteTmpFile writes `text`.
int CreateTmpFile(const std::string &path);
bool PrepareTmpFile(const std::string &path);
bool WriteTmpFile(const std::string &path, const std::string &text);
