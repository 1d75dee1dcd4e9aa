// The trvainst program in the simulated system: the root check, markers and
// the abort marker, the family dispatch, exit statuses and the start screen.
#include "relink.h"
#include "simkit.h"

#include <csignal>

using termtest::ConfirmRelink;

namespace {

const std::string T = "/etc/vorn/trva/";

TEST(Program, RefusesAnOrdinaryUserAndTouchesNothing)
{
    Sim sim;
    sim.write(T + "ABORT", "TRUE\n");
    sim.write(T + "TRVA", "TRUE\n");
    sim.write(T + "TRVA1.conf", "port\n");
    sim.clearCommandLog();
    std::string out;
    int st = sim.run({"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups",
                      "/etc/vorn/trvainst", "-i", "-e"},
                     &out);
    EXPECT_EQ(1, st);
    EXPECT_EQ("You must be the super-user to execute this program! /etc/vorn/trvainst\n", out);
    EXPECT_TRUE(sim.exists(T + "ABORT"));
    EXPECT_FALSE(sim.exists(T + "TRVACONFIG"));
    EXPECT_TRUE(sim.exists(T + "TRVA1.conf"));
    EXPECT_TRUE(sim.commandLog().empty());
}

TEST(Program, StartScreenTitleAndBackground)
{
    // The PC shade fill shows before OpenServer 5, blanks of the same
    // colours on it.
    const struct {
        const char *release;
        unsigned fill;
    } releases[] = {{"3.2v4.2", 177u}, {"3.2v5.0.6", ' '}};
    for (const auto &k : releases) {
        SCOPED_TRACE(k.release);
        Sim sim;
        sim.setting("release", k.release);
        Term t(sim, {"/etc/vorn/trvainst", "-i", "-e"});
        ASSERT_TRUE(t.waitFor("Board Configuration")) << t.screen();
        // The start-up box was drawn before the form covered it.
        EXPECT_NE(std::string::npos, t.output().find(" System checking and initializing... "));
        EXPECT_NE(std::string::npos, t.output().find(" Please wait "));
        int r, c;
        ASSERT_TRUE(t.find("Glanvire Interface Version 4.2.1", &r, &c)) << t.screen();
        EXPECT_EQ(1, r);
        EXPECT_TRUE(t.cell(1, c).bold);
        EXPECT_EQ(6, t.cell(1, c).fg);   // cyan on red
        EXPECT_EQ(1, t.cell(1, c).bg);
        auto header = t.cell(2, 10), back = t.cell(12, 2);
        EXPECT_EQ(k.fill, header.codepoint ? header.codepoint : ' ');
        EXPECT_EQ(7, header.fg);
        EXPECT_EQ(2, header.bg);
        EXPECT_EQ(k.fill, back.codepoint ? back.codepoint : ' ');
        EXPECT_EQ(2, back.fg);
        EXPECT_EQ(7, back.bg);
        ASSERT_TRUE(t.find(" Board Configuration ", &r, &c));
        EXPECT_EQ(5, r);
        EXPECT_TRUE(t.cell(5, c + 1).bold);
        EXPECT_EQ(7, t.cell(5, c + 1).fg);
        EXPECT_EQ(4, t.cell(5, c + 1).bg);   // blue
        t.key("Esc");
        EXPECT_EQ(1, t.wait());
        EXPECT_TRUE(t.lineModeSane());
    }
}

// What each run leaves of the family markers.
TEST(Program, MarkersOfTheBoardFormRuns)
{
    struct CASE {
        const char *name;
        std::vector<std::string> before;  // markers present at start
        const char *args;
        std::vector<std::string> after;   // markers present at the end
        std::vector<std::string> gone;
    } cases[] = {
        {"new install abandoned", {}, "-i -e", {}, {"TRVA", "TRVACONFIG", "ABORT"}},
        {"reconfiguration abandoned", {"TRVA", "ABORT"}, "-c -e", {"TRVA"}, {"TRVACONFIG", "ABORT"}},
    };
    for (const CASE &c : cases) {
        Sim sim;
        for (const std::string &m : c.before)
            sim.write(T + m, "TRUE\n");
        sim.write(T + "TRV1.conf", "kept\n");
        sim.write(T + "KY2.rc", "kept\n");
        const std::string conf = sim.read(T + "trvaconf");
        Term t(sim, Trvainst(c.args));
        ASSERT_TRUE(t.waitFor("Board Configuration")) << c.name << "\n" << t.screen();
        EXPECT_FALSE(sim.exists(T + "ABORT")) << c.name;
        EXPECT_EQ(c.args[1] == 'c', sim.exists(T + "TRVACONFIG")) << c.name;
        t.key("Esc");
        EXPECT_EQ(1, t.wait()) << c.name;
        for (const std::string &m : c.after)
            EXPECT_TRUE(sim.exists(T + m)) << c.name << ": " << m;
        for (const std::string &m : c.gone)
            EXPECT_FALSE(sim.exists(T + m)) << c.name << ": " << m;
        // An abandoned run keeps the configuration and the module port files.
        EXPECT_EQ(conf, sim.read(T + "trvaconf")) << c.name;
        EXPECT_EQ("kept\n", sim.read(T + "TRV1.conf")) << c.name;
        EXPECT_EQ("kept\n", sim.read(T + "KY2.rc")) << c.name;
        EXPECT_TRUE(t.lineModeSane());
    }
}

const char YtConf[] = "config_begin\nboard\tVorn_Sorrelband_4t_PCI(EIA-232/RS-422)\n\tnports 4\nconfig_end\n";

TEST(Program, AbandonedDelegatedRunTakesBackOnlyNewMarkers)
{
    Sim sim;
    PmcyyStandIn(sim, "abort", YtConf);
    sim.write(T + "CORV", "TRUE\n");
    sim.write(T + "SB6400", "TRUE\n");
    sim.write(T + "PCYT1.conf", "kept\n");
    Term t(sim, Trvainst("-i -r"));
    EXPECT_EQ(0, t.wait());
    EXPECT_FALSE(sim.exists(T + "PCYT"));
    EXPECT_TRUE(sim.exists(T + "CORV"));
    EXPECT_TRUE(sim.exists(T + "SB6400"));
    EXPECT_EQ("kept\n", sim.read(T + "PCYT1.conf"));
    EXPECT_TRUE(Logged(sim, "/etc/vorn/pmcyyinst -i -r ("));

    // The same with -c and -m, and for the Corvinth family.
    Sim again("Program.AbandonedDelegatedRunTakesBackOnlyNewMarkers2");
    PmcyyStandIn(again, "abort", YtConf);
    again.write(T + "PCYT", "TRUE\n");
    Term t2(again, Trvainst("-c -m -r"));
    EXPECT_EQ(0, t2.wait());
    EXPECT_TRUE(again.exists(T + "PCYT"));
    EXPECT_TRUE(Logged(again, "/etc/vorn/pmcyyinst -c -r -d ("));
    Term t3(again, Trvainst("-i -a"));
    EXPECT_EQ(0, t3.wait());
    EXPECT_FALSE(again.exists(T + "CORV"));
    EXPECT_TRUE(Logged(again, "/etc/vorn/pmcyyinst -i -a ("));
}

// A hang-up, termination or quit on the board form of an installed family
// ends the run as Esc does: terminal restored, TRVACONFIG taken back.
TEST(Program, SignalsOnTheBoardFormEndTheRunAsEscDoes)
{
    Sim sim;
    sim.write(T + "TRVA", "TRUE\n");
    const std::string conf = sim.read(T + "trvaconf");
    for (int sig : {SIGHUP, SIGTERM, SIGQUIT}) {
        SCOPED_TRACE(sig);
        Term t(sim, Trvainst("-c -e"));
        ASSERT_TRUE(t.waitFor("Board Configuration")) << t.screen();
        ASSERT_TRUE(sim.exists(T + "TRVACONFIG"));
        t.type(" ");
        t.key("Tab");
        ASSERT_TRUE(t.waitFor("Current Board:")) << t.screen();
        ASSERT_TRUE(t.signal(sig));
        EXPECT_EQ(1, t.wait(20000));
        EXPECT_TRUE(t.lineModeSane());
        EXPECT_FALSE(sim.exists(T + "TRVACONFIG"));
        EXPECT_TRUE(sim.exists(T + "TRVA"));
        EXPECT_EQ(conf, sim.read(T + "trvaconf"));
    }
}

// A hang-up while the Yt form runs: the new PCYT marker is taken back, so
// the next build reads only the committed families.
TEST(Program, HangupOfTheYtFormCommitsNothing)
{
    Sim sim;
    sim.write(T + "TRVA", "TRUE\n");
    PmcyyStandIn(sim, "hangup", YtConf);
    Term t(sim, Trvainst("-i -r"));
    EXPECT_EQ(1, t.wait(20000));
    EXPECT_TRUE(t.lineModeSane());
    EXPECT_TRUE(Logged(sim, "/etc/vorn/pmcyyinst -i -r ("));
    EXPECT_FALSE(sim.exists(T + "PCYT"));
    EXPECT_FALSE(Logged(sim, "/etc/conf/bin/idinstall"));
    std::string out;
    EXPECT_EQ(1, sim.run({"/etc/vorn/trvainst", "-q", "-b"}, &out)) << out;
    const std::string node = sim.read("/etc/conf/node.d/trva");
    EXPECT_NE(std::string::npos, node.find("\tttya01\t")) << node;
    EXPECT_EQ(std::string::npos, node.find("ttyr")) << node;
}

// Input at its end is no key: a board form run without a terminal's input
// is abandoned, not left spinning.
TEST(Program, InputAtItsEndAbandonsTheBoardForm)
{
    Sim sim;
    sim.write(T + "TRVA", "TRUE\n");
    Term t(sim, {"/bin/sh", "-c", "exec /etc/vorn/trvainst -c -e </dev/null"});
    EXPECT_EQ(1, t.wait(20000));
    EXPECT_FALSE(sim.exists(T + "TRVACONFIG"));
    EXPECT_TRUE(sim.exists(T + "TRVA"));
    // The Yt form that a batch run starts is abandoned the same way, which
    // for the batch run is the form's Esc: it ends without building.
    Term b(sim, {"/bin/sh", "-c", "exec /etc/vorn/trvainst -b -r </dev/null"});
    EXPECT_EQ(0, b.wait(20000));
    EXPECT_FALSE(sim.exists(T + "PCYT"));
    EXPECT_FALSE(Logged(sim, "/etc/conf/bin/idinstall"));
}

TEST(Program, EarlyExitsEndTheScreenAndTakeBackTheirMarkers)
{
    // The family file is missing after pmcyyinst: perror, status 1, and the
    // Yt family is not left marked installed.
    Sim sim;
    PmcyyStandIn(sim, "complete");
    sim.remove(T + "pcytconf");
    Term t(sim, Trvainst("-i -r"));
    EXPECT_EQ(1, t.wait());
    EXPECT_TRUE(t.lineModeSane());
    EXPECT_TRUE(t.waitFor("/etc/vorn/trva/pcytconf: No such file or directory")) << t.screen();
    EXPECT_FALSE(sim.exists(T + "PCYT"));

    // A TRVA file that does not parse: the message after the screen,
    // status 2, no reconfiguration marker left behind.
    sim.write(T + "TRVA", "TRUE\n");
    sim.write(T + "trvaconf", "config_begin\nboard\tVorn_Sorrelband_K/Y_ISA\n\tio zz\nconfig_end\n");
    Term t2(sim, {"/etc/vorn/trvainst", "-c", "-e"});
    EXPECT_EQ(2, t2.wait());
    EXPECT_TRUE(t2.lineModeSane());
    EXPECT_TRUE(t2.waitFor("parse, line 4: bad number for IO port")) << t2.screen();
    EXPECT_FALSE(sim.exists(T + "TRVACONFIG"));
    EXPECT_TRUE(sim.exists(T + "TRVA"));

    // A Corvinth file that does not parse, in batch mode.
    PmcyyStandIn(sim, "complete", "config_begin\nboard\tnonsense\nconfig_end\n");
    std::string out;
    EXPECT_EQ(2, sim.run({"/bin/sh", "-c", Trvainst("-b -i -a")[2]}, &out));
    EXPECT_NE(std::string::npos, out.find("parse, line")) << out;
    EXPECT_FALSE(sim.exists(T + "CORV"));
}

// A build that cannot finish leaves no family marked that was not before.
TEST(Program, FailedBuildTakesBackTheNewFamilyMarker)
{
    Sim sim;
    PmcyyStandIn(sim, "complete", YtConf);
    sim.write(T + "PCYT1.conf", "kept\n");
    std::string out;
    int st = sim.run({"/bin/sh", "-c",
                      "cp /root/pmcyyinst /etc/vorn/pmcyyinst; rm -f /etc/vorn/trva/trva.siz; "
                      "exec /etc/vorn/trvainst -b -i -r"},
                     &out);
    EXPECT_EQ(1, st) << out;
    EXPECT_FALSE(sim.exists(T + "PCYT"));
    EXPECT_EQ("kept\n", sim.read(T + "PCYT1.conf"));
}

TEST(Program, SixFourHundredDialogue)
{
    Sim sim;
    sim.write("/root/sb6400", "#!/bin/bash\n. /usr/lib/simsys/simlib.sh\nsimlog \"$0\" \"$@\"\n", 0755);
    // Abandoned in pmcyyinst: no auxiliary program, no question.
    PmcyyStandIn(sim, "abort");
    Term t(sim, Trvainst("-i -A"));
    EXPECT_EQ(0, t.wait());
    EXPECT_FALSE(Logged(sim, "/etc/vorn/sb6400"));
    EXPECT_TRUE(Logged(sim, "/etc/vorn/pmcyyinst -i -A ("));

    // Completed and answered n: the relink is left due.
    PmcyyStandIn(sim, "complete");
    Term t2(sim, Trvainst("-c -A"));
    ASSERT_TRUE(t2.waitFor("Do you want to rebuild the kernel now (y/n)? ")) << t2.screen();
    EXPECT_TRUE(t2.waitFor("Sorrelband Yw configuration complete. "));
    int r, c;
    ASSERT_TRUE(t2.find("Sorrelband Yw", &r, &c));
    EXPECT_EQ(5 + 2, r);
    EXPECT_EQ(7 + 2, c);
    t2.type("x");
    t2.type("n");
    EXPECT_EQ(0, t2.wait());
    EXPECT_TRUE(Logged(sim, "/etc/vorn/pmcyyinst -c -A ("));
    EXPECT_TRUE(Logged(sim, "/etc/vorn/sb6400 -cb ("));
    EXPECT_EQ("1\n", sim.read("/tmp/relink_log"));

    // Answered Y: the kernel is relinked.
    Term t3(sim, Trvainst("-i -A"));
    ASSERT_TRUE(t3.waitFor("Do you want to rebuild the kernel now (y/n)? ")) << t3.screen();
    t3.type("Y");
    ASSERT_NO_FATAL_FAILURE(ConfirmRelink(t3));
    EXPECT_EQ(0, t3.wait());
    EXPECT_TRUE(Logged(sim, "./link_unix ("));
    EXPECT_EQ("0\n", sim.read("/tmp/relink_log"));
}

TEST(Program, UnknownOptionIsReportedAndTheRunGoesOn)
{
    Sim sim;
    Term t(sim, {"/etc/vorn/trvainst", "-z", "-i", "-e"});
    ASSERT_TRUE(t.waitFor("Board Configuration")) << t.screen();
    EXPECT_NE(std::string::npos, t.output().find("invalid option -- 'z'"));
    t.type("q");
    EXPECT_EQ(1, t.wait());
}

} // namespace

