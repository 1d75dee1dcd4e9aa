// pmcyyrmv on a pcyy or mcyy driver laid down in the link kit as pmcyyinst
// leaves it: the files, nodes, printers and link-kit entries that go, the
// Lumivistra offer, the relink question and the refusals.
#include "rmvkit.h"
#include "signalend.h"
#include "sysfile.h"

namespace {

const char YbConf[] = "config_begin\nboard\tVorn_Sorrelband_8b_ISA(EIA-232/RS-422)\n\tio 0x300\n\tmem 0xD0000\n"
                      "\tnports 8\nttyname ttyb\nprname prb\nconfig_end\n";

// An installed Yb driver: package, configure entry, lsn stub, nodes,
// terminal types and hux's files with one printer.
void InstallYb(const Sim &sim, const std::string &drv, bool configured = true)
{
    std::string dir = "/etc/vorn/" + drv + "/";
    std::string up = drv == "pcyy" ? "PCYY" : "MCYY";
    sim.write(dir + drv + "conf", YbConf);
    std::string stub = drv.substr(0, 3) + "1";
    ASSERT_EQ(0, sim.sh("mkdir -p /etc/conf/pack.d/" + drv + " /etc/conf/pack.d/" + stub +
                        " && touch /dev/ttyb1a /dev/ttyb1A /dev/ttyb2h /dev/prb1a /dev/" + drv +
                        "dl /dev/tty1a /dev/ttyb01 && printf 'unknown ttyb1a\\ndialup  ttyb1A\\n' >>/etc/ttytype"));
    if (configured) {
        ASSERT_EQ(0, sim.sh("cd /etc/conf/cf.d && ./configure -c -m 61 -a " + drv + "open " + drv + "close"));
    }
    ASSERT_NO_FATAL_FAILURE(AddPrinter(sim, "prb1a"));
    sim.write(dir + up + "11A.prnt", PrntFile({"prb1a   ", "        "}));
    sim.write(dir + up + "11A.conf", "conf\n");
    sim.write(dir + up + "11A.rc", "rc\n");
    sim.write("/etc/rc2.d/S99hux" + drv, "sh " + dir + up + "11A.rc\n");
    sim.clearCommandLog();
}

}  // namespace

TEST(Pmcyyrmv, RemovesTheDriverWithLumivistraAndOffersTheRelink)
{
    Sim sim;
    ASSERT_NO_FATAL_FAILURE(InstallYb(sim, "pcyy"));
    ASSERT_EQ(0, sim.sh("mkdir -p /etc/conf/pack.d/lvis && cd /etc/conf/cf.d && ./configure -c -m 63 -a lvisopen "
                        "&& touch /dev/lty001"));
    sim.clearCommandLog();
    Term t(sim, {"/etc/vorn/pmcyyrmv", "-p"});
    ASSERT_TRUE(t.waitFor("all Vorn Sorrelband Yb boards (y/n)? ")) << t.screen();
    int r, c;
    ASSERT_TRUE(t.find("Are you sure you want to remove", &r, &c));
    EXPECT_EQ(6, r);
    EXPECT_EQ(5, c);
    EXPECT_TRUE(Has(t.row(5), " Vorn Sorrelband Yb Removal ")) << t.screen();
    EXPECT_TRUE(t.find("                Vorn Sorrelband Yb Removal Program Version 4.2.1", &r, &c));
    EXPECT_EQ(1, r);
    t.type("y");
    ASSERT_TRUE(t.waitFor("Do you wish to remove Lumivistra devices also (y/n)? ")) << t.screen();
    t.type("Y");
    ASSERT_TRUE(t.waitFor("Do you want to rebuild the kernel now (y/n)? ", 30000)) << t.screen();
    t.type("n");
    EXPECT_EQ(0, t.wait());
    EXPECT_TRUE(t.lineModeSane());

    for (const char *d : {"ttyb1a", "ttyb1A", "ttyb2h", "prb1a", "pcyydl", "lty001"})
        EXPECT_FALSE(DevExists(sim, d)) << d;
    EXPECT_TRUE(DevExists(sim, "tty1a"));
    EXPECT_TRUE(DevExists(sim, "ttyb01"));
    EXPECT_FALSE(Has(sim.read("/etc/ttytype"), "ttyb1"));
    EXPECT_FALSE(sim.exists("/etc/ttytypex"));
    std::string mdevice = sim.read("/etc/conf/cf.d/mdevice");
    EXPECT_FALSE(Has(mdevice, "pcyy") || Has(mdevice, "lvis")) << mdevice;
    EXPECT_FALSE(sim.exists("/etc/conf/pack.d/pcyy"));
    EXPECT_FALSE(sim.exists("/etc/conf/pack.d/pcy1"));
    EXPECT_FALSE(sim.exists("/etc/conf/pack.d/lvis"));
    EXPECT_EQ((std::vector<std::string>{"/etc/conf/bin/idinstall -d pcyy", "/etc/conf/bin/idinstall -d lvis",
                                        "/etc/conf/bin/idinstall -e -d pcyy", "/etc/conf/bin/idinstall -e -d pcy1",
                                        "/etc/conf/bin/idinstall -e -d lvis"}),
              Calls(sim, "idinstall"));
    EXPECT_EQ(std::vector<std::string>{"/usr/lib/lpadmin -x prb1a"}, Calls(sim, "lpadmin"));
    EXPECT_FALSE(PrinterExists(sim, "prb1a"));
    for (const char *f : {"PCYY11A.prnt", "PCYY11A.conf", "PCYY11A.rc"})
        EXPECT_FALSE(sim.exists(std::string("/etc/vorn/pcyy/") + f)) << f;
    EXPECT_FALSE(sim.exists("/etc/rc2.d/S99huxpcyy"));
    EXPECT_EQ("1\n", sim.read("/tmp/relink_log"));
    EXPECT_EQ("\tExecute command sed -e '/ttyb[1-4][a-pA-P]$/D' /etc/ttytype.vorn >/etc/ttytypex\n"
              "\tRemoving devices...\n"
              "\tRemoving past references to Vorn Sorrelband Yb...finished.\n"
              "Removing past references to lvis...finished.\n"
              "Removing Vorn Sorrelband Yb device driver from the system...",
              sim.read("/etc/vorn/pcyy/rmvlog"));
}

