// The simulated platform: isolation from the host, persistence, the
// stand-ins and their command log, and the terminal harness itself.
#include "termtest.h"

#include <gtest/gtest.h>
#include <unistd.h>

using termtest::Sim;
using termtest::Term;

// Makes four kinds of change inside (new file, removed file, device node, file in /tmp) and looks
// at them from both sides: access() asks the host, sim.read and sim.exists ask the state.
TEST(Simsys, ChangesInsideNeverReachTheHost)
{
    Sim sim("simsys-isolation");
    ASSERT_EQ(0, sim.sh("echo inside >/etc/simsys-probe && rm -f /bin/sed && mknod /dev/simprobe c 60 0 "
                        "&& echo t >/tmp/simprobe"));
    EXPECT_NE(0, access("/etc/simsys-probe", F_OK));
    EXPECT_EQ(0, access("/bin/sed", F_OK));
    EXPECT_NE(0, access("/dev/simprobe", F_OK));
    EXPECT_NE(0, access("/tmp/simprobe", F_OK));
    EXPECT_EQ("inside\n", sim.read("/etc/simsys-probe"));
    EXPECT_FALSE(sim.exists("/bin/sed"));
    EXPECT_EQ("t\n", sim.read("/tmp/simprobe"));
}

TEST(Simsys, StatePersistsUntilReset)
{
    Sim sim("simsys-persist");
    ASSERT_EQ(0, sim.sh("echo kept >/etc/vorn-probe; echo 1 >/tmp/relink_log"));
    std::string out;
    EXPECT_EQ(0, sim.sh("cat /etc/vorn-probe /tmp/relink_log", &out));
    EXPECT_EQ("kept\n1\n", out);
    Sim again("simsys-persist"); // a new Sim resets the state
    // The command succeeds if either file is left, so a non-zero status proves that both are gone.
    EXPECT_NE(0, again.sh("test -e /etc/vorn-probe || test -e /tmp/relink_log"));
}

TEST(Simsys, LaysDownThePlatformFiles)
{
    Sim sim("simsys-laid");
    for (const char *p : {"/etc/conf/cf.d/init.base", "/etc/conf/cf.d/mdevice", "/etc/conf/cf.d/sdevice",
                          "/etc/inittab", "/etc/gettydefs", "/etc/ttytype", "/unix", "/etc/conf/init.d/sio"})
        EXPECT_TRUE(sim.exists(p)) << p;
    for (const char *d : {"/etc/conf/pack.d", "/etc/conf/node.d", "/etc/conf/sdevice.d", "/etc/conf/bin"})
        EXPECT_EQ(0, sim.sh(std::string("test -d ") + d)) << d;
    EXPECT_EQ(0, sim.sh("getent group audit >/dev/null"));
    for (const char *t : {"ansi", "AT386", "wy60", "xterm", "linux"})
        EXPECT_EQ(0, sim.sh(std::string("infocmp ") + t + " >/dev/null")) << t;
    std::string out;
    // C collation puts capitals before small letters, so b, B, a sorts to B a b; many language
    // locales would put a first.
    EXPECT_EQ(0, sim.sh("locale | grep LC_COLLATE; printf 'b\\nB\\na\\n' | sort | tr '\\n' ' '", &out));
    EXPECT_NE(std::string::npos, out.find("LC_COLLATE=\"C\"")) << out;
    EXPECT_NE(std::string::npos, out.find("B a b")) << out;
}

TEST(Simsys, UnameReportsTheSetRelease)
{
    Sim sim("simsys-uname");
    std::string out;
    EXPECT_EQ(0, sim.sh("uname -X | grep -c v5", &out));
    EXPECT_EQ("1\n", out);
    sim.setting("release", "3.2v4.2");
    // sh replaces the text in out, so nothing of the first answer is left in the comparison below.
    EXPECT_EQ(0, sim.sh("uname -X | grep '^Release'; uname -s", &out));
    EXPECT_EQ("Release = 3.2v4.2\nLinux\n", out);
    EXPECT_NE(0, sim.sh("uname -X | grep v5"));
}

TEST(Simsys, StandInsLogEveryCallWithItsFolder)
{
    Sim sim("simsys-log");
    // Starts from an empty log, so that the indexes below count this test's calls alone.
    sim.clearCommandLog();
    ASSERT_EQ(0, sim.sh("mapchan -n; cd /etc/conf/cf.d && what /unix >/dev/null"));
    auto log = sim.commandLog();
    ASSERT_EQ(2u, log.size());
    EXPECT_EQ("/bin/mapchan -n (/)", log[0]);
    EXPECT_EQ("/bin/what /unix (/etc/conf/cf.d)", log[1]);
    std::string out;
    // The length is given because the text holds NUL bytes, where a plain literal would end: 1 + 1
    // + 4 + 31 + 1 + 1 = 39. The output expected below starts after the @(#) mark and stops at the
    // next NUL, so neither x nor y shows.
    sim.write("/unix", std::string("x\0@(#)Altos/SCO UNIX System V/386 Rel\0y", 39));
    EXPECT_EQ(0, sim.sh("what /unix", &out));
    EXPECT_EQ("/unix:\n\tAltos/SCO UNIX System V/386 Rel\n", out);
}

