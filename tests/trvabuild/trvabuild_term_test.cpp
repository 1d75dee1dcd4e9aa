// The trva driver build and installation in the simulated system, as the
// runs that build without the board form start it (a build-only run, a Yt
// run after pmcyyinst): the link kit's commands and tree, the terminal line
// files, the start script, the relink question, and the refusals.
#include "relink.h"
#include "signalend.h"
#include "sysfile.h"
#include "termtest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using termtest::Sim;
using termtest::Term;
using termtest::ConfirmRelink;

namespace {

// Reads in binary mode, so the bytes compare exactly. A file that cannot be opened gives an empty
// string and no error, so a wrong path shows up only as a failed comparison.
std::string ReadFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string Golden(const std::string &name) { return ReadFile(std::string(PACK_DATA) + "/" + name); }
// The path is joined without a separator, so it must begin with a slash; Golden adds the slash
// itself.
std::string Shipped(const std::string &path) { return ReadFile(std::string(SHIPPED_DIR) + path); }

bool Has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

// Matches from the start of a log line, so a short prefix covers a whole group of calls:
// "./configure -c" finds an added entry of any driver, and "/etc/conf/bin/idinstall" finds both -d
// and -a.
bool Logged(const Sim &sim, const std::string &prefix)
{
    for (const std::string &l : sim.commandLog()) {
        if (l.compare(0, prefix.size(), prefix) == 0)
            return true;
    }
    return false;
}

// The command log from the first line that starts with prefix, the working
// directories cut off; only the link kit's configure and idinstall calls.
std::vector<std::string> LinkKitCalls(const Sim &sim, const std::string &from)
{
    std::vector<std::string> calls;
    bool on = false;
    for (std::string l : sim.commandLog()) {
        // Cuts at the last " (", where the working directory begins. A line without one stays
        // whole, because substr then gets npos as its length.
        l = l.substr(0, l.rfind(" ("));
        // The line that switches the collection on is itself tested below, so the first matching
        // call is part of the result. The text may stand anywhere in the line: "configure -j trv1"
        // matches "./configure -j trv1".
        if (l.find(from) != std::string::npos)
            on = true;
        if (on && (Has(l, "configure ") || Has(l, "idinstall ")))
            calls.push_back(l);
    }
    return calls;
}

std::string Mode(const Sim &sim, const std::string &path)
{
    std::string out;
    // stat ends its output with a newline, which is kept; callers therefore compare with "755\n"
    // and not with "755".
    sim.sh("stat -c %a " + path, &out);
    return out;
}

// An installed TRVA family: its marker and configuration file.
void InstalledTrva(const Sim &sim, const std::string &conf)
{
    sim.write("/etc/vorn/trva/TRVA", "TRUE\n");
    sim.write("/etc/vorn/trva/trvaconf", conf);
}

// A pmcyyinst that writes the family file the run asks for.
void PmcyyWrites(const Sim &sim, const std::string &file, const std::string &conf)
{
    sim.write("/root/pmcyy.conf", conf);
    // The script logs its own call through simlog and then copies the prepared configuration under
    // the family's file name. It is written to /root first; the command from Trvainst puts it in
    // /etc/vorn just before the run.
    sim.write("/root/pmcyyinst",
              "#!/bin/bash\n. /usr/lib/simsys/simlib.sh\nsimlog \"$0\" \"$@\"\n"
              "cp /root/pmcyy.conf /etc/vorn/trva/" + file + "\n",
              0755);
}

std::vector<std::string> Trvainst(const std::string &args)
{
    // The semicolon lets trvainst start even when the test planted no pmcyyinst. With exec the
    // installer takes the place of the shell, so the status that wait() returns is the installer's
    // own.
    return {"/bin/sh", "-c",
            "[ -f /root/pmcyyinst ] && cp /root/pmcyyinst /etc/vorn/pmcyyinst; exec /etc/vorn/trvainst " + args};
}

// The order matters as much as the calls. First the majors of trv1 and of trva to trvn are looked
// up, 15 lookups in all; then NEXTMAJOR is asked anew before each added entry, giving 60, 61 and
// 62; only when all entries stand are the packages removed and added again. The trv1 entry has no
// -l 4.
const std::vector<std::string> ExpectedCalls65 = {
    "./configure -j trv1", "./configure -j trva", "./configure -j trvb", "./configure -j trvc",
    "./configure -j trvd", "./configure -j trve", "./configure -j trvf", "./configure -j trvg",
    "./configure -j trvh", "./configure -j trvi", "./configure -j trvj", "./configure -j trvk",
    "./configure -j trvl", "./configure -j trvm", "./configure -j trvn",
    "./configure -j NEXTMAJOR",
    "./configure -c -m 60 -a trvaopen trvaclose trvaread trvawrite trvaioctl trvainit -l 4",
    "./configure -j NEXTMAJOR",
    "./configure -c -m 61 -a trvbopen trvbclose trvbread trvbwrite trvbioctl trvbinit -l 4",
    "./configure -j NEXTMAJOR",
    "./configure -c -m 62 -a trv1open trv1close trv1read trv1write trv1ioctl trv1init",
    "/etc/conf/bin/idinstall -d trva", "/etc/conf/bin/idinstall -a trva",
    "/etc/conf/bin/idinstall -d trvb", "/etc/conf/bin/idinstall -a trvb",
    "/etc/conf/bin/idinstall -d trv1", "/etc/conf/bin/idinstall -a trv1",
};

// The last line has no newline. The tests compare the whole script, so adding one here or in the
// build would fail them.
const char StartScript[] = "# Startup vorn download program\nchown root /dev/trvadl\nchmod 600 /dev/trvadl\n"
                           "/etc/vorndl /dev/trvadl &\necho \"Vorn TRVA software download started.\"";

}  // namespace

TEST(TrvaBuild, BuildOnlyRunInstallsEveryInstance)
{
    Sim sim;
    InstalledTrva(sim, Golden("trv65/trvaconf"));
    Term t(sim, Trvainst("-q"));
    // The long wait covers the whole build; the relink question comes only after the packages are
    // installed and the system files updated.
    ASSERT_TRUE(t.waitFor("Do you want to rebuild the kernel now (y/n)?", 60000)) << t.screen();
    EXPECT_TRUE(t.find(" REMOVE DRIVER ", nullptr, nullptr)) << t.screen();
    EXPECT_TRUE(t.find("Updating system files...", nullptr, nullptr));
    EXPECT_FALSE(t.find("Creating Space.c file...", nullptr, nullptr));
    // Another key beeps and asks again on a cleared window.
    const size_t bells = t.bells();
    // The bell count was taken before this key. The condition below needs a higher count, the
    // question, and the old progress line gone, so the question that was already on the screen
    // cannot satisfy it.
    t.press("x");
    ASSERT_TRUE(t.waitUntil("a bell and the question again on a cleared window", [&] {
        return t.bells() > bells && t.find("Do you want to rebuild the kernel now (y/n)?", nullptr, nullptr) &&
               !t.find("Updating system files...", nullptr, nullptr);
    }));
    t.type("n");
    EXPECT_EQ(0, t.wait());
    EXPECT_TRUE(t.lineModeSane());

    // Compares the whole sequence from the first major lookup on, so a call that is missing, extra
    // or out of order fails here.
    EXPECT_EQ(ExpectedCalls65, LinkKitCalls(sim, "configure -j trv1"));
    // The package files, as the link kit holds them.
    EXPECT_EQ(Golden("trv65/Space.c") + Shipped("/etc/vorn/trva/merge"), sim.read("/etc/conf/pack.d/trva/space.c"));
    // The download device trvadl belongs to the trv1 stub, yet its node line is also appended to
    // trva's node file. It therefore appears here and in trv1's own file below.
    EXPECT_EQ(Golden("trv65/Node") + "trv1 trvadl c 0\n", sim.read("/etc/conf/node.d/trva"));
    EXPECT_EQ(Golden("trv65/Init"), sim.read("/etc/conf/init.d/trva"));
    EXPECT_EQ("trv1 trvadl c 0\n", sim.read("/etc/conf/node.d/trv1"));
    EXPECT_EQ(Shipped("/etc/vorn/trva/Driver.o"), sim.read("/etc/conf/pack.d/trva/Driver.o"));
    // Only trva gets the full driver object. The further instance trvb and the control device trv1
    // are registered with the stub object, and trvb has neither an init file nor a space.c of its
    // own.
    EXPECT_EQ(Shipped("/etc/vorn/trva/stubDriver.o"), sim.read("/etc/conf/pack.d/trvb/Driver.o"));
    EXPECT_EQ(Shipped("/etc/vorn/trva/stubDriver.o"), sim.read("/etc/conf/pack.d/trv1/Driver.o"));
    EXPECT_FALSE(sim.exists("/etc/conf/init.d/trvb"));
    EXPECT_FALSE(sim.exists("/etc/conf/pack.d/trvb/space.c"));
    std::string sdevice = sim.read("/etc/conf/cf.d/sdevice");
    EXPECT_TRUE(Has(sdevice, "trva\tY\t128\t0\t0\t0\t0\t0\t0\t0\n") && Has(sdevice, "trvb\tY\t128\t") &&
                Has(sdevice, "trv1\tY\t1\t"))
        << sdevice;
    std::string mdevice = sim.read("/etc/conf/cf.d/mdevice");
    // The sixth field is the major number and must agree with the configure calls: 60 for trva
    // here and 62 for trv1 below. The eighth field differs too, 128 for trva against 16 for trv1.
    EXPECT_TRUE(Has(mdevice, "trva\tIocrwi\tictH\ttrva\t0\t60\t1\t128\t-1\n")) << mdevice;
    EXPECT_TRUE(Has(mdevice, "trv1\tIocrwi\ticH\ttrv1\t0\t62\t1\t16\t-1\n")) << mdevice;
    // The package files are put together in /tmp and must be gone after the run, whichever of the
    // three is left over.
    EXPECT_FALSE(sim.exists("/tmp/Space.c") || sim.exists("/tmp/Node") || sim.exists("/tmp/Init"));

    // A build-only run changes no terminal types; gettydefs loses IXANY.
    EXPECT_EQ(sim.read("/etc/ttytype.vorn"), sim.read("/etc/ttytype"));
    EXPECT_EQ("", sim.read("/tmp/ttytype.tmp"));
    // The edited gettydefs has lost IXANY, while the copy named gettydefs.sco still has it, so the
    // terminal line settings from before the build can be brought back.
    EXPECT_FALSE(Has(sim.read("/etc/gettydefs"), "IXANY"));
    EXPECT_TRUE(Has(sim.read("/etc/gettydefs.sco"), " IXANY"));
    EXPECT_EQ(StartScript, sim.read("/etc/rc.d/5/vorndl"));
    EXPECT_EQ("755\n", Mode(sim, "/etc/rc.d/5/vorndl"));
    // A declined relink leaves 1 in this file; the runs that do relink leave 0. The value records
    // that the kernel does not yet hold the installed driver.
    EXPECT_EQ("1\n", sim.read("/tmp/relink_log"));
    std::string log = sim.read("/etc/vorn/trva/trvalog");
    // find must return 0, which ties the text to the very start of the log: an older log left in
    // front of it would fail the test.
    EXPECT_EQ(0u, log.find("BEGIN:\ttrva installation.\n\n\tcp /etc/vorn/trva/Driver.o /tmp/Driver.o\n"
                           "\tCreating Space.c file...\n\tCreating /etc/conf/init.d/trva file...\n"
                           "\tTest if trva was configured to the system.\n\tNo such device\n"))
        << log;
    EXPECT_TRUE(Has(log, "\tMajor device number for trvb is 61.\n\n\tMajor device number is 62.\n\n")) << log;
    // The configuration file is left as it was.
    EXPECT_EQ(Golden("trv65/trvaconf"), sim.read("/etc/vorn/trva/trvaconf"));
}

