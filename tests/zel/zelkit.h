// Shared pieces of the zel terminal tests: stand-ins for the programs zel
// starts, and zel's start.
#pragma once

#include "termtest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

using termtest::Sim;
using termtest::Term;

// Programs zel starts; each is replaced by a stand-in at zel's start (the
// build's own would replace one laid down earlier).
inline const std::vector<std::string> &Started()
{
    static const std::vector<std::string> progs = {
        "/usr/bin/hux", "/etc/vorn/trvainst", "/etc/vorn/pmcyyinst", "/etc/vorn/trvarmv",
        "/etc/vorn/pmcyyrmv", "/usr/bin/lsn"};
    return progs;
}

// The stand-in logs its call and the terminal's mode ("cooked" when canonical
// input and echo are on), writes a line to standard output, runs
// /root/child.sh when there is one, and ends.
inline void StandIns(const Sim &sim)
{
    const std::string body =
        "#!/bin/bash\n"
        ". /usr/lib/simsys/simlib.sh\n"
        "simlog \"$0\" \"$@\"\n"
        "m=$(stty -a </dev/tty)\n"
        "case \"$m\" in *-icanon*|*-echo\\ *) echo raw ;; *) echo cooked ;; esac >>/root/ttymode\n"
        "echo \"stand-in $(basename $0) ran\"\n"
        "[ -f /root/child.sh ] && . /root/child.sh\n"
        "exit 0\n";
    for (const std::string &p : Started())
        sim.write("/root/stand" + p, body, 0755);
}

// zel with its arguments, the stand-ins put in place first and then
// /root/layout.sh run, when there is one (the shipped files are laid down at
// every start).
inline std::vector<std::string> Zel(const std::string &args = "")
{
    return {"/bin/sh", "-c",
            "cp -a /root/stand/. / 2>/dev/null; [ -f /root/layout.sh ] && . /root/layout.sh; exec /usr/bin/zel " + args};
}

// zel started by the shell line zel with an installer beside it that waits
// for StartInstaller: pmcyyinst -b -p -l, its process id in /tmp/holder,
// its output in /tmp/h.out.
inline std::vector<std::string> BesideAnInstaller(const std::string &zel)
{
    return {"/bin/sh", "-c",
            "mkfifo /tmp/go; (read x </tmp/go; exec sh -c 'echo $$ >/tmp/holder; "
            "exec /etc/vorn/pmcyyinst -b -p -l </dev/null >/tmp/h.out 2>&1') & " +
                zel};
}

// Lets the installer beside zel start (a line into /tmp/go) and waits for
// its relink; pid is its process id.
inline void StartInstaller(const Sim &sim, std::string &pid)
{
    const int go = open((sim.stateDir() + "/tmp/go").c_str(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE(go, 0) << std::strerror(errno);
    const ssize_t put = ::write(go, "\n", 1);
    close(go);
    ASSERT_EQ(1, put);
    ASSERT_TRUE(sim.waitFileHas("/var/log/simsys/commands", "./link_unix", 30000));
    pid = sim.read("/tmp/holder");
    pid.erase(pid.find_last_not_of('\n') + 1);
}

// With the installer beside zel at its relink, F5 and a key at the media
// prompt: zel says it waits for the installer by name and process.
inline void F5WaitsForTheInstaller(Term &t, const std::string &prompt, const std::string &pid)
{
    // The installer relinks for a while: keys are typed without waiting for
    // zel to be idle, which it is not while the relink sleeps.
    t.key("F5");
    ASSERT_TRUE(t.waitFor(prompt)) << t.screen();
    t.type(" ");
    ASSERT_TRUE(t.waitFor("The link kit is in use by pmcyyinst (process " + pid + "): waiting for")) << t.screen();
}

// Logged calls that begin with prefix.
inline std::vector<std::string> Calls(const Sim &sim, const std::string &prefix)
{
    std::vector<std::string> out;
    for (const std::string &l : sim.commandLog())
        if (l.compare(0, prefix.size(), prefix) == 0)
            out.push_back(l);
    return out;
}

inline size_t Bells(const Term &t)
{
    const std::string out = t.output();
    return static_cast<size_t>(std::count(out.begin(), out.end(), '\a'));
}

// Starts past the rights legend (and the message box of the start that
// says `startBox`, when given) to the main menu, and waits for its keys.
inline void ToMainMenu(Term &t, const std::string &startBox = "")
{
    ASSERT_TRUE(t.waitFor("Press any key to continue:")) << t.screen();
    t.type(" ");
    if (!startBox.empty()) {
        ASSERT_TRUE(t.waitUntil("the message box before the menu", [&] {
            return t.find(startBox, nullptr, nullptr) && t.find(" Message ", nullptr, nullptr) &&
                   t.find("Press ANY key to continue", nullptr, nullptr) && !t.find("Release Notes", nullptr, nullptr);
        })) << t.screen();
        t.press("Space");
        ASSERT_TRUE(t.waitGone(startBox)) << t.screen();
    }
    ASSERT_TRUE(t.waitFor("Release Notes")) << t.screen();
    ASSERT_TRUE(t.waitIdle()) << t.screen();
}

// Logged calls of the programs zel starts, in order.
inline std::vector<std::string> ToolCalls(const Sim &sim)
{
    std::vector<std::string> out;
    for (const std::string &l : sim.commandLog())
        for (const std::string &p : Started())
            if (l.compare(0, p.size() + 1, p + " ") == 0)
                out.push_back(l);
    return out;
}
