// Abandoned runs: a run is abandoned when its input is gone or it gets
// SIGHUP, SIGTERM or SIGQUIT: the screen is ended, the terminal settings of
// the start restored, the hook run, and the program exits with status 1.
// Register the program's Esc clean-up (markers and work files taken back) as
// the hook once at start; StartCurses catches the signals (a program without
// a screen calls CatchAbandonSignals itself). A signal ends the run at once
// while a key is awaited, else at the next key read, the end of the running
// command, of a file replacement or of a piece of a file read; a screen write
// that waits on the terminal then (output stopped, or not read) goes on, what
// the terminal has not read dropped.
#pragma once

#include <functional>

void SetAbandonHook(std::function<void()> hook);
void CatchAbandonSignals();
[[noreturn]] void Abandon();
void AbandonIfSignalled(); // at a point where the run may end
// Holds off a signal's end for the life of the object (a step that must not
// be cut in two).
struct BlockAbandon {
    BlockAbandon();
    ~BlockAbandon();
    BlockAbandon(const BlockAbandon &) = delete;
    BlockAbandon &operator=(const BlockAbandon &) = delete;
};