TEST(TrvaBuild, YtRunAddsTerminalTypesAndRelinksWithNodes)
{
    Sim sim;
    InstalledTrva(sim, Golden("trv64/trvaconf"));
    // The installed family comes from trvaconf, the new one from the planted pmcyyinst. The build
    // has to merge the two, and the checks below look at the order of the merged boards.
    PmcyyWrites(sim, "pcytconf", Golden("yt/pcytconf"));
    Term t(sim, Trvainst("-i -r"));
    ASSERT_TRUE(t.waitFor("Do you want to rebuild the kernel now (y/n)?", 60000)) << t.screen();
    EXPECT_TRUE(t.find(" Driver Install ", nullptr, nullptr)) << t.screen();
    EXPECT_TRUE(t.find("Major device number for trvb is 61.", nullptr, nullptr)) << t.screen();
    t.type("y");
    ASSERT_NO_FATAL_FAILURE(ConfirmRelink(t));
    EXPECT_EQ(0, t.wait());

    // The Yt boards that pmcyyinst wrote come first, then the installed TRVA
    // family's boards from trvaconf; the instance changes at port 64.
    std::string node = sim.read("/etc/conf/node.d/trva");
    // The first Yt port takes minor 128, the start of the lower-case tty names. The position is
    // checked too, since a board order other than Yt first would shift the minors of the ports
    // behind it.
    EXPECT_EQ(0u, node.find("trva\tttyr1a\tc\t128\n")) << node;
    // Worked through: the 12 Yt ports take positions 0 to 11 and the TRVA ports 12 to 75. Line d16
    // is position 75, which is position 11 of the second instance, and a lower-case printer name
    // gets 128 + 64 + 11 = 203.
    EXPECT_TRUE(Has(node, "trvb\tprd16\tc\t203\n")) << node;
    // Only the Yt family's terminal types are added.
    std::string ttytype = sim.read("/etc/ttytype");
    // Each port gives two lines, "unknown" for the lower-case name and "dialup" for the upper-case
    // one. There are 8 + 4 = 12 ports here; the TRVA family was installed before, so none of its
    // names may show up.
    EXPECT_EQ(sim.read("/etc/ttytype.vorn") +
                  "unknown ttyr1a\ndialup  ttyr1A\nunknown ttyr1b\ndialup  ttyr1B\nunknown ttyr1c\ndialup  ttyr1C\n"
                  "unknown ttyr1d\ndialup  ttyr1D\nunknown ttyr1e\ndialup  ttyr1E\nunknown ttyr1f\ndialup  ttyr1F\n"
                  "unknown ttyr1g\ndialup  ttyr1G\nunknown ttyr1h\ndialup  ttyr1H\n"
                  "unknown ttyr2a\ndialup  ttyr2A\nunknown ttyr2b\ndialup  ttyr2B\nunknown ttyr2c\ndialup  ttyr2C\n"
                  "unknown ttyr2d\ndialup  ttyr2D\n",
              ttytype);
    // The relink made the device nodes with the configured majors.
    std::string ls;
    // awk joins the fifth and sixth columns, which ls prints as "61," and "203", into "61,203".
    // The expected lines follow the order in which ls sorts the names, not the order of the
    // arguments.
    sim.sh("ls -l /dev/ttya01 /dev/ttyA16 /dev/prd16 /dev/ttyr1a /dev/ttyr2D /dev/trvadl | awk '{print $5 $6, $NF}'",
           &ls);
    EXPECT_EQ("61,203 /dev/prd16\n62,0 /dev/trvadl\n60,27 /dev/ttyA16\n60,140 /dev/ttya01\n60,128 /dev/ttyr1a\n"
              "60,11 /dev/ttyr2D\n",
              ls);
    EXPECT_EQ("0\n", sim.read("/tmp/relink_log"));
    EXPECT_TRUE(Has(sim.read("/etc/inittab"), "Ea01:23:off:/etc/getty ttya01 m\n"));
}

TEST(TrvaBuild, SecondRunKeepsAModifiedStartScript)
{
    Sim sim;
    InstalledTrva(sim, Golden("trv64/trvaconf"));
    // Mode 0700 is set on purpose: the run must keep the changed text but still bring the mode to
    // 755.
    sim.write("/etc/rc.d/5/vorndl", "# local changes\n/etc/vorndl /dev/trvadl -v &\n", 0700);
    // An earlier build's package is in the link kit and its nodes in /dev.
    sim.write("/etc/conf/node.d/trva",
              "trva\tttya01\tc\t128\ntrva\tttyz40\tc\t129\ntrva\tttyr1a\tc\t130\ntrv1 trvadl c 0\n");
    // This row gives the old trva major 60. The lookup can then find an earlier instance, which is
    // what makes the run remove its entry and its device nodes.
    sim.write("/etc/conf/cf.d/mdevice", sim.read("/etc/conf/cf.d/mdevice") + "trva\tIocrwi\tictH\ttrva\t0\t60\t1\t128\t-1\n");
    // Three of the nodes match lines of the old node file. ttyz41 with minor 131 is not listed
    // there, so it shows that removal goes by the file and not by the major number alone.
    ASSERT_EQ(0, sim.sh("mknod /dev/ttyz40 c 60 129 && mknod /dev/ttyz41 c 60 131 && mknod /dev/ttya01 c 60 128 && "
                        "mknod /dev/ttyr1a c 60 130"));
    Term t(sim, Trvainst("-q"));
    ASSERT_TRUE(t.waitFor("Do you want to rebuild the kernel now (y/n)?", 60000)) << t.screen();
    EXPECT_FALSE(t.find("A modified /etc/rc.d/5/vorndl was detected.", nullptr, nullptr)); // quiet
    t.type("n");
    EXPECT_EQ(0, t.wait());
    EXPECT_EQ("# local changes\n/etc/vorndl /dev/trvadl -v &\n", sim.read("/etc/rc.d/5/vorndl"));
    EXPECT_EQ("755\n", Mode(sim, "/etc/rc.d/5/vorndl"));
    // The start script the build would have written is stored beside the changed one, so the
    // administrator can compare the two.
    EXPECT_EQ(StartScript, sim.read("/etc/vorn/vorndl"));
    // Exactly the nodes the old configuration made are gone.
    EXPECT_FALSE(sim.exists("/dev/ttyz40"));
    EXPECT_FALSE(sim.exists("/dev/ttya01"));
    EXPECT_FALSE(sim.exists("/dev/ttyr1a"));
    EXPECT_TRUE(sim.exists("/dev/ttyz41"));
    // The old instance's configure entry was removed before the new one.
    std::vector<std::string> calls = LinkKitCalls(sim, "configure -j trv1");
    // An ASSERT and not an EXPECT, because calls[2] is read next and a shorter list would be
    // indexed past its end. The first two calls are the lookups of trv1 and trva; the lookup of
    // trva answers 60, so the removal follows at once.
    ASSERT_GE(calls.size(), 4u);
    EXPECT_EQ("./configure -m 60 -c -d", calls[2]);

    // Without -q the modification is reported.
    PmcyyWrites(sim, "pcytconf", Golden("yt/pcytconf"));
    Term t2(sim, Trvainst("-i -r"));
    ASSERT_TRUE(t2.waitFor("Do you want to rebuild the kernel now (y/n)?", 60000)) << t2.screen();
    EXPECT_TRUE(Has(t2.output(), "A modified /etc/rc.d/5/vorndl was detected.")) << t2.screen();
    EXPECT_TRUE(Has(t2.output(), "Putting new copy in /etc/vorn/vorndl."));
    t2.type("n");
    EXPECT_EQ(0, t2.wait());
    EXPECT_EQ("# local changes\n/etc/vorndl /dev/trvadl -v &\n", sim.read("/etc/rc.d/5/vorndl"));
}

// ---------------------------------------------------------------- the whole road

