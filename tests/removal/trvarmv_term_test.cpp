// trvarmv on TRVA families that trvainst installed in the simulated system:
// what goes with the family, the rebuild for the families that remain, the
// relink question of the last one, the refusals and the unsafe inputs.
#include "rmvkit.h"

#include <csignal>

namespace {

const std::string T = "/etc/vorn/trva/";

// trvainst's build-only run installs the marked families and relinks, so
// that the device nodes exist.
// Besides TRV/Y, the family of marker ("PCYT", "CORV") when given.
void Install(const Sim &sim, const std::string &marker)
{
    sim.write(T + "TRVA", "TRUE\n");
    sim.write(T + "trvaconf", TrvaData("trv64/trvaconf"));
    if (marker == "PCYT") {
        sim.write(T + "PCYT", "TRUE\n");
        sim.write(T + "pcytconf", TrvaData("yt/pcytconf"));
    } else if (marker == "CORV") {
        sim.write(T + "CORV", "TRUE\n");
        sim.write(T + "corvconf", TrvaData("corv/corvconf"));
    }
    Term t(sim, {"/etc/vorn/trvainst", "-q"});
    ASSERT_NO_FATAL_FAILURE(RelinkYes(t));
    ASSERT_EQ(0, t.wait());
    ASSERT_TRUE(DevExists(sim, "ttya01"));
    sim.clearCommandLog();
}

// hux's module port files and start-up hooks of both families, with printers.
void HuxFiles(const Sim &sim)
{
    for (const char *p : {"pra01", "prb01", "prr1a"})
        ASSERT_NO_FATAL_FAILURE(AddPrinter(sim, p));
    sim.write(T + "TRV11A.prnt", PrntFile({"pra01   ", "        "}));
    sim.write(T + "TRV11A.conf", "conf\n");
    sim.write(T + "TRV11A.rc", "rc\n");
    sim.write(T + "KY12A.prnt", PrntFile({"prb01   "}));
    sim.write(T + "PCYT11A.prnt", PrntFile({"prr1a   ", "        "}));
    sim.write(T + "PCYT11A.conf", "conf\n");
    sim.write(T + "PCYT11A.rc", "rc\n");
    sim.write("/etc/rc2.d/S99huxtrva", "sh /etc/vorn/trva/TRV11A.rc 2>/dev/null\n");
    sim.write("/etc/rc2.d/S99huxpcyt", "sh /etc/vorn/trva/PCYT11A.rc 2>/dev/null\n");
}

// The lines of text that name none of the given device-name prefixes, sorted.
std::string Without(const std::string &text, const std::vector<std::string> &prefixes)
{
    std::istringstream in(text);
    std::vector<std::string> kept;
    std::string line;
    while (std::getline(in, line)) {
        bool named = false;
        for (const std::string &p : prefixes)
            named = named || Has(line, p);
        if (!named)
            kept.push_back(line);
    }
    std::sort(kept.begin(), kept.end());
    std::string out;
    for (const std::string &l : kept)
        out += l + "\n";
    return out;
}

// Major and minor of a device node, "" when there is none.
std::string DevNumber(const Sim &sim, const std::string &name)
{
    std::string out;
    return sim.sh("stat -c %t:%T /dev/" + name, &out) == 0 ? out : "";
}

int Confirm(Term &t)
{
    EXPECT_TRUE(t.waitFor("boards (y/n)? ")) << t.screen();
    t.type("y");
    return 0;
}

}  // namespace

