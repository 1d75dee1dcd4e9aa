/*
 * Checks the functions that build the command lines and system file texts of a port, and the
 * runner that executes such commands. The builders and file edits work on strings passed in and
 * return strings, so most tests compare the whole result, and a changed blank, token order or
 * redirection fails them. The quoting test and the InitPipe tests run real shell commands, two of
 * them with a temporary folder under /tmp. The tests share no state and can run in any order.
 */
#include "initpipe.h"
#include "portcheck.h"
#include "portcmds.h"
#include "procgone.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Joins the thirteen settings with single blanks, in the order that List() hands them to the
// command line, so that one string comparison covers a whole port.
std::string Tokens(const CadelTokens &t)
{
    return t.printer + " " + t.speed + " " + t.fastbaud + " " + t.cs + " " + t.cstopb + " " +
           t.parenb + " " + t.parodd + " " + t.ixon + " " + t.ixoff + " " + t.rtspace + " " +
           t.ctspace + " " + t.dcdpace + " " + t.dtrpace;
}

TEST(Cadel, TokensOfAPort)
{
    // Each row gives a port's settings and the tokens wanted. The speeds above 38400 appear as a
    // low rate together with fastbaud, even where fbaud is false: 115200 becomes 110, 57600
    // becomes 50 and 76800 becomes 75. A speed such as 19200 keeps its number, and there fbaud
    // alone decides on fastbaud. In the data text, 7-2-E gives cs7, cstopb for the two stop bits,
    // and parenb with -parodd for even parity.
    struct Case {
        const char *speed;
        bool fbaud;
        const char *data;
        bool xon;
        Hwflow hw;
        bool printer;
        const char *want;
    } cases[] = {
        {"9600", false, "8-1-N", true, Hwflow::RtsCts, false,
         "-printer 9600 -fastbaud cs8 -cstopb -parenb -parodd ixon -ixoff rtspace ctspace "
         "-dcdpace -dtrpace"},
        {"115200", false, "8-1-N", true, Hwflow::None, false,
         "-printer 110 fastbaud cs8 -cstopb -parenb -parodd ixon -ixoff -rtspace -ctspace "
         "-dcdpace -dtrpace"},
        {"57600", false, "7-2-E", false, Hwflow::DcdDtr, false,
         "-printer 50 fastbaud cs7 cstopb parenb -parodd -ixon -ixoff -rtspace -ctspace "
         "dcdpace dtrpace"},
        {"76800", true, "8-1-O", true, Hwflow::None, true,
         "printer 75 fastbaud cs8 -cstopb parenb parodd ixon -ixoff -rtspace -ctspace "
         "-dcdpace -dtrpace"},
        {"19200", true, "8-2-N", false, Hwflow::None, true,
         "printer 19200 fastbaud cs8 cstopb -parenb -parodd -ixon -ixoff -rtspace -ctspace "
         "-dcdpace -dtrpace"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Tokens(MakeCadelTokens(c.speed, c.fbaud, c.data, c.xon, c.hw, c.printer)), c.want)
            << c.speed << " " << c.data;
}

TEST(Cadel, CommandLines)
{
    CadelTokens t = MakeCadelTokens("9600", false, "8-1-N", true, Hwflow::RtsCts, false);
    // The order of the redirections matters: 2>&1 first points the error output at the caller's
    // pipe, then the normal output is dropped. Swapped, both would be dropped and a cadel error
    // would go unseen.
    EXPECT_EQ(CadelCommand(t.List(), "ttya01"),
              "/usr/bin/cadel -printer 9600 -fastbaud cs8 -cstopb -parenb -parodd ixon -ixoff "
              "rtspace ctspace -dcdpace -dtrpace /dev/ttya01 2>&1 >/dev/null");
    // The form pads its texts with blanks, and these must be cut before quoting, since inside the
    // quotes they would become part of the value. The backslash of \033 stays as two plain
    // characters of text, not an escape byte.
    EXPECT_EQ(CadelCommand(TermArgs("vt100    ", "\\033[5i ", "\\033[4i"), "ttya01"),
              "/usr/bin/cadel term 'vt100' onstr '\\033[5i' offstr '\\033[4i' /dev/ttya01 "
              "2>&1 >/dev/null");
    // The type custom takes no onstr or offstr, so the two strings given here are left out of the
    // command.
    EXPECT_EQ(CadelCommand(TermArgs("custom   ", "x", "y"), "ttya01"),
              "/usr/bin/cadel term 'custom' /dev/ttya01 2>&1 >/dev/null");
}

// The device goes in as one shell word: a plain name as it is (the logged
// line unchanged), anything else quoted.
TEST(Cadel, DeviceIsOneShellWord)
{
    // The /dev/ prefix is joined on before the quoting, so the quotes enclose the whole path.
    EXPECT_EQ(CadelCommand({"-printer"}, "tty;id>/tmp/J"),
              "/usr/bin/cadel -printer '/dev/tty;id>/tmp/J' 2>&1 >/dev/null");
    // An empty text must become '' or the argument would vanish and the later ones move up. A
    // single quote cannot stand inside single quotes, so a'b closes the quotes, adds an escaped
    // quote and opens them again.
    const struct {
        const char *text, *word;
    } cases[] = {
        {"ttyi1a", "ttyi1a"},   {"/dev/t1mbb31", "/dev/t1mbb31"}, {"a_b-c.d,e+f:g=h@i%", "a_b-c.d,e+f:g=h@i%"},
        {"", "''"},             {"a b", "'a b'"},                 {"$(id)", "'$(id)'"},
        {"a'b", "'a'\\''b'"}, {"x*", "'x*'"},                   {"a\nb", "'a\nb'"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ShellWord(c.text), c.word) << c.text;
}

// A typed value reaches the program as one argument, exactly as typed, and
// runs nothing.
TEST(Cadel, QuotedValuesRunNothing)
{
    // A writable array is needed, because mkdtemp puts the real name in place of the six X
    // characters.
    char dir[] = "/tmp/quoteXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::string pwn = std::string(dir) + "/pwn";
    // The value tries a closing quote, a semicolon, double quotes, $( ) and backquotes at once;
    // each touch would create the file pwn if the shell ever took its part as a command.
    std::string typed = "x';touch " + pwn + ";'\"$(touch " + pwn + ")\"`touch " + pwn + "`";
    // With the %s format printf writes its argument without reading escapes, so the file arg holds
    // what the shell passed on. The value has no newline, so one getline reads it back whole.
    std::string cmd = "printf '%s\\n' " + ShellQuote(typed) + " > " + dir + "/arg";
    ASSERT_EQ(system(cmd.c_str()), 0);
    std::ifstream in(std::string(dir) + "/arg");
    std::string got;
    std::getline(in, got);
    EXPECT_EQ(got, typed);
    struct stat st;
    EXPECT_NE(stat(pwn.c_str(), &st), 0) << "a quoted value ran a command";
    system(("rm -rf " + std::string(dir)).c_str());
}

TEST(Names, TwinsAndValidation)
{
    // \x31 is the character 1: a last character that is a digit has no upper case, so ttya01 stays
    // the same and only names such as tty1a get a twin.
    EXPECT_EQ(LastUpper("ttya01"), "ttya0\x31");
    EXPECT_EQ(LastUpper("tty1a"), "tty1A");
    EXPECT_EQ(LowerName("tty1A"), "tty1a");
    EXPECT_TRUE(ValidPrinterName("lp_1-a"));
    // The last name is made only of plain letters and is refused for its length of 15.
    for (const char *bad : {"", "a b", "x;y", "lp'1", "../lp", "abcdefghijklmno"})
        EXPECT_FALSE(ValidPrinterName(bad)) << bad;
}

TEST(Getty, LineRewrittenForANewLabel)
{
    std::string inittab = "is:2:initdefault:\n"
                          "Ea01:23:respawn:/etc/getty ttya01 m\n"
                          "Ea02:23:off:/etc/getty ttya02 m\n"
                          "Xa01:23:respawn:/etc/getty ttya01 n # second\n";
    // Two lines name ttya01; only the first is rewritten, and it keeps its respawn action. The
    // second keeps its label n and its trailing comment.
    auto got = GettyLineEdit(inittab, "ttya01", "2400");
    ASSERT_TRUE(got);
    EXPECT_EQ(*got, "is:2:initdefault:\n"
                    "Ea01:23:respawn:/etc/getty ttya01 2400\n"
                    "Ea02:23:off:/etc/getty ttya02 m\n"
                    "Xa01:23:respawn:/etc/getty ttya01 n # second\n");
    // No getty line for the device gives an empty result rather than the unchanged text, so a
    // caller can tell the two apart.
    EXPECT_FALSE(GettyLineEdit(inittab, "ttyb01", "2400"));
    // What followed the device name, and that text put back on the line as
    // it reads now (another action kept).
    EXPECT_EQ(GettyLineTail(inittab, "ttya02"), " m");
    EXPECT_FALSE(GettyLineTail(inittab, "ttyb01"));
    std::string now = "Xa01:23:off:/etc/getty ttya01 2400\n";
    // The tail starts with its own blank, so it is set directly behind the device name and
    // replaces everything that stood there.
    EXPECT_EQ(GettyLineWithTail(now, "ttya01", " n # second"),
              "Xa01:23:off:/etc/getty ttya01 n # second\n");
}

TEST(Getty, PidFromPs)
{
    std::string ps = "     UID   PID  PPID  C    STIME TTY      TIME CMD\n"
                     "    root     1     0  0 16:00:00 ?    00:00:00 init\n"
                     "    root    42     1  0 16:00:01 ?    00:00:00 /etc/getty ttya01 m\n"
                     "    root    43     1  0 16:00:01 ?    00:00:00 /etc/getty ttya02 m\n";
    // The line is chosen by the device name after getty, and the number comes from the PID column:
    // 43 here, not the parent's 1.
    EXPECT_EQ(GettyPid(ps, "ttya02"), 43);
    EXPECT_FALSE(GettyPid(ps, "ttyb01"));
    // Getty and device match, but the PID column holds no number, so there is no pid to return.
    EXPECT_FALSE(GettyPid("root x;rm 0 /etc/getty ttya01 m\n", "ttya01"));
}

TEST(Devices, EntryReplacedOrAppendedAndRemoved)
{
    std::string devices = "# uucp devices\nACU tty1A - 2400 hayes\nDirect tty1A - 9600 direct\n";
    // Only the Direct entry of the device changes, and it stays in its place; the ACU entry for
    // the same device keeps its 2400.
    EXPECT_EQ(DevicesWithEntry(devices, "tty1A", "19200"),
              "# uucp devices\nACU tty1A - 2400 hayes\nDirect tty1A - 19200 direct\n");
    EXPECT_EQ(DevicesWithEntry("# uucp devices\n", "ttyA01", "9600"),
              "# uucp devices\nDirect ttyA01 - 9600 direct\n");
    // Removal goes further than replacement: every entry of the device goes, the ACU one included,
    // and the comment line stays.
    EXPECT_EQ(DevicesWithout(devices, "tty1A"), "# uucp devices\n");
}

TEST(RcScript, LinesOfAPort)
{
    // A terminal with xon/-xoff and rts/cts, then an lp printer at 9600 with
    // no flow control: the flow line, then "sleep 1" and the printer line.
    RcPort term{"Term", "m", "xon/-xoff", "rts/cts ", "No ", "Off", "", "", "", "ttya01", "ttya01"};
    RcPort prn{"Prn ", "9600", "none     ", "none", "N/A", "Off", "", "", "", "ttya02", "ttya02"};
    EXPECT_EQ(RcPortLines(term) + RcPortLines(prn),
              "/usr/bin/cadel rtspace ctspace -dcdpace -dtrpace -ixoff ixon /dev/ttya01 "
              "2>&1 >/dev/null\n"
              "sleep 1\n"
              "/usr/bin/cadel printer 9600 /dev/ttya02 2>&1 >/dev/null\n");
    // With both flow controls none, the sixth text Off and no transparent print there is nothing
    // to set, so the port adds no line.
    RcPort quiet{"Term", "m", "none", "none", "No", "Off", "", "", "", "ttya03", "ttya03"};
    EXPECT_EQ(RcPortLines(quiet), "");
    // The same port with On gets the flow line although both flow controls are none, with each
    // setting turned off explicitly.
    RcPort fast{"Term", "m", "none", "none", "No", "On ", "", "", "", "ttya03", "ttya03"};
    EXPECT_EQ(RcPortLines(fast), "/usr/bin/cadel -rtspace -ctspace -dcdpace -dtrpace -ixoff "
                                 "-ixon /dev/ttya03 2>&1 >/dev/null\n");
    // The flow line and the term line are decided separately: without flow control, Yes for
    // transparent print yields the term line alone.
    RcPort xp{"Term", "m", "none", "none", "Yes", "Off", "vt220", "\\033[5i", "\\033[4i",
              "ttya04", "ttya04"};
    EXPECT_EQ(RcPortLines(xp), "/usr/bin/cadel term 'vt220' onstr '\\033[5i' offstr "
                               "'\\033[4i' /dev/ttya04 2>&1 >/dev/null\n");
    // A printer speed that is not a baud rate never reaches the script.
    RcPort bad{"Prn", "9600;touch /tmp/INJECTED", "none", "none", "N/A", "Off", "", "", "",
               "ttya05", "ttya05"};
    // The sleep 1 goes together with the refused printer line, so the port leaves nothing behind.
    EXPECT_EQ(RcPortLines(bad), "");
    EXPECT_EQ(RcHookPath(3), "/etc/rc2.d/S99huxtrva");
    EXPECT_EQ(RcHookPath(6), "/etc/rc2.d/S99huxmcyy");
    EXPECT_EQ(RcHookLine("/etc/vorn/trva/TRV11A.rc"), "sh /etc/vorn/trva/TRV11A.rc 2>/dev/null\n");
}

// The script takes a port's texts from its blocks as the forms read them:
// the form's padded lines and the extraction's bare ones give the same lines.
TEST(RcScript, TextsOfTheModuleFileBlocks)
{
    const SysLists lists{{"m", "9600"}, {"standard"}};
    // A block is eight lines of text, comma and number, closed by an empty line.
    const std::string padded = "Prn ,1\nN/A    ,2\n9600          ,8\n8-1-N,0\nnone     ,1\n"
                               "rts/cts ,0\nN/A,2\nOff,0\n\n";
    const std::string bare = "Prn,1\nN/A,2\n9600,8\n8-1-N,0\nnone,1\nrts/cts,0\nN/A,2\nOff,0\n\n";
    // A printer block has six lines and the closing empty line. Its vt220 must not show up in the
    // script here, since the port's seventh line is N/A and not Yes.
    const std::string xprint = "vt220    ,>\n\\033[5i ,>\n\\033[4i ,>\nxa01    ,0\nstandard  ,0\n"
                               "No ,0\n\n";
    std::vector<std::string> lines;
    for (const std::string &text : {padded, bare}) {
        std::istringstream c(text), p(xprint);
        std::vector<ConfBlock> conf;
        std::vector<PrntBlock> prnt;
        ASSERT_EQ(ReadConfBlocks(c, 1, lists, conf).status, ReadStatus::Ok);
        ASSERT_EQ(ReadPrntBlocks(p, 1, lists, prnt).status, ReadStatus::Ok);
        RcPort port = RcPortTexts(conf[0], prnt[0]);
        // Reading keeps the padding of the texts; it is cut only when RcPortLines builds the
        // commands.
        EXPECT_EQ(port.termType, "vt220    ");
        EXPECT_EQ(port.offstr, "\\033[4i ");
        // The blocks carry no device name, so both names have to be set before the lines are
        // built.
        port.device = port.xpDevice = "ttya02";
        lines.push_back(RcPortLines(port));
    }
    EXPECT_EQ(lines[0], "/usr/bin/cadel rtspace ctspace -dcdpace -dtrpace -ixoff -ixon /dev/ttya02 "
                        "2>&1 >/dev/null\n"
                        "sleep 1\n"
                        "/usr/bin/cadel printer 9600 /dev/ttya02 2>&1 >/dev/null\n");
    EXPECT_EQ(lines[1], lines[0]);
}

// What a port's Speed text may be before it reaches cadel, Devices or a
// getty line: a baud rate, or a plain gettydefs label with a baud rate.
TEST(PortCheck, SpeedTexts)
{
    // Maps a gettydefs label to its baud rate. One entry has a bad label with a good rate, and odd
    // has a good label with a bad rate, so each half of the check is tried alone.
    const GettySpeeds getty = {{"m", "9600"}, {"2400E", "2400"}, {"x;id>/tmp/J;:X", "9600"},
                               {"odd", "9600;id"}, {"fast", "115200"}};
    // baud chooses the rule: true takes the text as a baud rate, false as a label to look up in
    // getty. An empty refusal means accepted. The last row shows the difference: 9600 is well
    // formed as a label, but getty has no such entry, so it is refused.
    struct Case {
        bool baud;
        const char *text;
        const char *refusal;
    } cases[] = {
        {true, "9600", ""},
        {true, "38400", ""},
        {true, "Any", ""},
        {true, "115200", ""},
        {true, "9;:>/root/PWN", "Port ttya06: speed 9;:>/root/PWN\nis not a baud rate.\n"},
        {true, "", "Port ttya06: speed \nis not a baud rate.\n"},
        {true, "96OO", "Port ttya06: speed 96OO\nis not a baud rate.\n"},
        {false, "m", ""},
        {false, "2400E", ""},
        {false, "fast", ""},
        {false, "x;id>/tmp/J;:X",
         "Port ttya06: speed x;id>/tmp/J;:X\nis not a valid gettydefs label.\n"},
        {false, "odd", "Port ttya06: gettydefs entry odd\nhas no valid speed.\n"},
        {false, "9600", "Port ttya06: speed 9600\nis not a valid gettydefs label.\n"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SpeedRefusal("ttya06", c.baud, c.text, getty), c.refusal) << c.text;
    for (const char *ok : {"m", "9600", "sc_m", "19200NP", "a.b+c-d"})
        EXPECT_TRUE(ValidGettyLabel(ok)) << ok;
    for (const char *bad : {"", "a b", "x;id", "$(id)", "a'b", "a|b", "a>b", "a\tb"})
        EXPECT_FALSE(ValidGettyLabel(bad)) << bad;
}

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

TEST(InitPipe, QuietErrorAndTimeout)
{
    std::ostringstream log;
    auto logTo = [&](const std::string &s) { log << s; };
    // A command that prints nothing counts as done at the first try, so the log shows COUNT = 0
    // and no further round.
    EXPECT_EQ(RunRetried("true", milliseconds(5000), 4, logTo), PipeEnd::Quiet);
    EXPECT_EQ(log.str(), "initpipe cmd=true\nCOUNT = 0\n\n");

    log.str("");
    auto start = Clock::now();
    // The echo ends with status 0, so it is the text on the error output, not the exit status,
    // that makes a try fail.
    EXPECT_EQ(RunRetried("echo bad port >&2", milliseconds(20000), 4, logTo), PipeEnd::Failed);
    auto took = Clock::now() - start;
    // Four failing tries must take about a second each, with 100 ms of slack; a retry loop without
    // pauses would end far sooner.
    EXPECT_GE(took, milliseconds(3900));
    EXPECT_LT(took, milliseconds(15000));
    std::string want;
    // Each try logs its command and count again, from 0 to 3, followed by the error text it read.
    for (int i = 0; i < 4; ++i)
        want += "initpipe cmd=echo bad port >&2\nCOUNT = " + std::to_string(i) +
                "\n\ninitpipe return code = bad port\n";
    EXPECT_EQ(log.str(), want);
}

// A command that hangs is ended with everything it started: no child is left.
TEST(InitPipe, HangKillsTheWholeGroup)
{
    char dir[] = "/tmp/hangXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::string pidfile = std::string(dir) + "/pid";
    // The shell starts sleep in the background, records its pid and then waits, so ending the
    // shell alone would leave the sleep running.
    std::string cmd = "sleep 60 & echo $! > " + pidfile + "; wait";
    auto start = Clock::now();
    // Time enough for the shell to write the pid on a loaded machine.
    EXPECT_EQ(RunRetried(cmd, milliseconds(4000), 4, {}), PipeEnd::TimedOut);
    // Four full timeouts would take 16 seconds, so this bound also shows that a hanging command is
    // not tried four times.
    EXPECT_LT(Clock::now() - start, milliseconds(10000));
    std::ifstream in(pidfile);
    long pid = 0;
    in >> pid;
    // pid stays 0 if the file could not be read, which stops the test before a meaningless pid is
    // checked.
    ASSERT_GT(pid, 1);
    EXPECT_TRUE(ProcessEnds(pid)) << "the command's child still runs";
    system(("rm -rf " + std::string(dir)).c_str());
}

} // namespace