// -m without an mcyy package: the not-configured message, nothing removed.
TEST(Pmcyyrmv, MissingPackageIsNotConfigured)
{
    Sim sim;
    sim.write("/etc/vorn/mcyy/mcyyconf", YbConf);
    Term t(sim, {"/etc/vorn/pmcyyrmv", "-m"});
    ASSERT_TRUE(t.waitFor("Please press any key to abort: ")) << t.screen();
    EXPECT_TRUE(t.find("Vorn Sorrelband Yb (MC) device driver has not being configured in your s", nullptr, nullptr))
        << t.screen();
    EXPECT_TRUE(t.find("                  Vorn Sorrelband Yb (MC) Removal Program Version 4.2.1", nullptr, nullptr))
        << t.screen();
    // The header is longer than the title box: it is cut at the border
    // rather than wrapped over the box's next row.
    EXPECT_EQ(179u, t.cell(2, 0).codepoint) << t.screen();
    t.type("x");
    EXPECT_EQ(1, t.wait());
    EXPECT_TRUE(Calls(sim, "/etc/conf/").empty());
}

// -p while mcyy is installed: no Lumivistra question. A configure answer of
// "No such device" is logged and only "idinstall -e -d" runs; the error file
// in /tmp is made anew, whatever was planted at its name.
TEST(Pmcyyrmv, NoSuchDeviceAndAnotherYbDriver)
{
    Sim sim;
    ASSERT_NO_FATAL_FAILURE(InstallYb(sim, "pcyy", false));
    sim.write("/etc/victim", "kept\n");
    ASSERT_EQ(0, sim.sh("mkdir -p /etc/conf/pack.d/mcyy /etc/conf/pack.d/lvis && ln -s /etc/victim /tmp/pcyy.err"));
    Term t(sim, {"/etc/vorn/pmcyyrmv", "-p"});
    ASSERT_TRUE(t.waitFor("boards (y/n)? ")) << t.screen();
    t.type("y");
    ASSERT_TRUE(t.waitFor("Do you want to rebuild the kernel now (y/n)? ", 30000)) << t.screen();
    EXPECT_FALSE(t.find("Lumivistra", nullptr, nullptr)) << t.screen();
    t.type("n");
    EXPECT_EQ(0, t.wait());
    EXPECT_TRUE(Calls(sim, "configure -m").empty());
    EXPECT_EQ((std::vector<std::string>{"/etc/conf/bin/idinstall -e -d pcyy", "/etc/conf/bin/idinstall -e -d pcy1"}),
              Calls(sim, "idinstall"));
    EXPECT_TRUE(Has(sim.read("/etc/vorn/pcyy/rmvlog"), "\tRemoving devices...\n\tNo such device\nRemoving"));
    EXPECT_EQ("kept\n", sim.read("/etc/victim"));
    EXPECT_TRUE(sim.exists("/etc/conf/pack.d/mcyy"));
}