// Removing the Yt family while TRV/Y stays: only the Yt family's files,
// printers, nodes and terminal types go, and trvainst rebuilds the driver.
TEST(Trvarmv, YtRemovalRebuildsForTheFamilyThatRemains)
{
    Sim sim;
    ASSERT_NO_FATAL_FAILURE(Install(sim, "PCYT"));
    ASSERT_NO_FATAL_FAILURE(HuxFiles(sim));
    // As the Yt run of trvainst adds them.
    ASSERT_EQ(0, sim.sh("printf 'unknown ttya01\\ndialup  ttyA01\\nunknown ttyr1a\\ndialup  ttyr1A\\n"
                        "unknown ttyr2d\\n' >>/etc/ttytype"));
    ASSERT_TRUE(DevExists(sim, "ttyr1a"));
    ASSERT_TRUE(Has(sim.read("/etc/ttytype"), "ttyr1a"));
    // The TRV/Y family keeps its letters: its node and login lines and its
    // device numbers stay as they are; only the Yt family's go.
    const std::vector<std::string> yt = {"ttyr", "ttyR", "prr"};
    const std::string nodeKept = Without(sim.read("/etc/conf/node.d/trva"), yt);
    const std::string initKept = Without(sim.read("/etc/conf/init.d/trva"), yt);
    ASSERT_TRUE(Has(nodeKept, "ttya01") && Has(nodeKept, "ttyd16") && Has(initKept, "ttya01")) << nodeKept << initKept;
    const std::string a01 = DevNumber(sim, "ttya01"), d16 = DevNumber(sim, "ttyd16");
    const std::string trvaconf = sim.read(T + "trvaconf");
    Term t(sim, {"/etc/vorn/trvarmv", "-r"});
    ASSERT_TRUE(t.waitFor("Vorn Sorrelband Yt boards (y/n)? ")) << t.screen();
    int r, c;
    ASSERT_TRUE(t.find(" Sorrelband Yt Removal ", &r, &c)) << t.screen();
    EXPECT_EQ(5, r);
    EXPECT_TRUE(t.find("PCYT Removal Program Version 4.2.1", &r, &c));
    EXPECT_EQ(1, r);
    EXPECT_TRUE(t.find("Do you really want to remove all", &r, &c));
    EXPECT_EQ(6, r);
    EXPECT_EQ(7, c);
    t.type("x"); // beeps, asks again
    t.type("y");
    // trvainst -q runs on the plain terminal and asks its own question.
    ASSERT_TRUE(t.waitFor(" REMOVE DRIVER ", 60000)) << t.screen();
    ASSERT_TRUE(t.waitFor("Do you want to rebuild the kernel now (y/n)?", 60000)) << t.screen();
    t.type("n");
    EXPECT_EQ(0, t.wait(60000));
    EXPECT_TRUE(t.lineModeSane());

    EXPECT_FALSE(sim.exists(T + "PCYT"));
    EXPECT_TRUE(sim.exists(T + "TRVA"));
    EXPECT_FALSE(sim.exists("/etc/rc2.d/S99huxpcyt"));
    EXPECT_TRUE(sim.exists("/etc/rc2.d/S99huxtrva"));
    // The Yt family's module port files and printer go; the TRV/Y family's stay.
    for (const char *f : {"PCYT11A.prnt", "PCYT11A.conf", "PCYT11A.rc"})
        EXPECT_FALSE(sim.exists(T + f)) << f;
    for (const char *f : {"TRV11A.prnt", "TRV11A.conf", "TRV11A.rc", "KY12A.prnt"})
        EXPECT_TRUE(sim.exists(T + f)) << f;
    EXPECT_FALSE(PrinterExists(sim, "prr1a"));
    EXPECT_TRUE(PrinterExists(sim, "pra01"));
    EXPECT_TRUE(PrinterExists(sim, "prb01"));
    EXPECT_EQ(std::vector<std::string>{"/usr/lib/lpadmin -x prr1a"}, Calls(sim, "lpadmin -x"));
    // Nodes and terminal types.
    for (const char *d : {"ttyr1a", "ttyr2D", "prr1a"})
        EXPECT_FALSE(DevExists(sim, d)) << d;
    std::string ttytype = sim.read("/etc/ttytype");
    EXPECT_FALSE(Has(ttytype, "ttyr1")) << ttytype;
    EXPECT_TRUE(Has(ttytype, "unknown ttya01\n")) << ttytype;
    // The driver was taken out and built again for the TRV/Y family alone.
    auto idinstall = Calls(sim, "idinstall");
    EXPECT_TRUE(std::find(idinstall.begin(), idinstall.end(), "/etc/conf/bin/idinstall -a trva") != idinstall.end());
    EXPECT_EQ(nodeKept, Without(sim.read("/etc/conf/node.d/trva"), {}));
    EXPECT_EQ(initKept, Without(sim.read("/etc/conf/init.d/trva"), {}));
    // The next relink makes the family's nodes with the numbers they had.
    ASSERT_EQ(0, sim.sh("cd /etc/conf/cf.d && ./link_unix >/dev/null 2>&1"));
    EXPECT_EQ(a01, DevNumber(sim, "ttya01"));
    EXPECT_EQ(d16, DevNumber(sim, "ttyd16"));
    for (const char *d : {"ttye01", "ttyf01", "ttyg01", "ttyh01"}) // no new letters
        EXPECT_FALSE(DevExists(sim, d)) << d;
    EXPECT_EQ(trvaconf, sim.read(T + "trvaconf")); // its ids as they were
    // The instances were left to the rebuild, which replaced them.
    std::string log = sim.read(T + "rmvlog");
    EXPECT_FALSE(Has(log, "Removing past references to trv")) << log;
    EXPECT_EQ(1u, Calls(sim, "idinstall -d trva").size()) << log;
    EXPECT_EQ("1\n", sim.read("/tmp/relink_log"));
}

