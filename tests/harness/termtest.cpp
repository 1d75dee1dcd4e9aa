/*
 * Starts programs in a simulated system and lets tests watch and steer them. Each start goes
 * through the simsys command line: Command collects plain output from a pipe, while Term gives the
 * program a pseudo-terminal and feeds what it prints to libvterm, whose cells all screen queries
 * read. Sim owns the state directory and finds, writes and hides the system's files from outside
 * by following the overlay's layers. Waits poll against a steady-clock deadline, and a Term's
 * screen changes only while pump runs. Whether a program waits for a key is judged from /proc, not
 * from a fixed delay.
 */
#include "termtest.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <map>
#include <sstream>
#include <stdexcept>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <termios.h>
#include <unistd.h>
#include <vterm.h>

#include <gtest/gtest.h>

namespace termtest {

// An empty result means that tput printed nothing for the capability; Term::key turns that into an
// exception.
std::string TermKey(const std::string &terminfo, const std::string &term, const std::string &cap); // termkeys.cpp

namespace {

using Clock = std::chrono::steady_clock;

// Turns the running test's name into one folder name: All/Suite.Works/0 becomes All_Suite.Works_0,
// since a slash would make nested folders. Outside a test it is "default". Two unnamed Sims in one
// test get the same folder, so give the second a name.
std::string DefaultName()
{
    const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string n = info ? std::string(info->test_suite_name()) + "." + info->name() : "default";
    for (char &ch : n)
        if (!isalnum(static_cast<unsigned char>(ch)) && ch != '.' && ch != '-' && ch != '_')
            ch = '_';
    return n;
}

// Runs in the forked child and does not come back. execv searches no PATH, so args[0] must be a
// path, and the list needs its closing null. On failure _exit skips the exit handlers and stdio
// buffers that the child copied from the test process, which would otherwise run or be flushed
// twice.
[[noreturn]] void ExecArgs(const std::vector<std::string> &args)
{
    std::vector<char *> v;
    for (const auto &a : args)
        v.push_back(const_cast<char *>(a.c_str()));
    v.push_back(nullptr);
    execv(v[0], v.data());
    perror(v[0]);
    _exit(127);
}

// Follows the shell's convention: exit code 3 gives 3, an end by SIGKILL (9) gives 137. Both are
// zero or more, which lets Command use a negative status_ for "not reaped yet".
int WaitStatus(int st)
{
    if (WIFEXITED(st))
        return WEXITSTATUS(st);
    if (WIFSIGNALED(st))
        return 128 + WTERMSIG(st);
    return -1;
}

// Needs an absolute path, because cur is built from the root: /a//b makes /a, then /a/b. Results
// of mkdir are ignored, since most parents exist already; a real failure shows when the folder is
// used.
void MkdirP(const std::string &dir)
{
    std::string cur;
    std::stringstream ss(dir);
    std::string part;
    while (std::getline(ss, part, '/')) {
        if (part.empty())
            continue;
        cur += "/" + part;
        mkdir(cur.c_str(), 0755);
    }
}

// Overlayfs records a deleted file as a character device numbered 0/0 in the upper layer. lstat
// looks at the entry itself, not at what a link points to.
bool IsWhiteout(const std::string &p)
{
    struct stat st;
    return lstat(p.c_str(), &st) == 0 && S_ISCHR(st.st_mode) && st.st_rdev == makedev(0, 0);
}

// An opaque folder in the upper layer hides everything the lower layers hold beneath the same
// path. A failing getxattr, as on a folder without the attribute, counts as not opaque.
bool IsOpaque(const std::string &p)
{
    char v[4] = {};
    return getxattr(p.c_str(), "trusted.overlay.opaque", v, sizeof v) > 0 && v[0] == 'y';
}

// Reads to the end of the stream instead of asking for the size, because files in /proc report a
// size of zero. When the file cannot be opened, *out keeps its old value.
bool ReadFile(const std::string &p, std::string *out)
{
    std::ifstream in(p, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    *out = ss.str();
    return true;
}

// Encodes one code point. For example 0xE9 gives C3 A9: the top bits 0xE9 >> 6 = 3 go into the
// first byte, the low six bits 0x29 into the second. 0x2500 takes three bytes, E2 94 80.
std::string Utf8(unsigned cp)
{
    std::string s;
    if (cp < 0x80) {
        s += static_cast<char>(cp);
    } else if (cp < 0x800) {
        s += static_cast<char>(0xC0 | (cp >> 6));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        s += static_cast<char>(0xE0 | (cp >> 12));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (cp >> 18));
        s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return s;
}

} // namespace

// ---------------------------------------------------------------- Command

std::string BuildDir() { return TERMTEST_BUILD_DIR; }

// An empty TERMTEST_STATES counts as unset; otherwise the states would be made directly under the
// root.
std::string StateRoot()
{
    const char *dir = getenv("TERMTEST_STATES");
    return dir && *dir ? dir : BuildDir() + "/teststate";
}

std::vector<std::string> SimsysCommand() { return {TERMTEST_SIMSYS, "--build", TERMTEST_BUILD_DIR}; }

// Translates a host path into the one the simulated system sees for the build and source trees;
// other paths come back unchanged. The build tree is tried first because it may lie inside the
// source tree, and then both would match.
std::string Inside(const std::string &hostPath)
{
    const std::pair<std::string, std::string> trees[] = {{TERMTEST_BUILD_DIR, "/usr/lib/simsys/build"},
                                                         {TERMTEST_SOURCE_DIR, "/usr/lib/simsys/src"}};
    for (const auto &[host, inside] : trees) {
        if (hostPath == host)
            return inside;
        // The slash is part of the comparison to keep siblings out: with the tree /p/build, the
        // path /p/build/x matches and keeps "/x", while /p/build2/x does not match.
        if (hostPath.compare(0, host.size() + 1, host + "/") == 0)
            return inside + hostPath.substr(host.size());
    }
    return hostPath;
}

// Standard input is /dev/null, so a program that asks something gets end of file and not the
// tester's keyboard. Standard output and error share one pipe, which keeps their lines in the
// order they were written.
Command::Command(const std::vector<std::string> &argv)
{
    int fds[2];
    if (pipe(fds) != 0)
        throw std::runtime_error("pipe failed");
    pid_ = fork();
    if (pid_ < 0)
        throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        int null = open("/dev/null", O_RDONLY);
        dup2(null, 0);
        dup2(fds[1], 1);
        dup2(fds[1], 2);
        close(fds[0]);
        close(fds[1]);
        ExecArgs(argv);
    }
    // The parent must give up its copy of the write end, or the read in readSome would never
    // report the end of the output.
    close(fds[1]);
    fd_ = fds[0];
}

// A negative status_ means the child has not been reaped, so its pid is still its own and may be
// killed. After reaping, the number could belong to another process.
Command::~Command()
{
    if (status_ < 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    close(fd_);
}

// Reads what is there within ms; false once the output has ended.
bool Command::readSome(int ms)
{
    if (ended_)
        return false;
    struct pollfd p = {fd_, POLLIN, 0};
    int r = poll(&p, 1, ms);
    // An interrupted poll counts as "go on": the caller loops and works out its remaining time
    // again.
    if (r < 0 && errno == EINTR)
        return true;
    // A timeout returns true without new output, since more may still come; only a poll error
    // returns false. With ms = -1 there is no timeout.
    if (r <= 0)
        return r == 0;
    char buf[4096];
    ssize_t n = ::read(fd_, buf, sizeof buf);
    if (n < 0 && errno == EINTR)
        return true;
    // End of file comes when the last holder of the write end closes it, which may be a background
    // process that outlives the command itself.
    if (n <= 0) {
        ended_ = true;
        return false;
    }
    out_.append(buf, static_cast<size_t>(n));
    return true;
}

::testing::AssertionResult Command::waitOutput(const std::string &text, int ms)
{
    // Searches all output collected since the start, so text printed before the call counts, as
    // does text split over two reads. The remaining time is worked out anew in each pass, so that
    // many small reads do not stretch the deadline.
    auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    while (out_.find(text) == std::string::npos) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0 || !readSome(static_cast<int>(left)))
            return out_.find(text) != std::string::npos
                       ? ::testing::AssertionSuccess()
                       : ::testing::AssertionFailure() << "the command's output never held \"" << text
                                                       << "\"; it is:\n" << out_;
    }
    return ::testing::AssertionSuccess();
}