TEST(Simsys, IdmkinitBuildsInittabFromBaseAndInitFiles)
{
    Sim sim("simsys-idmkinit");
    sim.write("/etc/conf/init.d/trva", "ta01:234:respawn:/etc/getty ttya01 m\n");
    ASSERT_EQ(0, sim.sh("/etc/conf/bin/idmkinit -i /etc/conf/cf.d -o /etc/conf/cf.d -e /etc/conf/init.d"));
    std::string built = sim.read("/etc/conf/cf.d/inittab");
    // Position 0 means that the built file begins with the whole of init.base.
    EXPECT_EQ(0u, built.find(sim.read("/etc/conf/cf.d/init.base")));
    // This test does not write this line; it comes with the simulated platform and must survive
    // the added file.
    EXPECT_NE(std::string::npos, built.find("t1a:234:off:/etc/getty tty1a m\n"));
    EXPECT_NE(std::string::npos, built.find("ta01:234:respawn:/etc/getty ttya01 m\n"));
}

TEST(Simsys, LinkUnixReadsItsAnswersAndEndsWithTheSetStatus)
{
    Sim sim("simsys-linkunix");
    std::string out;
    EXPECT_EQ(0, sim.sh("cd /etc/conf/cf.d; yes | ./link_unix", &out));
    EXPECT_NE(std::string::npos, out.find("The UNIX Kernel has been rebuilt.")) << out;
    EXPECT_NE(std::string::npos, sim.read("/unix").find("simulated kernel, linked"));
    sim.setting("link_unix.status", "3");
    EXPECT_EQ(3, sim.sh("cd /etc/conf/cf.d; yes | ./link_unix", &out));
    // out holds the second run alone, so the success text of the first cannot match here.
    EXPECT_EQ(std::string::npos, out.find("has been rebuilt")) << out;
    auto log = sim.commandLog();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ("./link_unix (/etc/conf/cf.d)", log.back());
}

TEST(Harness, ReadsTextColoursAndEightBitCharacters)
{
    Sim sim("harness-screen");
    Term t(sim,
           {"/bin/sh", "-c",
            "printf '\\033[H\\033[2J\\033[1;31;43mRED\\033[0m \\311\\315\\273\\n'; read x; echo got:$x; "
            "exit 4"},
           24, 80, "ansi");
    ASSERT_TRUE(t.waitFor("RED")) << t.screen();
    auto c = t.cell(0, 0);
    EXPECT_EQ("R", c.text);
    EXPECT_TRUE(c.bold);
    // The colours are palette indexes: 31 - 30 = 1 and 43 - 40 = 3. Bold is reported apart and
    // leaves the index at 1.
    EXPECT_EQ(1, c.fg);
    EXPECT_EQ(3, c.bg);
    // Octal 311, 315 and 273 are 201, 205 and 187. Each byte fills one cell, from column 4 on,
    // after RED and a space.
    EXPECT_EQ(201u, t.cell(0, 4).codepoint);
    EXPECT_EQ(205u, t.cell(0, 5).codepoint);
    EXPECT_EQ(187u, t.cell(0, 6).codepoint);
    t.type("abc");
    t.key("Enter");
    ASSERT_TRUE(t.waitFor("got:abc")) << t.screen();
    EXPECT_EQ(4, t.wait());
    EXPECT_TRUE(t.lineModeSane());
    // The modes can still be read after stty has ended, because the harness holds its own end of
    // the terminal open.
    Term raw(sim, {"/bin/sh", "-c", "stty raw -echo"});
    EXPECT_EQ(0, raw.wait());
    EXPECT_FALSE(raw.lineModeSane());
}

TEST(Harness, SendsTheFunctionKeysOfTheTerminalType)
{
    Sim sim("harness-keys");
    for (const char *term : {"ansi", "xterm"}) {
        // Raw mode hands the key to dd without waiting for Enter, and no echo disturbs the screen.
        // dd takes exactly three bytes, the length of both sequences expected below.
        Term t(sim, {"/bin/sh", "-c", "stty raw -echo; dd bs=1 count=3 2>/dev/null | od -An -c"}, 24, 80,
               term);
        t.key("F1");
        ASSERT_TRUE(t.waitFor("033")) << term << "\n" << t.screen();
        EXPECT_EQ(0, t.wait());
        // od prints the escape byte as octal 033, so ansi gives ESC [ M for F1 and xterm gives ESC
        // O P.
        std::string want = std::string(term) == "ansi" ? "033   [   M" : "033   O   P";
        EXPECT_NE(std::string::npos, t.screen().find(want)) << term << "\n" << t.screen();
    }
}