// A rebuild that fails is reported, and the driver of the family that stays
// is still in the link kit.
TEST(Trvarmv, FailedRebuildIsReported)
{
    Sim sim;
    ASSERT_NO_FATAL_FAILURE(Install(sim, "PCYT"));
    sim.write(T + "trvaconf", "config_begin\nboard\tNoSuchBoard\nconfig_end\n");
    Term t(sim, {"/etc/vorn/trvarmv", "-r"});
    Confirm(t);
    ASSERT_TRUE(t.waitFor("The TRVA driver could not be rebuilt for the remaining families.", 60000)) << t.screen();
    EXPECT_TRUE(t.waitFor("Rebuild it with /etc/vorn/trvainst -q.")) << t.screen();
    ASSERT_TRUE(t.waitFor("Please press any key to continue: ")) << t.screen();
    t.type(" ");
    EXPECT_EQ(1, t.wait());
    EXPECT_TRUE(t.lineModeSane());
    EXPECT_FALSE(sim.exists(T + "PCYT"));
    EXPECT_TRUE(Has(sim.read("/etc/conf/cf.d/mdevice"), "trva\t"));
    EXPECT_TRUE(Has(sim.read("/etc/conf/node.d/trva"), "trva\tttya01\t"));
    EXPECT_TRUE(Has(sim.read(T + "rmvlog"), "The TRVA driver could not be rebuilt for the remaining families.\n"));
}