namespace {

// A file without boards starts with the one board a maker ships.
TEST(Program, FileWithoutBoardsStartsWithOneBoard)
{
    Sim sim;
    sim.write(T + "trvaconf", "config_begin\nttyname tty\nconfig_end\n");
    Term t(sim, {"/etc/vorn/trvainst", "-i", "-e"});
    ASSERT_TRUE(t.waitFor(" Board Configuration ", 30000)) << t.screen();
    EXPECT_TRUE(t.find("Adapter Type:  Vorn_Sorrelband_TRV/Y_ISA", nullptr, nullptr)) << t.screen();
    EXPECT_TRUE(t.find("I/O Address:  0x108", nullptr, nullptr));
    t.key("Esc");
    EXPECT_EQ(1, t.wait());
}

// The Haltkeep question follows the kernel's identification.
TEST(Program, AltosKernelAsksForHaltkeep)
{
    for (bool altos : {false, true}) {
        Sim sim;
        if (altos)
            sim.write("/unix", std::string("\177ELF\0@(#)Altos/SCO UNIX System V/386 Release 3.2\0", 48));
        Term t(sim, {"/etc/vorn/trvainst", "-i", "-e"});
        ASSERT_TRUE(t.waitFor(" Board Configuration ", 30000)) << t.screen();
        t.key("F5");
        ASSERT_TRUE(t.waitFor(" Basic Configuration ")) << t.screen();
        t.key("F5");
        ASSERT_TRUE(t.waitFor(" Line Configuration ")) << t.screen();
        t.key("F5");
        ASSERT_TRUE(t.waitFor(" Lvistra/Altpin ")) << t.screen();
        EXPECT_EQ(altos, t.find("Use Haltkeep Driver:", nullptr, nullptr)) << t.screen();
        t.press("Esc", 3);
        ASSERT_TRUE(t.waitFor(" Board Configuration ")) << t.screen();
        t.key("Esc");
        EXPECT_EQ(1, t.wait());
    }
}

// F5 into a board's screens and back, then the form abandoned: the module
// port files of the board's kind are still there (removed only on commit).
TEST(Program, AbandonedRunAfterF5KeepsThePortFiles)
{
    Sim sim;
    sim.write(T + "TRV1.conf", "old\n");
    sim.write(T + "TRV1.rc", "old\n");
    Term t(sim, {"/etc/vorn/trvainst", "-i", "-e"});
    ASSERT_TRUE(t.waitFor(" Board Configuration ", 30000)) << t.screen();
    t.key("F5");
    ASSERT_TRUE(t.waitFor(" Basic Configuration ")) << t.screen();
    t.key("Esc");
    ASSERT_TRUE(t.waitFor(" Board Configuration ")) << t.screen();
    ASSERT_TRUE(t.waitIdle());
    t.key("Esc");
    EXPECT_EQ(1, t.wait());
    EXPECT_TRUE(t.lineModeSane());
    EXPECT_EQ("old\n", sim.read(T + "TRV1.conf"));
    EXPECT_EQ("old\n", sim.read(T + "TRV1.rc"));
    EXPECT_FALSE(sim.exists(T + "TRVA"));
}

// A completed run from the board form to the build: the records of the form
// reach trvaconf, the family is marked installed, and only now are the
// module port files of the family removed.
TEST(Program, CompletedRunCommitsTheFormsRecords)
{
    Sim sim;
    sim.write(T + "TRV1.conf", "old\n");
    Term t(sim, {"/etc/vorn/trvainst", "-i", "-e"});
    ASSERT_TRUE(t.waitFor(" Board Configuration ", 30000)) << t.screen();
    auto keys = [&t](const std::string &k, int n = 1) {
        t.press(k == " " ? "Space" : k, n);
    };
    keys("Down", 2);
    keys(" ", 3);        // I/O 0x208
    keys("Down");
    keys(" ", 2);        // memory 0x000E0000
    keys("Up", 3);
    keys(" ");           // two boards
    keys("Tab");
    ASSERT_TRUE(t.waitFor("Current Board:  1")) << t.screen();
    EXPECT_TRUE(sim.exists(T + "TRV1.conf"));
    keys("F5");
    ASSERT_TRUE(t.waitFor(" Basic Configuration ")) << t.screen();
    keys("Esc");
    ASSERT_TRUE(t.waitFor(" Board Configuration ")) << t.screen();
    EXPECT_TRUE(t.find("Config Status:  Yes", nullptr, nullptr)) << t.screen();
    keys("F3");
    ASSERT_TRUE(t.waitFor("Current Board:  2")) << t.screen();
    EXPECT_TRUE(t.find("I/O Address:  0x108", nullptr, nullptr)) << t.screen();
    keys("F5");
    ASSERT_TRUE(t.waitFor(" Basic Configuration ")) << t.screen();
    keys("F5");
    ASSERT_TRUE(t.waitFor(" Line Configuration ")) << t.screen();
    keys("F5");
    ASSERT_TRUE(t.waitFor(" Lvistra/Altpin ")) << t.screen();
    keys(" ");           // no Lumivistra
    keys("F5");
    ASSERT_TRUE(t.waitFor("Do you want to rebuild the kernel now (y/n)?", 60000)) << t.screen();
    t.type("n");
    EXPECT_EQ(0, t.wait());
    const std::string conf = sim.read(T + "trvaconf");
    size_t second = conf.find("board", conf.find("board") + 1);
    ASSERT_NE(std::string::npos, second) << conf;
    const std::string one = conf.substr(0, second), two = conf.substr(second);
    EXPECT_NE(std::string::npos, one.find("io 0x208")) << conf;
    EXPECT_NE(std::string::npos, one.find("mem 0x000E0000")) << conf;
    EXPECT_NE(std::string::npos, two.find("io 0x108")) << conf;
    EXPECT_NE(std::string::npos, two.find("mem 0x000E0000")) << conf;
    EXPECT_NE(std::string::npos, two.find("status Yes")) << conf;
    EXPECT_TRUE(sim.exists(T + "TRVA"));
    EXPECT_FALSE(sim.exists(T + "TRVACONFIG"));
    EXPECT_FALSE(sim.exists(T + "TRV1.conf"));
}

} // namespace