namespace {

// trvainst -i -e from the first screen to the Lvistra/Altpin screen with the
// defaults: one TRV/Y ISA board, Basic, two 16-port concentrators (a, b).
// From the board form to the Lvistra/Altpin screen; first is the text of
// the screen that F5 opens on the board form.
void ToLvisScreen(Term &t, const std::string &first = " Basic Configuration ")
{
    // Each step waits for its screen before the next key, so a key never reaches a screen that is
    // still being drawn. A failed ASSERT returns only from this helper; callers wrap it in
    // ASSERT_NO_FATAL_FAILURE so that the test itself stops as well.
    ASSERT_TRUE(t.waitFor(" Board Configuration ", 30000)) << t.screen();
    t.key("F5");
    ASSERT_TRUE(t.waitFor(first)) << t.screen();
    t.key("F5");
    ASSERT_TRUE(t.waitFor(" TRV/Y Line Configuration ")) << t.screen();
    t.key("F5");
    ASSERT_TRUE(t.waitFor(" Lvistra/Altpin ")) << t.screen();
}

// The text inside the build window (rows 6 on, columns 8 to 71), its rows
// joined by blanks: a message as the window wraps it.
// From the TRV/Y line screen back out with Esc through the Basic and board
// screens: the run ends with 1.
void LeaveFromTheLineScreen(Term &t)
{
    ASSERT_TRUE(t.waitFor(" TRV/Y Line Configuration ")) << t.screen();
    t.key("Esc");
    ASSERT_TRUE(t.waitFor(" Basic Configuration ")) << t.screen();
    t.key("Esc");
    ASSERT_TRUE(t.waitFor(" Board Configuration ")) << t.screen();
    t.key("Esc");
    EXPECT_EQ(1, t.wait());
}

// The text inside the build window (rows 6 on, columns 8 to 71), its rows
// joined by blanks: a message as the window wraps it.
std::string BuildWindowText(const Term &t)
{
    std::string text;
    // Reads rows 6 to 21 and columns 8 to 71, inside the frame. Frame characters stay out of the
    // text, and a message that wraps over two rows still compares as one sentence.
    for (int r = 6; r < 22; r++) {
        std::string row;
        for (int c = 8; c < 72; c++) {
            // A cell that was never written has codepoint 0 and counts as a blank. Other
            // codepoints are cut to one char, which is enough for the plain ASCII messages the
            // tests look for.
            unsigned cp = t.cell(r, c).codepoint;
            row += cp == 0 ? ' ' : static_cast<char>(cp);
        }
        // For a row of blanks find_last_not_of returns npos, and npos + 1 is 0, so the whole row
        // is erased.
        row.erase(row.find_last_not_of(' ') + 1);
        // min guards the emptied row: find_first_not_of then gives npos, which is limited to the
        // size 0. Such rows add nothing below, so empty rows between paragraphs do not leave
        // double blanks.
        row.erase(0, std::min(row.size(), row.find_first_not_of(' ')));
        if (!row.empty())
            text += (text.empty() ? "" : " ") + row;
    }
    return text;
}

// The build window shows every one of the texts.
Term::Result WaitText(Term &t, const std::vector<std::string> &texts, int ms = 60000)
{
    std::string what = "the build window shows";
    for (const std::string &text : texts)
        what += " \"" + text + "\"";
    // The window is read anew on each check, and all the texts must be there at the same moment.
    // Texts that appear one after the other on changing windows do not satisfy the wait.
    return t.waitUntil(what, [&] {
        const std::string shown = BuildWindowText(t);
        return std::all_of(texts.begin(), texts.end(), [&](const std::string &text) { return Has(shown, text); });
    }, ms);
}
Term::Result WaitText(Term &t, const std::string &text, int ms = 60000)
{
    // The type is spelled out so that the call picks the vector overload; it would otherwise be
    // this function again.
    return WaitText(t, std::vector<std::string>{text}, ms);
}

// Turns a list of calls into one text with a line for each call. gtest prints a line-by-line
// difference for such texts, which is far easier to read than two long vectors.
std::string Lines(const std::vector<std::string> &lines)
{
    std::string s;
    for (const std::string &l : lines)
        s += l + "\n";
    return s;
}

// Terminal types of a 16-port concentrator of letter x, from 1.
std::string TypesOf(char x)
{
    std::string s;
    char X = static_cast<char>(x - 'a' + 'A');
    for (int n = 1; n <= 16; n++) {
        // Two digits and the terminating zero. With x = 'b' and n = 3 the loop adds "unknown
        // ttyb03" and "dialup  ttyB03"; "dialup" is followed by two blanks, so the names line up
        // as they do in the file.
        char num[3];
        std::snprintf(num, sizeof num, "%02d", n);
        s += std::string("unknown tty") + x + num + "\n" + "dialup  tty" + X + num + "\n";
    }
    return s;
}

}  // namespace

TEST(TrvaRoad, InstallFromTheFirstScreenAndRelink)
{
    Sim sim;
    Term t(sim, {"/etc/vorn/trvainst", "-i", "-e"});
    ASSERT_NO_FATAL_FAILURE(ToLvisScreen(t));
    // Leaves the screen with its defaults, which include the Lumivistra driver. That driver is
    // built first and takes major 60, so trva and trv1 move up to 61 and 62 in the checks below.
    t.key("F5");
    ASSERT_TRUE(t.waitFor("Lvis driver configuration completed.", 30000)) << t.screen();
    EXPECT_TRUE(t.find("Major device number is 60.", nullptr, nullptr)) << t.screen();
    // The build waits for a key after the Lumivistra part; without this one it would never reach
    // the relink question.
    t.type(" ");
    ASSERT_TRUE(t.waitFor("Do you want to rebuild the kernel now (y/n)?", 60000)) << t.screen();
    int r, c;
    ASSERT_TRUE(t.find(" Driver Install ", &r, &c));
    EXPECT_EQ(5, r);
    // The title text begins with a blank, so c + 1 is its first visible letter.
    EXPECT_TRUE(t.cell(r, c + 1).bold);
    // Bold white on a colour, not on the window's black.
    EXPECT_EQ(7, t.cell(r, c + 1).fg % 8);
    EXPECT_NE(t.cell(r + 1, c + 1).bg, t.cell(r, c + 1).bg);
    EXPECT_TRUE(t.find("Major device number for trva is 61.", nullptr, nullptr)) << t.screen();
    EXPECT_TRUE(t.find("Major device number for trv1 is 62.", nullptr, nullptr));
    EXPECT_TRUE(t.find("TRVA device drivers installed.", nullptr, nullptr));
    t.type("y");
    ASSERT_NO_FATAL_FAILURE(ConfirmRelink(t));
    EXPECT_EQ(0, t.wait());
    EXPECT_TRUE(t.lineModeSane());

    // With 32 ports one instance is enough, so no trvb entry is added, though its major is still
    // looked up. The lvis calls come first because the list starts at "configure -j lvis".
    EXPECT_EQ(Lines({"./configure -j lvis", "./configure -j NEXTMAJOR",
                     "./configure -c -m 60 -a lvisopen lvisclose lvisread lviswrite lvisioctl lvisinit -l 4",
                     "/etc/conf/bin/idinstall -d lvis", "/etc/conf/bin/idinstall -a lvis",
                     "./configure -j trv1", "./configure -j trva", "./configure -j trvb", "./configure -j trvc",
                     "./configure -j trvd", "./configure -j trve", "./configure -j trvf", "./configure -j trvg",
                     "./configure -j trvh", "./configure -j trvi", "./configure -j trvj", "./configure -j trvk",
                     "./configure -j trvl", "./configure -j trvm", "./configure -j trvn",
                     "./configure -j NEXTMAJOR",
                     "./configure -c -m 61 -a trvaopen trvaclose trvaread trvawrite trvaioctl trvainit -l 4",
                     "./configure -j NEXTMAJOR",
                     "./configure -c -m 62 -a trv1open trv1close trv1read trv1write trv1ioctl trv1init",
                     "/etc/conf/bin/idinstall -d trva", "/etc/conf/bin/idinstall -a trva",
                     "/etc/conf/bin/idinstall -d trv1", "/etc/conf/bin/idinstall -a trv1"}),
              Lines(LinkKitCalls(sim, "configure -j lvis")));

    // The link kit tree: lvis, trva with the package files, the stub.
    EXPECT_EQ("long lvis_tty[832];\nlong lvisdev[240];\nlong lvis_b[32];\nlong lvis_ndev = 32;\n",
              sim.read("/etc/conf/pack.d/lvis/space.c"));
    // One node line covers the 32 Lumivistra devices; the relinked system below has them as lty000
    // to lty031, with minors 0 to 31.
    EXPECT_EQ("lvis\tlty\tc\t32\n", sim.read("/etc/conf/node.d/lvis"));
    EXPECT_FALSE(sim.exists("/etc/conf/init.d/lvis"));
    EXPECT_TRUE(Has(sim.read("/etc/conf/pack.d/trva/space.c"),
                    "long\ttrva_tty[1664] = {0};\n") && Has(sim.read("/etc/conf/pack.d/trva/space.c"), "#define\tTRVA_MERGE\tMRG_CNTLS|0x10\n"));
    std::string node = sim.read("/etc/conf/node.d/trva");
    // The first port shows the four ranges of minors: lower-case tty from 128, lower-case printer
    // from 192, upper-case tty from 0 and upper-case printer from 64. The last port, position 31,
    // therefore has printer prB16 at 64 + 31 = 95.
    EXPECT_EQ(0u, node.find("trva\tttya01\tc\t128\ntrva\tpra01\tc\t192\ntrva\tttyA01\tc\t0\ntrva\tprA01\tc\t64\n"));
    EXPECT_TRUE(Has(node, "trva\tprB16\tc\t95\ntrv1 trvadl c 0\n")) << node;
    const std::string init = sim.read("/etc/conf/init.d/trva");
    // 32 ports with a getty line for each of their two tty names make 64 lines.
    EXPECT_EQ(64, std::count(init.begin(), init.end(), '\n'));
    std::string inittab = sim.read("/etc/inittab");
    // The console entry was there before the install and must survive when the relink puts the
    // inittab together.
    EXPECT_TRUE(Has(inittab, "co:234:respawn:/etc/getty tty01 sc_m\n")) << inittab;
    EXPECT_TRUE(Has(inittab, "Ea01:23:off:/etc/getty ttya01 m\n") && Has(inittab, "EB16:23:off:/etc/getty ttyB16 2\n"))
        << inittab;

    // The terminal line files, the start scripts.
    EXPECT_FALSE(Has(sim.read("/etc/gettydefs"), "IXANY"));
    // The copy kept as gettydefs.sco must equal the file of the base system byte for byte, so it
    // has to be taken before IXANY is removed.
    EXPECT_EQ(sim.read("/etc/gettydefs.sco"), ReadFile(std::string(SIMSYS_BASE) + "/etc/gettydefs"));
    EXPECT_EQ(ReadFile(std::string(SIMSYS_BASE) + "/etc/ttytype") + TypesOf('a') + TypesOf('b'),
              sim.read("/etc/ttytype"));
    EXPECT_EQ(StartScript, sim.read("/etc/rc.d/5/vorndl"));
    EXPECT_EQ("755\n", Mode(sim, "/etc/rc.d/5/vorndl"));
    EXPECT_EQ("# Clean Up for Vorn's Lvistra Devices\nrm -f /dev/lty?*\n", sim.read("/etc/rc.d/8/vornlvis"));
    EXPECT_EQ("744\n", Mode(sim, "/etc/rc.d/8/vornlvis"));

    // Committed: the configuration as chosen and the family marker.
    std::string conf = sim.read("/etc/vorn/trva/trvaconf");
    // The backup equals the new configuration and not the one from before the run, since it is
    // written from what was just chosen.
    EXPECT_EQ(sim.read("/etc/vorn/trva/trvaconf.bak"), conf);
    for (const char *part : {"board\tVorn_Sorrelband_TRV/Y_ISA\n\tio 0x108\n", "\tstatus Yes\n",
                             "\t\tconc trv\n", "\t\t\tnports 16\n\t\t\tid a\n", "\t\t\tnports 16\n\t\t\tid b\n"})
        EXPECT_TRUE(Has(conf, part)) << part << conf;
    // The TRVA marker means the family is installed. TRVACONFIG must be gone once the run has
    // committed its configuration.
    EXPECT_TRUE(sim.exists("/etc/vorn/trva/TRVA"));
    EXPECT_FALSE(sim.exists("/etc/vorn/trva/TRVACONFIG"));
    EXPECT_EQ("0\n", sim.read("/tmp/relink_log"));

    // The relinked kernel's device nodes, as the next run's letter scan sees them.
    std::string ls;
    sim.sh("ls -l /dev/ttya01 /dev/ttyB16 /dev/lty000 /dev/lty031 /dev/trvadl | awk '{print $5 $6, $NF}'", &ls);
    // ttyB16 is the sixteenth port of the second concentrator, position 31, and an upper-case tty
    // minor is the bare position: 61,31. Its lower-case partner would stand 128 higher, as ttya01
    // does at 128.
    EXPECT_EQ("60,0 /dev/lty000\n60,31 /dev/lty031\n62,0 /dev/trvadl\n61,31 /dev/ttyB16\n61,128 /dev/ttya01\n", ls);
}