// The last family: everything goes, and the relink question is asked; "n"
// leaves the relink due. The Lumivistra driver goes too when asked.
TEST(Trvarmv, LastFamilyOffersLumivistraAndTheRelink)
{
    Sim sim;
    ASSERT_NO_FATAL_FAILURE(Install(sim, ""));
    ASSERT_NO_FATAL_FAILURE(HuxFiles(sim));
    sim.sh("mkdir -p /etc/conf/pack.d/lvis && cd /etc/conf/cf.d && ./configure -c -m 63 -a lvisopen lvisclose "
           "&& mknod /dev/lty001 c 63 1 && touch /dev/ttya1a /dev/tty1a");
    sim.write("/etc/rc.d/5/vorndl", "start\n");
    ASSERT_EQ(0, sim.sh("cp /etc/ttytype /etc/ttytype.base && "
                        "printf 'unknown ttya01\\ndialup  ttyA01\\nunknown ttyd16\\ndialup  ttyD16\\n' >>/etc/ttytype"));
    sim.clearCommandLog();
    Term t(sim, {"/etc/vorn/trvarmv", "-e"});
    ASSERT_TRUE(t.waitFor("Vorn Sorrelband K/Y, TRV/Y and Yov boards (y/n)? ")) << t.screen();
    EXPECT_TRUE(t.find(" Sorrelband K/Y, TRV/Y and YOV Removal ", nullptr, nullptr)) << t.screen();
    t.type("y");
    ASSERT_TRUE(t.waitFor("Do you wish to remove Lumivistra devices also (y/n)? ")) << t.screen();
    EXPECT_TRUE(t.find("Removing Lumivistra devices will affect ALL Vorn drivers.", nullptr, nullptr));
    const std::string ask = "Do you wish to remove Lumivistra devices also (y/n)? ";
    int r1, c;
    ASSERT_TRUE(t.find(ask, &r1, &c)) << t.screen();
    const size_t bells = t.bells();
    t.type("q"); // a wrong key beeps: the question again one row lower
    ASSERT_TRUE(t.waitAt(r1 + 1, c, ask));
    EXPECT_TRUE(t.waitAt(r1, c, "Removing Lumivistra devices will affect ALL Vorn drivers."));
    EXPECT_EQ(bells + 1, t.bells());
    t.type("qq"); // two rows more: the progress lines then run past row 11
    ASSERT_TRUE(t.waitAt(r1 + 3, c, ask));
    t.type("y");
    ASSERT_TRUE(t.waitFor("Do you want to rebuild the kernel now (y/n)? ", 30000)) << t.screen();
    EXPECT_TRUE(t.find("change you specified.", nullptr, nullptr));
    // The window started again at the top under its short title.
    int r, cc;
    ASSERT_TRUE(t.find("You must create a new kernel to affect the driver", &r, &cc)) << t.screen();
    EXPECT_EQ(6, r);
    EXPECT_TRUE(Has(t.row(5), " TRVA Removal ")) << t.screen();
    EXPECT_FALSE(t.find("Please wait...", nullptr, nullptr)) << t.screen();
    t.type("n");
    EXPECT_EQ(0, t.wait());
    EXPECT_TRUE(t.lineModeSane());

    EXPECT_FALSE(sim.exists(T + "TRVA"));
    EXPECT_EQ("1\n", sim.read("/tmp/relink_log"));
    EXPECT_FALSE(sim.exists("/etc/rc2.d/S99huxtrva"));
    EXPECT_FALSE(sim.exists("/etc/rc.d/5/vorndl"));
    for (const char *f : {"TRV11A.prnt", "TRV11A.conf", "TRV11A.rc", "KY12A.prnt"})
        EXPECT_FALSE(sim.exists(T + f)) << f;
    EXPECT_TRUE(sim.exists(T + "PCYT11A.prnt")); // another family's
    auto lp = Calls(sim, "lpadmin -x");
    std::sort(lp.begin(), lp.end());
    EXPECT_EQ((std::vector<std::string>{"/usr/lib/lpadmin -x pra01", "/usr/lib/lpadmin -x prb01"}), lp);
    // Every node of the concentrators' letters, the Lumivistra nodes; not the
    // platform's own serial port nor a 6400 name.
    for (const char *d : {"ttya01", "ttyA16", "ttyd16", "prd16", "lty001"})
        EXPECT_FALSE(DevExists(sim, d)) << d;
    EXPECT_TRUE(DevExists(sim, "tty1a"));
    EXPECT_TRUE(DevExists(sim, "ttya1a"));
    std::string ttytype = sim.read("/etc/ttytype");
    EXPECT_FALSE(Has(ttytype, "ttya01") || Has(ttytype, "ttyD16")) << ttytype;
    EXPECT_EQ(sim.read("/etc/ttytype.base"), ttytype);
    EXPECT_FALSE(sim.exists("/etc/ttytypex"));
    // No instance and no lvis left in the link kit; no rebuild ran.
    std::string mdevice = sim.read("/etc/conf/cf.d/mdevice");
    EXPECT_FALSE(Has(mdevice, "trv") || Has(mdevice, "lvis")) << mdevice;
    EXPECT_FALSE(sim.exists("/etc/conf/pack.d/trva"));
    EXPECT_FALSE(sim.exists("/etc/conf/pack.d/lvis"));
    EXPECT_TRUE(Calls(sim, "NEXTMAJOR").empty());
    std::string log = sim.read(T + "rmvlog");
    EXPECT_TRUE(Has(log, "Removing past references to lvis...finished.\n")) << log;
}

