// The checked result of a step (Outcome) and the one way to read a whole
// system or configuration file. No screen code: the format readers use it
// as well as the programs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// ---------------------------------------------------------------- checked steps
//
// Every command run and every file written reports an Outcome: ok, or the
// step that failed and why. Test it (`if (!r)`), and show r.Message() (the
// step and the reason, "write /etc/inittab: No space left on device") in the
// program's window or log. (sysfile.cpp)
struct [[nodiscard]] Outcome {
    bool ok = true;
    int status = 0;     // a command's exit status; -1 when it could not run or was killed
    int err = 0;        // errno of a failed call (EINVAL: not a regular file, EFBIG: too large)
    std::string step;   // the failed step: a command line, or "write PATH" and the like
    std::string reason; // "exit status 2", "No space left on device", ...
    std::string output; // standard output of a command run with CmdOut::Capture
    explicit operator bool() const { return ok; }
    std::string Message() const; // "STEP: REASON"; "" when ok
    static Outcome Fail(std::string step, std::string reason);
    static Outcome Errno(std::string step, int err);
};

// ---------------------------------------------------------------- whole files
//
// The largest file of each kind that a whole-file read takes: far above any
// real one, so that a damaged file cannot swallow the memory.
constexpr size_t ANSWER_FILE_MAX = 4 * 1024;          // one-word answer files (lvisinstall, lvisno)
constexpr size_t SIZE_FILE_MAX = 64 * 1024;           // driver size files (trva.siz, lvis.siz)
constexpr size_t PORT_FILE_MAX = 256 * 1024;          // hux's module port files and saved copies, lp printer entries
constexpr size_t CONF_FILE_MAX = 16 * 1024 * 1024;    // board family files (hand-made ones of thousands of boards too)
constexpr size_t HELP_TEXT_MAX = 1024 * 1024;         // help texts shown by scr2win and ShowFile
constexpr size_t SYSTEM_TABLE_MAX = 4 * 1024 * 1024;  // /etc/inittab, /etc/gettydefs, init.d files, uucp Devices, start-up scripts

// Reads a whole file into text. The open cannot block (a FIFO at the name
// does not hang it); only a regular file of at most `limit` bytes is read:
// anything else is refused ("open PATH: not a regular file", err EINVAL;
// "read PATH: larger than N bytes", err EFBIG). A hang-up, termination or
// quit caught meanwhile ends the run as soon as the read is done.
Outcome ReadFile(const std::string &path, std::string &text, size_t limit = SIZE_MAX);

// The check ReadFile makes after each piece it reads (and before it opens):
// the programs' end of an abandoned run (set by CatchAbandonSignals).
void SetReadCheck(void (*check)());
