// The port commands of the simulated platform: cadel keeping the live port
// state that the port driver answers with, enable and disable for printers
// and terminal ports, and the init that keeps a getty on each enabled port.
#include "platkit.h"
#include "termtest.h"

#include <gtest/gtest.h>

#include <string>

using termtest::Sim;

namespace {

// Linked trva driver with two twin port nodes, a description for one.
void TwoPorts(const Sim &sim)
{
    // Writes the list of linked drivers directly in place of a relink, then makes the nodes by
    // hand. The two names differ only in the case of one letter and have minors 0 and 1.
    ASSERT_EQ(0, sim.sh("printf 'trv1\\t62\\t1\\ntrva\\t60\\t128\\n' >/etc/conf/cf.d/unix.drivers && "
                        "mknod /dev/ttya01 c 60 0 && mknod /dev/ttyA01 c 60 1"));
    // Only ttya01 is named, so ttyA01 shows what a port without a line of its own has.
    sim.write("/etc/simsys/hardware", "board trva 0 0x118 16\nport ttya01 parity=e attr=rts,cts dsr=1\n");
}

TEST(CadelStandIn, SetsTheLiveStateThatThePortAnswersWith)
{
    Sim sim;
    ASSERT_NO_FATAL_FAILURE(TwoPorts(sim));
    // The cases run in order on one system and build on each other. The first gives 03756: B19200
    // 016, CS7 040, CSTOPB 0100, CREAD 0200, PARENB 0400, PARODD 01000 and HUPCL 02000. The second
    // names three attributes, so 0x60 becomes 0x6e while cflag stays. Reordering the cases changes
    // the expected answers.
    struct Case {
        std::string args, answer;
    } cases[] = {
        // The full form of the port utility; /dev path or bare name.
        {"-printer 19200 -fastbaud cs7 cstopb parenb parodd -ixon -ixoff -rtspace -ctspace dcdpace dtrpace "
         "/dev/ttya01",
         "tcgeta iflag=0400 oflag=05 cflag=03756 lflag=0\ngeta flags=0x60 term=\n"},
        // Tokens not named keep what the port had.
        {"rtspace ctspace fastbaud ttya01", "tcgeta iflag=0400 oflag=05 cflag=03756 lflag=0\ngeta flags=0x6e term=\n"},
        {"50 cs8 -cstopb -parenb -parodd ixon /dev/ttya01",
         "tcgeta iflag=02400 oflag=05 cflag=02261 lflag=0\ngeta flags=0x6e term=\n"},
        {"term vt100 onstr '\\033[5i' offstr '\\033[4i' /dev/ttya01",
         "tcgeta iflag=02400 oflag=05 cflag=02261 lflag=0\ngeta flags=0x6e term=vt100\n"},
    };
    for (const Case &c : cases) {
        int st;
        EXPECT_EQ("", Out(sim, "/usr/bin/cadel " + c.args + " 2>&1", &st)) << c.args;
        EXPECT_EQ(0, st) << c.args;
        // Asks the port through the driver and not through cadel, so a setting counts only when it
        // reached the state that the driver reads.
        EXPECT_EQ(c.answer, Out(sim, "/usr/lib/simsys/vornprobe /dev/ttya01 tcgeta geta")) << c.args;
    }
    // The strings are kept with their backslash sequences as typed, not turned into the escape
    // character.
    EXPECT_EQ("term=vt100\nonstr=\\033[5i\noffstr=\\033[4i\n", sim.read("/etc/simsys/ports/ttya01.strings"));
    // The report ends with status 2 and shows DSR as the description has it.
    int st;
    // The report reflects the settings left by the last of the cases above, such as speed 50 from
    // the third.
    EXPECT_EQ("/dev/ttya01: speed 50 cs8 -cstopb -parenb -parodd ixon -ixoff\n"
              "    rtspace ctspace dcdpace dtrpace fastbaud -printer\n    DTR+ RTS+ DCD+ CTS+ DSR+\n",
              Out(sim, "/usr/bin/cadel -a ttya01", &st));
    EXPECT_EQ(2, st);
    // The twin was never set and has no dsr in the description, so nothing of ttya01 may show
    // here. The status received is that of tail and is not checked.
    EXPECT_EQ("    DTR+ RTS+ DCD- CTS+ DSR-\n", Out(sim, "/usr/bin/cadel -a /dev/ttyA01 | tail -n 1", &st));
}

TEST(CadelStandIn, RefusesWhatThePortCannotTakeAndFailsOrHangsWhenSet)
{
    Sim sim;
    ASSERT_NO_FATAL_FAILURE(TwoPorts(sim));
    // The terminal type with quotes and a command in it reaches cadel as one argument; it must
    // come back as plain text in the message.
    struct Case {
        std::string args, err;
    } cases[] = {
        {"9600 /dev/ttya09", "cadel: /dev/ttya09: cannot open the port\n"},
        {"9600 '../etc/passwd'", "cadel: bad device '../etc/passwd'\n"},
        {"57600 ttya01", "cadel: unknown token '57600'\n"},
        {"term \"x';touch /tmp/pwn;'\" ttya01",
         "cadel: terminal type 'x';touch /tmp/pwn;'' is not one the driver can hold (at most 9 printable "
         "characters)\n"},
        {"onstr ttya01", "cadel: onstr needs a value\n"},
    };
    for (const Case &c : cases) {
        int st;
        EXPECT_EQ(c.err, Out(sim, "/usr/bin/cadel " + c.args + " 2>&1", &st)) << c.args;
        EXPECT_EQ(1, st) << c.args;
    }
    // A refused call leaves no live state behind, so the port keeps answering from its
    // description.
    EXPECT_FALSE(sim.exists("/etc/simsys/ports/ttya01"));
    // Would exist if some script had run the text of the terminal type as a command.
    EXPECT_FALSE(sim.exists("/tmp/pwn"));
    // The two settings replace the outcome of a call that is otherwise valid: the text is printed
    // and the status is 3.
    sim.setting("cadel.status", "3");
    sim.setting("cadel.out", "cadel: port busy");
    int st;
    EXPECT_EQ("cadel: port busy\n", Out(sim, "/usr/bin/cadel 9600 ttya01 2>&1", &st));
    EXPECT_EQ(3, st);
    // Without this the next run would still have a failure set. The set text stays, which matters
    // below.
    sim.remove("/etc/simsys/cadel.status");
    sim.setting("cadel.delay", "infinity");
    // 124 is what timeout ends with when it had to stop the command. It is the whole output, so
    // cadel hangs before it prints its set text.
    EXPECT_EQ("124\n", Out(sim, "timeout 1 /usr/bin/cadel 9600 ttya01; echo $?"));
}

TEST(EnableStandIn, PrintersAndTerminalPortsWithTheirGetty)
{
    Sim sim;
    // The count is 1 only when exactly one init is visible. Where processes are shared with the
    // host or with other systems, the process lists compared below would not be reliable.
    if (Out(sim, "ps -eo args= | grep -cx /usr/lib/simsys/init") != "1\n")
        GTEST_SKIP() << "the simulated system has no process namespace of its own, so no init";
    ASSERT_NO_FATAL_FAILURE(TwoPorts(sim));
    std::string lines = "a01:234:off:/etc/getty ttya01 m\nA01:234:off:/etc/getty ttyA01 n\n";
    // The same lines go into inittab, which init works from, and into the driver's init.d file, so
    // that both can be checked for the change afterwards.
    sim.write("/etc/inittab", sim.read("/etc/inittab") + lines);
    sim.write("/etc/conf/init.d/trva", lines);
    // Makes the printer for the part where disable and enable are given a printer name instead of
    // a port.
    ASSERT_EQ(0, sim.sh("/usr/lib/lpadmin -p lp1 -v /dev/ttya02"));
    // One run: each simulated system starts its own init. until waits for
    // the whole process list to read as given.
    std::string script = R"SH(
gettys() { ps -eo args= | grep '^/etc/getty' | sort | tr '\n' ';'; }
until_is() { i=0; while [ "$(gettys)" != "$1" ] && [ $i -lt 300 ]; do sleep 0.1; i=$((i+1)); done; echo "gettys: $(gettys)"; }
enable ttya01; echo "enable $?"; until_is '/etc/getty ttya01 m;'
enable ttyA01; echo "enable $?"
pid=$(ps -ef | grep 'getty ttya01' | grep -v grep | awk '{print $2}')
kill -9 "$pid"; until_is '/etc/getty ttya01 m;'
[ "$(ps -ef | grep 'getty ttya01' | grep -v grep | awk '{print $2}')" != "$pid" ] && echo "started again"
disable ttya01; echo "disable $?"; until_is ''
enable ttyA01; echo "enable $?"; until_is '/etc/getty ttyA01 n;'
disable lp1; lpstat -p; enable lp1; lpstat -p
enable ttyb09 nosuch; echo "enable $?"
mknod /dev/ttyb01 c 60 2; echo 'b01:234:off:/etc/getty ttyb01 m' >>/etc/conf/init.d/trva
enable ttyb01; echo "enable $?"; until_is '/etc/getty ttyA01 n;/etc/getty ttyb01 m;'
)SH";
    // until_is looks up to 300 times with 0.1 s between, so about 30 s, and then prints the list
    // whether it matched or not. A getty that never starts therefore shows as a difference in the
    // text below and does not hang the test.
    sim.write("/root/ports.sh", script);
    int st;
    // The twin names cannot be on together: enabling ttyA01 is refused with status 1 while ttya01
    // is on, and works after the disable. The killed getty must come back under another process
    // number, or "started again" is missing.
    EXPECT_EQ("enable 0\ngettys: /etc/getty ttya01 m;\nenable: ttya01 is on\nenable 1\n"
              "gettys: /etc/getty ttya01 m;\nstarted again\ndisable 0\ngettys: \n"
              "enable 0\ngettys: /etc/getty ttyA01 n;\n"
              "printer \"lp1\" now disabled.\nprinter lp1 is idle.  disabled since Jan 01 00:00\n"
              "printer \"lp1\" now enabled.\nprinter lp1 is idle.  enabled since Jan 01 00:00\n"
              "enable: ttyb09: no such printer or terminal\nenable: nosuch: no such printer or terminal\n"
              "enable 1\n"
              // A port installed since the start gets its line in inittab.
              "enable 0\ngettys: /etc/getty ttyA01 n;/etc/getty ttyb01 m;\n",
              Out(sim, "sh /root/ports.sh 2>&1", &st));
    // The file ends with what the script did last: ttya01 off, its twin and the added port on
    // respawn.
    EXPECT_EQ("a01:234:off:/etc/getty ttya01 m\nA01:234:respawn:/etc/getty ttyA01 n\n"
              "b01:234:respawn:/etc/getty ttyb01 m\n",
              sim.read("/etc/conf/init.d/trva"));
    // The script added the b01 line to the init.d file only, so finding it here shows that enable
    // brought it over. The search needs the three lines next to each other and in this order.
    EXPECT_NE(std::string::npos, sim.read("/etc/inittab").find("a01:234:off:/etc/getty ttya01 m\n"
                                                               "A01:234:respawn:/etc/getty ttyA01 n\n"
                                                               "b01:234:respawn:/etc/getty ttyb01 m\n"));
}

} // namespace