// The last family, without the Lumivistra driver to offer: trvarmv takes the
// driver's instances out of the link kit itself and asks for the relink;
// trvainst does not run to build the driver again.
TEST(Trvarmv, LastFamilyTakesTheDriverOutItself)
{
    Sim sim;
    ASSERT_NO_FATAL_FAILURE(Install(sim, ""));
    sim.write("/etc/rc.d/5/vorndl", "start\n");
    Term t(sim, {"/etc/vorn/trvarmv", "-e"});
    Confirm(t);
    ASSERT_TRUE(t.waitFor("Do you want to rebuild the kernel now (y/n)? ", 60000)) << t.screen();
    EXPECT_TRUE(t.find("You must create a new kernel to affect the driver", nullptr, nullptr)) << t.screen();
    EXPECT_FALSE(t.find("Lumivistra", nullptr, nullptr)) << t.screen();
    t.type("n");
    EXPECT_EQ(0, t.wait(60000));
    EXPECT_TRUE(t.lineModeSane());
    const std::string cf = " (/etc/conf/cf.d)";
    std::vector<std::string> want = {"./configure -j trv1" + cf, "./configure -m 61 -c -d" + cf,
                                     "/etc/conf/bin/idinstall -d trv1 (/)", "./configure -j trva" + cf,
                                     "./configure -m 60 -c -d" + cf, "/etc/conf/bin/idinstall -d trva (/)"};
    for (char x = 'b'; x <= 'n'; x++)
        want.push_back(std::string("./configure -j trv") + x + cf);
    want.push_back("/etc/conf/bin/idinstall -d trv1 (/)");
    EXPECT_EQ(want, sim.calls(std::vector<std::string>{"./configure", "/etc/conf/", "/etc/vorn/"}));
    const std::string mdevice = sim.read("/etc/conf/cf.d/mdevice");
    EXPECT_FALSE(Has(mdevice, "trv")) << mdevice;
    for (const char *f : {"/etc/conf/pack.d/trva", "/etc/conf/sdevice.d/trva", "/etc/conf/node.d/trva",
                          "/etc/conf/init.d/trva", "/etc/rc.d/5/vorndl", "/etc/vorn/trva/TRVA"})
        EXPECT_FALSE(sim.exists(f)) << f;
    EXPECT_EQ("1\n", sim.read("/tmp/relink_log"));
}

// Refusals: no driver, a "no", no configuration file, an ordinary user.
TEST(Trvarmv, RefusalsRemoveNothing)
{
    Sim sim;
    sim.write(T + "TRVA", "TRUE\n");
    sim.write(T + "PCYT", "TRUE\n");
    sim.write(T + "pcytconf", TrvaData("yt/pcytconf"));
    {
        Term t(sim, {"/etc/vorn/trvarmv", "-r"});
        ASSERT_TRUE(t.waitFor("Please press any key to abort: ")) << t.screen();
        EXPECT_TRUE(t.find("TRVA device driver has not been configured in your system.", nullptr, nullptr));
        t.type(" ");
        EXPECT_EQ(1, t.wait());
        EXPECT_TRUE(t.lineModeSane());
    }
    ASSERT_EQ(0, sim.sh("mkdir -p /etc/conf/pack.d/trva"));
    {
        Term t(sim, {"/etc/vorn/trvarmv", "-r"});
        ASSERT_TRUE(t.waitFor("boards (y/n)? ")) << t.screen();
        t.type("N");
        EXPECT_EQ(1, t.wait());
    }
    EXPECT_TRUE(sim.exists(T + "PCYT"));
    std::string out;
    sim.remove(T + "pcytconf");
    EXPECT_EQ(1, sim.run({"/etc/vorn/trvarmv", "-r"}, &out));
    EXPECT_TRUE(Has(out, "/etc/vorn/trva/pcytconf: No such file or directory")) << out;
    sim.write(T + "pcytconf", "config_begin\nboard\tNoSuchBoard\nconfig_end\n");
    EXPECT_EQ(2, sim.run({"/etc/vorn/trvarmv", "-r"}, &out));
    EXPECT_TRUE(Has(out, "parse, line ")) << out;
    EXPECT_EQ(1, sim.run({"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups",
                          "/etc/vorn/trvarmv", "-r"},
                         &out));
    EXPECT_EQ("You must be the super-user to execute this program! /etc/vorn/trvarmv\n", out);
    EXPECT_TRUE(sim.exists(T + "PCYT"));
    EXPECT_TRUE(Calls(sim, "/etc/conf/").empty());
}

