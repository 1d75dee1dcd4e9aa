// The platform commands and files that the port utility reads: who, the lp
// spooler's lpadmin and lpstat with the model tree, uucp's Devices, and the
// utility's help texts.
#include "platkit.h"
#include "termtest.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using termtest::Sim;

namespace {

TEST(PortStandIns, WhoGivesTheRunLevelInFieldThreeAndTheUsersInFieldOne)
{
    Sim sim;
    // With nothing set, the run level is 2 and nobody is logged in, so plain who prints nothing at
    // all.
    EXPECT_EQ("2\n", Out(sim, "who -r | awk '{print $3}'"));
    EXPECT_EQ("", Out(sim, "who"));
    // The settings change after who has already run once, so it has to look them up on each run
    // and not just at the start.
    sim.setting("runlevel", "S");
    sim.setting("who.users", "root tty01\nanna ttya03\n");
    EXPECT_EQ("S\n", Out(sim, "who -r | awk '{print $3}'"));
    EXPECT_EQ("root\nanna\n", Out(sim, "who | awk '{print $1}'"));
    // The setting holds a name and a line parted by one blank. who pads the name to 9 columns and
    // the line to 13, then adds the login time.
    EXPECT_EQ("anna     ttya03       Jan  1 00:00\n", Out(sim, "who | grep 'ttya03'"));
}

TEST(PortStandIns, LpadminKeepsEachPrinterConfigurationAndLpstatReportsIt)
{
    Sim sim;
    EXPECT_EQ("dumb\ndumb.vn\nepson\nhplaser\npcl/hpjet\nstandard\n",
              Out(sim, "cd /usr/spool/lp/model && find . -type f | sed 's|^\\./||' | sort"));
    int st;
    // A model by its name alone, one in a sub-folder, one by its path.
    Out(sim, "/usr/lib/lpadmin -p laser1 -v /dev/ttya01 -m hplaser && /usr/lib/lpadmin -p jet -v/dev/ttya02 -m hpjet "
             "&& /usr/lib/lpadmin -p jet2 -v /dev/ttya03 -m pcl/hpjet && /usr/lib/lpadmin -p plain -v /dev/ttya04",
        &st);
    // The commands are joined with &&, so a zero status means that all four printers were made.
    // The rest of the test reads them, hence the fatal check.
    ASSERT_EQ(0, st);
    EXPECT_EQ("Banner: on\nContent types: simple\nDevice: /dev/ttya01\nInterface: /usr/spool/lp/model/hplaser\n"
              "Printer type: unknown\nModules: default\n",
              sim.read("/usr/spool/lp/admins/lp/printers/laser1/configuration"));
    // The lines come in the order of the file arguments. jet was given the bare name hpjet and
    // jet2 the path pcl/hpjet, and both resolve to the same file; plain had no -m and falls back
    // to standard.
    EXPECT_EQ("Interface: /usr/spool/lp/model/pcl/hpjet\nInterface: /usr/spool/lp/model/pcl/hpjet\n"
              "Interface: /usr/spool/lp/model/standard\n",
              Out(sim, "cd /usr/spool/lp/admins/lp/printers && grep -h Interface jet/configuration "
                       "jet2/configuration plain/configuration"));
    // A change of device keeps the model.
    Out(sim, "/usr/lib/lpadmin -p laser1 -v /dev/ttyb01", &st);
    EXPECT_EQ(0, st);
    EXPECT_EQ("Device: /dev/ttyb01\nInterface: /usr/spool/lp/model/hplaser\n",
              Out(sim, "grep -e Device -e Interface /usr/spool/lp/admins/lp/printers/laser1/configuration"));
    // An unknown model is refused and makes nothing.
    for (const char *m : {"nosuch", "../../../etc/passwd", "pcl"}) {
        // pcl is a folder of the model tree and the ../ path leads out of the tree, so a lookup
        // that merely tests whether the joined path exists would accept both.
        std::string err = Out(sim, std::string("/usr/lib/lpadmin -p bad -v /dev/ttya05 -m '") + m + "' 2>&1", &st);
        EXPECT_EQ(1, st) << m;
        EXPECT_EQ(std::string("UX:lpadmin: ERROR: model \"") + m + "\" does not exist in /usr/spool/lp/model.\n", err);
        EXPECT_FALSE(sim.exists("/usr/spool/lp/admins/lp/printers/bad")) << m;
    }

    // The rows run in order on the same system: one makes jet2 the default, and the next deletes
    // it and expects the default to be gone too. For a pipe the status is that of awk, not of
    // lpstat.
    struct Case {
        std::string cmd, out;
        int status;
    } cases[] = {
        {"lpstat -v",
         "device for jet: /dev/ttya02\ndevice for jet2: /dev/ttya03\ndevice for laser1: /dev/ttyb01\n"
         "device for plain: /dev/ttya04\n",
         0},
        {"lpstat -v laser1 | awk '{print $4}'", "/dev/ttyb01\n", 0},
        {"lpstat -vjet", "device for jet: /dev/ttya02\n", 0},
        {"lpstat -v nosuch", "UX:lpstat: ERROR: \"nosuch\" does not exist.\n", 1},
        {"lpstat -d | awk '{print $4}'", "destination\n", 0}, // "no system default destination"
        {"/usr/lib/lpadmin -d jet2 && lpstat -d | awk '{print $4}'", "jet2\n", 0},
        {"/usr/lib/lpadmin -x jet2 && lpstat -d && lpstat -v jet2", "no system default destination\n"
                                                                    "UX:lpstat: ERROR: \"jet2\" does not exist.\n", 1},
    };
    for (const Case &c : cases) {
        // The added 2>&1 binds to the last command of the string. In the last row that is lpstat
        // -v jet2, the one whose error text is expected.
        EXPECT_EQ(c.out, Out(sim, c.cmd + " 2>&1", &st)) << c.cmd;
        EXPECT_EQ(c.status, st) << c.cmd;
    }
}

TEST(PortStandIns, TheSystemHasUucpDevicesAndThePortHelpTexts)
{
    Sim sim;
    EXPECT_EQ("2400\n9600\n", Out(sim, "grep -v '^#' /usr/lib/uucp/Devices | awk '{print $4}'"));
    // Every help text of the port utility, short enough for the help box.
    const std::string names = "hux_brddn hux_concdn hux_concsel hux_brdsel hux_nolp hux_config hux_type hux_login "
                              "hux_speed hux_data hux_swflow hux_hwflow hux_xprint hux_fbaud hux_fbaud2 hux_ttype "
                              "hux_onstr hux_offstr hux_prname hux_prmodel hux_default";
    std::istringstream in(names);
    std::string name;
    int count = 0;
    while (in >> name) {
        std::string text = sim.read("/etc/vorn/text/info/" + name);
        EXPECT_FALSE(text.empty()) << name;
        std::istringstream lines(text);
        std::string line;
        int n = 0;
        while (std::getline(lines, line)) {
            // getline drops the line end, so the limit of 58 counts just the characters shown in a
            // row.
            EXPECT_LE(line.size(), 58u) << name << ": " << line;
            n++;
        }
        EXPECT_LE(n, 14) << name;
        count++;
    }
    // Guards the list itself: a blank lost between two of the joined literals would fuse two names
    // into one.
    EXPECT_EQ(21, count);
}

} // namespace