// A configure answer that is no major number never reaches a command line.
TEST(Pmcyyrmv, ConfigureAnswerOtherThanANumberIsOnlyLogged)
{
    Sim sim;
    ASSERT_NO_FATAL_FAILURE(InstallYb(sim, "pcyy", false));
    ASSERT_EQ(0, sim.sh("printf 'pcyy\\tIoc\\tic\\tpcyy\\t0\\t61;touch${IFS}/tmp/pwn\\t0\\t255\\t-1\\n' "
                        ">>/etc/conf/cf.d/mdevice"));
    Term t(sim, {"/etc/vorn/pmcyyrmv", "-p"});
    ASSERT_TRUE(t.waitFor("boards (y/n)? ")) << t.screen();
    t.type("y");
    ASSERT_TRUE(t.waitFor("Do you want to rebuild the kernel now (y/n)? ", 30000)) << t.screen();
    t.type("n");
    EXPECT_EQ(0, t.wait());
    EXPECT_FALSE(sim.exists("/tmp/pwn"));
    EXPECT_TRUE(Calls(sim, "configure -m").empty());
    EXPECT_TRUE(Has(sim.read("/etc/vorn/pcyy/rmvlog"), "\t61;touch${IFS}/tmp/pwn\n")) << sim.read("/etc/vorn/pcyy/rmvlog");
}

// A configuration that is a FIFO or a device, or one larger than any real
// family file, is refused at once, instead of hanging the reader or
// swallowing the memory; the message is readable after the screen ends.
TEST(Pmcyyrmv, ConfigurationThatIsNotAFileIsRefused)
{
    const struct {
        std::string make;
        const char *message;
    } cases[] = {
        {"rm -f /etc/vorn/pcyy/pcyyconf && mkfifo /etc/vorn/pcyy/pcyyconf", "Invalid argument"},
        {"ln -sf /dev/zero /etc/vorn/pcyy/pcyyconf", "Invalid argument"},
        {"truncate -s " + std::to_string(CONF_FILE_MAX + 1) + " /etc/vorn/pcyy/pcyyconf", "File too large"},
    };
    for (const auto &c : cases) {
        const std::string &make = c.make;
        Sim sim;
        ASSERT_NO_FATAL_FAILURE(InstallYb(sim, "pcyy"));
        ASSERT_EQ(0, sim.sh(make));
        Term t(sim, {"/etc/vorn/pmcyyrmv", "-p"});
        EXPECT_EQ(1, t.wait(20000)) << make << "\n" << t.screen();
        EXPECT_TRUE(t.waitFor(std::string("/etc/vorn/pcyy/pcyyconf: ") + c.message, 2000)) << make << "\n"
                                                                                            << t.screen();
        EXPECT_TRUE(t.lineModeSane()) << make;
    }
}

