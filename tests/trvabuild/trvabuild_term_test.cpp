// The trva driver build and installation in the simulated system, as the
// runs that build without the board form start it (a build-only run, a Yt
// run after pmcyyinst): the link kit's commands and tree, the terminal line
// files, the start script, the relink question, and the refusals.
#include "termtest.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using termtest::Sim;
using termtest::Term;

namespace {

std::string ReadFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string Golden(const std::string &name) { return ReadFile(std::string(PACK_DATA) + "/" + name); }
std::string Shipped(const std::string &path) { return ReadFile(std::string(SHIPPED_DIR) + path); }

bool Has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

// The command log from the first line that starts with prefix, the working
// directories cut off; only the link kit's configure and idinstall calls.
std::vector<std::string> LinkKitCalls(const Sim &sim, const std::string &from)
{
    std::vector<std::string> calls;
    bool on = false;
    for (std::string l : sim.commandLog()) {
        l = l.substr(0, l.rfind(" ("));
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
    sim.write("/root/pmcyyinst",
              "#!/bin/bash\n. /usr/lib/simsys/simlib.sh\nsimlog \"$0\" \"$@\"\n"
              "cp /root/pmcyy.conf /etc/vorn/trva/" + file + "\n",
              0755);
}

std::vector<std::string> Trvainst(const std::string &args)
{
    return {"/bin/sh", "-c",
            "[ -f /root/pmcyyinst ] && cp /root/pmcyyinst /etc/vorn/pmcyyinst; exec /etc/vorn/trvainst " + args};
}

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

const char StartScript[] = "# Startup vorn download program\nchown root /dev/trvadl\nchmod 600 /dev/trvadl\n"
                           "/etc/vorndl /dev/trvadl &\necho \"Vorn TRVA software download started.\"";

}  // namespace

TEST(TrvaBuild, BuildOnlyRunInstallsEveryInstance)
{
    Sim sim;
    InstalledTrva(sim, Golden("trv65/trvaconf"));
    Term t(sim, Trvainst("-q"));
    ASSERT_TRUE(t.waitFor("Do you want to rebuild the kernel now (y/n)?", 60000)) << t.screen();
    EXPECT_TRUE(t.find(" REMOVE DRIVER ", nullptr, nullptr)) << t.screen();
    EXPECT_TRUE(t.find("Updating system files...", nullptr, nullptr));
    EXPECT_FALSE(t.find("Creating Space.c file...", nullptr, nullptr));
    // Another key beeps and asks again on a cleared window.
    t.type("x");
    t.settle();
    ASSERT_TRUE(t.waitFor("Do you want to rebuild the kernel now (y/n)?"));
    EXPECT_FALSE(t.find("Updating system files...", nullptr, nullptr));
    t.type("n");
    EXPECT_EQ(0, t.wait());
    EXPECT_TRUE(t.lineModeSane());

    EXPECT_EQ(ExpectedCalls65, LinkKitCalls(sim, "configure -j trv1"));
    // The package files, as the link kit holds them.
    EXPECT_EQ(Golden("trv65/Space.c") + Shipped("/etc/vorn/trva/merge"), sim.read("/etc/conf/pack.d/trva/space.c"));
    EXPECT_EQ(Golden("trv65/Node") + "trv1 trvadl c 0\n", sim.read("/etc/conf/node.d/trva"));
    EXPECT_EQ(Golden("trv65/Init"), sim.read("/etc/conf/init.d/trva"));
    EXPECT_EQ("trv1 trvadl c 0\n", sim.read("/etc/conf/node.d/trv1"));
    EXPECT_EQ(Shipped("/etc/vorn/trva/Driver.o"), sim.read("/etc/conf/pack.d/trva/Driver.o"));
    EXPECT_EQ(Shipped("/etc/vorn/trva/stubDriver.o"), sim.read("/etc/conf/pack.d/trvb/Driver.o"));
    EXPECT_EQ(Shipped("/etc/vorn/trva/stubDriver.o"), sim.read("/etc/conf/pack.d/trv1/Driver.o"));
    EXPECT_FALSE(sim.exists("/etc/conf/init.d/trvb"));
    EXPECT_FALSE(sim.exists("/etc/conf/pack.d/trvb/space.c"));
    std::string sdevice = sim.read("/etc/conf/cf.d/sdevice");
    EXPECT_TRUE(Has(sdevice, "trva\tY\t128\t0\t0\t0\t0\t0\t0\t0\n") && Has(sdevice, "trvb\tY\t128\t") &&
                Has(sdevice, "trv1\tY\t1\t"))
        << sdevice;
    std::string mdevice = sim.read("/etc/conf/cf.d/mdevice");
    EXPECT_TRUE(Has(mdevice, "trva\tIocrwi\tictH\ttrva\t0\t60\t1\t128\t-1\n")) << mdevice;
    EXPECT_TRUE(Has(mdevice, "trv1\tIocrwi\ticH\ttrv1\t0\t62\t1\t16\t-1\n")) << mdevice;
    EXPECT_FALSE(sim.exists("/tmp/Space.c") || sim.exists("/tmp/Node") || sim.exists("/tmp/Init"));

    // A build-only run changes no terminal types; gettydefs loses IXANY.
    EXPECT_EQ(sim.read("/etc/ttytype.vorn"), sim.read("/etc/ttytype"));
    EXPECT_EQ("", sim.read("/tmp/ttytype.tmp"));
    EXPECT_FALSE(Has(sim.read("/etc/gettydefs"), "IXANY"));
    EXPECT_TRUE(Has(sim.read("/etc/gettydefs.sco"), " IXANY"));
    EXPECT_EQ(StartScript, sim.read("/etc/rc.d/5/vorndl"));
    EXPECT_EQ("755\n", Mode(sim, "/etc/rc.d/5/vorndl"));
    EXPECT_EQ("1\n", sim.read("/tmp/relink_log"));
    std::string log = sim.read("/etc/vorn/trva/trvalog");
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
    PmcyyWrites(sim, "pcytconf", Golden("yt/pcytconf"));
    Term t(sim, Trvainst("-i -r"));
    ASSERT_TRUE(t.waitFor("Do you want to rebuild the kernel now (y/n)?", 60000)) << t.screen();
    EXPECT_TRUE(t.find(" Driver Install ", nullptr, nullptr)) << t.screen();
    EXPECT_TRUE(t.find("Major device number for trvb is 61.", nullptr, nullptr)) << t.screen();
    t.type("y");
    ASSERT_TRUE(t.waitFor("Do you really want to rebuild the kernel now (y/n)?")) << t.screen();
    t.type("y");
    ASSERT_TRUE(t.waitFor("Press any key to continue:", 60000)) << t.screen();
    t.type(" ");
    EXPECT_EQ(0, t.wait());

    // The Yt boards that pmcyyinst wrote come first, then the installed TRVA
    // family's boards from trvaconf; the instance changes at port 64.
    std::string node = sim.read("/etc/conf/node.d/trva");
    EXPECT_EQ(0u, node.find("trva\tttyr1a\tc\t128\n")) << node;
    EXPECT_TRUE(Has(node, "trvb\tprd16\tc\t203\n")) << node;
    // Only the Yt family's terminal types are added.
    std::string ttytype = sim.read("/etc/ttytype");
    EXPECT_EQ(sim.read("/etc/ttytype.vorn") +
                  "unknown ttyr1a\ndialup  ttyr1A\nunknown ttyr1b\ndialup  ttyr1B\nunknown ttyr1c\ndialup  ttyr1C\n"
                  "unknown ttyr1d\ndialup  ttyr1D\nunknown ttyr1e\ndialup  ttyr1E\nunknown ttyr1f\ndialup  ttyr1F\n"
                  "unknown ttyr1g\ndialup  ttyr1G\nunknown ttyr1h\ndialup  ttyr1H\n"
                  "unknown ttyr2a\ndialup  ttyr2A\nunknown ttyr2b\ndialup  ttyr2B\nunknown ttyr2c\ndialup  ttyr2C\n"
                  "unknown ttyr2d\ndialup  ttyr2D\n",
              ttytype);
    // The relink made the device nodes with the configured majors.
    std::string ls;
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
    sim.write("/etc/rc.d/5/vorndl", "# local changes\n/etc/vorndl /dev/trvadl -v &\n", 0700);
    // An earlier build's package is in the link kit and its nodes in /dev.
    sim.write("/etc/conf/node.d/trva", "trva\tttya01\tc\t128\ntrva\tttyz40\tc\t129\ntrv1 trvadl c 0\n");
    sim.write("/etc/conf/cf.d/mdevice", sim.read("/etc/conf/cf.d/mdevice") + "trva\tIocrwi\tictH\ttrva\t0\t60\t1\t128\t-1\n");
    ASSERT_EQ(0, sim.sh("mknod /dev/ttyz40 c 60 129 && mknod /dev/ttyz41 c 60 130 && mknod /dev/ttya01 c 60 128"));
    Term t(sim, Trvainst("-q"));
    ASSERT_TRUE(t.waitFor("Do you want to rebuild the kernel now (y/n)?", 60000)) << t.screen();
    EXPECT_FALSE(t.find("A modified /etc/rc.d/5/vorndl was detected.", nullptr, nullptr)); // quiet
    t.type("n");
    EXPECT_EQ(0, t.wait());
    EXPECT_EQ("# local changes\n/etc/vorndl /dev/trvadl -v &\n", sim.read("/etc/rc.d/5/vorndl"));
    EXPECT_EQ("755\n", Mode(sim, "/etc/rc.d/5/vorndl"));
    EXPECT_EQ(StartScript, sim.read("/etc/vorn/vorndl"));
    // Exactly the nodes the old configuration made are gone.
    EXPECT_FALSE(sim.exists("/dev/ttyz40"));
    EXPECT_FALSE(sim.exists("/dev/ttya01"));
    EXPECT_TRUE(sim.exists("/dev/ttyz41"));
    // The old instance's configure entry was removed before the new one.
    std::vector<std::string> calls = LinkKitCalls(sim, "configure -j trv1");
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
