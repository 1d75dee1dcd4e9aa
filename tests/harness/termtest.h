// Terminal test harness: runs a program inside a fresh simulated system on a
// pseudo-terminal, types keys, and reads the screen back through libvterm.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <sys/types.h>

struct VTerm;
struct VTermScreen;

namespace termtest {

// The build tree the tests run from, and platform/simsys with its --build
// argument, for a test that starts the simulated system itself.
std::string BuildDir();
// The folder of the tests' simulated-system states: $TERMTEST_STATES, or
// BUILD/teststate (a second run of the suite on the same build names its own).
std::string StateRoot();
std::vector<std::string> SimsysCommand();
// A path of the source or build tree as the simulated system sees it: inside,
// the trees are read-only at /usr/lib/simsys/src and /usr/lib/simsys/build,
// wherever they lie on the host. Any other path is returned as it is.
std::string Inside(const std::string &hostPath);

// A command on the host, started at construction with standard input from
// /dev/null and its standard output and error read back; killed when still
// running at destruction.
class Command {
public:
    explicit Command(const std::vector<std::string> &argv);
    ~Command();
    Command(const Command &) = delete;
    Command &operator=(const Command &) = delete;

    // Reads output until it holds text, the command ends or ms pass.
    ::testing::AssertionResult waitOutput(const std::string &text, int ms = 30000);
    bool running();
    // Its exit status once it ended and all its output is read (128 + the
    // signal that ended it).
    int status();
    const std::string &output() const { return out_; }

private:
    bool readSome(int ms);
    pid_t pid_ = -1;
    int fd_ = -1;
    int status_ = -1;
    bool ended_ = false;
    std::string out_;
};

// One simulated-system state of its own (under StateRoot()), reset and
// initialised on construction, so tests can run in parallel. An empty name
// takes the running test's name. On destruction it fails the running test if
// a program inside left a sanitizer report; the state is removed when the
// test passed and kept (its folder printed) when it failed.
class Sim {
public:
    explicit Sim(const std::string &name = "");
    ~Sim();
    Sim(const Sim &) = delete;
    Sim &operator=(const Sim &) = delete;

    const std::string &stateDir() const { return state_; }

    // Folders that the programs started from now on find on a full disk: each
    // a small file system holding the folder's files and no free space (what
    // the programs change there is kept when they end). {} ends it.
    void fullDisk(const std::vector<std::string> &dirs) { full_ = dirs; }
    // The arguments of platform/simsys that start a command in this state.
    std::vector<std::string> simsysArgs() const;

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

    // Waits until the file holds exactly content (or, with part, contains
    // it); on a timeout the result shows what the file held.
    ::testing::AssertionResult waitFile(const std::string &path, const std::string &content,
                                        int ms = 20000) const;
    ::testing::AssertionResult waitFileHas(const std::string &path, const std::string &part,
                                           int ms = 20000) const;

    // The stand-ins' command log, one line per call: "argv0 arg1 ... (cwd)".
    std::vector<std::string> commandLog() const;
    void clearCommandLog() const;
    // The logged calls that begin with prefix, in order.
    std::vector<std::string> calls(const std::string &prefix) const;
    // The logged calls that begin with any of the prefixes, in order.
    std::vector<std::string> calls(const std::vector<std::string> &prefixes) const;
    // The first logged call that contains part; "" when none does.
    std::string logged(const std::string &part) const;