// A family file without ttyname and prname lines: the driver's ports carry
// the prefixes the build gives them by default (ttyb/prb on ISA, ttym/prm
// on Micro Channel), and exactly those nodes, terminal types and login
// lines go; the other driver's names and the platform's own stay.
TEST(Pmcyyrmv, FileWithoutPrefixesRemovesTheDefaultNames)
{
    struct Case {
        const char *drv, *opt, *tty, *pr, *otherTty;
    };
    for (const Case &k : {Case{"pcyy", "-p", "ttyb", "prb", "ttym"}, Case{"mcyy", "-m", "ttym", "prm", "ttyb"}}) {
        SCOPED_TRACE(k.drv);
        Sim sim("Pmcyyrmv.FileWithoutPrefixesRemovesTheDefaultNames");
        const std::string drv = k.drv, tty = k.tty, pr = k.pr, other = k.otherTty;
        const std::string stub = drv.substr(0, 3) + "1";
        sim.write("/etc/vorn/" + drv + "/" + drv + "conf",
                  "config_begin\nboard\tVorn_Sorrelband_8b_ISA(EIA-232/RS-422)\n\tio 0x300\n\tmem 0xD0000\n"
                  "\tnports 8\nconfig_end\n");
        ASSERT_EQ(0, sim.sh("mkdir -p /etc/conf/pack.d/" + drv + " /etc/conf/pack.d/" + stub +
                            " && cd /etc/conf/cf.d && ./configure -c -m 61 -a " + drv + "open && cd /dev && touch " +
                            tty + "1a " + tty + "1A " + tty + "2p " + tty + "4P " + pr + "1a " + pr + "3h " +
                            other + "1a tty1a " + tty + "01 " + tty + "5a"));
        ASSERT_EQ(0, sim.sh("cp /etc/ttytype /etc/ttytype.base && printf 'unknown " + tty + "1a\\ndialup  " + tty +
                            "1A\\nunknown " + tty + "4P\\n' >>/etc/ttytype && printf 'unknown " + other +
                            "1a\\nunknown " + tty + "01\\n' >>/etc/ttytype.base && printf 'unknown " + other +
                            "1a\\nunknown " + tty + "01\\n' >>/etc/ttytype"));
        sim.write("/etc/conf/init.d/" + drv,
                  "P1a:234:respawn:/etc/getty " + tty + "1a m\nP1A:234:off:/etc/getty " + tty + "1A m\n");
        sim.write("/etc/conf/init.d/zother", "Q1a:234:respawn:/etc/getty " + other + "1a m\n");
        sim.clearCommandLog();

        Term t(sim, {"/etc/vorn/pmcyyrmv", k.opt});
        ASSERT_TRUE(t.waitFor("boards (y/n)? ")) << t.screen();
        t.type("y");
        ASSERT_NO_FATAL_FAILURE(RelinkYes(t));
        EXPECT_EQ(0, t.wait());

        for (const std::string &d : {tty + "1a", tty + "1A", tty + "2p", tty + "4P", pr + "1a", pr + "3h"})
            EXPECT_FALSE(DevExists(sim, d)) << d;
        for (const std::string &d : {other + "1a", std::string("tty1a"), tty + "01", tty + "5a"})
            EXPECT_TRUE(DevExists(sim, d)) << d;
        EXPECT_EQ(sim.read("/etc/ttytype.base"), sim.read("/etc/ttytype"));
        EXPECT_FALSE(sim.exists("/etc/conf/init.d/" + drv));
        const std::string inittab = sim.read("/etc/inittab");
        EXPECT_FALSE(Has(inittab, "/etc/getty " + tty + "1")) << inittab;
        EXPECT_TRUE(Has(inittab, "Q1a:234:respawn:/etc/getty " + other + "1a m\n")) << inittab;
        EXPECT_TRUE(Has(sim.read("/etc/vorn/" + drv + "/rmvlog"),
                        "\tExecute command sed -e '/" + tty + "[1-4][a-pA-P]$/D' /etc/ttytype.vorn >/etc/ttytypex\n"))
            << sim.read("/etc/vorn/" + drv + "/rmvlog");
    }
}