// -A when only the TRVA family is marked: the driver stays for TRVA and is
// rebuilt; printer names that are no lp names never reach the shell; a
// ttytype edit that cannot be written leaves /etc/ttytype whole, and the
// failed step is shown before the rebuild and logged (status 1).
TEST(Trvarmv, UnsafeInputsAndAnotherFamilysDriver)
{
    Sim sim;
    ASSERT_NO_FATAL_FAILURE(Install(sim, ""));
    sim.write(T + "sb6400conf", TrvaData("sb6400/sb6400conf"));
    sim.write(T + "SB640011A.prnt", PrntFile({"x;touch /tmp/planted", "sb1     "}));
    ASSERT_NO_FATAL_FAILURE(AddPrinter(sim, "sb1"));
    // sed cannot read a directory: its empty output must not replace ttytype.
    ASSERT_EQ(0, sim.sh("echo 'unknown ttya1a' >>/etc/ttytype && rm -f /etc/ttytype.vorn && mkdir /etc/ttytype.vorn"));
    std::string before = sim.read("/etc/ttytype");
    Term t(sim, {"/etc/vorn/trvarmv", "-A"});
    Confirm(t);
    ASSERT_TRUE(t.waitFor("These steps failed; what they concern was left as it was:", 60000)) << t.screen();
    EXPECT_TRUE(t.waitFor("replace /etc/ttytype.vorn: not a regular file")) << t.screen();
    ASSERT_TRUE(t.waitFor("Please press any key to continue: ")) << t.screen();
    t.type(" ");
    ASSERT_TRUE(t.waitFor(" REMOVE DRIVER ", 60000)) << t.screen();
    ASSERT_TRUE(t.waitFor("Do you want to rebuild the kernel now (y/n)?", 60000)) << t.screen();
    t.type("n");
    EXPECT_EQ(1, t.wait(60000));
    EXPECT_TRUE(Has(sim.read(T + "rmvlog"), "Failed: replace /etc/ttytype.vorn: not a regular file\n"))
        << sim.read(T + "rmvlog");
    EXPECT_FALSE(sim.exists("/tmp/planted"));
    EXPECT_FALSE(PrinterExists(sim, "sb1"));
    EXPECT_FALSE(sim.exists(T + "SB640011A.prnt"));
    EXPECT_EQ(before, sim.read("/etc/ttytype"));
    EXPECT_TRUE(sim.exists("/etc/conf/pack.d/trva"));
    EXPECT_TRUE(Has(sim.read("/etc/conf/cf.d/mdevice"), "trva\t"));
    EXPECT_TRUE(sim.exists(T + "TRVA"));
}


// Corvinth: its names (a0/A0, board, hex port) go, with its hux files; the
// TRV/Y family's ports and files stay and the driver is built again.
TEST(Trvarmv, CorvinthRemovalKeepsTheOtherFamily)
{
    Sim sim;
    ASSERT_NO_FATAL_FAILURE(Install(sim, "CORV"));
    ASSERT_TRUE(DevExists(sim, "ttya000"));
    ASSERT_NO_FATAL_FAILURE(AddPrinter(sim, "ttpa001"));
    sim.write(T + "CRYY11A.prnt", PrntFile({"        ", "ttpa001 "}));
    sim.write(T + "TRV11A.prnt", PrntFile({"        "}));
    sim.write("/etc/rc2.d/S99huxcryy", "sh /etc/vorn/trva/CRYY11A.rc\n");
    ASSERT_EQ(0, sim.sh("touch /dev/ttpa00f && printf 'unknown ttya000\\ndialup  ttyA00f\\nunknown ttya01\\n' "
                        ">>/etc/ttytype"));
    sim.clearCommandLog();
    const std::string a01 = DevNumber(sim, "ttya01");
    Term t(sim, {"/etc/vorn/trvarmv", "-a"});
    ASSERT_TRUE(t.waitFor("Vorn Corvinth boards (y/n)? ")) << t.screen();
    EXPECT_TRUE(Has(t.row(5), " Corvinth Removal ")) << t.screen();
    t.type("y");
    ASSERT_TRUE(t.waitFor("Do you want to rebuild the kernel now (y/n)?", 60000)) << t.screen();
    t.type("n");
    EXPECT_EQ(0, t.wait(60000));
    for (const char *d : {"ttya000", "ttyA00f", "ttpa00f"})
        EXPECT_FALSE(DevExists(sim, d)) << d;
    // The TRV/Y family's nodes come back with the next relink, as they were.
    ASSERT_EQ(0, sim.sh("cd /etc/conf/cf.d && ./link_unix >/dev/null 2>&1"));
    EXPECT_EQ(a01, DevNumber(sim, "ttya01"));
    EXPECT_FALSE(DevExists(sim, "ttya000"));
    std::string ttytype = sim.read("/etc/ttytype");
    EXPECT_FALSE(Has(ttytype, "ttya000") || Has(ttytype, "ttyA00f")) << ttytype;
    EXPECT_TRUE(Has(ttytype, "unknown ttya01\n")) << ttytype;
    EXPECT_FALSE(sim.exists(T + "CORV"));
    EXPECT_FALSE(sim.exists(T + "CRYY11A.prnt"));
    EXPECT_TRUE(sim.exists(T + "TRV11A.prnt"));
    EXPECT_FALSE(sim.exists("/etc/rc2.d/S99huxcryy"));
    EXPECT_EQ(std::vector<std::string>{"/usr/lib/lpadmin -x ttpa001"}, Calls(sim, "lpadmin -x"));
    EXPECT_TRUE(Has(sim.read("/etc/conf/cf.d/mdevice"), "trva\t"));
    EXPECT_FALSE(Has(sim.read("/etc/conf/node.d/trva"), "a000")) << sim.read("/etc/conf/node.d/trva");
}

