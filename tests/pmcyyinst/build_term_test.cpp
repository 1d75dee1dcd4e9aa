// The pcyy, mcyy, lsn stub and Lumivistra builds of pmcyyinst: the whole
// road from the board form, the batch runs, and the packages the link kit
// receives.
#include "pmcyykit.h"
#include "signalend.h"
#include "sysfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <csignal>
#include <sstream>

using termtest::Sim;
using termtest::Term;

namespace {

const char TwoPcyy[] = "config_begin\n"
                       "board Vorn_Sorrelband_8b_ISA(EIA-232/RS-422) io 0x320 mem 0x0D0000 nports 8\n"
                       "board Vorn_Sorrelband_4b_ISA(EIA-232/RS-422) io 0x200 mem 0x0D2000 nports 4\n"
                       "ttyname ttyb\ncuname ttyB\nprname prb\naltpin 1\nconfig_end\n";

std::vector<std::string> Lines(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string l;
    while (std::getline(in, l))
        lines.push_back(l);
    return lines;
}

bool Has(const std::vector<std::string> &lines, const std::string &line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

bool Logged(const Sim &sim, const std::string &text) { return !sim.logged(text).empty(); }

// The title header's box (rows 0 to 3).
std::string Header(const Term &t) { return t.row(0) + "\n" + t.row(1) + "\n" + t.row(2) + "\n" + t.row(3); }

// Waits until text shows with the header as it was above it: no command's
// output written across the screen.
testing::AssertionResult ShowsUnderHeader(Term &t, const std::string &text, const std::string &header)
{
    return t.waitUntil("\"" + text + "\" under the header", [&] {
        int r, c;
        return t.find(text, &r, &c) && Header(t) == header;
    });
}

// From the two boards' form (its second page, where F5 goes on) to the
// options screen.
void ToOptionsScreen(Term &t)
{
    ASSERT_TRUE(t.waitFor("Board Configuration")) << t.screen();
    ASSERT_TRUE(t.waitIdle());
    t.press("F3");
    t.press("F5");
    ASSERT_TRUE(t.waitFor("Lvistra/Altpin")) << t.screen();
}

TEST(PcyyBuild, WholeRoadFromTheFormToThePackage)
{
    Sim sim;
    FamilyFiles(sim);
    sim.write("/etc/vorn/pcyy/pcyyconf", TwoPcyy);
    sim.write("/etc/ttytype", "console console\nunknown ttyb1a\ndialup  ttyb3P\nunknown tty01\n");
    Term t(sim, {"/etc/vorn/pmcyyinst", "-i", "-p"}, 24, 80, "ansi");
    ASSERT_TRUE(t.waitFor("Board Configuration")) << t.screen();
    ASSERT_TRUE(t.waitIdle());
    const std::string header = Header(t);
    EXPECT_NE(std::string::npos, header.find("Vorn Yb/Yd Installation Version 4.2.1")) << header;
    t.press("F3");
    t.press("F5");
    ASSERT_TRUE(t.waitFor("Lvistra/Altpin")) << t.screen();
    EXPECT_TRUE(t.waitFor("Altpin setting:  On ")) << t.screen();
    t.press("Space");   // no Lumivistra
    t.press("F5");
    ASSERT_TRUE(ShowsUnderHeader(t, "LSN stub driver configuration completed.", header));
    EXPECT_TRUE(t.waitFor("Configuring a stub driver for lsn ..."));
    EXPECT_TRUE(t.waitFor("Please press any key to continue:"));
    t.press("x");
    ASSERT_TRUE(t.waitFor("Do you want to rebuild the kernel now (y/n)?")) << t.screen();
    EXPECT_TRUE(t.waitFor("Vorn Y* device driver configuration completed."));
    EXPECT_TRUE(ShowsUnderHeader(t, "Removing IXANY from /etc/gettydefs...", header));
    t.press("z");   // beeps, asks again
    t.press("n");
    EXPECT_EQ(0, t.wait()) << t.screen();

    EXPECT_EQ("#define\tUNIX\t1\n#define\tIS_386\t1\n\n"
              "#include\t<sys/types.h>\n#include\t<sys/tty.h>\n\n"
              "struct\ttty\tpcyy_tty[64];\n\n"
              "unsigned int\tpcyy_fep_port[] = {0x320, 0x200, 0x000, 0x000};\n"
              "unsigned long\tpcyy_fep_mem[] = {0x0D0000L, 0x0D2000L, 0x000000L, 0x000000L};\n"
              "unsigned int\tpcyy_altpin[] = {1, 1, 1, 1};\n\n"
              "\n/* Multiscreen merge controls of the pcyy driver. */\n#define\tPCYY_MERGE\tMRG_CNTLS|0x10\n",
              sim.read("/etc/conf/pack.d/pcyy/space.c"));
    EXPECT_EQ("pcyy\tY\t32\t0\t0\t0\t320\t320\t0\t0\npcyy\tY\t32\t0\t0\t0\t200\t200\t0\t0\n",
              sim.read("/etc/conf/sdevice.d/pcyy"));
    EXPECT_EQ("pcyy\tIocrwi\tictH\tpcyy\t0\t0\t1\t128\t-1\n", sim.read("/etc/conf/mdevice.d/pcyy").substr(0, 39));
    const auto node = Lines(sim.read("/etc/conf/node.d/pcyy"));
    EXPECT_EQ(48u, node.size());
    for (const char *l : {"pcyy\tttyb1a\tc\t128", "pcyy\tttyb1H\tc\t7", "pcyy\tprb1h\tc\t199", "pcyy\tprb1A\tc\t64",
                          "pcyy\tttyb2a\tc\t144", "pcyy\tttyb2A\tc\t16", "pcyy\tprb2a\tc\t208", "pcyy\tprb2D\tc\t83"})
        EXPECT_TRUE(Has(node, l)) << l;
    const auto init = Lines(sim.read("/etc/conf/init.d/pcyy"));
    EXPECT_EQ(24u, init.size());
    EXPECT_TRUE(Has(init, "D2d:23:off:/etc/getty ttyb2d m"));
    EXPECT_TRUE(Has(init, "D1A:23:off:/etc/getty ttyb1A 2"));
    // The old entries of the prefix go, the others stay; the new ones follow.
    const auto tt = Lines(sim.read("/etc/ttytype"));
    EXPECT_EQ("console console", tt.at(0));
    EXPECT_EQ("unknown tty01", tt.at(1));
    EXPECT_EQ("unknown ttyb1a", tt.at(2));
    EXPECT_EQ("dialup  ttyb2D", tt.back());
    EXPECT_EQ(2u + 24u, tt.size());
    EXPECT_EQ("pcy1 pcyydl c 0\n", sim.read("/etc/conf/node.d/pcy1"));
    EXPECT_EQ("pcy1\tY\t128\t0\t0\t0\t0\t0\t0\t0\n", sim.read("/etc/conf/sdevice.d/pcy1"));
    EXPECT_FALSE(sim.exists("/etc/conf/pack.d/pcy1/space.c"));
    EXPECT_EQ("1\n", sim.read("/tmp/relink_log"));
    EXPECT_TRUE(Logged(sim, "./configure -c -m 60 -a pcy1open pcy1close pcy1read pcy1write pcy1ioctl pcy1init -l 4"));
    EXPECT_TRUE(Logged(sim, "./configure -c -m 61 -a pcyyopen pcyyclose pcyyread pcyywrite pcyyioctl pcyyinit pcyy_tty -l 4"));
    EXPECT_FALSE(Logged(sim, "idinstall -a lvis"));
    EXPECT_EQ(sim.read("/etc/vorn/pcyy/pcyyconf.bak"), sim.read("/etc/vorn/pcyy/pcyyconf"));
    const std::string log = sim.read("/etc/vorn/pcyy/pcyylog");
    EXPECT_EQ(0u, log.find("BEGIN:\tVorn Y* installation.\n\n\tcp /etc/vorn/pcyy/Driver.o /tmp/Driver.o\n")) << log;
    EXPECT_NE(std::string::npos, log.find("\tMajor device number is 61.\n\n"));
    EXPECT_NE(std::string::npos, log.find("END:\tVorn Y* installation.\n"));
}

TEST(McyyBuild, BatchRunBuildsTheMicroChannelPackages)
{
    Sim sim;
    FamilyFiles(sim);
    sim.write("/etc/vorn/mcyy/mcyyconf",
              "config_begin\nboard Vorn_Sorrelband_2b_MC(EIA-232) io 0x0 mem 0x00 nports 2\n"
              "ttyname ttym\nprname prm\nconfig_end\n");
    EXPECT_EQ(0, sim.sh("/etc/vorn/pmcyyinst -b -m </dev/null >/root/out 2>&1")) << sim.read("/root/out");
    EXPECT_EQ("", sim.read("/root/out")) << "no screen in batch mode";
    const std::string space = sim.read("/etc/conf/pack.d/mcyy/space.c");
    EXPECT_NE(std::string::npos,
              space.find("struct\ttty\tmcyy_tty[32];\n\nint\t\tmcyy_cncrd = 1;\n\n"
                         "unsigned int\tmcyy_fep_port[] = {0x0, 0x0, 0x0, 0x0};\n"
                         "unsigned long\tmcyy_fep_mem[] = {0x00L, 0x00L, 0x00L, 0x00L};\n"
                         "unsigned int\tmcyy_altpin[] = {0, 0, 0, 0};\n\n"
                         "unsigned int   use_fastbaud = 1;\n"))
        << space;
    EXPECT_EQ("mcyy\tY\t32\t0\t0\t0\t0\t0\t0\t0\n", sim.read("/etc/conf/sdevice.d/mcyy"));
    EXPECT_EQ("mcyy\tttym1a\tc\t128\nmcyy\tttym1A\tc\t0\nmcyy\tprm1a\tc\t192\nmcyy\tprm1A\tc\t64\n"
              "mcyy\tttym1b\tc\t129\nmcyy\tttym1B\tc\t1\nmcyy\tprm1b\tc\t193\nmcyy\tprm1B\tc\t65\n",
              sim.read("/etc/conf/node.d/mcyy"));
    EXPECT_EQ("mcy1 pcyydl c 0\n", sim.read("/etc/conf/node.d/mcy1"));
    EXPECT_TRUE(sim.exists("/etc/ttytype.vorn"));
    EXPECT_NE(std::string::npos, sim.read("/etc/ttytype").find("dialup  ttym1B\n"));
    EXPECT_EQ("1\n", sim.read("/tmp/relink_log"));
}

// A failed link-kit installation is a failure of the run, also without
// screens: the family file keeps its old contents and the status is 1.
TEST(PcyyBuild, FailedInstallationCommitsNothing)
{
    {
        Sim sim;
        FamilyFiles(sim);
        sim.write("/etc/vorn/pcyy/pcyyconf", TwoPcyy);
        sim.setting("idinstall.pcyy.status", "1");
        EXPECT_EQ(1, sim.sh("/etc/vorn/pmcyyinst -b -p </dev/null >/dev/null 2>&1"));
        EXPECT_EQ(TwoPcyy, sim.read("/etc/vorn/pcyy/pcyyconf"));
        sim.setting("idinstall.pcyy.status", "0");
        sim.setting("idinstall.pcy1.status", "1");
        sim.clearCommandLog();
        EXPECT_EQ(1, sim.sh("/etc/vorn/pmcyyinst -b -p </dev/null >/dev/null 2>&1"));
        EXPECT_TRUE(Logged(sim, "idinstall -a pcy1"));
        EXPECT_FALSE(Logged(sim, "idinstall -a pcyy")) << "no pcyy build after a failed stub";
        EXPECT_EQ(TwoPcyy, sim.read("/etc/vorn/pcyy/pcyyconf"));
    }
    Sim sim;
    FamilyFiles(sim);
    sim.write("/etc/vorn/pcyy/pcyyconf", TwoPcyy);
    sim.setting("idinstall.pcyy.status", "1");
    Term t(sim, {"/etc/vorn/pmcyyinst", "-c", "-p"}, 24, 80, "ansi");
    ASSERT_NO_FATAL_FAILURE(ToOptionsScreen(t));
    t.press("Space");
    t.press("F5");
    ASSERT_TRUE(t.waitFor("Please press any key to continue:")) << t.screen();
    t.press("x");
    ASSERT_TRUE(t.waitFor("Do you want to review the error log file (y/n)?")) << t.screen();
    t.press("n");
    ASSERT_TRUE(t.waitFor("Do you want to rebuild the kernel now (y/n)?")) << t.screen();
    t.press("n");
    EXPECT_EQ(1, t.wait()) << t.screen();
    EXPECT_EQ(TwoPcyy, sim.read("/etc/vorn/pcyy/pcyyconf"));
}

// A batch run whose link-kit installation fails says which step failed, and
// its build log does not say the installation finished.
TEST(PcyyBuild, BatchRunSaysTheFailedInstallation)
{
    Sim sim;
    FamilyFiles(sim);
    sim.write("/etc/vorn/pcyy/pcyyconf", TwoPcyy);
    sim.setting("idinstall.pcyy.status", "1");
    std::string out;
    EXPECT_EQ(1, sim.sh("/etc/vorn/pmcyyinst -b -p </dev/null 2>&1", &out));
    const std::string said = "/etc/conf/bin/idinstall -a pcyy: the link kit reported errors (see /tmp/instlog)";
    EXPECT_NE(std::string::npos, out.find(said + "\n")) << out;
    const std::string log = sim.read("/etc/vorn/pcyy/pcyylog");
    EXPECT_NE(std::string::npos, log.find("\t" + said + "\n")) << log;
    EXPECT_EQ(std::string::npos, log.find("END:")) << log;
    EXPECT_EQ("1\n", sim.read("/tmp/relink_log")) << "the link kit has changed";
}

// A size file that cannot be read ends the run before any driver is built,
// and says why.
TEST(LvisBuild, UnreadableSizeFileIsSaid)
{
    Sim sim;
    FamilyFiles(sim);
    std::string out;
    EXPECT_EQ(1, sim.sh("rm /etc/vorn/lvis/lvis.siz && mkdir /etc/vorn/lvis/lvis.siz && "
                        "/etc/vorn/pmcyyinst -b -D -m </dev/null 2>&1",
                        &out));
    EXPECT_EQ("Cannot read the Lumivistra driver's size file /etc/vorn/lvis/lvis.siz: not a regular file. "
              "The Lumivistra driver has not been installed.\n",
              out);
    EXPECT_FALSE(Logged(sim, "idinstall"));
}

TEST(LvisBuild, YtRunInstallsLumivistraForTheChosenCount)
{
    Sim sim;
    FamilyFiles(sim);
    Term t(sim, {"/etc/vorn/pmcyyinst", "-i", "-r"}, 24, 80, "ansi");
    ASSERT_TRUE(t.waitFor("Board Configuration")) << t.screen();
    ASSERT_TRUE(t.waitIdle());
    t.press("F5");
    ASSERT_TRUE(t.waitFor("Lvistra/Altpin")) << t.screen();
    t.press("Down");
    t.press("Space");   // 32 -> 64
    t.press("F5");
    ASSERT_TRUE(t.waitFor("Lvis driver configuration completed.")) << t.screen();
    EXPECT_TRUE(t.waitFor("Configuring lvis device driver..."));
    t.press("x");
    EXPECT_EQ(0, t.wait()) << t.screen();
    EXPECT_EQ("64", sim.read("/etc/vorn/lvis/lvisno"));
    EXPECT_EQ("Yes", sim.read("/etc/vorn/lvis/lvisinstall"));
    EXPECT_EQ("lvis\tY\t64\t0\t0\t0\t0\t0\t0\t0\n", sim.read("/etc/conf/sdevice.d/lvis"));
    EXPECT_EQ("lvis\tlty\tc\t64\n", sim.read("/etc/conf/node.d/lvis"));
    EXPECT_FALSE(Logged(sim, "idinstall -a pcy1"));
    EXPECT_TRUE(sim.exists("/etc/vorn/trva/pcytconf.bak"));
}

// The size file's sizes times the device count in Space.c; a size whose
// product would not fit is refused as the file's other bad values are.
TEST(LvisBuild, SpaceFileFromTheSizes)
{
    struct Case {
        const char *sizes, *count, *space;
    };
    const Case cases[] = {
        {"SLVISTTY 104\nSLVISINF 30\n", "32",
         "long lvis_tty[832];\nlong lvisdev[240];\nlong lvis_b[32];\nlong lvis_ndev = 32;\n"},
        {"SLVISTTY 8388607\nSLVISINF 0x7FFFFF\n", "256",
         "long lvis_tty[536870848];\nlong lvisdev[536870848];\nlong lvis_b[256];\nlong lvis_ndev = 256;\n"},
        {"SLVISTTY 8388608\nSLVISINF 2147483647\n", "256",
         "long lvis_tty[0];\nlong lvisdev[0];\nlong lvis_b[256];\nlong lvis_ndev = 256;\n"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.sizes);
        Sim sim("LvisBuild.SpaceFileFromTheSizes" + std::to_string(&k - cases));
        FamilyFiles(sim);
        // The shipped size file is laid down again at every start.
        sim.write("/root/lvis.siz", k.sizes);
        sim.write("/etc/vorn/lvis/lvisno", k.count);
        EXPECT_EQ(0, sim.sh("cp /root/lvis.siz /etc/vorn/lvis/lvis.siz && /etc/vorn/pmcyyinst -b -D -m </dev/null "
                            ">/dev/null 2>&1"));
        EXPECT_EQ(k.space, sim.read("/etc/conf/pack.d/lvis/space.c"));
    }
}

TEST(LvisBuild, BatchDeviceCountFromLvisno)
{
    Sim sim;
    FamilyFiles(sim);
    sim.write("/etc/vorn/lvis/lvisno", "devices\n 96 of them\nnone\n32");
    EXPECT_EQ(0, sim.sh("/etc/vorn/pmcyyinst -b -D -m </dev/null >/dev/null 2>&1"));
    EXPECT_EQ("lvis\tY\t32\t0\t0\t0\t0\t0\t0\t0\n", sim.read("/etc/conf/sdevice.d/lvis"));
    sim.remove("/etc/vorn/lvis/lvisno");
    sim.clearCommandLog();
    EXPECT_EQ(1, sim.sh("/etc/vorn/pmcyyinst -b -D -m </dev/null >/dev/null 2>&1"));
    EXPECT_FALSE(Logged(sim, "idinstall"));
}

// A device count file that no read may take (a FIFO, a link to /dev/zero,
// one larger than any answer) ends the batch run, saying why, with nothing
// installed and the file left as it was.
TEST(LvisBuild, BatchRefusesALvisnoNoReadMayTake)
{
    const std::string p = "/etc/vorn/lvis/lvisno", over = std::to_string(ANSWER_FILE_MAX + 1);
    const struct {
        std::string make, kept, reason;
    } kinds[] = {
        {"rm -f " + p + " && mkfifo " + p, "test -p " + p, "not a regular file"},
        {"ln -sf /dev/zero " + p, "test -L " + p, "not a regular file"},
        {"truncate -s " + over + " " + p, "test $(stat -c %s " + p + ") -eq " + over,
         "larger than " + std::to_string(ANSWER_FILE_MAX) + " bytes"},
    };
    for (const auto &k : kinds) {
        SCOPED_TRACE(k.make);
        Sim sim;
        FamilyFiles(sim);
        ASSERT_EQ(0, sim.sh(k.make));
        sim.clearCommandLog();
        std::string out;
        EXPECT_EQ(1, sim.sh("timeout 60 /etc/vorn/pmcyyinst -b -D -m </dev/null 2>&1", &out));
        EXPECT_NE(std::string::npos, out.find("Cannot read the Lumivistra answer file " + p + ": " + k.reason +
                                              ". Nothing has been installed.\n"))
            << out;
        EXPECT_FALSE(Logged(sim, "idinstall"));
        EXPECT_EQ(0, sim.sh(k.kept)) << k.kept;
    }
}

} // namespace

namespace {

// A file without ttyname and prname lines: the ports get the driver's own
// prefixes, terminals and printers apart, and no entry of another driver is
// taken out of /etc/ttytype for them.
TEST(PcyyBuild, NoPrefixLinesGiveTheDriversPrefixes)
{
    Sim sim;
    FamilyFiles(sim);
    sim.write("/etc/vorn/pcyy/pcyyconf",
              "config_begin\nboard Vorn_Sorrelband_2b_ISA io 0x300 mem 0x0D0000 nports 2\nconfig_end\n");
    sim.write("/etc/vorn/mcyy/mcyyconf",
              "config_begin\nboard Vorn_Sorrelband_2b_MC(EIA-232) io 0x0 mem 0x00 nports 2\nconfig_end\n");
    sim.write("/etc/ttytype", "console console\nunknown tty1a\ndialup  tty2B\n");
    EXPECT_EQ(0, sim.sh("/etc/vorn/pmcyyinst -b -p </dev/null >/dev/null 2>&1"));
    EXPECT_EQ("console console\nunknown tty1a\ndialup  tty2B\nunknown ttyb1a\ndialup  ttyb1A\nunknown ttyb1b\n"
              "dialup  ttyb1B\n",
              sim.read("/etc/ttytype"));
    EXPECT_EQ("pcyy\tttyb1a\tc\t128\npcyy\tttyb1A\tc\t0\npcyy\tprb1a\tc\t192\npcyy\tprb1A\tc\t64\n"
              "pcyy\tttyb1b\tc\t129\npcyy\tttyb1B\tc\t1\npcyy\tprb1b\tc\t193\npcyy\tprb1B\tc\t65\n",
              sim.read("/etc/conf/node.d/pcyy"));
    EXPECT_EQ("D1a:23:off:/etc/getty ttyb1a m\nD1A:23:off:/etc/getty ttyb1A 2\n"
              "D1b:23:off:/etc/getty ttyb1b m\nD1B:23:off:/etc/getty ttyb1B 2\n",
              sim.read("/etc/conf/init.d/pcyy"));
    EXPECT_EQ(0, sim.sh("/etc/vorn/pmcyyinst -b -m </dev/null >/dev/null 2>&1"));
    EXPECT_EQ(0u, sim.read("/etc/conf/node.d/mcyy").find("mcyy\tttym1a\tc\t128\nmcyy\tttym1A\tc\t0\n"
                                                          "mcyy\tprm1a\tc\t192\n"));
}

} // namespace

namespace {

// A maker's file that is missing stops the run before anything is built:
// the message names it, nothing reaches the link kit, the family file stays.
TEST(PcyyBuild, MissingMakersFileInstallsNothing)
{
    struct Case {
        std::string opt, missing, conf;
        bool screen;
    };
    const Case cases[] = {
        {"-p", "/etc/vorn/pcyy/Driver.o", "/etc/vorn/pcyy/pcyyconf", false},
        {"-m", "/etc/vorn/mcyy/stubDriver.o", "/etc/vorn/mcyy/mcyyconf", false},
        {"-p", "/etc/vorn/pcyy/merge", "/etc/vorn/pcyy/pcyyconf", true},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.missing);
        Sim sim("PcyyBuild.MissingMakersFile" + std::to_string(&k - cases));
        FamilyFiles(sim);
        sim.run({"true"});   // the Micro Channel files laid down
        const std::string conf = sim.read(k.conf);
        // The maker's files are laid down at every start: removed in the run.
        const std::string rm = "rm " + k.missing + "; ";
        sim.clearCommandLog();
        const std::string msg = "The maker's file " + k.missing + " is missing:";
        if (k.screen) {
            Term t(sim, {"/bin/sh", "-c", rm + "exec /etc/vorn/pmcyyinst -i " + k.opt}, 24, 80, "ansi");
            ASSERT_TRUE(t.waitFor("Board Configuration")) << t.screen();
            ASSERT_TRUE(t.waitIdle());
            t.press("F5");
            ASSERT_TRUE(t.waitFor("Lvistra/Altpin")) << t.screen();
            t.press("F5");
            ASSERT_TRUE(t.waitFor(msg)) << t.screen();
            EXPECT_TRUE(t.waitFor("nothing was installed and the configuration was not saved."));
            ASSERT_TRUE(t.waitFor("Please press any key to continue:")) << t.screen();
            t.press("x");
            EXPECT_EQ(1, t.wait()) << t.screen();
            EXPECT_TRUE(t.lineModeSane());
        } else {
            std::string out;
            EXPECT_EQ(1, sim.sh(rm + "/etc/vorn/pmcyyinst -b " + k.opt + " </dev/null 2>&1", &out));
            EXPECT_NE(std::string::npos, out.find(msg)) << out;
        }
        EXPECT_FALSE(Logged(sim, "idinstall")) << "nothing reaches the link kit";
        EXPECT_FALSE(Logged(sim, "configure -c"));
        EXPECT_FALSE(sim.exists("/etc/conf/pack.d/pcyy"));
        EXPECT_FALSE(sim.exists("/etc/conf/pack.d/pcy1"));
        EXPECT_FALSE(sim.exists("/etc/conf/pack.d/mcyy"));
        EXPECT_EQ(conf, sim.read(k.conf));
        EXPECT_FALSE(sim.exists("/tmp/Driver.o"));
    }
}

} // namespace