// Checks without blocking and keeps the status, as a child can be reaped only once. It does not
// read the pipe: a program with much output stays blocked, and so running, until waitOutput or
// status reads it.
bool Command::running()
{
    if (status_ >= 0)
        return false;
    int st = 0;
    if (waitpid(pid_, &st, WNOHANG) != pid_)
        return true;
    status_ = WaitStatus(st);
    return false;
}

// Drains the output before it waits. The other way round, a child blocked on a full pipe would
// never end and waitpid would never return.
int Command::status()
{
    while (readSome(-1)) {
    }
    if (status_ < 0) {
        int st = 0;
        while (waitpid(pid_, &st, 0) < 0 && errno == EINTR) {
        }
        status_ = WaitStatus(st);
    }
    return status_;
}

// ---------------------------------------------------------------- Sim

Sim::Sim(const std::string &name)
    : state_(StateRoot() + "/" + (name.empty() ? DefaultName() : name))
{
    // Running "true" with --reset prepares the state before the test uses it and shows at once
    // whether simsys works at all, instead of at the first real command.
    MkdirP(state_);
    std::vector<std::string> args = SimsysCommand();
    args.insert(args.end(), {"--state", state_, "--reset", "--", "true"});
    Command c(args);
    if (c.status() != 0)
        throw std::runtime_error("simsys could not start a simulated system in " + state_ + ": " + c.output());
}

// Every program run inside must have ended without a sanitizer report.
// The state goes when the test passed, and is kept for a look when it failed.
Sim::~Sim()
{
    // The reports must be read before the folder is deleted. ADD_FAILURE also makes the HasFailure
    // check below true, so a state with a report in it is kept.
    std::string reports = sanitizerReports();
    if (!reports.empty())
        ADD_FAILURE() << "sanitizer reports in " << state_ << ":\n" << reports;
    if (::testing::Test::HasFailure()) {
        std::fprintf(stderr, "The simulated system's state is kept in %s\n", state_.c_str());
        return;
    }
    // A program ended by a kill may take a moment to leave its namespace.
    for (int i = 0; i < 50; i++) {
        // The error_code form does not throw, which matters in a destructor. The loop tries 50
        // times, 100 ms apart, so about five seconds at most, and then leaves what remains.
        std::error_code ec;
        std::filesystem::remove_all(state_, ec);
        if (!ec)
            break;
        usleep(100000);
    }
}

// Leaves out --reset, so files written by one run are there for the next. The closing "--" keeps
// options of the program that callers append from being taken as options of simsys.
std::vector<std::string> Sim::simsysArgs() const
{
    std::vector<std::string> args = SimsysCommand();
    args.insert(args.end(), {"--state", state_});
    for (const std::string &d : full_)
        args.insert(args.end(), {"--full", d});
    args.push_back("--");
    return args;
}

// Blocks until the program has ended and its output is closed. The output holds both streams; out
// may be null when the test needs just the status.
int Sim::run(const std::vector<std::string> &argv, std::string *out) const
{
    std::vector<std::string> args = simsysArgs();
    args.insert(args.end(), argv.begin(), argv.end());
    Command c(args);
    int st = c.status();
    if (out)
        *out = c.output();
    return st;
}

int Sim::sh(const std::string &cmd, std::string *out) const
{
    return run({"/bin/sh", "-c", cmd}, out);
}