// A configuration file that does not parse: the reader's message stays
// readable on the terminal after the screen has ended.
TEST(Removal, BadConfigurationMessageOutlastsTheScreen)
{
    struct Case {
        std::vector<std::string> argv;
        const char *file;
        const char *says;
    };
    for (const Case &k : {Case{{"/etc/vorn/trvarmv", "-r"}, "/etc/vorn/trva/pcytconf", "parse, line "},
                          Case{{"/etc/vorn/pmcyyrmv", "-p"}, "/etc/vorn/pcyy/pcyyconf", "parse, line "}}) {
        SCOPED_TRACE(k.argv[0]);
        Sim sim("Removal.BadConfigurationMessageOutlastsTheScreen");
        sim.write(k.file, "config_begin\nboard\tNoSuchBoard\n");
        Term t(sim, k.argv, 24, 80, "xterm");
        EXPECT_EQ(2, t.wait());
        EXPECT_TRUE(t.lineModeSane());
        EXPECT_TRUE(t.waitFor(k.says, 2000)) << t.screen();
    }
}

// /etc on a full disk: the terminal-type edit cannot be written, so
// /etc/ttytype stays whole as it was and the failed steps are shown before
// the rebuild; the family that stays keeps its link-kit files, whole; the run
// ends with status 1 and leaves no work file beside the system files.
TEST(Trvarmv, FullDiskKeepsTheSystemFilesWhole)
{
    Sim sim;
    ASSERT_NO_FATAL_FAILURE(Install(sim, "PCYT"));
    ASSERT_NO_FATAL_FAILURE(HuxFiles(sim));
    // A terminal-type table larger than what the removal frees on the way.
    ASSERT_EQ(0, sim.sh("printf 'unknown ttya01\\ndialup  ttyA01\\nunknown ttyr1a\\ndialup  ttyr1A\\n' >>/etc/ttytype && "
                        "seq -f 'unknown ttyz%05g' 8000 >>/etc/ttytype"));
    // The rebuild for the family that stays cannot merge the installed init
    // entries on the full disk: it stops before the link kit, which keeps
    // the driver as it was.
    const std::vector<std::string> same = {"/etc/ttytype",          "/etc/inittab",         T + "trvaconf",
                                           "/etc/conf/node.d/trva", "/etc/conf/init.d/trva"};
    std::vector<std::string> before;
    for (const std::string &f : same)
        before.push_back(sim.read(f));
    sim.fullDisk({"/etc"});
    Term t(sim, {"/etc/vorn/trvarmv", "-r"});
    Confirm(t);
    ASSERT_TRUE(t.waitFor("These steps failed; what they concern was left as it was:", 60000)) << t.screen();
    EXPECT_TRUE(t.waitFor("write /etc/ttytype.sco: No space left on device")) << t.screen();
    ASSERT_TRUE(t.waitFor("Please press any key to continue: ")) << t.screen();
    t.type(" ");
    ASSERT_TRUE(t.waitFor("merge of /etc/conf/init.d/trva with the new", 60000)) << t.screen();
    ASSERT_TRUE(t.waitFor("Please press any key to continue: ")) << t.screen();
    t.type(" ");
    ASSERT_TRUE(t.waitFor("The TRVA driver could not be rebuilt for the remaining families.", 60000)) << t.screen();
    t.type(" ");
    EXPECT_EQ(1, t.wait(60000));
    EXPECT_TRUE(t.lineModeSane());

    for (size_t i = 0; i < same.size(); i++)
        EXPECT_EQ(before[i], sim.read(same[i])) << same[i];
    EXPECT_TRUE(Has(sim.read("/etc/conf/cf.d/mdevice"), "trva\t"));
    EXPECT_TRUE(Has(sim.read(T + "rmvlog"), "Failed: write /etc/ttytype.sco: No space left on device\n"))
        << sim.read(T + "rmvlog");
    std::string left;
    EXPECT_EQ(0, sim.sh("find /etc -name '.*.[!.][!.][!.][!.][!.][!.]' -o -path '/etc/conf/*.new'", &left));
    EXPECT_EQ("", left);
    EXPECT_FALSE(sim.exists(T + "PCYT"));
}