namespace {

// An Altpin setting chosen for a file without an altpin line is kept: in
// the driver's space file and in the family file.
TEST(PcyyBuild, AltpinChosenWithoutAnAltpinLine)
{
    Sim sim;
    const std::string conf = "config_begin\nboard Vorn_Sorrelband_2b_ISA io 0x300 mem 0x0D0000 nports 2\n"
                             "ttyname ttyb\nprname prb\nconfig_end\n";
    sim.write("/etc/vorn/pcyy/pcyyconf", conf);
    Term t(sim, {"/etc/vorn/pmcyyinst", "-i", "-p"}, 24, 80, "ansi");
    ASSERT_TRUE(t.waitFor("Board Configuration")) << t.screen();
    ASSERT_TRUE(t.waitIdle());
    t.press("F5");
    ASSERT_TRUE(t.waitFor("Altpin setting:  Off")) << t.screen();
    t.press("Space");   // no Lumivistra: the count is skipped
    t.press("Down");
    t.press("Space");
    ASSERT_TRUE(t.waitFor("Altpin setting:  On ")) << t.screen();
    t.press("F5");
    ASSERT_TRUE(t.waitFor("Please press any key to continue:")) << t.screen();
    t.press("x");
    ASSERT_TRUE(t.waitFor("Do you want to rebuild the kernel now (y/n)?")) << t.screen();
    t.press("n");
    EXPECT_EQ(0, t.wait()) << t.screen();
    EXPECT_NE(std::string::npos,
              sim.read("/etc/conf/pack.d/pcyy/space.c").find("unsigned int\tpcyy_altpin[] = {1, 1, 1, 1};\n"));
    EXPECT_NE(std::string::npos, sim.read("/etc/vorn/pcyy/pcyyconf").find("\naltpin 1\n"))
        << sim.read("/etc/vorn/pcyy/pcyyconf");
    EXPECT_EQ("1\n", sim.read("/etc/vorn/trva/kolaltpin"));
}

} // namespace