namespace {

// Upper is a file in the state itself, /tmp included; Lower comes from the installed build or the
// host. Sim::remove depends on the difference: an upper file can be unlinked, a lower one has to
// be hidden.
enum class Where { Upper, Lower, Missing };

// The build as installed into the simulated system, the layer beneath a
// state's own files.
std::string InstallDir() { return std::string(TERMTEST_BUILD_DIR) + "/simsys/root"; }

// Where a path of the simulated system lives while it is not mounted, its
// links followed (through either layer) except in the last component.
Where LocateRaw(const std::string &state, const std::string &path, std::string *real)
{
    // /tmp is a folder of the state outside the layers, so the host's /tmp never shows through.
    if (path == "/tmp" || path.rfind("/tmp/", 0) == 0) {
        *real = state + path;
        struct stat st;
        return lstat(real->c_str(), &st) == 0 ? Where::Upper : Where::Missing;
    }
    std::string upper = state + "/upper" + path;
    // Must come before the plain existence test below, since a whiteout is itself an entry that
    // lstat finds.
    if (IsWhiteout(upper))
        return Where::Missing;
    struct stat st;
    if (lstat(upper.c_str(), &st) == 0) {
        *real = upper;
        return Where::Upper;
    }
    // Climbs through the parents to see whether one of them hides the lower layers. For
    // /etc/vorn/x it checks /etc/vorn, then /etc, and stops at the root. Without this, a file
    // below a deleted folder would seem to exist.
    std::string dir = path;
    while (true) {
        auto slash = dir.find_last_of('/');
        if (slash == std::string::npos || slash == 0)
            break;
        dir.erase(slash);
        std::string u = state + "/upper" + dir;
        if (IsWhiteout(u) || IsOpaque(u))
            return Where::Missing;
    }
    // The installed build, then the host's root.
    *real = InstallDir() + path;
    if (lstat(real->c_str(), &st) == 0)
        return Where::Lower;
    *real = path;
    return lstat(path.c_str(), &st) == 0 ? Where::Lower : Where::Missing;
}

// Resolves the path one component at a time, as the kernel does inside the system. Handing the
// whole path to the host's kernel would follow an absolute link from the host's root and miss the
// layers. With followLast false, a link in the last place is returned itself.
Where Locate(const std::string &state, const std::string &path, std::string *real, bool followLast = true)
{
    std::vector<std::string> todo;
    std::stringstream ss(path);
    std::string part;
    while (std::getline(ss, part, '/'))
        if (!part.empty())
            todo.push_back(part);
    std::reverse(todo.begin(), todo.end());
    std::string cur;
    int links = 0;
    while (!todo.empty()) {
        std::string name = todo.back();
        todo.pop_back();
        if (name == ".")
            continue;
        if (name == "..") {
            // cur holds no unresolved links here, so cutting its last name is a true step to the
            // parent. At the root, cur is empty and stays so.
            cur.erase(cur.empty() ? 0 : cur.find_last_of('/'));
            continue;
        }
        std::string next = cur + "/" + name;
        std::string r;
        if (LocateRaw(state, next, &r) == Where::Missing)
            return Where::Missing;
        struct stat st;
        if ((!todo.empty() || followLast) && lstat(r.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
            // The bound turns a loop of links into Missing instead of an endless walk.
            if (++links > 40)
                return Where::Missing;
            char buf[4096];
            ssize_t n = readlink(r.c_str(), buf, sizeof buf - 1);
            if (n < 0)
                return Where::Missing;
            // An absolute target starts again at the root; a relative one goes on from cur, which
            // is still the link's own folder because next was not taken over. Example: /a/l/x with
            // l pointing to ../b goes from /a to the root, then to /b and /b/x.
            std::string target(buf, static_cast<size_t>(n));
            if (!target.empty() && target[0] == '/')
                cur.clear();
            std::vector<std::string> parts;
            std::stringstream ts(target);
            while (std::getline(ts, part, '/'))
                if (!part.empty())
                    parts.push_back(part);
            for (auto it = parts.rbegin(); it != parts.rend(); ++it)
                todo.push_back(*it);
            continue;
        }
        cur = next;
    }
    return LocateRaw(state, cur.empty() ? "/" : cur, real);
}

} // namespace

// Follows links to their end, so a link whose target is missing does not exist for this check.
bool Sim::exists(const std::string &path) const
{
    std::string real;
    return Locate(state_, path, &real) != Where::Missing;
}

// A missing file and an empty one both give ""; ask exists when the difference matters.
std::string Sim::read(const std::string &path) const
{
    std::string real, text;
    if (Locate(state_, path, &real) == Where::Missing)
        return "";
    ReadFile(real, &text);
    return text;
}

// The path with the links of its folders resolved inside the simulated system.
std::string Sim::resolveDir(const std::string &path) const
{
    // Gives write and remove the file's true folder. Otherwise, a file written through a linked
    // folder would create a real folder over the link in the upper layer. The last component stays
    // unresolved, and an unknown folder leaves the path as it was.
    auto slash = path.find_last_of('/');
    std::string dir = path.substr(0, slash), base = path.substr(slash + 1);
    std::string real;
    if (dir.empty() || Locate(state_, dir, &real) == Where::Missing)
        return path;
    // The 6 is the length of "/upper". This test has to precede the next one, whose prefix also
    // fits upper paths and would leave "/upper" in the result.
    if (real.rfind(state_ + "/upper/", 0) == 0)
        return real.substr(state_.size() + 6) + "/" + base;
    if (real.rfind(state_ + "/", 0) == 0)
        return real.substr(state_.size()) + "/" + base;
    if (real.rfind(InstallDir() + "/", 0) == 0)
        return real.substr(InstallDir().size()) + "/" + base;
    return real + "/" + base;
}

void Sim::write(const std::string &p, const std::string &content, mode_t mode) const
{
    std::string path = resolveDir(p);
    std::string real = path.rfind("/tmp/", 0) == 0 ? state_ + path : state_ + "/upper" + path;
    MkdirP(real.substr(0, real.find_last_of('/')));
    // The old entry goes first because it may be a whiteout, which is a device, or a link that the
    // open would follow to another file.
    unlink(real.c_str());
    std::ofstream out(real, std::ios::binary);
    out << content;
    out.close();
    // Sets the exact mode after creation, since the umask takes bits away from a newly created
    // file.
    chmod(real.c_str(), mode);
}

void Sim::remove(const std::string &p) const
{
    std::string path = resolveDir(p);
    if (path.rfind("/tmp/", 0) == 0) {
        unlink((state_ + path).c_str());
        return;
    }
    std::string upper = state_ + "/upper" + path;
    // Unlinking the state's own copy can uncover a lower one, so the layers are searched again
    // afterwards. An existing whiteout is unlinked here too and then made anew, so removing twice
    // still leaves the file hidden.
    unlink(upper.c_str());
    std::string lower;
    if (Locate(state_, path, &lower, false) == Where::Lower) { // hide the installed or host's copy
        MkdirP(upper.substr(0, upper.find_last_of('/')));
        mknod(upper.c_str(), S_IFCHR | 0000, makedev(0, 0));
    }
}

// Adds the final newline only when it is missing; an empty value makes an empty file, not a blank
// line.
void Sim::setting(const std::string &name, const std::string &value) const
{
    write("/etc/simsys/" + name, value.empty() || value.back() == '\n' ? value : value + "\n");
}

std::vector<std::string> Sim::commandLog() const
{
    std::vector<std::string> lines;
    std::stringstream ss(read("/var/log/simsys/commands"));
    std::string line;
    while (std::getline(ss, line))
        lines.push_back(line);
    return lines;
}

void Sim::clearCommandLog() const { write("/var/log/simsys/commands", ""); }

std::vector<std::string> Sim::calls(const std::string &prefix) const
{
    return calls(std::vector<std::string>{prefix});
}

// Keeps the log's order, not that of the prefixes. The break lists a line once even if two
// prefixes fit it, such as "ls" and "ls -l".
std::vector<std::string> Sim::calls(const std::vector<std::string> &prefixes) const
{
    std::vector<std::string> out;
    for (const std::string &l : commandLog())
        for (const std::string &p : prefixes)
            if (l.compare(0, p.size(), p) == 0) {
                out.push_back(l);
                break;
            }
    return out;
}

// Returns the first line that contains the part anywhere, or "" when there is none.
std::string Sim::logged(const std::string &part) const
{
    for (const std::string &l : commandLog())
        if (l.find(part) != std::string::npos)
            return l;
    return "";
}

namespace {

::testing::AssertionResult WaitFileFor(const Sim &sim, const std::string &path, int ms, const std::string &what,
                                       const std::function<bool(const std::string &)> &good)
{
    // The file is tested before the clock, so even ms = 0 gives one full check.
    auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    while (true) {
        // read gives "" for a missing file, so exists is asked as well; without it, waiting for
        // empty contents would succeed before the file is there.
        std::string text = sim.read(path);
        if (sim.exists(path) && good(text))
            return ::testing::AssertionSuccess();
        if (Clock::now() >= deadline)
            return ::testing::AssertionFailure()
                   << path << " never " << what << " within " << ms << " ms; it "
                   << (!sim.exists(path) ? std::string("does not exist")
                       : text.empty()        ? std::string("is empty")
                                             : "holds:\n" + text);
        usleep(20000);
    }
}

} // namespace

::testing::AssertionResult Sim::waitFile(const std::string &path, const std::string &content, int ms) const
{
    return WaitFileFor(*this, path, ms, "held exactly:\n" + content + "\n(end)",
                       [&](const std::string &t) { return t == content; });
}

::testing::AssertionResult Sim::waitFileHas(const std::string &path, const std::string &part, int ms) const
{
    // Line breaks are spelled out as \n to keep the failure message on one line.
    std::string shown;
    for (char ch : part)
        shown += ch == '\n' ? std::string("\\n") : std::string(1, ch);
    return WaitFileFor(*this, path, ms, "contained \"" + shown + "\"",
                       [&](const std::string &t) { return t.find(part) != std::string::npos; });
}

// Looks straight into the state's upper layer, so log files of the same name on the host do not
// count. No log folder means no reports.
std::string Sim::sanitizerReports() const
{
    std::string all;
    std::string dir = state_ + "/upper/var/log/simsys";
    DIR *d = opendir(dir.c_str());
    if (!d)
        return all;
    while (dirent *e = readdir(d)) {
        std::string n = e->d_name;
        if (n.rfind("asan.", 0) == 0 || n.rfind("ubsan.", 0) == 0) {
            std::string text;
            ReadFile(dir + "/" + n, &text);
            all += "== " + n + "\n" + text;
        }
    }
    closedir(d);
    return all;
}

// ---------------------------------------------------------------- Term

Term::Term(const Sim &sim, const std::vector<std::string> &argv, int rows, int cols,
           const std::string &term, const std::vector<std::string> &env)
    : rows_(rows), cols_(cols), term_(term), terminfo_(sim.stateDir() + "/upper/etc/terminfo")
{
    // The variables in env are set by /usr/bin/env inside the system, after simsys has started, so
    // they reach the program without changing the environment of simsys.
    std::vector<std::string> args = sim.simsysArgs();
    if (!env.empty()) {
        args.push_back("/usr/bin/env");
        args.insert(args.end(), env.begin(), env.end());
    }
    args.insert(args.end(), argv.begin(), argv.end());

    // The size is given to forkpty so that the terminal has it before the program can ask.
    struct winsize ws = {};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);
    pid_ = forkpty(&fd_, nullptr, nullptr, &ws);
    if (pid_ < 0)
        throw std::runtime_error("forkpty failed");
    if (pid_ == 0) {
        // The child inherits the tester's environment. LINES and COLUMNS from there would override
        // the window size in curses programs, and ESCDELAY would change how long they wait after
        // Esc.
        setenv("TERM", term.c_str(), 1);
        unsetenv("TERMOPTS");
        unsetenv("Xdesktop_name");
        unsetenv("LINES");
        unsetenv("COLUMNS");
        unsetenv("ESCDELAY");
        ExecArgs(args);
    }
    // Non-blocking, so that type gets EAGAIN when the program does not take its input, instead of
    // hanging the test.
    fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK);
    vt_ = vterm_new(rows, cols);
    vterm_set_utf8(vt_, 1);
    vts_ = vterm_obtain_screen(vt_);
    vterm_screen_enable_altscreen(vts_, 1);
    vterm_screen_reset(vts_, 1);
}