// A print file that cannot be read is a failed step: its printers stay in
// the spooler and the list of failed steps names it.
TEST(Trvarmv, UnreadablePrintFileIsAFailedStep)
{
    Sim sim;
    ASSERT_NO_FATAL_FAILURE(Install(sim, "PCYT"));
    ASSERT_NO_FATAL_FAILURE(HuxFiles(sim));
    ASSERT_EQ(0, sim.sh("rm " + T + "PCYT11A.prnt && mkfifo " + T + "PCYT11A.prnt"));
    Term t(sim, {"/etc/vorn/trvarmv", "-r"});
    Confirm(t);
    ASSERT_TRUE(t.waitFor("These steps failed; what they concern was left as it was:", 60000)) << t.screen();
    EXPECT_TRUE(t.waitFor("open " + T + "PCYT11A.prnt: not a regular file")) << t.screen();
    ASSERT_TRUE(t.waitFor("Please press any key to continue: ")) << t.screen();
    t.type(" ");
    ASSERT_TRUE(t.waitFor("Do you want to rebuild the kernel now (y/n)?", 60000)) << t.screen();
    t.type("n");
    EXPECT_EQ(1, t.wait(60000));
    EXPECT_TRUE(Calls(sim, "lpadmin -x").empty());
    EXPECT_TRUE(PrinterExists(sim, "prr1a"));
}

// A hang-up, termination or quit at the confirmation ends the run as a "no"
// does: status 1, the terminal as it was, nothing removed.
TEST(Removal, SignalAtTheConfirmationRemovesNothing)
{
    struct Case {
        std::vector<std::string> argv;
        int sig;
    };
    for (const Case &k : {Case{{"/etc/vorn/trvarmv", "-r"}, SIGHUP}, Case{{"/etc/vorn/pmcyyrmv", "-p"}, SIGTERM},
                          Case{{"/etc/vorn/trvarmv", "-r"}, SIGQUIT}}) {
        SCOPED_TRACE(k.argv[0] + " " + std::to_string(k.sig));
        Sim sim("Removal.SignalAtTheConfirmationRemovesNothing");
        sim.write(T + "TRVA", "TRUE\n");
        sim.write(T + "PCYT", "TRUE\n");
        sim.write(T + "pcytconf", TrvaData("yt/pcytconf"));
        sim.write("/etc/vorn/pcyy/pcyyconf", "config_begin\nconfig_end\n");
        sim.write("/etc/rc2.d/S99huxpcyt", "hook\n");
        ASSERT_EQ(0, sim.sh("mkdir -p /etc/conf/pack.d/trva /etc/conf/pack.d/pcyy"));
        Term t(sim, k.argv);
        ASSERT_TRUE(t.waitFor("boards (y/n)? ")) << t.screen();
        ASSERT_TRUE(t.waitIdle());
        ASSERT_TRUE(t.signal(k.sig));
        EXPECT_EQ(1, t.wait());
        EXPECT_TRUE(t.lineModeSane());
        EXPECT_TRUE(sim.exists(T + "PCYT"));
        EXPECT_TRUE(sim.exists("/etc/rc2.d/S99huxpcyt"));
        EXPECT_TRUE(Calls(sim, "/etc/conf/").empty());
    }
}