namespace {

std::string Boards(const std::string &board, int n, const std::string &values)
{
    std::string s = "config_begin\n";
    for (int i = 0; i < n; i++)
        s += "board " + board + "\n";
    return s + values + "config_end\n";
}

int Count(const std::string &text, const std::string &word)
{
    int n = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        n++;
    return n;
}

// A hand-made file with more boards than the family takes: the boards past
// the limit are left out with a message, never built with minors that the
// first boards use.
TEST(PcyyBuild, BoardsPastTheFamilysLimit)
{
    Sim sim;
    sim.write("/etc/vorn/pcyy/pcyyconf", Boards("Vorn_Sorrelband_16b_ISA io 0x300 mem 0x0D0000 nports 16", 6,
                                                "ttyname ttyb\nprname prb\naltpin 0\n"));
    std::string out;
    EXPECT_EQ(0, sim.sh("/etc/vorn/pmcyyinst -b -p </dev/null 2>&1", &out));
    EXPECT_EQ("/etc/vorn/pcyy/pcyyconf holds 6 boards;\nthis family takes at most 4. Boards 5 to 6\n"
              "are left out and will not be saved.\n",
              out);
    EXPECT_EQ(4, Count(sim.read("/etc/conf/sdevice.d/pcyy"), "pcyy\tY"));
    const auto node = Lines(sim.read("/etc/conf/node.d/pcyy"));
    EXPECT_EQ(4u * 16u * 4u, node.size());
    std::vector<std::string> minors;
    for (const std::string &l : node)
        minors.push_back(l.substr(l.rfind('\t') + 1));
    std::sort(minors.begin(), minors.end());
    EXPECT_EQ(minors.end(), std::adjacent_find(minors.begin(), minors.end())) << "no minor twice";
    EXPECT_EQ(4, Count(sim.read("/etc/vorn/pcyy/pcyyconf"), "board\t"));

    // On the screens: the message, then a form of 7 boards; an abandoned run
    // leaves the file whole.
    const std::string thirty = Boards("Vorn_Sorrelband_8t_ISA io 0x104 mem 0x0D0000 nports 8", 30,
                                      "ttyname ttyt\nprname prt\naltpin 0\n");
    sim.write("/etc/vorn/trva/pcytconf", thirty);
    Term t(sim, {"/etc/vorn/pmcyyinst", "-c", "-r"}, 24, 80, "ansi");
    ASSERT_TRUE(t.waitFor("/etc/vorn/trva/pcytconf holds 30 boards;")) << t.screen();
    EXPECT_TRUE(t.waitFor("this family takes at most 7. Boards 8 to 30"));
    EXPECT_TRUE(t.waitFor("are left out and will not be saved."));
    ASSERT_TRUE(t.waitIdle());
    t.press("x");
    ASSERT_TRUE(t.waitFor("Total number of boards to be installed:  7")) << t.screen();
    t.press("Esc");
    EXPECT_EQ(1, t.wait()) << t.screen();
    EXPECT_EQ(thirty, sim.read("/etc/vorn/trva/pcytconf"));
}

} // namespace