TEST(TrvaRoad, DecliningTheRelinkLeavesItDue)
{
    Sim sim;
    Term t(sim, {"/etc/vorn/trvainst", "-i", "-e"});
    ASSERT_NO_FATAL_FAILURE(ToLvisScreen(t));
    // The blank changes the Lumivistra answer from its default Yes, so F5 goes straight to the
    // TRVA build and no completion message waits for a key.
    t.type(" ");  // Lumivistra: No
    t.key("F5");
    ASSERT_TRUE(t.waitFor("Do you want to rebuild the kernel now (y/n)?", 60000)) << t.screen();
    t.type("n");
    EXPECT_EQ(0, t.wait());
    EXPECT_EQ("1\n", sim.read("/tmp/relink_log"));
    // Declining the relink is not a failure: the run ends with 0, the family marker is written and
    // the package stays in the link kit. Only the kernel and the device nodes are still to come.
    EXPECT_TRUE(sim.exists("/etc/vorn/trva/TRVA"));
    EXPECT_FALSE(sim.exists("/etc/conf/pack.d/lvis"));
    EXPECT_TRUE(sim.exists("/etc/conf/pack.d/trva/space.c"));
    EXPECT_FALSE(sim.exists("/dev/ttya01"));  // made by the relink only
    EXPECT_FALSE(Logged(sim, "./link_unix"));
}

// A hang-up or termination at the relink question after the link kit
// changed: what was built is recorded, as a declined relink leaves it (the
// family's marker and the relink due for the next zel).
TEST(TrvaRoad, HangupAtTheRelinkQuestionLeavesTheBuildRecorded)
{
    for (int sig : {SIGHUP, SIGTERM}) {
        SCOPED_TRACE(sig);
        Sim sim("hangup_" + std::to_string(sig));
        Term t(sim, {"/etc/vorn/trvainst", "-i", "-e"});
        ASSERT_NO_FATAL_FAILURE(ToLvisScreen(t));
        t.key("F5");
        ASSERT_TRUE(t.waitFor("Lvis driver configuration completed.", 30000)) << t.screen();
        t.type(" ");
        ASSERT_TRUE(t.waitFor("Do you want to rebuild the kernel now (y/n)?", 60000)) << t.screen();
        ASSERT_NO_FATAL_FAILURE(termtest::EndsOnSignal(t, sig));
        for (const char *p : {"lvis", "trva", "trv1"})
            EXPECT_TRUE(sim.exists(std::string("/etc/conf/pack.d/") + p + "/Driver.o")) << p;
        EXPECT_TRUE(sim.exists("/etc/vorn/trva/TRVA"));
        EXPECT_FALSE(sim.exists("/etc/vorn/trva/TRVACONFIG"));
        EXPECT_EQ("1\n", sim.read("/tmp/relink_log"));
        EXPECT_EQ(sim.read("/etc/vorn/trva/trvaconf.bak"), sim.read("/etc/vorn/trva/trvaconf"));
        EXPECT_FALSE(Logged(sim, "./link_unix"));
        std::string out;
        EXPECT_EQ(0, sim.sh("ls -d /tmp/vornkit.* 2>/dev/null | wc -l", &out));
        EXPECT_EQ("0\n", out) << "the work folder is gone";
    }
}

// A failed idinstall of any instance of the driver, the stub's included:
// reported, no relink question, nothing committed.
TEST(TrvaRoad, FailedIdinstallCommitsNothing)
{
    // trva and trv1 exist in each build, so the fresh configuration will do for them. trvb needs
    // more ports than one instance serves, so its row brings a larger configuration, which also
    // changes the screen that F5 opens.
    const struct {
        const char *instance;
        std::string conf;     // the configuration, "" for the fresh system's
        const char *first;    // the screen F5 opens on the board form
    } cases[] = {
        {"trva", "", " Basic Configuration "},
        {"trv1", "", " Basic Configuration "},
        {"trvb", Golden("trv65/trvaconf"), "Total Concentrators:"},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.instance);
        Sim sim;
        if (!k.conf.empty())
            sim.write("/etc/vorn/trva/trvaconf", k.conf);
        // Taken from the simulated system even when the row writes nothing, so the comparison at
        // the end holds for the fresh configuration too.
        const std::string before = sim.read("/etc/vorn/trva/trvaconf");
        sim.setting(std::string("idinstall.") + k.instance + ".status", "1\n");
        Term t(sim, {"/etc/vorn/trvainst", "-i", "-e"});
        ASSERT_NO_FATAL_FAILURE(ToLvisScreen(t, k.first));
        t.type(" ");
        t.key("F5");
        ASSERT_TRUE(t.waitFor("There were errors encountered during the process.", 60000)) << t.screen();
        // Answers the offer to look at the errors; the q further down leaves that view again. The
        // reason in plain words appears only after it is closed.
        t.type("y");
        ASSERT_TRUE(t.waitFor(std::string("idinstall: ERROR: cannot add the ") + k.instance + " package (status 1)"))
            << t.screen();
        t.type("q");
        ASSERT_TRUE(t.waitFor(std::string("The link kit could not install the ") + k.instance + " driver.")) << t.screen();
        // trv1 is installed last, so in its row trva has already gone in and its message may be on
        // the screen. For the other two the message must not have appeared.
        if (std::string(k.instance) != "trv1") {
            EXPECT_FALSE(t.find("TRVA device drivers installed.", nullptr, nullptr));
        }
        t.type(" ");
        // Back on the screen where F5 was pressed; leaving abandons the run.
        ASSERT_TRUE(t.waitFor(" TRV/Y Line Configuration ")) << t.screen();
        EXPECT_FALSE(t.find("Do you want to rebuild the kernel now", nullptr, nullptr));
        // Each Esc goes back one screen, and each screen is waited for, so the test also proves
        // that the run stays usable after the failure. The final Esc on the board form abandons
        // the run with status 1.
        t.key("Esc");
        ASSERT_TRUE(t.waitFor(k.first)) << t.screen();
        t.key("Esc");
        ASSERT_TRUE(t.waitFor(" Board Configuration ")) << t.screen();
        t.key("Esc");
        EXPECT_EQ(1, t.wait());
        EXPECT_FALSE(sim.exists("/etc/vorn/trva/TRVA"));
        EXPECT_EQ(before, sim.read("/etc/vorn/trva/trvaconf"));
        EXPECT_FALSE(sim.exists("/tmp/relink_log"));
        EXPECT_FALSE(Logged(sim, "./link_unix"));
        // The stub follows the other instances. When one of those fails, its own installation must
        // not even have been tried.
        if (std::string(k.instance) != "trv1") {
            EXPECT_FALSE(Logged(sim, "/etc/conf/bin/idinstall -a trv1"));
        }
        EXPECT_TRUE(Has(sim.read("/etc/vorn/trva/trvalog"),
                        std::string("\tThe link kit could not install the ") + k.instance + " driver.\n"));
    }
}

// A configure entry the link kit refuses stops the build as a failed
// idinstall does: said in the build window, its error in the build log and
// not across the screen, nothing installed.
TEST(TrvaBuild, RefusedConfigureEntryStopsTheBuild)
{
    for (const char *instance : {"trva", "trv1"}) {
        SCOPED_TRACE(instance);
        Sim sim;
        InstalledTrva(sim, Golden("trv64/trvaconf"));
        // Only the call that adds the entry of this instance fails: the pattern needs " -a "
        // followed by, say, "trvaopen". Lookups and the entries of other drivers go on to the real
        // program, so for trv1 the trva entry is added before the refusal.
        sim.write("/root/configure",
                  std::string("#!/bin/bash\ncase \" $* \" in *' -a ") + instance +
                      "open '*) echo 'configure: cannot add the entry' >&2; exit 1 ;; esac\n"
                      "exec /etc/conf/cf.d/configure.real \"$@\"\n",
                  0755);
        // The real configure is copied aside before the replacement is put in its place; the
        // replacement hands on to that copy, and the other order would make it call itself.
        Term t(sim, {"/bin/sh", "-c",
                     "cd /etc/conf/cf.d && cp configure configure.real && cp /root/configure configure && "
                     "exec /etc/vorn/trvainst -q"});
        ASSERT_TRUE(WaitText(t, std::string("The link kit could not configure the ") + instance +
                                    " driver. The driver installation has not been completed."))
            << t.screen();
        // The program's message went to its error output. It must not be printed across the
        // window; the build log holds the failure, with its exit status, instead.
        EXPECT_FALSE(t.find("cannot add the entry", nullptr, nullptr)) << t.screen();
        t.type(" ");
        EXPECT_EQ(1, t.wait());
        EXPECT_TRUE(t.lineModeSane());
        // No package may be added, for trv1 either, although trva's entry had been accepted by
        // then: the packages are added only after every entry is in place.
        EXPECT_FALSE(Logged(sim, "/etc/conf/bin/idinstall -a"));
        EXPECT_FALSE(sim.exists("/tmp/relink_log"));
        EXPECT_TRUE(Has(sim.read("/etc/vorn/trva/trvalog"), "exit status 1")) << sim.read("/etc/vorn/trva/trvalog");
    }
}

// ---------------------------------------------------------------- refusals

