// zel's frame: the root check, the error file, the main menu and its keys,
// the shell escape and the relink question at exit.
#include "relink.h"
#include "zelkit.h"

#include <chrono>

using termtest::ConfirmRelink;

namespace {

TEST(ZelMain, RefusesAnOrdinaryUser)
{
    Sim sim;
    std::string out;
    int st = sim.run({"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "/usr/bin/zel"}, &out);
    EXPECT_EQ(1, st);
    EXPECT_EQ("You must be the super-user to execute this program! /usr/bin/zel\n", out);
    EXPECT_FALSE(sim.exists("/tmp/relink_log"));
}

TEST(ZelMain, MenuLayoutAndAnUnknownOptionInTheErrorFile)
{
    Sim sim;
    StandIns(sim);
    sim.write("/tmp/relink_log", "1\n"); // left by an earlier session: cleared at the start
    Term t(sim, Zel("-x"));
    ASSERT_NO_FATAL_FAILURE(ToMainMenu(t));
    int r, c;
    ASSERT_TRUE(t.find("Glanvire Interface   Version 4.2.1", &r, &c)) << t.screen();
    EXPECT_EQ(1, r);
    EXPECT_EQ(24, c);
    EXPECT_TRUE(t.cell(1, c).bold);
    EXPECT_EQ(6, t.cell(1, c).fg); // cyan on red
    EXPECT_EQ(1, t.cell(1, c).bg);
    const std::vector<std::string> rows = {
        "Config  - Install, Change, and Remove", "System  - Build, Update, and Image",
        "Monitor - Vorn Line Sentinel (LSN)", "Ports   - Port Configuration Utility (HUX) ",
        "Notes   - Release Notes"};
    for (size_t i = 0; i < rows.size(); i++)
        EXPECT_EQ(rows[i], t.cells(6 + static_cast<int>(i), 7, static_cast<int>(rows[i].size()))) << t.screen();
    // The current item bold white on red, the others green on black.
    EXPECT_TRUE(t.cell(6, 7).bold);
    EXPECT_EQ(7, t.cell(6, 7).fg);
    EXPECT_EQ(1, t.cell(6, 7).bg);
    EXPECT_EQ(2, t.cell(7, 7).fg);
    EXPECT_EQ(0, t.cell(7, 7).bg);
    ASSERT_TRUE(t.find(" Main ", &r, &c));
    EXPECT_EQ(5, r);
    EXPECT_EQ(4, t.cell(5, c + 1).bg); // white on blue
    const std::string help = " F1=Help      \"j,k,l,h,ArrowKeys\"=Select        <ENTER>=Accept       <ESC>=Quit";
    EXPECT_EQ(help, t.cells(23, 0, static_cast<int>(help.size())));
    EXPECT_NE(std::string::npos, sim.read("/tmp/errfile").find("invalid option")) << sim.read("/tmp/errfile");
    EXPECT_EQ("0\n", sim.read("/tmp/relink_log"));
    t.type("q");
    EXPECT_EQ(0, t.wait());
    EXPECT_TRUE(t.lineModeSane());
    EXPECT_FALSE(sim.exists("/tmp/errfile"));
}

// Letters act at once; the shell escape hands the terminal over in its
// normal mode and redraws after.
TEST(ZelMain, LettersRunTheToolsThroughTheShellEscape)
{
    Sim sim;
    StandIns(sim);
    sim.write("/root/child.sh", "echo 'child running'; read -r answer </dev/tty; echo \"$answer\" >/root/answer\n");
    Term t(sim, Zel());
    ASSERT_NO_FATAL_FAILURE(ToMainMenu(t));

    t.type("p");
    ASSERT_TRUE(t.waitFor("child running")) << t.screen();
    EXPECT_TRUE(t.waitFor("stand-in hux ran")) << t.screen();
    t.type("typed\r");
    EXPECT_TRUE(t.waitUntil("the menu drawn over the child's text", [&] {
        return t.find("Glanvire Interface", nullptr, nullptr) && !t.find("child running", nullptr, nullptr);
    })) << t.screen();
    EXPECT_EQ("typed\n", sim.read("/root/answer"));

    t.type("m");
    ASSERT_TRUE(t.waitFor("child running")) << t.screen();
    t.type("x\r");
    ASSERT_TRUE(t.waitGone("child running"));
    ASSERT_TRUE(t.waitIdle()) << t.screen();
    std::vector<std::string> want = {"/usr/bin/hux (/)", "/usr/bin/lsn -m (/)"};
    EXPECT_EQ(want, ToolCalls(sim));
    EXPECT_EQ("cooked\ncooked\n", sim.read("/root/ttymode"));

    // Enter on Ports (below Monitor, now current) runs it too; x matches no item and beeps.
    t.key("Down");
    t.key("Enter");
    ASSERT_TRUE(t.waitFor("child running")) << t.screen();
    t.type("\r");
    ASSERT_TRUE(t.waitGone("child running"));
    ASSERT_TRUE(t.waitIdle()) << t.screen();
    EXPECT_EQ(3u, ToolCalls(sim).size());
    EXPECT_TRUE(t.waitLook(9, 7, 1, termtest::Look().bold())) << "Ports stays current";
    const size_t bells = Bells(t);
    t.type("x");
    ASSERT_TRUE(t.waitIdle()) << t.screen();
    EXPECT_EQ(bells + 1, Bells(t));
    EXPECT_TRUE(t.running());
    t.key("Esc");
    EXPECT_EQ(0, t.wait());
    EXPECT_TRUE(t.lineModeSane());
}

// A program that fails leaves what it said on the terminal until a key is
// typed; only then is the menu drawn again.
TEST(ZelMain, FailedToolKeepsItsMessagesUntilAKey)
{
    Sim sim;
    StandIns(sim);
    // Like a screen program, it clears the screen, then fails with a message.
    sim.write("/root/child.sh", "printf '\\033[H\\033[2J'; echo 'hux: no ports configured' >&2; exit 3\n");
    Term t(sim, Zel());
    ASSERT_NO_FATAL_FAILURE(ToMainMenu(t));
    t.type("p");
    auto held = [&] {
        return t.find("hux: no ports configured", nullptr, nullptr) &&
               t.find("Please press any key to continue:", nullptr, nullptr) &&
               !t.find("Glanvire Interface", nullptr, nullptr);
    };
    ASSERT_TRUE(t.waitUntil("the failed program's messages and a pause", held)) << t.screen();
    ASSERT_TRUE(t.waitIdle());
    EXPECT_TRUE(held()) << t.screen();
    t.press("Space");
    ASSERT_TRUE(t.waitUntil("the main menu again", [&] {
        return t.find("Glanvire Interface", nullptr, nullptr) && t.find("Release Notes", nullptr, nullptr) &&
               !t.find("hux: no ports configured", nullptr, nullptr);
    })) << t.screen();
    t.type("q");
    EXPECT_EQ(0, t.wait());
    EXPECT_TRUE(t.lineModeSane());
}

// zel waits for a key after a program only when the program left messages:
// its standard error, shown on the terminal when it has ended (also what it
// wrote before its screen was cleared), never in the error file. An abandon
// (status 1, nothing said) or plain output comes straight back to the menu.
TEST(ZelMain, PauseOnlyAfterAProgramsMessages)
{
    struct Case {
        const char *name;
        const char *child;
        std::vector<std::string> said; // lines shown over the pause; none: no pause
    };
    for (const Case &k : {
             Case{"abandoned, status 1", "printf '\\033[H\\033[2J'; exit 1\n", {}},
             Case{"output only", "echo 'all done'\n", {}},
             Case{"a message, status 0", "echo 'hux: ttya01 left as it was' >&2\n", {"hux: ttya01 left as it was"}},
             Case{"messages around a cleared screen, status 2",
                  "echo 'first line' >&2; printf '\\033[H\\033[2J'; echo 'second line' >&2; exit 2\n",
                  {"first line", "second line"}},
         }) {
        SCOPED_TRACE(k.name);
        Sim sim("ZelMain.PauseOnlyAfterAProgramsMessages");
        StandIns(sim);
        sim.write("/root/child.sh", k.child);
        Term t(sim, Zel());
        ASSERT_NO_FATAL_FAILURE(ToMainMenu(t));
        const auto menu = [&] {
            return t.find("Glanvire Interface", nullptr, nullptr) && t.find("Release Notes", nullptr, nullptr) &&
                   !t.find("Please press any key to continue:", nullptr, nullptr);
        };
        t.type("p");
        if (!k.said.empty()) {
            auto held = [&] {
                int r = -1, prev = -1;
                for (const std::string &line : k.said) {
                    if (!t.find(line, &r, nullptr) || r <= prev)
                        return false;
                    prev = r;
                }
                return t.find("Please press any key to continue:", &r, nullptr) && r > prev &&
                       !t.find("Glanvire Interface", nullptr, nullptr);
            };
            ASSERT_TRUE(t.waitUntil("the program's messages and a pause", held)) << t.screen();
            ASSERT_TRUE(t.waitIdle()) << t.screen();
            EXPECT_TRUE(held()) << t.screen();
            t.press("Space");
        }
        ASSERT_TRUE(t.waitUntil("the main menu", menu)) << t.screen();
        ASSERT_TRUE(t.waitIdle()) << t.screen();
        EXPECT_TRUE(menu()) << t.screen();
        EXPECT_EQ(std::vector<std::string>{"/usr/bin/hux (/)"}, ToolCalls(sim));
        EXPECT_EQ("", sim.read("/tmp/errfile"));
        t.type("q");
        EXPECT_EQ(0, t.wait());
        EXPECT_TRUE(t.lineModeSane());
    }
}

// The port utility on a system without the drivers: its warning, a key, and
// the menu again at once.
TEST(ZelMain, PortUtilityWithoutDriversComesStraightBack)
{
    Sim sim;
    Term t(sim, {"/usr/bin/zel"});
    ASSERT_NO_FATAL_FAILURE(ToMainMenu(t));
    t.type("p");
    ASSERT_TRUE(t.waitFor("HUX can not be used without Vorn device drivers")) << t.screen();
    ASSERT_TRUE(t.waitIdle()) << t.screen();
    t.press("Space");
    const auto menu = [&] {
        return t.find("Glanvire Interface", nullptr, nullptr) && t.find("Release Notes", nullptr, nullptr) &&
               !t.find("Please press any key to continue:", nullptr, nullptr);
    };
    ASSERT_TRUE(t.waitUntil("the main menu", menu)) << t.screen();
    ASSERT_TRUE(t.waitIdle()) << t.screen();
    EXPECT_TRUE(menu()) << t.screen();
    t.type("q");
    EXPECT_EQ(0, t.wait());
    EXPECT_TRUE(t.lineModeSane());
}

// Esc closes a menu at once: curses waits only a moment for the rest of a
// function key, whose keys still arrive whole (Down the next item, F1 the
// help). An ESCDELAY in the environment holds.
TEST(ZelMain, EscActsAtOnceAndFunctionKeysArriveWhole)
{
    // Milliseconds from Esc to the Config menu closed, the shortest of tries
    // (a loaded machine may delay one).
    auto escTime = [](Term &t, int tries) {
        long long best = -1;
        for (int i = 0; i < tries; i++) {
            t.type("c");
            EXPECT_TRUE(t.waitFor("Install New Products")) << t.screen();
            EXPECT_TRUE(t.waitIdle()) << t.screen();
            const auto start = std::chrono::steady_clock::now();
            t.key("Esc");
            EXPECT_TRUE(t.waitGone("Install New Products")) << t.screen();
            const long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now() - start).count();
            if (best < 0 || ms < best)
                best = ms;
            EXPECT_TRUE(t.waitIdle()) << t.screen();
        }
        return best;
    };
    Sim sim;
    StandIns(sim);
    {
        Term t(sim, Zel());
        ASSERT_NO_FATAL_FAILURE(ToMainMenu(t));
        EXPECT_LT(escTime(t, 3), 500);
        const size_t bells = Bells(t);
        t.type("c");
        ASSERT_TRUE(t.waitFor("Install New Products")) << t.screen();
        ASSERT_TRUE(t.waitIdle()) << t.screen();
        t.key("F1");
        ASSERT_TRUE(t.waitFor("Each choice opens a pick list")) << t.screen();
        t.press("Space");
        ASSERT_TRUE(t.waitGone("Each choice opens a pick list")) << t.screen();
        t.key("Down");
        t.key("Enter"); // Change: no family is installed
        ASSERT_TRUE(t.waitFor("nothing to change or show")) << t.screen();
        t.press("Space");
        EXPECT_EQ(bells, Bells(t)) << "no part of a key read as a key of its own";
        t.key("Esc");
        ASSERT_TRUE(t.waitGone("Install New Products")) << t.screen();
        ASSERT_TRUE(t.waitIdle()) << t.screen();
        t.type("q");
        EXPECT_EQ(0, t.wait());
    }
    {
        Term t(sim, Zel(), 24, 80, "ansi", {"ESCDELAY=1500"});
        ASSERT_NO_FATAL_FAILURE(ToMainMenu(t));
        EXPECT_GE(escTime(t, 1), 1400);
        t.type("q");
        EXPECT_EQ(0, t.wait());
    }
}

TEST(ZelMain, NotesAndHelp)
{
    Sim sim;
    StandIns(sim);
    Term t(sim, Zel());
    ASSERT_NO_FATAL_FAILURE(ToMainMenu(t));
    t.key("F1");
    ASSERT_TRUE(t.waitFor("ZEL main menu")) << t.screen();
    t.type(" ");
    ASSERT_TRUE(t.waitGone("ZEL main menu"));
    t.type("n");
    ASSERT_TRUE(t.waitFor("[/etc/vorn/rnotes]")) << t.screen();
    EXPECT_TRUE(t.waitFor("release notes"));
    t.key("Esc");
    ASSERT_TRUE(t.waitGone("[/etc/vorn/rnotes]")) << t.screen();
    // The main menu's key help again, not the viewer's.
    EXPECT_TRUE(t.waitFor(" F1=Help      \"j,k,l,h,ArrowKeys\"=Select        <ENTER>=Accept       <ESC>=Quit "))
        << t.screen();
    // The System menu's help keeps each sentence on its lines.
    t.type("s");
    ASSERT_TRUE(t.waitFor("Rebuild the Kernel")) << t.screen();
    ASSERT_TRUE(t.waitIdle()) << t.screen();
    t.key("F1");
    ASSERT_TRUE(t.waitFor("<ESC> or q returns to the main menu.")) << t.screen();
    EXPECT_TRUE(t.find("rebuild the kernel with the installed drivers.", nullptr, nullptr)) << t.screen();
    t.type(" ");
    ASSERT_TRUE(t.waitGone("<ESC> or q returns to the main menu.")) << t.screen();
    ASSERT_TRUE(t.waitIdle()) << t.screen();
    t.key("Esc");
    ASSERT_TRUE(t.waitGone("Rebuild the Kernel")) << t.screen();
    ASSERT_TRUE(t.waitIdle()) << t.screen();
    t.type("q");
    EXPECT_EQ(0, t.wait());
}

// The relink question at exit follows what a program run from zel left in
// /tmp/relink_log.
TEST(ZelMain, RelinkQuestionAtExit)
{
    struct Case {
        std::string flag;  // what the child writes
        bool asked;
    };
    for (const Case &k : std::vector<Case>{{"0\n", false}, {"", false}, {"21\n", false}, {"1\n", true}}) {
        SCOPED_TRACE("flag '" + k.flag + "'");
        Sim sim("ZelMain.RelinkQuestionAtExit");
        StandIns(sim);
        sim.write("/root/child.sh", "printf '" + k.flag + "' >/tmp/relink_log\n");
        Term t(sim, Zel());
        ASSERT_NO_FATAL_FAILURE(ToMainMenu(t));
        t.type("p");
        ASSERT_TRUE(t.waitFor("Release Notes"));
        ASSERT_TRUE(t.waitIdle()) << t.screen();
        t.type("q");
        if (!k.asked) {
            EXPECT_EQ(0, t.wait());
            continue;
        }
        ASSERT_TRUE(t.waitFor("Do you want to rebuild the kernel now (y/n)? ")) << t.screen();
        EXPECT_TRUE(t.waitFor(" WARNING "));
        t.type("n");
        ASSERT_TRUE(t.waitFor("/etc/conf/cf.d/link_unix")) << t.screen();
        EXPECT_TRUE(t.waitFor("the ZEL by issueing the following commands:"));
        EXPECT_TRUE(t.running());
        t.type(" ");
        EXPECT_EQ(0, t.wait());
        EXPECT_TRUE(Calls(sim, "./link_unix").empty());
    }
}

// A relink flag that a program took away: the screen is ended, status 1.
TEST(ZelMain, MissingRelinkFlagAtExit)
{
    Sim sim;
    StandIns(sim);
    sim.write("/root/child.sh", "rm -f /tmp/relink_log\n");
    Term t(sim, Zel());
    ASSERT_NO_FATAL_FAILURE(ToMainMenu(t));
    t.type("p");
    ASSERT_TRUE(t.waitGone("stand-in hux ran")) << t.screen();
    ASSERT_TRUE(t.waitIdle()) << t.screen();
    t.type("q");
    EXPECT_EQ(1, t.wait());
    EXPECT_TRUE(t.lineModeSane());
    EXPECT_NE(std::string::npos, t.output().find("read /tmp/relink_log: No such file or directory")) << t.screen();
    EXPECT_FALSE(sim.exists("/tmp/errfile"));
}

// What zel cannot write at its start is named in a message box before the
// menu: the relink flag on a full /tmp, the error file where a folder is in
// its way (the folder stays).
TEST(ZelMain, StartSaysWhatItCouldNotWrite)
{
    struct Case {
        const char *name;
        bool fullTmp;
        const char *layout;
        const char *shown;
    };
    for (const Case &k : {Case{"/tmp full", true, "", "write /tmp/relink_log: No space left on device"},
                          Case{"a folder at the error file", false, "mkdir -p /tmp/errfile/x\n",
                               "create /tmp/errfile: Is a directory"}}) {
        SCOPED_TRACE(k.name);
        Sim sim("ZelMain.StartSaysWhatItCouldNotWrite");
        StandIns(sim);
        sim.write("/root/layout.sh", k.layout);
        if (k.fullTmp)
            sim.fullDisk({"/tmp"});
        Term t(sim, Zel("-x"));
        ASSERT_NO_FATAL_FAILURE(ToMainMenu(t, k.shown));
        t.type("q");
        EXPECT_EQ(0, t.wait());
        EXPECT_TRUE(t.lineModeSane());
        sim.fullDisk({});
        if (!k.fullTmp) {
            EXPECT_TRUE(sim.exists("/tmp/errfile/x"));
        }
    }
}

// Below 24 lines the key help has no row to go to.
TEST(ZelMain, ShortTerminalHasNoKeyHelp)
{
    Sim sim;
    StandIns(sim);
    Term t(sim, Zel(), 22, 80);
    ASSERT_NO_FATAL_FAILURE(ToMainMenu(t));
    EXPECT_EQ(std::string::npos, t.screen().find("<ESC>=Quit")) << t.screen();
    t.type("q");
    EXPECT_EQ(0, t.wait());
}

TEST(ZelMain, RelinkAtExitRelinksAndClearsTheFlag)
{
    Sim sim;
    StandIns(sim);
    sim.write("/root/child.sh", "echo 1 >/tmp/relink_log\n");
    Term t(sim, Zel());
    ASSERT_NO_FATAL_FAILURE(ToMainMenu(t));
    t.type("p");
    ASSERT_TRUE(t.waitFor("Release Notes"));
    ASSERT_TRUE(t.waitIdle()) << t.screen();
    t.key("Esc");
    ASSERT_TRUE(t.waitFor("(y/n)? ")) << t.screen();
    const size_t bells = Bells(t);
    t.type("z"); // neither answer: asked again
    ASSERT_TRUE(t.waitIdle()) << t.screen();
    EXPECT_GE(Bells(t), bells + 2);
    t.type("y");
    ASSERT_NO_FATAL_FAILURE(ConfirmRelink(t));
    EXPECT_EQ(0, t.wait());
    EXPECT_FALSE(Calls(sim, "./link_unix").empty());
    EXPECT_EQ("0\n", sim.read("/tmp/relink_log"));
}

} // namespace

// A relink that failed or was declined stays due: from Build in the System
// menu the question comes back at exit, and after the question at exit the
// flag still says "1".
TEST(ZelMain, FailedOrDeclinedRelinkStaysDue)
{
    struct Case {
        const char *name;
        bool fromBuild;  // else from the question at exit
        bool fails;      // link_unix fails; else the relink is declined
    };
    for (const Case &k : {Case{"build fails", true, true}, Case{"exit question, relink declined", false, false},
                          Case{"exit question, link fails", false, true}}) {
        SCOPED_TRACE(k.name);
        Sim sim("ZelMain.FailedOrDeclinedRelinkStaysDue");
        StandIns(sim);
        if (k.fails)
            sim.setting("link_unix.status", "1");
        // One relink: the Build item, or the question at exit after a program left one due.
        auto relink = [&](Term &t) {
            ASSERT_TRUE(t.waitFor("Do you really want to rebuild the kernel now (y/n)? ")) << t.screen();
            t.type(k.fails ? "y" : "n");
            if (k.fails) {
                ASSERT_TRUE(t.waitFor("Do you want to review the error log file (y/n)? ")) << t.screen();
                t.type("n");
            }
        };
        Term t(sim, Zel());
        ASSERT_NO_FATAL_FAILURE(ToMainMenu(t));
        if (k.fromBuild) {
            t.type("s");
            ASSERT_TRUE(t.waitFor("Rebuild the Kernel")) << t.screen();
            ASSERT_TRUE(t.waitIdle()) << t.screen();
            t.type("b");
            ASSERT_NO_FATAL_FAILURE(relink(t));
            ASSERT_TRUE(t.waitGone("Do you really want")) << t.screen();
            ASSERT_TRUE(t.waitIdle()) << t.screen();
            t.key("Esc");
            ASSERT_TRUE(t.waitGone("Rebuild the Kernel")) << t.screen();
            ASSERT_TRUE(t.waitIdle()) << t.screen();
            t.type("q");
            ASSERT_TRUE(t.waitFor(" WARNING ")) << t.screen();
            t.type("n");
            ASSERT_TRUE(t.waitFor("Please press any key to continue: ")) << t.screen();
            t.type(" ");
        } else {
            sim.write("/root/child.sh", "echo 1 >/tmp/relink_log\n");
            t.type("p");
            ASSERT_TRUE(t.waitGone("stand-in hux ran")) << t.screen();
            ASSERT_TRUE(t.waitIdle()) << t.screen();
            t.type("q");
            ASSERT_TRUE(t.waitFor(" WARNING ")) << t.screen();
            t.type("y");
            ASSERT_NO_FATAL_FAILURE(relink(t));
        }
        EXPECT_EQ(0, t.wait());
        EXPECT_EQ("1\n", sim.read("/tmp/relink_log"));
        EXPECT_EQ(k.fails ? 1u : 0u, Calls(sim, "./link_unix").size());
    }
}

// A hang-up, termination or quit, in a menu or in a form, ends the run as
// Esc does: the terminal back in line mode and the error file gone. So does
// input at its end.
TEST(ZelMain, SignalsAndEndOfInputEndTheRun)
{
    for (int sig : {SIGHUP, SIGTERM, SIGQUIT, 0}) {
        SCOPED_TRACE(sig);
        Sim sim("ZelMain.SignalsAndEndOfInputEndTheRun");
        StandIns(sim);
        if (sig == 0) {
            // The legend's key, then the end of the input.
            Term t(sim, {"/bin/sh", "-c", "echo x | exec /usr/bin/zel"});
            EXPECT_EQ(1, t.wait(20000));
        } else {
            Term t(sim, Zel());
            ASSERT_NO_FATAL_FAILURE(ToMainMenu(t));
            t.type("s");
            ASSERT_TRUE(t.waitFor("Rebuild the Kernel")) << t.screen();
            ASSERT_TRUE(t.waitIdle()) << t.screen();
            t.type("i");
            ASSERT_TRUE(t.waitFor("Restore an Image")) << t.screen();
            ASSERT_TRUE(t.waitIdle()) << t.screen();
            t.type("m");
            ASSERT_TRUE(t.waitFor("Destination drive:")) << t.screen();
            ASSERT_TRUE(t.waitIdle()) << t.screen();
            ASSERT_TRUE(t.signal(sig));
            EXPECT_EQ(1, t.wait(20000));
            EXPECT_TRUE(t.lineModeSane());
        }
        EXPECT_FALSE(sim.exists("/tmp/errfile"));
    }
}