namespace {

// A hand-made board of 32 ports: its names and minors stay its own; the
// ports past its 16 minor positions are left out, and the log says so.
TEST(PcyyBuild, PortsPastABoardsMinorPositions)
{
    Sim sim;
    sim.write("/etc/vorn/pcyy/pcyyconf", "config_begin\nboard Vorn_Sorrelband_16b_ISA io 0x300 mem 0x0D0000 nports 32\n"
                                         "board Vorn_Sorrelband_2b_ISA io 0x200 mem 0x0D2000 nports 2\n"
                                         "ttyname ttyb\nprname prb\nconfig_end\n");
    EXPECT_EQ(0, sim.sh("/etc/vorn/pmcyyinst -b -p </dev/null >/dev/null 2>&1"));
    std::vector<std::string> names, minors;
    for (const std::string &l : Lines(sim.read("/etc/conf/node.d/pcyy"))) {
        names.push_back(l.substr(5, l.rfind('\t') - 7));
        minors.push_back(l.substr(l.rfind('\t') + 1));
    }
    EXPECT_EQ(4u * (16u + 2u), names.size());
    for (auto *v : {&names, &minors}) {
        std::sort(v->begin(), v->end());
        EXPECT_EQ(v->end(), std::adjacent_find(v->begin(), v->end())) << "nothing twice";
    }
    EXPECT_NE(std::string::npos,
              sim.read("/etc/vorn/pcyy/pcyylog").find("\tBoard 1: only 16 of its 32 ports are configured.\n"));
}

} // namespace