    // Sanitizer reports written by programs that ran inside; "" when none.
    std::string sanitizerReports() const;

private:
    std::string resolveDir(const std::string &path) const;
    std::string state_;
    std::vector<std::string> full_;
};

struct Cell {
    std::string text;     // the character as UTF-8 ("" for an empty cell)
    unsigned codepoint;   // 0 for an empty cell; raw byte value for 8-bit bytes
    bool bold, underline, blink, reverse;
    int fg, bg;           // palette index 0-15, or -1 for the default colour
};

// What a cell should look like: only the parts that are set are checked.
class Look {
public:
    Look &text(const std::string &t) { text_ = t; return *this; }
    Look &codepoint(unsigned cp) { codepoint_ = cp; return *this; }
    Look &bold(bool on = true) { bold_ = on; return *this; }
    Look &underline(bool on = true) { underline_ = on; return *this; }
    Look &blink(bool on = true) { blink_ = on; return *this; }
    Look &reverse(bool on = true) { reverse_ = on; return *this; }
    Look &fg(int colour) { fg_ = colour; return *this; }
    Look &bg(int colour) { bg_ = colour; return *this; }
    bool matches(const Cell &c) const;
    std::string describe() const;

private:
    std::optional<std::string> text_;
    std::optional<unsigned> codepoint_;
    std::optional<bool> bold_, underline_, blink_, reverse_;
    std::optional<int> fg_, bg_;
};

// One cell's text and attributes, as a failing check prints them.
std::string Describe(const Cell &c);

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
    // name typed times over, each time until the program waits for the next
    // key or ends: "Space" and one character as typed, any other name as
    // key(name).
    void press(const std::string &name, int times = 1);

    // Every wait reads the program's output and re-checks its whole condition
    // until it holds or ms pass. A timeout's result holds the whole screen,
    // with the attributes of the cells the condition looked at.
    using Result = ::testing::AssertionResult;
    static constexpr int Timeout = 20000;
    Result waitFor(const std::string &text, int ms = Timeout);  // the screen shows text
    Result waitGone(const std::string &text, int ms = Timeout); // the screen no longer shows it
    Result waitCursor(int row, int col, int ms = Timeout);
    // The screen reads text from (row, col), one character per cell (a
    // character of the text stands for the cell's byte; ' ' matches an empty
    // cell).
    Result waitAt(int row, int col, const std::string &text, int ms = Timeout);
    // Text shows somewhere inside the rows top..bottom and columns left..right.
    Result waitIn(int top, int left, int bottom, int right, const std::string &text, int ms = Timeout);
    // The n cells from (row, col) all look so.
    Result waitLook(int row, int col, int n, const Look &look, int ms = Timeout);
    // Any condition; what names it in the failure, cells are the ones to show.
    Result waitUntil(const std::string &what, const std::function<bool()> &cond, int ms = Timeout,
                     const std::vector<std::pair<int, int>> &cells = {});
    // The program waits for a key: every byte typed has been read, a process
    // of the program is blocked reading the terminal (no timer running) and
    // all its output has been read.
    Result waitIdle(int ms = Timeout);
    // Reads output until the screen is quiet for ms (no sync: see waitIdle).
    void settle(int ms = 150);
    // false: the terminal stops reading the program's output, as one gone
    // quiet does, so its output queue fills and the program's writes wait
    // (the screen stays as it was); true: reads it again.
    void readOutput(bool on) { reading_ = on; }
    // A process of the program is blocked writing to the terminal.
    bool writeBlocked() const;

    // The whole screen, rows numbered, the cursor, and the given cells'
    // attributes.
    std::string dump(const std::vector<std::pair<int, int>> &cells = {}) const;
    // n cells from (r, c), one character per cell (an 8-bit cell as its byte,
    // an empty one as ' ').
    std::string cells(int r, int c, int n) const;
    bool at(int r, int c, const std::string &text) const { return cells(r, c, static_cast<int>(text.size())) == text; }
    size_t bells() const; // bells the program has rung so far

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
    // Sends sig to the program: the terminal's foreground process group, as
    // the terminal's keys would; false when it is gone.
    bool signal(int sig);
    std::string output() const; // every byte the program wrote
    // The terminal's line settings as the program left them: true when
    // canonical input and echo are on (not left raw). Read after wait().
    bool lineModeSane() const;

private:
    void pump(int ms);
    bool waitingForKey() const;
    int rows_, cols_;
    std::string term_;
    std::string terminfo_;
    int fd_ = -1;
    pid_t pid_ = -1;
    int status_ = -1;
    bool exited_ = false;
    bool reading_ = true;
    std::string out_;
    VTerm *vt_ = nullptr;
    VTermScreen *vts_ = nullptr;
};

} // namespace termtest