// Once exited_ is set, the pid has been reaped and must not be killed. Otherwise the child is
// ended and reaped here, so that none outlives its test.
Term::~Term()
{
    if (!exited_ && pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (fd_ >= 0)
        close(fd_);
    if (vt_)
        vterm_free(vt_);
}

// Moves the program's output into out_ and the emulated screen for about ms milliseconds. With
// reading_ off it only lets the time pass, so the terminal's buffer can fill and the program
// block, the condition writeBlocked looks for.
void Term::pump(int ms)
{
    if (!reading_) {
        usleep(static_cast<useconds_t>(ms) * 1000);
        return;
    }
    auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    do {
        struct pollfd p = {fd_, POLLIN, 0};
        int left = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
        // A negative timeout would make poll wait forever, so a deadline that has just passed
        // becomes 0.
        int r = poll(&p, 1, std::max(left, 0));
        if (r <= 0)
            break;
        char buf[4096];
        ssize_t n = ::read(fd_, buf, sizeof buf);
        // Besides end of file this covers EAGAIN and the error Linux reports once no process holds
        // the program's side open.
        if (n <= 0)
            break;
        out_.append(buf, static_cast<size_t>(n));
        // The terminal is an 8-bit one: every byte is one character.
        std::string conv;
        // libvterm runs in UTF-8 mode, so a byte from 0x80 up is sent as the two-byte form of the
        // same number: 0xE9 goes in as C3 A9 and fills one cell with code point 0xE9. out_ keeps
        // the raw byte.
        for (ssize_t i = 0; i < n; i++) {
            unsigned char b = static_cast<unsigned char>(buf[i]);
            if (b < 0x80)
                conv += static_cast<char>(b);
            else
                conv += Utf8(b);
        }
        vterm_input_write(vt_, conv.data(), conv.size());
        char reply[256];
        size_t k;
        // Some sequences ask the terminal for an answer, such as the cursor position. The
        // emulator's reply goes back as if typed; without it the program would keep waiting.
        while ((k = vterm_output_read(vt_, reply, sizeof reply)) > 0)
            if (::write(fd_, reply, k) < 0)
                break;
    } while (Clock::now() < deadline);
}

void Term::type(const std::string &bytes)
{
    // A write may take only part of the bytes, so off marks how far it got.
    size_t off = 0;
    while (off < bytes.size()) {
        ssize_t n = ::write(fd_, bytes.data() + off, bytes.size() - off);
        if (n < 0) {
            // The input buffer is full. Pumping lets a program that is itself stuck writing to the
            // terminal go on and come round to reading.
            if (errno == EAGAIN) {
                pump(10);
                continue;
            }
            throw std::runtime_error("cannot type into the terminal");
        }
        off += static_cast<size_t>(n);
    }
    pump(20);
}

void Term::key(const std::string &name)
{
    static const std::map<std::string, std::string> caps = {
        {"Up", "kcuu1"},   {"Down", "kcud1"}, {"Left", "kcub1"}, {"Right", "kcuf1"},
        {"Home", "khome"}, {"End", "kend"},   {"PgUp", "kpp"},   {"PgDn", "knp"},
        {"BTab", "kcbt"},  {"Backspace", "kbs"}};
    std::string seq;
    if (name.size() == 2 && name[0] == '^') {
        // Control keys keep the low five bits of the upper-case character: ^C and ^c both give
        // 0x43 & 0x1f = 3.
        seq = std::string(1, static_cast<char>(toupper(static_cast<unsigned char>(name[1])) & 0x1f));
    } else if (name == "Enter") {
        // Enter sends a carriage return, as a keyboard does; in line mode the terminal driver
        // normally turns it into a newline.
        seq = "\r";
    } else if (name == "Esc") {
        seq = "\033";
    } else if (name == "Tab") {
        seq = "\t";
    } else if (name.size() >= 2 && name[0] == 'F' && isdigit(static_cast<unsigned char>(name[1]))) {
        seq = TermKey(terminfo_, term_, "kf" + name.substr(1));
    } else if (caps.count(name)) {
        seq = TermKey(terminfo_, term_, caps.at(name));
    }
    // Both an unknown key name and a key that the terminal type lacks arrive here with an empty
    // sequence.
    if (seq.empty())
        throw std::runtime_error("terminal type " + term_ + " has no key " + name);
    type(seq);
}

// The base of the screen waits. cond is tested first, so a condition that already holds succeeds
// without reading anything. The cells passed in are described one by one in the failure message.
Term::Result Term::waitUntil(const std::string &what, const std::function<bool()> &cond, int ms,
                             const std::vector<std::pair<int, int>> &cells)
{
    auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    while (true) {
        if (cond())
            return ::testing::AssertionSuccess();
        // After the program's end nothing more can change the screen, so the wait stops early. The
        // final output was read by running, and cond has seen it by then.
        if (Clock::now() >= deadline || (exited_ && !cond()))
            break;
        pump(30);
        // Called for its effect: it notes the program's end and status and reads the last output.
        running();
    }
    return ::testing::AssertionFailure() << what << " did not hold within " << ms << " ms"
                                         << (exited_ ? " (the program ended, status " + std::to_string(status_) + ")"
                                                     : std::string())
                                         << "; the screen:\n"
                                         << dump(cells);
}

// screen puts a newline after each full-width row, so the text has to stand within one row to be
// found.
Term::Result Term::waitFor(const std::string &text, int ms)
{
    return waitUntil("the screen shows \"" + text + "\"", [&] { return screen().find(text) != std::string::npos; },
                     ms);
}

// Succeeds at once if the text has not appeared yet; wait for it to appear first when that
// matters.
Term::Result Term::waitGone(const std::string &text, int ms)
{
    return waitUntil("the screen no longer shows \"" + text + "\"",
                     [&] { return screen().find(text) == std::string::npos; }, ms);
}

Term::Result Term::waitCursor(int row, int col, int ms)
{
    return waitUntil("the cursor at " + std::to_string(row) + "," + std::to_string(col),
                     [&] { return cursor() == std::make_pair(row, col); }, ms, {{row, col}});
}

namespace {

std::vector<std::pair<int, int>> Run(int row, int col, int n)
{
    std::vector<std::pair<int, int>> v;
    for (int i = 0; i < n; i++)
        v.emplace_back(row, col + i);
    return v;
}

} // namespace

Term::Result Term::waitAt(int row, int col, const std::string &text, int ms)
{
    return waitUntil("\"" + text + "\" at " + std::to_string(row) + "," + std::to_string(col),
                     [&] { return at(row, col, text); }, ms, Run(row, col, static_cast<int>(text.size())));
}

Term::Result Term::waitIn(int top, int left, int bottom, int right, const std::string &text, int ms)
{
    std::string where = "rows " + std::to_string(top) + "-" + std::to_string(bottom) + ", columns " +
                        std::to_string(left) + "-" + std::to_string(right);
    return waitUntil("\"" + text + "\" in " + where, [&] {
        // Both bounds are inclusive: columns 10 to 19 are 19 - 10 + 1 = 10 cells. Each row is
        // searched alone, so a match cannot run over into the next.
        for (int r = top; r <= bottom; r++)
            if (cells(r, left, right - left + 1).find(text) != std::string::npos)
                return true;
        return false;
    }, ms);
}

// All n cells have to match in the same state of the screen. A failure lists every one of them,
// which shows the cell that differs.
Term::Result Term::waitLook(int row, int col, int n, const Look &look, int ms)
{
    return waitUntil(std::to_string(n) + " cells from " + std::to_string(row) + "," + std::to_string(col) + " " +
                         look.describe(),
                     [&] {
                         for (int i = 0; i < n; i++)
                             if (!look.matches(cell(row, col + i)))
                                 return false;
                         return true;
                     },
                     ms, Run(row, col, n));
}

namespace {

// The children of a process, from /proc.
std::vector<pid_t> Children(pid_t pid)
{
    // The kernel lists here the children started by the process's main thread. A process that has
    // gone meanwhile gives an empty list.
    std::vector<pid_t> out;
    std::string text;
    if (!ReadFile("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children", &text))
        return out;
    std::stringstream ss(text);
    pid_t p;
    while (ss >> p)
        out.push_back(p);
    return out;
}

// The terminal itself, or /dev/tty (which is it for the program).
bool IsDevice(const std::string &path, dev_t rdev)
{
    // stat follows the /proc/PID/fd link to the device that is open there. Device 5/0 is /dev/tty.
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode) &&
           (st.st_rdev == rdev || st.st_rdev == makedev(5, 0));
}

enum class Activity { Busy, Waiting, WaitingForTerminal };

// A process as /proc shows it: its state, its controlling terminal and,
// when it is blocked in a system call, the call and its arguments.
struct ProcCall {
    char state = '?';
    unsigned long ttyNr = 0;
    bool inCall = false; // nr and arg hold a call
    long nr = -1;
    unsigned long long arg[6] = {};
};

// False when the process is gone.
bool ReadProcCall(pid_t pid, ProcCall &pc)
{
    std::string dir = "/proc/" + std::to_string(pid), stat, call;
    if (!ReadFile(dir + "/stat", &stat) || !ReadFile(dir + "/syscall", &call))
        return false;
    // The program name stands in parentheses and may itself hold spaces or a ")", so the fields
    // are counted from the last one.
    auto paren = stat.rfind(')');
    if (paren == std::string::npos)
        return false;
    std::stringstream fields(stat.substr(paren + 1));
    long ppid, pgrp, session;
    fields >> pc.state >> ppid >> pgrp >> session >> pc.ttyNr;
    // The call number is decimal and its arguments are hexadecimal, hence the switch after the
    // first value.
    std::stringstream ss(call);
    ss >> pc.nr >> std::hex;
    for (auto &a : pc.arg)
        ss >> a;
    // Check this before nr: a failed read of "running" leaves 0 in nr, which is the number of read
    // on x86-64.
    pc.inCall = static_cast<bool>(ss); // not "running", nor without numbers
    return true;
}

// The kernel packs the device into one number: pts/3, major 136 and minor 3, shows as 136 * 256 +
// 3 = 34819. Ended processes do not count even if they still show the terminal.
bool HasTerminal(const ProcCall &pc, dev_t tty)
{
    return major(pc.ttyNr) == major(tty) && minor(pc.ttyNr) == minor(tty) && pc.state != 'Z' &&
           pc.state != 'X';
}

// What one process of the program is doing: busy (running, or blocked on a
// timer or in the disk), waiting for something else (a child, say), or
// blocked reading the terminal with no timeout. Processes that do not have
// the terminal (the platform's own, outside the program's session) wait.
Activity ActivityOf(pid_t pid, dev_t tty)
{
    std::string dir = "/proc/" + std::to_string(pid);
    ProcCall pc;
    if (!ReadProcCall(pid, pc) || !HasTerminal(pc, tty))
        return Activity::Waiting; // gone meanwhile, or not the program's
    // Only an interruptible sleep inside a system call can be a wait for a key; running,
    // disk-bound and stopped processes all count as busy.
    if (pc.state != 'S' || !pc.inCall)
        return Activity::Busy;
    const long nr = pc.nr;
    const unsigned long long *arg = pc.arg;
    bool reads = false;
    switch (nr) {
    case SYS_read: reads = IsDevice(dir + "/fd/" + std::to_string(arg[0]), tty); break;
#ifdef SYS_poll
    // The timeout is an int in a wider register, so -1 may appear as 0xffffffff; the cast restores
    // its sign. ppoll and the select calls take a pointer instead, where null means no timeout.
    case SYS_poll: reads = static_cast<int>(arg[2]) < 0; break;
#endif
    case SYS_ppoll: reads = arg[2] == 0; break;
#ifdef SYS_select
    case SYS_select: reads = arg[4] == 0; break;
#endif
    case SYS_pselect6: reads = arg[4] == 0; break;
    // A sleeping program wakes by itself and may then draw, so its screen is not final yet.
    case SYS_nanosleep:
    case SYS_clock_nanosleep:
        return Activity::Busy;
    default: break;
    }
    // read names its descriptor, which was checked above. The poll and select calls only point to
    // theirs, so standard input being the terminal stands for them.
    if (reads && (nr == SYS_read || IsDevice(dir + "/fd/0", tty)))
        return Activity::WaitingForTerminal;
    return Activity::Waiting;
}

} // namespace