namespace {

// The batch run's commands never come from the caller's search path.
TEST(PcyyBuild, BatchRunUsesItsOwnSearchPath)
{
    Sim sim;
    std::string out;
    EXPECT_EQ(0, sim.sh("mkdir -p /root/planted && for c in cp cat sed rm mv grep echo ed chmod chgrp ls sort; do "
                        "printf '#!/bin/sh\\necho \"$0 $*\" >>/root/ran\\n' >/root/planted/$c; "
                        "chmod 755 /root/planted/$c; done && "
                        "PATH=/root/planted:$PATH /etc/vorn/pmcyyinst -b -p </dev/null >/dev/null 2>&1",
                        &out))
        << out;
    EXPECT_EQ("", sim.read("/root/ran")) << "no planted command ran";
    EXPECT_TRUE(sim.exists("/etc/conf/pack.d/pcyy/space.c"));
}

} // namespace

// A batch device count past the choices is refused before anything is built.
TEST(PmcyyBatch, LumivistraCountOutOfRangeIsRefused)
{
    Sim sim;
    for (const char *count : {"999999999\n", "0\n", "257\n"}) {
        sim.write("/etc/vorn/lvis/lvisno", count);
        sim.clearCommandLog();
        std::string out;
        EXPECT_EQ(1, sim.run({"/etc/vorn/pmcyyinst", "-b", "-p", "-D"}, &out)) << count;
        int n = std::atoi(count);
        EXPECT_EQ("The Lumivistra device count " + std::to_string(n) +
                      " in /etc/vorn/lvis/lvisno is not from 1 to 256; the lvis driver is not installed.\n",
                  out);
        for (const std::string &l : sim.commandLog())
            EXPECT_EQ(std::string::npos, l.find("idinstall")) << count << l;
    }
}
namespace {

// A hang-up, a termination, a quit signal or the end of the input abandons
// the run wherever it waits, as Esc does: status 1, the terminal as it was,
// the abort marker for the caller, nothing built and the family file whole.
TEST(PmcyyAbandon, SignalsAndTheEndOfInputEndTheRunAsEsc)
{
    struct Case {
        int sig;           // 0: the input is at its end
        const char *keys;  // keys to the screen where the run waits
        const char *shown;
    };
    const Case cases[] = {
        {SIGHUP, "", "Board Configuration"},
        {SIGTERM, "F5", "Lvistra/Altpin"},
        {SIGQUIT, "F4", "Please press any key when ready:"},
        {0, "", "Board Configuration"},
    };
    Sim sim;
    const std::string conf = sim.read("/etc/vorn/pcyy/pcyyconf");
    for (const Case &k : cases) {
        SCOPED_TRACE(k.sig);
        sim.remove("/etc/vorn/trva/ABORT");
        const std::string input = k.sig ? "" : " </dev/null";
        Term t(sim, {"/bin/sh", "-c", "exec /etc/vorn/pmcyyinst -i -p" + input}, 24, 80, "ansi");
        ASSERT_TRUE(t.waitFor("Board Configuration")) << t.screen();
        if (k.sig) {
            ASSERT_TRUE(t.waitIdle());
            if (*k.keys)
                t.press(k.keys);
            ASSERT_TRUE(t.waitFor(k.shown)) << t.screen();
            ASSERT_TRUE(t.waitIdle());
            ASSERT_TRUE(t.signal(k.sig));
        }
        EXPECT_EQ(1, t.wait()) << t.screen();
        EXPECT_TRUE(t.lineModeSane());
        EXPECT_EQ("TRUE\n", sim.read("/etc/vorn/trva/ABORT"));
        EXPECT_EQ(conf, sim.read("/etc/vorn/pcyy/pcyyconf"));
        EXPECT_FALSE(sim.exists("/etc/conf/pack.d/pcy1"));
    }
}

} // namespace

