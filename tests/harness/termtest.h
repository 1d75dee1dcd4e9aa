// Terminal test harness: runs a program inside a fresh simulated system on a
// pseudo-terminal, types keys, and reads the screen back through libvterm.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include <sys/types.h>

struct VTerm;
struct VTermScreen;

namespace termtest {

// One simulated-system state of its own (under the build tree), reset and
// initialised on construction, so tests can run in parallel. An empty name
// takes the running test's name. On destruction it fails the running test if
// a program inside left a sanitizer report.
class Sim {
public:
    explicit Sim(const std::string &name = "");
    ~Sim();
    Sim(const Sim &) = delete;
    Sim &operator=(const Sim &) = delete;

    const std::string &stateDir() const { return state_; }

    // Runs argv inside the simulated system without a terminal; returns its
    // exit status; standard output and error go to *out when given.
    int run(const std::vector<std::string> &argv, std::string *out = nullptr) const;
    // Runs a shell command line inside (sh -c).
    int sh(const std::string &cmd, std::string *out = nullptr) const;

    // Files of the simulated system, read and written while nothing runs
    // inside (straight through the state's overlay layers).
    bool exists(const std::string &path) const;
    std::string read(const std::string &path) const; // "" when missing
    void write(const std::string &path, const std::string &content, mode_t mode = 0644) const;
    void remove(const std::string &path) const;

    // A setting of the simulated platform: /etc/simsys/<name>.
    void setting(const std::string &name, const std::string &value) const;

    // The stand-ins' command log, one line per call: "argv0 arg1 ... (cwd)".
    std::vector<std::string> commandLog() const;
    void clearCommandLog() const;

    // Sanitizer reports written by programs that ran inside; "" when none.
    std::string sanitizerReports() const;

private:
    std::string resolveDir(const std::string &path) const;
    std::string state_;
};

struct Cell {
    std::string text;     // the character as UTF-8 ("" for an empty cell)
    unsigned codepoint;   // 0 for an empty cell; raw byte value for 8-bit bytes
    bool bold, underline, blink, reverse;
    int fg, bg;           // palette index 0-15, or -1 for the default colour
};

// A program on a pseudo-terminal inside a Sim. The terminal decodes bytes as
// 8-bit characters (no UTF-8), as the platform's consoles do, so the PC
// line-drawing bytes read back as their byte values (201, 205, ...).
class Term {
public:
    Term(const Sim &sim, const std::vector<std::string> &argv, int rows = 24, int cols = 80,
         const std::string &term = "ansi",
         const std::vector<std::string> &env = {}); // extra NAME=value entries
    ~Term();
    Term(const Term &) = delete;
    Term &operator=(const Term &) = delete;

    void type(const std::string &bytes);          // raw bytes, as typed
    // A named key sent as the terminal type's terminfo defines it: "F1".."F12",
    // "Up", "Down", "Left", "Right", "Home", "End", "PgUp", "PgDn", "Enter"
    // (CR), "Esc", "Tab", "BTab", "Backspace"; "^X" for a control key.
    void key(const std::string &name);
    // name typed times over, the screen left to settle for ms after each:
    // "Space" and one character as typed, any other name as key(name).
    void press(const std::string &name, int times, int ms);

    bool waitFor(const std::string &text, int ms = 20000);   // screen shows text
    bool waitGone(const std::string &text, int ms = 20000);  // screen no longer shows it
    bool waitCursor(int row, int col, int ms = 20000);
    void settle(int ms = 150); // reads output until the screen is quiet for ms

    std::string row(int r) const;       // one row's text, blanks kept
    std::string screen() const;         // all rows joined with '\n'
    bool find(const std::string &text, int *r, int *c) const;
    Cell cell(int r, int c) const;
    std::pair<int, int> cursor() const; // row, column
    int rows() const { return rows_; }
    int cols() const { return cols_; }

    // Waits for the program to end; its exit status, or -1 on timeout.
    int wait(int ms = 60000);
    bool running();
    // Sends sig to the program: the last of the launcher's line of
    // descendants (the launcher itself when it has none); false when gone.
    bool signal(int sig);
    std::string output() const; // every byte the program wrote
    // The terminal's line settings as the program left them: true when
    // canonical input and echo are on (not left raw). Read after wait().
    bool lineModeSane() const;

private:
    void pump(int ms);
    int rows_, cols_;
    std::string term_;
    std::string terminfo_;
    int fd_ = -1;
    pid_t pid_ = -1;
    int status_ = -1;
    bool exited_ = false;
    std::string out_;
    VTerm *vt_ = nullptr;
    VTermScreen *vts_ = nullptr;
};

} // namespace termtest