TEST(TrvaRefusals, EightBoardsShowTrv2bigAndEndTheScreen)
{
    Sim sim;
    std::string conf = "config_begin\n";
    // Eight boards are one more than the limit of 7. They belong to another family and no board
    // form is open, so the refusal ends the run and does not go back to a screen.
    for (int i = 0; i < 8; i++)
        conf += "board\tCorvinth_Yw_8\n\tnports 8\n";
    sim.write("/etc/vorn/trva/CORV", "TRUE\n");
    sim.write("/etc/vorn/trva/corvconf", conf + "config_end\n");
    Term t(sim, Trvainst("-q"));
    ASSERT_TRUE(t.waitFor("TOO MANY BOARDS", 30000)) << t.screen();
    // Closes the text about too many boards; the reason in the build window comes after it.
    t.type("q");
    EXPECT_TRUE(WaitText(t, "8 boards are configured: the TRVA driver serves at most 7. Nothing has been installed."))
        << t.screen();
    t.type(" ");
    EXPECT_EQ(1, t.wait());
    EXPECT_TRUE(t.lineModeSane());
    EXPECT_FALSE(Logged(sim, "/etc/conf/bin/idinstall"));
    // The log is not even started, which shows that the boards are counted before the build writes
    // anything.
    EXPECT_FALSE(sim.exists("/etc/vorn/trva/trvalog"));
}

TEST(TrvaRefusals, MissingSizeFilesEndTheScreenWithAReason)
{
    {
        // The two simulated systems in this test are given names of their own, one for each
        // missing file.
        Sim sim("TrvaRefusals.MissingTrvaSiz");
        InstalledTrva(sim, Golden("trv64/trvaconf"));
        // The file is removed inside the simulated system right before the start, so the installer
        // meets its absence during the build.
        Term t(sim, {"/bin/sh", "-c", "rm -f /etc/vorn/trva/trva.siz; exec /etc/vorn/trvainst -q"});
        EXPECT_TRUE(WaitText(t, "Cannot read the driver's size file /etc/vorn/trva/trva.siz")) << t.screen();
        t.type(" ");
        EXPECT_EQ(1, t.wait(60000));
        EXPECT_TRUE(t.lineModeSane());
        EXPECT_FALSE(Logged(sim, "/etc/conf/bin/idinstall"));
    }
    {
        Sim sim("TrvaRefusals.MissingLvisSiz");
        Term t(sim, {"/bin/sh", "-c", "rm -f /etc/vorn/lvis/lvis.siz; exec /etc/vorn/trvainst -i -e"});
        ASSERT_NO_FATAL_FAILURE(ToLvisScreen(t));
        t.key("F5");
        // Back on the screen, nothing built.
        EXPECT_TRUE(WaitText(t, "Cannot read the Lumivistra driver's size file /etc/vorn/lvis/lvis.siz")) << t.screen();
        t.type(" ");
        // Here the board form was open, so the refusal returns to the line screen, and three
        // screens have to be left one by one. The -q run above has no such screens and ends after
        // a single key.
        for (const char *screen : {" TRV/Y Line Configuration ", " Basic Configuration ", " Board Configuration "}) {
            ASSERT_TRUE(t.waitFor(screen)) << t.screen();
            t.key("Esc");
        }
        EXPECT_EQ(1, t.wait(60000));
        EXPECT_TRUE(t.lineModeSane());
        EXPECT_FALSE(Logged(sim, "/etc/conf/bin/idinstall"));
        EXPECT_FALSE(sim.exists("/etc/vorn/trva/TRVA"));
    }
}

// A file that no read may take: a FIFO, a link to /dev/zero, a file larger
// than any real one of its kind. How each is made, how the test sees it
// kept, and the reason the program gives.
struct UnreadableKind {
    std::string make, kept, reason;
};

// trvainst with args in a system where the file has been made so in the same
// start (the shipped files are laid down again at each); the status 99 when
// the file was not kept.
std::vector<std::string> TrvainstWith(const UnreadableKind &k, const std::string &args)
{
    return {"/bin/sh", "-c", k.make + " && /etc/vorn/trvainst " + args + "; s=$?; " + k.kept + " || s=99; exit $s"};
}

std::vector<UnreadableKind> UnreadableKinds(const std::string &p, size_t limit)
{
    const std::string over = std::to_string(limit + 1);
    return {{"rm -f " + p + " && mkfifo " + p, "test -p " + p, "not a regular file"},
            {"ln -sf /dev/zero " + p, "test -L " + p, "not a regular file"},
            {"truncate -s " + over + " " + p, "test $(stat -c %s " + p + ") -eq " + over,
             "larger than " + std::to_string(limit) + " bytes"}};
}

// A size file that no read may take stops the build before anything is
// installed, saying why; the file stays as it was.
TEST(TrvaRefusals, SizeFilesNoReadMayTakeStopTheBuild)
{
    const std::string trvaSiz = "/etc/vorn/trva/trva.siz", lvisSiz = "/etc/vorn/lvis/lvis.siz";
    for (const std::string &path : {trvaSiz, lvisSiz}) {
        for (const UnreadableKind &k : UnreadableKinds(path, SIZE_FILE_MAX)) {
            SCOPED_TRACE(k.make);
            Sim sim;
            if (path == trvaSiz) {
                InstalledTrva(sim, Golden("trv64/trvaconf"));
                Term t(sim, TrvainstWith(k, "-q"));
                EXPECT_TRUE(WaitText(t, "Cannot read the driver's size file " + path + ": " + k.reason + "."))
                    << t.screen();
                t.type(" ");
                EXPECT_EQ(1, t.wait(60000));
                EXPECT_TRUE(t.lineModeSane());
            } else {
                Term t(sim, TrvainstWith(k, "-i -e"));
                ASSERT_NO_FATAL_FAILURE(ToLvisScreen(t));
                t.key("F5");
                EXPECT_TRUE(WaitText(t, "Cannot read the Lumivistra driver's size file " + path + ": " + k.reason +
                                            "."))
                    << t.screen();
                t.type(" ");
                for (const char *screen : {" TRV/Y Line Configuration ", " Basic Configuration ",
                                           " Board Configuration "}) {
                    ASSERT_TRUE(t.waitFor(screen)) << t.screen();
                    t.key("Esc");
                }
                EXPECT_EQ(1, t.wait(60000));
                EXPECT_TRUE(t.lineModeSane());
            }
            EXPECT_FALSE(Logged(sim, "/etc/conf/bin/idinstall"));
        }
    }
}

// A Lumivistra answer file that no read may take ends the run when the
// screen would show it, with the reason on the terminal; nothing is
// installed and the file stays as it was.
TEST(TrvaRefusals, AnswerFilesNoReadMayTakeEndTheRun)
{
    for (const char *file : {"/etc/vorn/lvis/lvisinstall", "/etc/vorn/lvis/lvisno"}) {
        const std::string path = file;
        for (const UnreadableKind &k : UnreadableKinds(path, ANSWER_FILE_MAX)) {
            SCOPED_TRACE(k.make);
            Sim sim;
            Term t(sim, TrvainstWith(k, "-i -e"));
            ASSERT_TRUE(t.waitFor(" Board Configuration ", 30000)) << t.screen();
            t.key("F5");
            ASSERT_TRUE(t.waitFor(" Basic Configuration ")) << t.screen();
            t.key("F5");
            ASSERT_TRUE(t.waitFor(" TRV/Y Line Configuration ")) << t.screen();
            t.key("F5");
            EXPECT_EQ(1, t.wait(60000)) << t.screen();
            EXPECT_TRUE(Has(t.output(), "Cannot read the Lumivistra answer file " + path + ": " + k.reason +
                                            ". Nothing has been installed."))
                << t.screen();
            EXPECT_TRUE(t.lineModeSane());
            EXPECT_FALSE(Logged(sim, "/etc/conf/bin/idinstall"));
        }
    }
}

TEST(TrvaRefusals, FailedTtytypeEditLeavesTheFileWhole)
{
    Sim sim;
    PmcyyWrites(sim, "pcytconf", Golden("yt/pcytconf"));
    ASSERT_EQ(0, sim.sh("mkdir /etc/ttytypey"));  // the edit cannot write its result
    const std::string before = sim.read("/etc/ttytype");
    Term t(sim, Trvainst("-i -r"));
    ASSERT_TRUE(t.waitFor("Do you want to rebuild the kernel now (y/n)?", 60000)) << t.screen();
    t.type("n");
    // A failed edit of ttytype does not stop the run: the relink question still comes and the
    // status is 0. The failure is told in the log, and the file keeps its old content.
    EXPECT_EQ(0, t.wait());
    EXPECT_EQ(before, sim.read("/etc/ttytype"));
    EXPECT_TRUE(Has(sim.read("/etc/vorn/trva/trvalog"), "/etc/ttytype could not be edited"));
}

TEST(TrvaBuild, Release32v2EditsTheMergeControls)
{
    Sim sim;
    InstalledTrva(sim, Golden("trv64/trvaconf"));
    // Release 3.2v2 makes the build set TRVA_MERGE to 0, where the usual run keeps MRG_CNTLS|0x10.
    // The comparison below takes in the whole space.c, so nothing else in it may change.
    sim.setting("release", "3.2v2");
    Term t(sim, Trvainst("-q"));
    ASSERT_TRUE(t.waitFor("Do you want to rebuild the kernel now (y/n)?", 60000)) << t.screen();
    t.type("n");
    EXPECT_EQ(0, t.wait());
    // sed's p flag prints each changed line a second time.
    std::string space = sim.read("/etc/conf/pack.d/trva/space.c");
    EXPECT_EQ(Golden("trv64/Space.c") + "\n/* Multiscreen merge controls of the trva driver. */\n"
                                        "#define\tTRVA_MERGE\t0\n#define\tTRVA_MERGE\t0\n",
              space);
}

// ---------------------------------------------------------------- unsafe input

TEST(TrvaUnsafe, PlantedPackageFilesAreNeverFollowed)
{
    Sim sim;
    InstalledTrva(sim, Golden("trv64/trvaconf"));
    // With this release the build also edits the merge controls, so that step has to cope with the
    // planted links as well.
    sim.setting("release", "3.2v2");
    sim.write("/root/target", "keep\n");
    // Each name gets a link in /tmp to one file with known content. Writing through any of the
    // links would change that file, which is why "keep" is read back at the end. The commands are
    // chained with &&, and the closing true completes the last one.
    std::string plant;
    for (const char *f : {"Space.c", "Space2.c", "Node", "Init", "Master", "System", "Driver.o", "ttytype.tmp"})
        plant += std::string("ln -s /root/target /tmp/") + f + " && ";
    ASSERT_EQ(0, sim.sh(plant + "true"));
    Term t(sim, Trvainst("-q"));
    ASSERT_TRUE(t.waitFor("Do you want to rebuild the kernel now (y/n)?", 60000)) << t.screen();
    t.type("n");
    EXPECT_EQ(0, t.wait());
    EXPECT_EQ("keep\n", sim.read("/root/target"));
    // The build must still give the right result: refusing to write through a link is not enough
    // if the package then lacks its space.c.
    EXPECT_TRUE(Has(sim.read("/etc/conf/pack.d/trva/space.c"), "long\ttrva_tty[3328] = {0};\n"));
}