namespace {

// A full disk under a build: the step that failed is named, the status is
// 1, and /etc/ttytype, the family file and their copies are as they were.
TEST(PcyyBuild, FullDiskKeepsTheOldFiles)
{
    // /etc full with the link kit and the package folder elsewhere, so that
    // the build reaches /etc/ttytype; or only the family file's folder full.
    const std::string ownRoom = "mkdir -p /tmp/c /tmp/v && cp -a /etc/conf/. /tmp/c && cp -a /etc/vorn/. /tmp/v && "
                                "mount --bind /tmp/c /etc/conf && mount --bind /tmp/v /etc/vorn && ";
    struct Case {
        const char *full;
        std::string before, after, shown, step;
        bool screen;
    };
    const std::string after = "; r=$?; umount /etc/conf /etc/vorn; exit $r";
    const std::string stopped = "The build stopped at this step:", notSaved = "The configuration was not saved:";
    const std::string tty = "write /etc/ttytype.vorn: No space left on device";
    const std::string bak = "write /etc/vorn/pcyy/pcyyconf.bak: No space left on device";
    // A batch run builds the lsn stub before it keeps the family file.
    const std::string lsnlog = "write /etc/vorn/pcyy/lsnlog: No space left on device";
    const Case cases[] = {
        {"/etc", ownRoom, after, stopped, tty, false},
        {"/etc", ownRoom, after, stopped, tty, true},
        {"/etc/vorn/pcyy", "", "", stopped, lsnlog, false},
        {"/etc/vorn/pcyy", "", "", notSaved, bak, true},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(std::string(k.full) + (k.screen ? " screen" : " batch"));
        Sim sim("PcyyBuild.FullDisk" + std::to_string(&k - cases));
        sim.write("/etc/vorn/pcyy/pcyyconf", TwoPcyy);
        const std::string ttytype = "console console\nunknown ttyb1a\nunknown tty01\n";
        sim.write("/etc/ttytype", ttytype);
        sim.fullDisk({k.full});
        if (k.screen) {
            Term t(sim, {"/bin/sh", "-c", k.before + "/etc/vorn/pmcyyinst -i -p" + k.after}, 24, 80, "ansi");
            ASSERT_TRUE(t.waitFor("Board Configuration")) << t.screen();
            ASSERT_TRUE(t.waitIdle());
            const std::string header = Header(t);
            t.press("F3"); // the second board's page, where F5 goes on
            t.press("F5");
            ASSERT_TRUE(t.waitFor("Lvistra/Altpin")) << t.screen();
            t.press("Space"); // no Lumivistra
            t.press("F5");
            if (k.full == std::string("/etc")) {
                ASSERT_TRUE(t.waitFor("LSN stub driver configuration completed.")) << t.screen();
                t.press("x");
            }
            ASSERT_TRUE(t.waitUntil("the failed step named under " + k.shown, [&] {
                int r, c;
                return t.find(k.shown, &r, &c) && t.row(r + 1).find(k.step) != std::string::npos &&
                       Header(t) == header;
            }));
            ASSERT_TRUE(t.waitFor("Please press any key to continue:")) << t.screen();
            t.press("x");
            EXPECT_EQ(1, t.wait()) << t.screen();
        } else {
            std::string out;
            EXPECT_EQ(1, sim.sh(k.before + "/etc/vorn/pmcyyinst -b -p </dev/null" + k.after, &out)) << out;
            EXPECT_NE(std::string::npos, out.find(k.shown + "\n" + k.step + "\n")) << out;
        }
        sim.fullDisk({});
        EXPECT_EQ(ttytype, sim.read("/etc/ttytype"));
        EXPECT_FALSE(sim.exists("/etc/ttytype.vorn"));
        EXPECT_EQ(TwoPcyy, sim.read("/etc/vorn/pcyy/pcyyconf"));
        EXPECT_FALSE(sim.exists("/etc/vorn/pcyy/pcyyconf.bak"));
        EXPECT_EQ("", sim.logged("idinstall -a pcyy"));
        std::string left;
        sim.sh("ls -a /etc /etc/vorn/pcyy | grep '^\\.ttytype\\|^\\.pcyyconf'", &left);
        EXPECT_EQ("", left) << "no half-written file left";
    }
}

} // namespace