// True when no typed byte is left unread, no process of the program is busy and at least one is
// blocked reading the terminal.
bool Term::waitingForKey() const
{
    const char *name = ptsname(fd_);
    if (!name)
        return false;
    // O_NOCTTY keeps the test from taking the terminal as its own controlling terminal. The
    // program's side is opened because the count of unread typed bytes is kept there.
    int slave = open(name, O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (slave < 0)
        return false;
    struct stat st;
    int unread = -1;
    bool ok = fstat(slave, &st) == 0 && ioctl(slave, FIONREAD, &unread) == 0;
    close(slave);
    if (!ok || unread != 0)
        return false;
    bool reading = false;
    // pid_ is simsys, and the program runs somewhere below it, so the whole process tree is
    // walked. One busy process decides the answer, as it may still change the screen.
    std::vector<pid_t> todo = {pid_};
    while (!todo.empty()) {
        pid_t p = todo.back();
        todo.pop_back();
        Activity a = ActivityOf(p, st.st_rdev);
        if (a == Activity::Busy)
            return false;
        reading = reading || a == Activity::WaitingForTerminal;
        for (pid_t c : Children(p))
            todo.push_back(c);
    }
    return reading;
}

// One process asleep in a write to the terminal is enough: the buffer is full and the program
// cannot go on until pump reads.
bool Term::writeBlocked() const
{
    const char *name = ptsname(fd_);
    struct stat st;
    if (!name || stat(name, &st) != 0)
        return false;
    std::vector<pid_t> todo = {pid_};
    while (!todo.empty()) {
        pid_t p = todo.back();
        todo.pop_back();
        ProcCall pc;
        if (ReadProcCall(p, pc) && HasTerminal(pc, st.st_rdev) && pc.state == 'S' && pc.inCall &&
            (pc.nr == SYS_write || pc.nr == SYS_writev) &&
            IsDevice("/proc/" + std::to_string(p) + "/fd/" + std::to_string(pc.arg[0]), st.st_rdev))
            return true;
        for (pid_t c : Children(p))
            todo.push_back(c);
    }
    return false;
}

Term::Result Term::waitIdle(int ms)
{
    auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    while (true) {
        // Reading in each pass is needed for progress, since a program blocked on a full terminal
        // would never reach its wait for a key.
        pump(10);
        if (!running())
            return ::testing::AssertionFailure() << "the program ended (status " << status_
                                                 << ") instead of waiting for a key; the screen:\n"
                                                 << dump();
        if (waitingForKey()) {
            // Output written just before the read may still be on its way.
            size_t before = out_.size();
            // Nothing may arrive in these 30 ms and the program must still be waiting; otherwise
            // the outer loop starts over.
            pump(30);
            if (out_.size() == before && waitingForKey())
                return ::testing::AssertionSuccess();
        }
        if (Clock::now() >= deadline)
            return ::testing::AssertionFailure() << "the program did not wait for a key within " << ms
                                                 << " ms; the screen:\n"
                                                 << dump();
    }
}

// Single characters are typed as they are, "Space" as a blank, and longer names go through key.
// Waiting after each key keeps the next one from being typed ahead of the program.
void Term::press(const std::string &name, int times)
{
    for (int i = 0; i < times; i++) {
        if (name == "Space")
            type(" ");
        else if (name.size() == 1)
            type(name);
        else
            key(name);
        if (auto idle = waitIdle(); !idle && running()) // a key may end the program
            ADD_FAILURE() << "after the key " << name << ": " << idle.message();
    }
}

// Counts BEL bytes in the raw output since the start, including one that closes an escape
// sequence. Compare the counts before and after an action.
size_t Term::bells() const { return static_cast<size_t>(std::count(out_.begin(), out_.end(), '\a')); }

// Gives one byte per cell, so an index in the result is a column offset: a cell that pump filled
// from byte 0xE9 gives that byte back. Columns past the right edge read as blanks.
std::string Term::cells(int r, int c, int n) const
{
    std::string s;
    for (int i = 0; i < n; i++) {
        unsigned cp = c + i < cols_ ? cell(r, c + i).codepoint : 0;
        s += cp == 0 ? ' ' : static_cast<char>(cp);
    }
    return s;
}

// A property that is not set fits any cell. As text, an empty cell equals a written blank, but the
// code point tells them apart: 0 for the first, 32 for the second.
bool Look::matches(const Cell &c) const
{
    return (!text_ || *text_ == (c.codepoint ? c.text : " ")) && (!codepoint_ || *codepoint_ == c.codepoint) &&
           (!bold_ || *bold_ == c.bold) && (!underline_ || *underline_ == c.underline) &&
           (!blink_ || *blink_ == c.blink) && (!reverse_ || *reverse_ == c.reverse) && (!fg_ || *fg_ == c.fg) &&
           (!bg_ || *bg_ == c.bg);
}

std::string Look::describe() const
{
    std::string d;
    auto flag = [&](const char *name, const std::optional<bool> &v) {
        if (v)
            d += std::string(*v ? " " : " not ") + name;
    };
    if (text_)
        d += " \"" + *text_ + "\"";
    if (codepoint_)
        d += " codepoint " + std::to_string(*codepoint_);
    flag("bold", bold_);
    flag("underline", underline_);
    flag("blink", blink_);
    flag("reverse", reverse_);
    if (fg_)
        d += " fg " + std::to_string(*fg_);
    if (bg_)
        d += " bg " + std::to_string(*bg_);
    return "look" + d;
}

std::string Describe(const Cell &c)
{
    std::string d = c.codepoint == 0 ? "empty" : c.codepoint < 128 ? "'" + c.text + "'" : std::to_string(c.codepoint);
    for (auto [on, name] : {std::pair<bool, const char *>{c.bold, "bold"}, {c.underline, "underline"},
                            {c.blink, "blink"}, {c.reverse, "reverse"}})
        if (on)
            d += std::string(" ") + name;
    d += " fg " + std::to_string(c.fg) + " bg " + std::to_string(c.bg);
    return d;
}

std::string Term::dump(const std::vector<std::pair<int, int>> &cells) const
{
    std::ostringstream os;
    for (int r = 0; r < rows_; r++)
        os << std::setw(2) << r << "|" << row(r) << "|\n";
    auto [cr, cc] = cursor();
    os << "cursor at " << cr << "," << cc << "\n";
    for (auto [r, c] : cells)
        os << "cell " << r << "," << c << ": " << Describe(cell(r, c)) << "\n";
    return os.str();
}

// Returns after a pump that brought no new byte, so a program that prints without pause keeps it
// here. Unlike waitIdle, it does not tell what the program is doing.
void Term::settle(int ms)
{
    size_t before;
    do {
        before = out_.size();
        pump(ms);
    } while (out_.size() != before);
}

// The position must lie on the screen, which is why cells tests the column first. Only the first
// code point of a cell is kept, without combining marks. Colours are -1 for the default, the
// palette index, or -2 for a direct RGB value.
Cell Term::cell(int r, int c) const
{
    VTermScreenCell vc;
    VTermPos pos = {r, c};
    vterm_screen_get_cell(vts_, pos, &vc);
    Cell cell;
    cell.codepoint = vc.chars[0];
    cell.text = vc.chars[0] ? Utf8(vc.chars[0]) : "";
    cell.bold = vc.attrs.bold;
    cell.underline = vc.attrs.underline != 0;
    cell.blink = vc.attrs.blink;
    cell.reverse = vc.attrs.reverse;
    cell.fg = VTERM_COLOR_IS_DEFAULT_FG(&vc.fg) ? -1
              : VTERM_COLOR_IS_INDEXED(&vc.fg) ? vc.fg.indexed.idx
                                                : -2;
    cell.bg = VTERM_COLOR_IS_DEFAULT_BG(&vc.bg) ? -1
              : VTERM_COLOR_IS_INDEXED(&vc.bg) ? vc.bg.indexed.idx
                                                : -2;
    return cell;
}

// Empty cells become blanks, so the row keeps its full width. The text is UTF-8: a byte offset in
// it is not a column, which find allows for.
std::string Term::row(int r) const
{
    std::string s;
    for (int c = 0; c < cols_; c++) {
        Cell cl = cell(r, c);
        s += cl.codepoint ? cl.text : " ";
    }
    return s;
}

std::string Term::screen() const
{
    std::string s;
    for (int r = 0; r < rows_; r++)
        s += row(r) + "\n";
    return s;
}

bool Term::find(const std::string &text, int *r, int *c) const
{
    for (int i = 0; i < rows_; i++) {
        std::string line = row(i);
        auto p = line.find(text);
        if (p != std::string::npos) {
            // Count characters, not bytes, up to the match.
            int col = 0;
            // Bytes of the form 10xxxxxx continue a character and are skipped. With "é " before
            // the match, p is 3 but the column is 2.
            for (size_t k = 0; k < p; k++)
                if ((static_cast<unsigned char>(line[k]) & 0xC0) != 0x80)
                    col++;
            if (r)
                *r = i;
            if (c)
                *c = col;
            return true;
        }
    }
    return false;
}

std::pair<int, int> Term::cursor() const
{
    VTermState *st = vterm_obtain_state(vt_);
    VTermPos pos;
    vterm_state_get_cursorpos(st, &pos);
    return {pos.row, pos.col};
}

bool Term::running()
{
    if (exited_)
        return false;
    int st = 0;
    // This call reaps the program, so exited_ is set at once to keep every later kill or wait away
    // from the pid.
    pid_t r = waitpid(pid_, &st, WNOHANG);
    if (r == pid_) {
        exited_ = true;
        status_ = WaitStatus(st);
        // Output may still lie in the terminal after the exit; reading it here completes the
        // screen for later queries.
        pump(50);
        return false;
    }
    return true;
}

// Returns -1 on a timeout, which no real end gives, and leaves the program running. Pumping
// meanwhile keeps it from blocking on its own output.
int Term::wait(int ms)
{
    auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    while (running()) {
        if (Clock::now() >= deadline)
            return -1;
        pump(30);
    }
    return status_;
}

// Signals the terminal's foreground process group, as the terminal driver does for ^C, and not
// pid_, which is simsys.
bool Term::signal(int sig)
{
    if (exited_ || pid_ <= 0)
        return false;
    pid_t group = tcgetpgrp(fd_);
    // The check matters: with a group of 0, kill would signal the test's own process group.
    return group > 0 && kill(-group, sig) == 0;
}

std::string Term::output() const { return out_; }

// The settings belong to the terminal and can still be read through the test's side after the
// program ended. All three must be on: line input, echo and the signal keys.
bool Term::lineModeSane() const
{
    struct termios t;
    if (tcgetattr(fd_, &t) != 0)
        return false;
    return (t.c_lflag & ICANON) && (t.c_lflag & ECHO) && (t.c_lflag & ISIG);
}

} // namespace termtest