// The TTY ID scan of the board form run asks configure for the same majors.
TEST(TrvaUnsafe, ScanOfTheLettersUsesNoConfigureAnswerButANumber)
{
    Sim sim;
    sim.write("/root/configure",
              "#!/bin/bash\n. /usr/lib/simsys/simlib.sh\nsimlog \"$0\" \"$@\"\n"
              "[ \"$1\" = -j ] && echo '60;touch /tmp/injected;'\nexit 0\n",
              0755);
    // The touched ttya01 gives the letter scan a terminal device to look at, so that it asks
    // configure for the majors.
    Term t(sim, {"/bin/sh", "-c",
                 "cp /root/configure /etc/conf/cf.d/configure; touch /dev/ttya01; exec /etc/vorn/trvainst -i -e"});
    ASSERT_TRUE(t.waitFor(" Board Configuration ", 30000)) << t.screen();
    t.key("Esc");
    EXPECT_EQ(1, t.wait());
    // Proves that configure was really asked. Without this check the test would also pass if the
    // scan never ran its lookup.
    EXPECT_TRUE(Logged(sim, "./configure -j trva"));
    EXPECT_FALSE(sim.exists("/tmp/injected"));
}

TEST(TrvaUnsafe, ConfigureAnswersOtherThanNumbersAreNotUsed)
{
    Sim sim;
    InstalledTrva(sim, Golden("trv64/trvaconf"));
    // A configure whose answers carry shell text.
    sim.write("/root/configure",
              "#!/bin/bash\n. /usr/lib/simsys/simlib.sh\nsimlog \"$0\" \"$@\"\n"
              "[ \"$1\" = -j ] && echo '60;touch /tmp/injected'\nexit 0\n",
              0755);
    Term t(sim, {"/bin/sh", "-c", "cp /root/configure /etc/conf/cf.d/configure; exec /etc/vorn/trvainst -q"});
    ASSERT_TRUE(t.waitFor("Do you want to rebuild the kernel now (y/n)?", 60000)) << t.screen();
    t.type("n");
    // The run goes on to its normal end without a major number. The log keeps the answer as it was
    // received and says that no next major could be had.
    EXPECT_EQ(0, t.wait());
    EXPECT_FALSE(sim.exists("/tmp/injected"));
    EXPECT_FALSE(Logged(sim, "./configure -m"));
    EXPECT_FALSE(Logged(sim, "./configure -c"));
    std::string log = sim.read("/etc/vorn/trva/trvalog");
    EXPECT_TRUE(Has(log, "\t60;touch /tmp/injected\n")) << log;
    EXPECT_TRUE(Has(log, "\tFailed to get next major device number.\n")) << log;
}

TEST(TrvaBuild, CorvinthRunNamesTheSameDevicesEverywhere)
{
    // Without prefix lines the node, init and ttytype files share one default.
    Sim sim;
    PmcyyWrites(sim, "corvconf", Golden("corv/corvconf"));
    Term t(sim, Trvainst("-i -a"));
    ASSERT_TRUE(t.waitFor("Do you want to rebuild the kernel now (y/n)?", 60000)) << t.screen();
    t.type("n");
    EXPECT_EQ(0, t.wait());
    // Node, init and ttytype files are written in separate steps, so all three are checked for the
    // same names. Port 017 appears in each of them; its minor 151 is 128 + 23, and 23 is 17 in
    // hexadecimal.
    EXPECT_EQ(Golden("corv/Node") + "trv1 trvadl c 0\n", sim.read("/etc/conf/node.d/trva"));
    EXPECT_EQ(Golden("corv/Init"), sim.read("/etc/conf/init.d/trva"));
    std::string ttytype = sim.read("/etc/ttytype");
    EXPECT_TRUE(Has(ttytype, "\nunknown ttya000\ndialup  ttyA000\nunknown ttya001\n")) << ttytype;
    EXPECT_TRUE(Has(ttytype, "\nunknown ttya017\ndialup  ttyA017\n")) << ttytype;
    EXPECT_TRUE(Has(sim.read("/etc/conf/node.d/trva"), "trva\tttya017\tc\t151\n"));
    EXPECT_TRUE(Has(sim.read("/etc/conf/init.d/trva"), "S17a:23:off:/etc/getty ttya017 m\n"));
}

TEST(TrvaBuild, HaltkeepKernelGetsItsOwnObject)
{
    Sim sim;
    InstalledTrva(sim, Golden("trv64/trvaconf"));
    // The length of 56 is needed because the text contains a zero byte: without it the string
    // would end after the first 11 characters and the release line would be missing from the file.
    sim.write("/unix", std::string("\177ELF kernel\0@(#)Altos/SCO UNIX System V/386 Release 3.2\0", 56));
    Term t(sim, Trvainst("-q"));
    ASSERT_TRUE(t.waitFor("Do you want to rebuild the kernel now (y/n)?", 60000)) << t.screen();
    t.type("n");
    EXPECT_EQ(0, t.wait());
    // This kernel's driver is described by a file of its own in mdevice.d, with UD added to the
    // flags and 0 as the major, and the object comes from Driver.s, though it is stored under the
    // usual name Driver.o.
    EXPECT_EQ("trva\tIocrwiUD\tictH\ttrva\t0\t0\t1\t128\t-1\n", sim.read("/etc/conf/mdevice.d/trva"));
    EXPECT_EQ(Shipped("/etc/vorn/trva/Driver.s"), sim.read("/etc/conf/pack.d/trva/Driver.o"));
}

// ------------------------------------------------------ refusals on screens

namespace {

// The TTY ID letters of a configuration, in order.
std::string IdLetters(const std::string &conf)
{
    std::string ids;
    std::istringstream in(conf);
    std::string word, letter;
    // Reads the file word by word, so indentation does not matter. The second read in the
    // condition takes the letter after "id" away, and it is not tested as a keyword itself.
    while (in >> word) {
        if (word == "id" && in >> letter)
            ids += letter;
    }
    return ids;
}

// A TRV/Y ISA board with one concentrator of letter id on each line.
std::string TrvBoard(int n, char id1, char id2)
{
    // Eight addresses of five characters stand in one string, and 5 * n picks one: n = 3 starts at
    // 15 and gives 0x208. The range is 0 to 7.
    std::string s = "board\tVorn_Sorrelband_TRV/Y_ISA\n\tio " + std::string("0x1080x1180x1280x2080x2280x3080x3280x338")
                                                                      .substr(static_cast<size_t>(5 * n), 5) +
                    "\n\tmem 0x000D0000\n\tmethod Basic\n\tstatus Yes\n";
    for (char id : {id1, id2})
        s += "\tline " + std::to_string(id == id1 ? 0 : 1) +
             "\n\t\tcable 8W/Direct\n\t\tspeed 74\n\t\tconc trv\n\t\t\tconnect 8W/Direct\n\t\t\tspeed 74\n"
             "\t\t\tnports 16\n\t\t\tid " + std::string(1, id) + "\n";
    return s;
}

}  // namespace

// Seven boards in mode Manual: each new board takes letters no other uses,
// and the whole road installs.
TEST(TrvaRoad, SevenBoardsInModeManualTakeFreeLetters)
{
    Sim sim;
    Term t(sim, {"/etc/vorn/trvainst", "-c", "-e"});
    ASSERT_TRUE(t.waitFor(" Board Configuration ", 30000)) << t.screen();
    // The count starts at one board, and six presses bring it to seven, the most the driver
    // serves.
    t.press("Space", 6);
    t.key("Tab");
    ASSERT_TRUE(t.waitFor("Current Board:  1")) << t.screen();
    for (int page = 1; page <= 7; page++) {
        ASSERT_TRUE(t.waitFor("Current Board:  " + std::to_string(page))) << t.screen();
        // F5 opens each board's own screen once, and leaving it with Esc keeps the board; F3 then
        // moves to the next page. On page 7 the loop ends with that screen still open, since the
        // road goes on from there.
        t.key("F5");
        ASSERT_TRUE(t.waitFor(" Basic Configuration ")) << t.screen();
        if (page == 7)
            break;
        t.key("Esc");
        ASSERT_TRUE(t.waitFor(" Board Configuration ")) << t.screen();
        t.key("F3");
    }
    t.key("F5");
    ASSERT_TRUE(t.waitFor(" TRV/Y Line Configuration ")) << t.screen();
    t.key("F5");
    ASSERT_TRUE(t.waitFor(" Lvistra/Altpin ")) << t.screen();
    t.type(" ");  // Lumivistra: No
    t.key("F5");
    ASSERT_TRUE(t.waitFor("Do you want to rebuild the kernel now (y/n)?", 90000)) << t.screen();
    t.type("n");
    EXPECT_EQ(0, t.wait());
    const std::string ids = IdLetters(sim.read("/etc/vorn/trva/trvaconf"));
    // Seven boards with two concentrators each need 14 letters, a to n, without a gap or a repeat.
    EXPECT_EQ("abcdefghijklmn", ids);
    EXPECT_TRUE(sim.exists("/etc/vorn/trva/TRVA"));
}

// A configuration the build cannot install goes back to the screen where
// F5 was pressed, before any driver is built; the run can be left as any.
TEST(TrvaRefusals, RefusedConfigurationsGoBackToTheScreen)
{
    std::string eight, shared;
    for (int n = 0; n < 8; n++)
        eight += TrvBoard(n, static_cast<char>('a' + 2 * n), static_cast<char>('b' + 2 * n));
    for (int n = 0; n < 7; n++)
        shared += TrvBoard(n, 'a', 'b');
    const struct {
        std::string boards;
        std::string reason;
    } cases[] = {
        {eight, "8 boards are configured: the TRVA driver serves at most 7. Nothing has been installed."},
        {shared, "TTY ID a carries 112 ports: at most 99 can be named. Nothing has been installed."},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.reason);
        Sim sim;
        const std::string conf = "config_begin\n" + k.boards + "ttyname tty\nprname pr\naltpin 0\nconfig_end\n";
        InstalledTrva(sim, conf);
        Term t(sim, {"/etc/vorn/trvainst", "-c", "-e"});
        ASSERT_NO_FATAL_FAILURE(ToLvisScreen(t));
        t.key("F5");
        if (Has(k.reason, "boards are configured")) {
            ASSERT_TRUE(t.waitFor("TOO MANY BOARDS", 30000)) << t.screen();
            t.type("q");
        }
        ASSERT_TRUE(WaitText(t, k.reason + " The driver installation has not been completed.")) << t.screen();
        t.type(" ");
        ASSERT_TRUE(t.waitFor(" TRV/Y Line Configuration ")) << t.screen();
        EXPECT_TRUE(t.running());
        ASSERT_NO_FATAL_FAILURE(LeaveFromTheLineScreen(t));
        EXPECT_TRUE(t.lineModeSane());
        EXPECT_FALSE(Logged(sim, "/etc/conf/bin/idinstall"));
        EXPECT_FALSE(sim.exists("/etc/conf/pack.d/lvis"));
        EXPECT_EQ(conf, sim.read("/etc/vorn/trva/trvaconf"));
        EXPECT_TRUE(sim.exists("/etc/vorn/trva/TRVA"));
        EXPECT_FALSE(sim.exists("/etc/vorn/trva/TRVACONFIG"));
    }
}