namespace {

// The build's logs on a full disk: the first write of the Lumivistra
// driver's log (a batch run with -D), of the lsn stub's log or of the pcyy
// build's log stops the build before it changes anything, with
// the log named, and the run ends with status 1. A screen run keeps the
// family file's copy before the builds, a batch run after the stub: one page
// of room is made at the start for it where it comes first. For the build's
// log the lsn stub's log reuses the page its old text frees.
TEST(PcyyBuild, FullDiskUnderTheBuildLogStopsTheBuild)
{
    struct Case {
        const char *log; // in the folder on the full disk
        bool stubInstalled, screen;
    };
    const Case cases[] = {
        {"/etc/vorn/pcyy/pcyylog", true, false},
        {"/etc/vorn/pcyy/pcyylog", true, true},
        {"/etc/vorn/pcyy/lsnlog", false, false},
        {"/etc/vorn/pcyy/lsnlog", false, true},
        {"/etc/vorn/lvis/lvislog", false, false},
    };
    const std::string shown = "The build stopped at this step:";
    for (const Case &k : cases) {
        SCOPED_TRACE(std::string(k.log) + (k.screen ? " screen" : " batch"));
        const std::string full = std::string(k.log).substr(0, std::string(k.log).rfind('/'));
        const bool lvis = full == "/etc/vorn/lvis", room = k.stubInstalled || k.screen;
        const std::string prog = (room ? "rm /etc/vorn/pcyy/room && " : "") + std::string("exec /etc/vorn/pmcyyinst ");
        const std::string step = "write " + std::string(k.log) + ": No space left on device";
        Sim sim("PcyyBuild.FullDiskUnderTheBuildLog" + std::to_string(&k - cases));
        sim.write("/etc/vorn/pcyy/pcyyconf", TwoPcyy);
        if (k.stubInstalled)
            sim.write("/etc/vorn/pcyy/lsnlog", "old\n");
        if (lvis)
            sim.write("/etc/vorn/lvis/lvisno", "32\n");
        sim.write("/etc/vorn/pcyy/room", std::string(4096, 'x'));
        const std::string ttytype = sim.read("/etc/ttytype");
        sim.fullDisk({full});
        if (k.screen) {
            Term t(sim, {"/bin/sh", "-c", prog + "-i -p"}, 24, 80, "ansi");
            ASSERT_NO_FATAL_FAILURE(ToOptionsScreen(t));
            t.press("Space"); // no Lumivistra
            t.press("F5");
            if (k.stubInstalled) {
                ASSERT_TRUE(t.waitFor("LSN stub driver configuration completed.")) << t.screen();
                t.press("x");
            }
            ASSERT_TRUE(t.waitUntil("the log's write named under " + shown, [&] {
                int r, c;
                return t.find(shown, &r, &c) && t.row(r + 1).find(step) != std::string::npos &&
                       t.find("Please press any key to continue:", &r, &c);
            }));
            t.press("x");
            EXPECT_EQ(1, t.wait()) << t.screen();
        } else {
            std::string out;
            EXPECT_EQ(1, sim.sh("sh -c '" + prog + (lvis ? "-b -D -p" : "-b -p") + "' </dev/null", &out)) << out;
            EXPECT_NE(std::string::npos, out.find(shown + "\n" + step + "\n")) << out;
        }
        sim.fullDisk({});
        EXPECT_EQ(k.stubInstalled, sim.logged("idinstall -a pcy1") != "");
        EXPECT_EQ("", sim.logged("idinstall -a lvis"));
        EXPECT_EQ("", sim.logged("idinstall -a pcyy"));
        EXPECT_EQ("", sim.logged("pcyyopen"));
        EXPECT_EQ(ttytype, sim.read("/etc/ttytype"));
        EXPECT_EQ(TwoPcyy, sim.read("/etc/vorn/pcyy/pcyyconf"));
    }
}

// The answers of the options screen on a full disk: the Lumivistra answers
// are refused with the step named and the screen stays; the Altpin marker
// that cannot be written ends the run before anything is built.
TEST(PcyyBuild, FullDiskUnderTheOptionsScreensFiles)
{
    struct Case {
        const char *full, *shown, *step, *reason; // the reason on the step's row, or on the next
        bool staysOnScreen;
    };
    const Case cases[] = {
        {"/etc/vorn/lvis", "The Lumivistra answers were not saved:", "write /etc/vorn/lvis/lvisinstall:",
         "No space left on device", true},
        {"/etc/vorn/trva", "The Altpin setting was not saved:",
         "write /etc/vorn/trva/kolaltpin: No space left on device", "", false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.full);
        Sim sim(std::string("PcyyBuild.FullDiskOptions") + std::to_string(&k - cases));
        sim.write("/etc/vorn/pcyy/pcyyconf", TwoPcyy);
        sim.write("/etc/vorn/lvis/lvisinstall", "No");
        sim.fullDisk({k.full});
        Term t(sim, {"/etc/vorn/pmcyyinst", "-i", "-p"}, 24, 80, "ansi");
        ASSERT_NO_FATAL_FAILURE(ToOptionsScreen(t));
        ASSERT_TRUE(t.waitFor("Altpin setting:  On ")) << t.screen();
        t.press("F5");
        ASSERT_TRUE(t.waitUntil(std::string("the failed step under ") + k.shown, [&] {
            int r, c;
            return t.find(k.shown, &r, &c) && t.row(r + 1).find(k.step) != std::string::npos &&
                   t.row(r + 2).find(k.reason) != std::string::npos;
        }));
        t.press("x");
        if (k.staysOnScreen) {
            ASSERT_TRUE(t.waitUntil("the options screen again", [&] {
                int r, c;
                return t.find("Do you wish to install Lumivistra?", &r, &c) && !t.find(k.shown, &r, &c);
            }));
            t.press("Esc");
        }
        EXPECT_EQ(1, t.wait()) << t.screen();
        sim.fullDisk({});
        if (k.staysOnScreen) {
            EXPECT_EQ("No", sim.read("/etc/vorn/lvis/lvisinstall"));
        }
        EXPECT_FALSE(sim.exists("/etc/vorn/trva/kolaltpin"));
        EXPECT_EQ(TwoPcyy, sim.read("/etc/vorn/pcyy/pcyyconf"));
        EXPECT_EQ("", sim.logged("idinstall -a"));
    }
}

} // namespace