// A full disk under the removal: /etc whole (the terminal-type edit cannot be
// written, so /etc/ttytype stays as it was), or only the log's folder. Each
// failed step is listed before the relink question, the log's own write
// among them from the moment it fails, and the run ends with status 1.
TEST(Pmcyyrmv, FullDiskKeepsTheSystemFilesWhole)
{
    struct Case {
        const char *full;
        std::vector<std::string> failed; // listed, in this order
        bool ttytypeKept;
    };
    const std::string log = "write /etc/vorn/pcyy/rmvlog: No space left on device";
    const Case cases[] = {
        {"/etc", {"write /etc/ttytype.vorn: No space left on device", log}, true},
        {"/etc/vorn/pcyy", {log}, false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.full);
        Sim sim("Pmcyyrmv.FullDisk" + std::to_string(&k - cases));
        ASSERT_NO_FATAL_FAILURE(InstallYb(sim, "pcyy"));
        // A terminal-type table larger than what the removal frees on the way.
        ASSERT_EQ(0, sim.sh("seq -f 'unknown ttyz%05g' 8000 >>/etc/ttytype"));
        const std::string ttytype = sim.read("/etc/ttytype");
        sim.fullDisk({k.full});
        Term t(sim, {"/etc/vorn/pmcyyrmv", "-p"});
        ASSERT_TRUE(t.waitFor("boards (y/n)? ")) << t.screen();
        t.type("y");
        ASSERT_TRUE(t.waitUntil("the failed steps listed", [&] {
            int r, c;
            if (!t.find("These steps failed; what they concern was left as it was:", &r, &c))
                return false;
            for (size_t i = 0; i < k.failed.size(); i++) {
                if (t.row(r + 2 + static_cast<int>(i)).find(k.failed[i]) == std::string::npos)
                    return false;
            }
            return t.find("Please press any key to continue: ", &r, &c);
        }, 60000));
        EXPECT_FALSE(t.find("rebuild the kernel", nullptr, nullptr)) << t.screen();
        t.type(" ");
        ASSERT_TRUE(t.waitFor("Do you want to rebuild the kernel now (y/n)? ", 30000)) << t.screen();
        t.type("n");
        EXPECT_EQ(1, t.wait(60000)) << t.screen();
        EXPECT_TRUE(t.lineModeSane());

        sim.fullDisk({});
        const std::string now = sim.read("/etc/ttytype");
        if (k.ttytypeKept)
            EXPECT_EQ(ttytype, now);
        else
            EXPECT_EQ(std::string::npos, now.find("ttyb1")) << now;
        EXPECT_NE(std::string::npos, now.find("unknown ttyz08000\n")) << "the table whole";
        EXPECT_EQ("", sim.read("/etc/vorn/pcyy/rmvlog"));
        std::string left;
        EXPECT_EQ(0, sim.sh("find /etc -name '.*.[!.][!.][!.][!.][!.][!.]' -o -name ttytypex -o -path '/etc/conf/*.new'",
                            &left));
        EXPECT_EQ("", left);
    }
}

// A user (uid 1000) who keeps making links to a file of root's at the error
// file's name while the driver is removed: the error file is the one made
// for the command, or its step stops with the name and the reason; nothing
// is written through the link.
TEST(Pmcyyrmv, LinksRacedIntoTheErrorFileAreNeverWrittenThrough)
{
    Sim sim;
    sim.write("/tmp/race.py", "import os\n"
                              "while True:\n"
                              "    try: os.symlink('/etc/victim', '/tmp/pcyy.err')\n"
                              "    except OSError: pass\n");
    for (int run = 0; run < 4; run++) {
        ASSERT_NO_FATAL_FAILURE(InstallYb(sim, "pcyy"));
        sim.write("/etc/victim", "kept\n");
        Term t(sim, {"/bin/sh", "-c",
                     "setpriv --reuid=1000 --regid=1000 --clear-groups python3 /tmp/race.py & "
                     "exec /etc/vorn/pmcyyrmv -p"});
        ASSERT_TRUE(t.waitFor("boards (y/n)? ")) << t.screen();
        t.type("y");
        const char failed[] = "These steps failed; what they concern was left as it was:";
        ASSERT_TRUE(t.waitUntil("the relink question or the failed steps", [&] {
            return t.find("Do you want to rebuild the kernel now (y/n)? ", nullptr, nullptr) ||
                   t.find(failed, nullptr, nullptr);
        }, 30000)) << t.screen();
        if (t.find(failed, nullptr, nullptr)) {
            EXPECT_TRUE(t.find("create /tmp/pcyy.err: File exists", nullptr, nullptr)) << t.screen();
            t.type(" ");
            ASSERT_TRUE(t.waitFor("Do you want to rebuild the kernel now (y/n)? ", 30000)) << t.screen();
        }
        t.type("n");
        t.wait();
        EXPECT_EQ("kept\n", sim.read("/etc/victim")) << "run " << run;
    }
}

// A hang-up at the relink question after the driver went: the relink is due
// for the next zel, as a declined one leaves it.
TEST(Pmcyyrmv, HangupAtTheRelinkQuestionLeavesTheRelinkDue)
{
    Sim sim;
    ASSERT_NO_FATAL_FAILURE(InstallYb(sim, "pcyy"));
    Term t(sim, {"/etc/vorn/pmcyyrmv", "-p"});
    ASSERT_TRUE(t.waitFor("boards (y/n)? ")) << t.screen();
    t.type("y");
    ASSERT_TRUE(t.waitFor("Do you want to rebuild the kernel now (y/n)? ", 30000)) << t.screen();
    ASSERT_NO_FATAL_FAILURE(termtest::EndsOnSignal(t, SIGHUP));
    EXPECT_FALSE(sim.exists("/etc/conf/pack.d/pcyy"));
    EXPECT_EQ("1\n", sim.read("/tmp/relink_log"));
}