// The other families' boards are merged in by the build: a refusal then
// comes after the Lumivistra driver was installed, says so, and the screens
// go on with their own boards.
TEST(TrvaRefusals, RefusalAfterTheLumivistraBuildSaysWhatWasInstalled)
{
    Sim sim;
    std::string seven;
    // Seven boards pass the check on the form. The single board of the other family makes eight
    // only when the build merges the files, and by then the Lumivistra driver is in place.
    for (int n = 0; n < 7; n++)
        seven += TrvBoard(n, static_cast<char>('a' + 2 * n), static_cast<char>('b' + 2 * n));
    const std::string conf = "config_begin\n" + seven + "ttyname tty\nprname pr\naltpin 0\nconfig_end\n";
    InstalledTrva(sim, conf);
    sim.write("/etc/vorn/trva/CORV", "TRUE\n");
    sim.write("/etc/vorn/trva/corvconf", "config_begin\nboard\tCorvinth_Yw_8\n\tnports 8\nconfig_end\n");
    Term t(sim, {"/etc/vorn/trvainst", "-c", "-e"});
    ASSERT_NO_FATAL_FAILURE(ToLvisScreen(t));
    t.key("F5");
    ASSERT_TRUE(t.waitFor("Lvis driver configuration completed.", 30000)) << t.screen();
    t.type(" ");
    ASSERT_TRUE(t.waitFor("TOO MANY BOARDS", 30000)) << t.screen();
    t.type("q");
    ASSERT_TRUE(WaitText(t, "8 boards are configured: the TRVA driver serves at most 7. The Lumivistra driver has "
                            "been installed; the TRVA driver has not."))
        << t.screen();
    t.type(" ");
    ASSERT_TRUE(t.waitFor(" TRV/Y Line Configuration ")) << t.screen();
    t.key("Esc");
    ASSERT_TRUE(t.waitFor(" Basic Configuration ")) << t.screen();
    t.key("Esc");
    ASSERT_TRUE(t.waitFor(" Board Configuration ")) << t.screen();
    // The form must still count 7: the board merged in for the build may not stay in the list that
    // the screens edit.
    EXPECT_TRUE(t.waitFor("Total number of boards to be installed:  7")) << t.screen();
    t.key("Esc");
    EXPECT_EQ(1, t.wait());
    EXPECT_TRUE(sim.exists("/etc/conf/pack.d/lvis"));
    // The Lumivistra package was added, so the check names trva; the shorter prefix used in other
    // tests would match the lvis call.
    EXPECT_FALSE(Logged(sim, "/etc/conf/bin/idinstall -a trva"));
    EXPECT_EQ(conf, sim.read("/etc/vorn/trva/trvaconf"));
}

// A Lumivistra build that fails says what it left: nothing installed when it
// stopped before the link kit, a partly installed driver when its configure
// entry was already made.
TEST(TrvaBuild, FailedLumivistraBuildSaysWhatItLeft)
{
    const struct {
        const char *make;     // what makes the build fail
        const char *says;     // the message, after "could not be installed: "
        bool review;          // the error log is offered first
        bool configured;      // lvis has a configure entry afterwards
    } cases[] = {
        {"mkdir /etc/vorn/lvis/lvislog", "write /etc/vorn/lvis/lvislog: Is a directory. Nothing has been installed.",
         false, false},
        {"echo 1 >/etc/simsys/idinstall.lvis.status",
         "/etc/conf/bin/idinstall -a lvis: the link kit reported errors. The Lumivistra driver is partly installed; "
         "the TRVA driver has not been installed.", true, true},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.make);
        Sim sim;
        ASSERT_EQ(0, sim.sh(k.make));
        Term t(sim, {"/etc/vorn/trvainst", "-i", "-e"});
        ASSERT_NO_FATAL_FAILURE(ToLvisScreen(t));
        t.key("F5");
        if (k.review) {
            ASSERT_TRUE(t.waitFor("Do you want to review the error log file (y/n)?", 60000)) << t.screen();
            t.type("n");
        }
        ASSERT_TRUE(WaitText(t, std::string("The Lumivistra driver could not be installed: ") + k.says)) << t.screen();
        t.type(" ");
        ASSERT_NO_FATAL_FAILURE(LeaveFromTheLineScreen(t));
        std::string major;
        sim.sh("cd /etc/conf/cf.d && ./configure -j lvis", &major);
        EXPECT_EQ(k.configured, major != "No such device\n") << major;
        EXPECT_FALSE(Logged(sim, "/etc/conf/bin/idinstall -a trva"));
    }
}

// A TRVA build that stops before the link kit after the Lumivistra driver
// went in says that this one is installed.
TEST(TrvaBuild, StopAfterTheLumivistraBuildSaysItIsInstalled)
{
    Sim sim;
    ASSERT_EQ(0, sim.sh("rm -rf /etc/vorn/trva/trvaconf.bak && mkdir /etc/vorn/trva/trvaconf.bak"));
    Term t(sim, {"/etc/vorn/trvainst", "-i", "-e"});
    ASSERT_NO_FATAL_FAILURE(ToLvisScreen(t));
    t.key("F5");
    ASSERT_TRUE(t.waitFor("Lvis driver configuration completed.", 60000)) << t.screen();
    t.type(" ");
    ASSERT_TRUE(WaitText(t, {"Cannot keep the configuration:", "/etc/vorn/trva/trvaconf.bak",
                             "The Lumivistra driver has been installed; the TRVA driver has not."}))
        << t.screen();
    EXPECT_FALSE(Has(BuildWindowText(t), "Nothing has been installed.")) << t.screen();
    t.type(" ");
    ASSERT_NO_FATAL_FAILURE(LeaveFromTheLineScreen(t));
    EXPECT_TRUE(sim.exists("/etc/conf/pack.d/lvis"));
    EXPECT_FALSE(Logged(sim, "/etc/conf/bin/idinstall -a trva"));
}

// The installed init entries that cannot be merged with the new ones stop
// the build before the link kit: the ports keep their lines.
TEST(TrvaBuild, FailedInitMergeStopsTheBuild)
{
    Sim sim;
    InstalledTrva(sim, Golden("trv65/trvaconf"));
    std::string out;
    sim.sh("/etc/vorn/trvainst -b -q </dev/null 2>&1", &out); // a batch build ends with 1 as well
    ASSERT_TRUE(Logged(sim, "/etc/conf/bin/idinstall -a trv1")) << out;
    ASSERT_EQ(0, sim.sh("sed -i 's/:off:/:respawn:/' /etc/conf/init.d/trva"));
    const std::string init = sim.read("/etc/conf/init.d/trva");
    sim.clearCommandLog();
    sim.fullDisk({"/etc/conf/init.d"}); // the sorted copy cannot be written beside it
    EXPECT_EQ(1, sim.sh("/etc/vorn/trvainst -b -q </dev/null 2>&1", &out)) << out;
    EXPECT_TRUE(Has(out, "The build stopped: merge of /etc/conf/init.d/trva with the new entries: status 1.\n")) << out;
    EXPECT_EQ(init, sim.read("/etc/conf/init.d/trva"));
    EXPECT_FALSE(Logged(sim, "./configure -m"));
    EXPECT_FALSE(Logged(sim, "/etc/conf/bin/idinstall"));
    EXPECT_TRUE(Has(sim.read("/etc/vorn/trva/trvalog"), "Return from edit_init: 1\n"));
}

// A full disk under the files the build replaces: the build stops where the
// first one cannot be written and says so, nothing is installed, every old
// file is whole and the installed family keeps its marker.
TEST(TrvaBuild, FullDiskStopsTheBuildWithTheOldFilesWhole)
{
    const struct {
        const char *folder;  // on the full disk
        bool lvis;           // Lumivistra chosen
        const char *says;
        const char *file;    // the file that could not be replaced
    } cases[] = {
        {"/etc", true, "The Lumivistra answers could not be kept:", "/etc/vorn/lvis/lvisinstall"},
        {"/etc/vorn/trva", false, "Cannot keep the configuration:", "/etc/vorn/trva/trvaconf.bak"},
        {"/etc/rc.d", true, "The Lumivistra driver could not be installed:", "/etc/rc.d/8/vornlvis"},
        {"/etc/rc.d", false, "The download start script could not be written:", "/etc/rc.d/5/vorndl"},
    };
    const std::vector<std::pair<std::string, std::string>> old = {
        {"/etc/vorn/lvis/lvisinstall", "Yes\n"},
        {"/etc/vorn/lvis/lvisno", "32\n"},
        {"/etc/vorn/trva/trvaconf.bak", "an earlier copy\n"},
        {"/etc/rc.d/8/vornlvis", "# the clean-up script as it was\n"},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(std::string(k.folder) + (k.lvis ? " with Lumivistra" : ""));
        Sim sim;
        sim.write("/etc/vorn/trva/TRVA", "TRUE\n");
        for (const auto &f : old)
            sim.write(f.first, f.second);
        const std::string conf = sim.read("/etc/vorn/trva/trvaconf");
        sim.fullDisk({k.folder});
        Term t(sim, {"/etc/vorn/trvainst", "-i", "-e"});
        ASSERT_NO_FATAL_FAILURE(ToLvisScreen(t));
        if (!k.lvis)
            t.press("Space");
        t.key("F5");
        ASSERT_TRUE(WaitText(t, {k.says, k.file, "No space left on device"})) << t.screen();
        EXPECT_FALSE(t.find("Do you want to rebuild the kernel now", nullptr, nullptr));
        t.type(" ");
        ASSERT_NO_FATAL_FAILURE(LeaveFromTheLineScreen(t));

        EXPECT_FALSE(Logged(sim, "/etc/conf/bin/idinstall -a"));
        // The files on the full disk are as they were, no new one beside them.
        for (const auto &f : old) {
            if (f.first.compare(0, std::strlen(k.folder) + 1, std::string(k.folder) + "/") == 0) {
                EXPECT_EQ(f.second, sim.read(f.first)) << f.first;
            }
        }
        EXPECT_FALSE(sim.exists("/etc/rc.d/5/vorndl"));
        EXPECT_EQ(conf, sim.read("/etc/vorn/trva/trvaconf"));
        EXPECT_EQ("TRUE\n", sim.read("/etc/vorn/trva/TRVA"));
        EXPECT_FALSE(sim.exists("/etc/vorn/trva/TRVACONFIG"));
        std::string left;
        sim.sh("ls -a /etc/rc.d/5 /etc/rc.d/8 /etc/vorn/trva /etc/vorn/lvis | "
               "grep -E '^[.](vorndl|vornlvis|trvaconf[.]bak|lvisinstall|lvisno)[.]'",
               &left);
        EXPECT_EQ("", left);
    }
}

