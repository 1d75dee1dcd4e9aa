// The abandoned run: the key source that notices input is gone, the
// hang-up, termination and quit signals, and the end that both lead to.
#include "abandon.h"
#include "sysfile.h"
#include "terminal.h"
#include "tkinternal.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Consecutive key reads that fail before the input counts as gone.
constexpr int MAX_KEY_FAILURES = 3;

std::function<void()> AbandonHook;
volatile sig_atomic_t PendingSignal = 0;
volatile sig_atomic_t WaitingForKey = 0; // blocked in ReadKey's read: safe to end at once
volatile sig_atomic_t Blocked = 0;       // inside BlockAbandon
volatile sig_atomic_t Abandoning = 0;
int KeyFailures = 0;

bool TermSaved = false;
struct termios SavedTerm;

// Output that waits on the terminal goes on: output stopped (XOFF, ^S) is
// started again and what the terminal has not read is dropped, so a write
// blocked on a terminal that takes nothing returns. Only while the program
// has the terminal: another job's output stays, and no SIGTTOU stops it.
// Async-signal-safe.
void ReleaseOutput()
{
    const pid_t fg = tcgetpgrp(STDOUT_FILENO);
    if (fg < 0 || fg != getpgrp())
        return;
    tcflow(STDOUT_FILENO, TCOOFF); // TCOON alone starts only what TCOOFF stopped
    tcflow(STDOUT_FILENO, TCOON);
    tcflush(STDOUT_FILENO, TCOFLUSH);
}

void OnSignal(int sig)
{
    const int savedErrno = errno;
    PendingSignal = sig;
    if (!Abandoning) {
        if (WaitingForKey && !Blocked)
            Abandon();
        // Else the run ends at its next safe point; a screen write on the
        // way must not wait for the terminal forever.
        ReleaseOutput();
    }
    errno = savedErrno;
}

// The read failed for good: the terminal hung up or the descriptor is gone.
bool InputGone()
{
    struct pollfd p = {0, POLLIN, 0};
    int n = poll(&p, 1, 0);
    if (n < 0)
        return errno != EINTR;
    return n > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL));
}

// Input waiting that the read did not deliver: end of file.
bool InputReadable()
{
    struct pollfd p = {0, POLLIN, 0};
    return poll(&p, 1, 0) > 0 && (p.revents & POLLIN);
}

} // namespace

void SaveTerminal()
{
    if (!TermSaved && tcgetattr(0, &SavedTerm) == 0)
        TermSaved = true;
}

void CatchAbandonSignals()
{
    struct sigaction sa = {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    for (int sig : {SIGHUP, SIGTERM, SIGQUIT})
        sigaddset(&sa.sa_mask, sig);
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGHUP, SIGTERM, SIGQUIT})
        sigaction(sig, &sa, nullptr);
    SetReadCheck(AbandonIfSignalled);
}

void SetAbandonHook(std::function<void()> hook) { AbandonHook = std::move(hook); }

void Abandon()
{
    if (Abandoning)
        _exit(1); // the clean-up itself could not go on
    Abandoning = 1;
    sigset_t sigs;
    sigemptyset(&sigs);
    for (int sig : {SIGHUP, SIGTERM, SIGQUIT})
        sigaddset(&sigs, sig);
    sigprocmask(SIG_BLOCK, &sigs, nullptr);
    if (PendingSignal)
        ReleaseOutput(); // the terminal may take no output: the screen's end must not wait for it
    EndCurses();
    if (TermSaved)
        tcsetattr(0, TCSANOW, &SavedTerm); // fails only when the terminal is gone
    if (AbandonHook)
        AbandonHook();
    std::exit(1);
}

void AbandonIfSignalled()
{
    if (PendingSignal && !Blocked && !Abandoning)
        Abandon();
}

AbandonAtOnce::AbandonAtOnce()
{
    WaitingForKey = 1;
    AbandonIfSignalled();
}

AbandonAtOnce::~AbandonAtOnce()
{
    WaitingForKey = 0;
    AbandonIfSignalled();
}

BlockAbandon::BlockAbandon() { Blocked = Blocked + 1; }

BlockAbandon::~BlockAbandon()
{
    Blocked = Blocked - 1;
    AbandonIfSignalled();
}

int ReadKey(WINDOW *win)
{
    while (true) {
        WaitingForKey = 1;
        AbandonIfSignalled();
        int k = wgetch(win);
        WaitingForKey = 0;
        AbandonIfSignalled();
        if (k != ERR) {
            KeyFailures = 0;
            return k;
        }
        if (InputGone() || (InputReadable() && ++KeyFailures >= MAX_KEY_FAILURES))
            Abandon();
        if (!InputReadable())
            return ERR; // a window's timeout, or an interrupted read
    }
}