namespace {

// A hang-up at the relink question after the driver went in: the new
// configuration is kept and the relink is due for the next zel, as a
// declined relink leaves them.
TEST(PcyyBuild, HangupAtTheRelinkQuestionKeepsWhatWasBuilt)
{
    Sim sim;
    FamilyFiles(sim);
    sim.write("/etc/vorn/pcyy/pcyyconf", TwoPcyy);
    Term t(sim, {"/etc/vorn/pmcyyinst", "-i", "-p"}, 24, 80, "ansi");
    ASSERT_NO_FATAL_FAILURE(ToOptionsScreen(t));
    t.press("Space"); // no Lumivistra
    t.press("F5");
    ASSERT_TRUE(t.waitFor("LSN stub driver configuration completed.")) << t.screen();
    t.press("x");
    ASSERT_TRUE(t.waitFor("Do you want to rebuild the kernel now (y/n)?")) << t.screen();
    ASSERT_NO_FATAL_FAILURE(termtest::EndsOnSignal(t, SIGHUP));
    EXPECT_TRUE(sim.exists("/etc/conf/pack.d/pcyy/Driver.o"));
    EXPECT_EQ("1\n", sim.read("/tmp/relink_log"));
    EXPECT_EQ(sim.read("/etc/vorn/pcyy/pcyyconf.bak"), sim.read("/etc/vorn/pcyy/pcyyconf"));
    EXPECT_NE(TwoPcyy, sim.read("/etc/vorn/pcyy/pcyyconf"));
}

} // namespace

namespace {

// A change of the installed driver (a board added) keeps the login lines of
// the ports that stay, as hux left them: the installed init file is merged
// with the new one, though taking the old package out takes the file too.
TEST(PcyyBuild, ChangeKeepsTheLoginsOfThePortsThatStay)
{
    Sim sim;
    EXPECT_EQ(0, sim.sh("/etc/vorn/pmcyyinst -b -p </dev/null >/root/out 2>&1")) << sim.read("/root/out");
    const std::string init = sim.read("/etc/conf/init.d/pcyy");
    ASSERT_NE(std::string::npos, init.find("D1a:23:off:/etc/getty ttyb1a m\n")) << init;
    ASSERT_EQ(0, sim.sh("sed -i 's/^D1a:23:off:/D1a:23:respawn:/' /etc/conf/init.d/pcyy"));
    sim.write("/etc/vorn/pcyy/pcyyconf", TwoPcyy);
    EXPECT_EQ(0, sim.sh("/etc/vorn/pmcyyinst -b -p </dev/null >/root/out 2>&1")) << sim.read("/root/out");
    const std::string merged = sim.read("/etc/conf/init.d/pcyy");
    EXPECT_NE(std::string::npos, merged.find("D1a:23:respawn:/etc/getty ttyb1a m\n")) << merged;
    EXPECT_NE(std::string::npos, merged.find("D1b:23:off:/etc/getty ttyb1b m\n")) << merged;
    EXPECT_NE(std::string::npos, merged.find("D2a:23:off:/etc/getty ttyb2a m\n")) << "the new board's ports\n" << merged;
    EXPECT_NE(std::string::npos, sim.read("/etc/vorn/pcyy/init.pcyy").find("D1a:23:respawn:")) << "the backup it names";
}

} // namespace