// The build log on a full disk: its first write stops the build before it
// changes anything, with the log named, and the run ends with status 1.
TEST(TrvaBuild, FullDiskUnderTheBuildLogStopsTheBuild)
{
    const std::string step = "The build stopped: write /etc/vorn/trva/trvalog: No space left on device.";
    // The same stop is checked twice: on the screen, where a key has to be pressed, and in a batch
    // run without a terminal, where the reason is printed and nothing is asked.
    for (bool screen : {false, true}) {
        SCOPED_TRACE(screen ? "screen" : "batch");
        Sim sim(std::string("TrvaBuild.FullDiskUnderTheBuildLog") + (screen ? "Screen" : "Batch"));
        InstalledTrva(sim, Golden("trv64/trvaconf"));
        const std::string conf = sim.read("/etc/vorn/trva/trvaconf"), ttytype = sim.read("/etc/ttytype");
        sim.fullDisk({"/etc/vorn/trva"});
        if (screen) {
            Term t(sim, Trvainst("-q"));
            ASSERT_TRUE(WaitText(t, {step, "Please press any key to continue:"})) << t.screen();
            t.type(" ");
            EXPECT_EQ(1, t.wait());
            EXPECT_TRUE(t.lineModeSane());
        } else {
            std::string out;
            EXPECT_EQ(1, sim.sh("/etc/vorn/trvainst -b </dev/null", &out)) << out;
            EXPECT_TRUE(Has(out, step + "\n")) << out;
        }
        // Lifts the full disk before the files are inspected. The empty log below shows that its
        // first write already failed, and the missing configure and idinstall calls that nothing
        // was started after it.
        sim.fullDisk({});
        EXPECT_FALSE(Logged(sim, "./configure -c"));
        EXPECT_FALSE(Logged(sim, "/etc/conf/bin/idinstall"));
        EXPECT_FALSE(sim.exists("/etc/rc.d/5/vorndl"));
        EXPECT_EQ(ttytype, sim.read("/etc/ttytype"));
        EXPECT_EQ(conf, sim.read("/etc/vorn/trva/trvaconf"));
        EXPECT_EQ("", sim.read("/etc/vorn/trva/trvalog"));
    }
}

// What a user (uid 1000) does against the installers' package files in
// /tmp: names taken early by folders of theirs, and a loop that keeps making
// an init file with a getty of their own and a space file whenever the names
// are free. Each build makes its packages in a private folder of its own,
// runs idinstall there and removes the folder: the names in /tmp neither
// stop it nor reach the link kit.
struct INSTALLER {
    const char *name;
    const char *setup;   // shell lines run first, as root
    const char *command; // the batch build
    std::vector<std::string> packages;
};

const INSTALLER Installers[] = {
    {"trvainst", "echo TRUE >/etc/vorn/trva/TRVA", "/etc/vorn/trvainst -b -q", {"trva", "trv1"}},
    {"pmcyyinst", "echo 32 >/etc/vorn/lvis/lvisno", "/etc/vorn/pmcyyinst -b -D -p", {"lvis", "pcy1", "pcyy"}},
};

const char UserLoop[] = "setpriv --reuid=1000 --regid=1000 --clear-groups sh -c '"
                        "while [ -e /tmp/attack ]; do "
                        "printf \"ev:23:respawn:/tmp/evil\\n\" >/tmp/Init; printf \"int evil;\\n\" >/tmp/Space.c; "
                        "done 2>/dev/null' & ";

// The batch builds end with status 1 whatever happened: the packages in the
// link kit are the sign of success. said: the build's output.
void ExpectOwnPackages(const Sim &sim, const INSTALLER &k, const std::string &said)
{
    std::string out;
    EXPECT_NE(0, sim.sh("grep -rl -e /tmp/evil -e 'int evil' /etc/conf/init.d /etc/conf/pack.d /etc/inittab", &out))
        << k.name << ": " << out;
    for (const std::string &p : k.packages) {
        const std::string call = sim.logged("/etc/conf/bin/idinstall -a " + p + " (");
        EXPECT_TRUE(Has(call, " (/tmp/vornkit.")) << k.name << ": " << call;
        EXPECT_TRUE(sim.exists("/etc/conf/pack.d/" + p + "/Driver.o")) << k.name << " " << p << ": " << said;
    }
    EXPECT_EQ(0, sim.sh("ls -d /tmp/vornkit.* 2>/dev/null | wc -l", &out));
    EXPECT_EQ("0\n", out) << k.name << ": the work folders are gone";
}

TEST(TrvaUnsafe, PlantedPackageNamesNeitherStopNorReachTheLinkKit)
{
    for (const INSTALLER &k : Installers) {
        Sim sim(std::string("planted_") + k.name);
        ASSERT_EQ(0, sim.sh(k.setup));
        std::string plant = "setpriv --reuid=1000 --regid=1000 --clear-groups sh -c 'cd /tmp && mkdir";
        for (const char *f : {"Space.c", "Space2.c", "Node", "Init", "Init.vorn", "Master", "System", "Driver.o"})
            plant += std::string(" ") + f;
        ASSERT_EQ(0, sim.sh(plant + "'"));
        std::string out;
        sim.sh(std::string(k.command) + " </dev/null 2>&1", &out);
        ExpectOwnPackages(sim, k, out);
    }
}

TEST(TrvaUnsafe, FilesRaceIntoTheNamesDuringTheBuild)
{
    for (const INSTALLER &k : Installers) {
        Sim sim(std::string("raced_") + k.name);
        ASSERT_EQ(0, sim.sh(k.setup));
        std::string out;
        EXPECT_EQ(0, sim.sh(std::string("touch /tmp/attack; ") + UserLoop + k.command +
                                " </dev/null >/tmp/build.out 2>&1; rm /tmp/attack; wait; cat /tmp/build.out",
                            &out));
        ExpectOwnPackages(sim, k, out);
    }
}

// ---------------------------------------------------------------- one at a time

// Both installers at once, as an administrator may start them: each package
// holds its own driver's object and space file, and no two drivers share a
// major number.
TEST(LinkKitLock, TwoInstallersAtOnceKeepTheirOwnPackages)
{
    Sim sim;
    ASSERT_EQ(0, sim.sh("echo TRUE >/etc/vorn/trva/TRVA"));
    for (int round = 0; round < 3; round++) {
        std::string out;
        sim.sh("/etc/vorn/trvainst -b -q </dev/null >/tmp/t.out 2>&1 & /etc/vorn/pmcyyinst -b -p </dev/null "
               ">/tmp/p.out 2>&1 & wait; cat /tmp/t.out /tmp/p.out",
               &out);
        EXPECT_EQ(Shipped("/etc/vorn/trva/Driver.o"), sim.read("/etc/conf/pack.d/trva/Driver.o")) << out;
        EXPECT_EQ(Shipped("/etc/vorn/trva/stubDriver.o"), sim.read("/etc/conf/pack.d/trv1/Driver.o")) << out;
        EXPECT_EQ(Shipped("/etc/vorn/pcyy/Driver.o"), sim.read("/etc/conf/pack.d/pcyy/Driver.o")) << out;
        EXPECT_EQ(Shipped("/etc/vorn/pcyy/stubDriver.o"), sim.read("/etc/conf/pack.d/pcy1/Driver.o")) << out;
        EXPECT_TRUE(Has(sim.read("/etc/conf/pack.d/trva/space.c"), "trva_tot_chan")) << out;
        EXPECT_TRUE(Has(sim.read("/etc/conf/pack.d/pcyy/space.c"), "pcyy_fep_port")) << out;
        EXPECT_FALSE(Has(sim.read("/etc/conf/pack.d/pcyy/space.c"), "trva")) << out;
        // The majors of the configure entries: one per driver.
        EXPECT_EQ(0, sim.sh("awk '$1 ~ /^(trv.|pcy.)$/ { print $6 }' /etc/conf/cf.d/mdevice | sort | uniq -d", &out));
        EXPECT_EQ("", out) << sim.read("/etc/conf/cf.d/mdevice");
    }
}

// A program that finds the link kit held waits, saying which program holds
// it, and changes nothing before the holder has finished (here at its relink).
TEST(LinkKitLock, ASecondProgramWaitsForTheHolder)
{
    struct {
        const char *holder, *name, *waiter, *waiterDriver;
    } cases[] = {
        {"/etc/vorn/trvainst -b -q -l", "trvainst", "/etc/vorn/pmcyyinst -b -p", "pcy"},
        {"/etc/vorn/pmcyyinst -b -p -l", "pmcyyinst", "/etc/vorn/trvainst -b -q", "trv"},
    };
    for (const auto &k : cases) {
        Sim sim(std::string("wait_") + k.name);
        ASSERT_EQ(0, sim.sh("echo TRUE >/etc/vorn/trva/TRVA"));
        sim.setting("link_unix.delay", "2");
        sim.clearCommandLog();
        std::string out;
        sim.sh(std::string(k.holder) + " </dev/null >/tmp/h.out 2>&1 & holder=$!; "
               "until grep -q link_unix /var/log/simsys/commands; do sleep 0.05; done; " +
                   k.waiter + " </dev/null >/tmp/w.out 2>&1; wait; echo \"holder $holder\"; cat /tmp/w.out",
               &out);
        const std::string pid = out.substr(7, out.find('\n') - 7);
        EXPECT_TRUE(Has(out, std::string("The link kit is in use by ") + k.name + " (process " + pid +
                                 "): waiting for it to finish...\n"))
            << out;
        const std::vector<std::string> log = sim.commandLog();
        size_t relink = log.size();
        for (size_t i = 0; i < log.size(); i++) {
            if (Has(log[i], "link_unix") && relink == log.size())
                relink = i;
            if (Has(log[i], k.waiterDriver)) {
                EXPECT_GT(i, relink) << k.name << ": " << log[i];
            }
        }
        EXPECT_LT(relink, log.size()) << k.name;
        EXPECT_TRUE(sim.exists(std::string("/etc/conf/pack.d/") + k.waiterDriver + "1/Driver.o")) << out;
    }
}
