// The port utility on an installed TRV/Y board (the default family file, two
// concentrators): ports whose change cannot be made are back whole, in the
// module files and on the system, and printers come and go with the port's
// type.
#include "applykit.h"

using namespace applykit;

namespace {

const char *const CONF_A = "/etc/vorn/trva/TRV11A.conf";
const char *const PRNT_A = "/etc/vorn/trva/TRV11A.prnt";
const char *const CONF_B = "/etc/vorn/trva/TRV12A.conf";
const char *const PRNT_B = "/etc/vorn/trva/TRV12A.prnt";
const char *const INITD = "/etc/conf/init.d/trva";

// The default family installed and relinked, /etc/inittab rebuilt from the
// link kit as the installers leave it.
void Installed(const Sim &sim)
{
    ASSERT_TRUE(termtest::InstallBoards(sim, {{Family::Trva, sim.read("/etc/vorn/trva/trvaconf")}}));
    ASSERT_NO_FATAL_FAILURE(InittabFromLinkKit(sim));
}

// Lines [from, from + n) of a file.
std::vector<std::string> Block(const Sim &sim, const std::string &path, size_t from, size_t n)
{
    std::vector<std::string> l = Lines(sim.read(path));
    if (l.size() < from + n)
        return l;
    return std::vector<std::string>(l.begin() + static_cast<long>(from),
                                    l.begin() + static_cast<long>(from + n));
}

// The port form of concentrator a (line 1) or b (line 2).
void OpenConc(Term &t, char conc)
{
    ASSERT_TRUE(t.waitFor("Adapter Select")) << t.screen();
    t.key("Enter");
    ASSERT_TRUE(t.waitFor("TRV/Y Module Select")) << t.screen();
    if (conc == 'b')
        t.key("Down");
    t.key("Enter");
    ASSERT_TRUE(t.waitFor("F6=gettydefs", 60000)) << t.screen();
    ASSERT_TRUE(t.waitFor(std::string("tty") + conc + "16")) << t.screen();
}

// Keys typed on the forms: a key name, "type:TEXT" typed as it stands, or
// "wait:TEXT" to wait for on the screen.
void Steps(Term &t, const std::vector<std::string> &steps)
{
    for (const std::string &s : steps) {
        if (s.compare(0, 5, "type:") == 0) {
            t.type(s.substr(5));
        } else if (s.compare(0, 5, "wait:") == 0) {
            ASSERT_TRUE(t.waitFor(s.substr(5))) << t.screen();
        } else {
            t.key(s);
        }
    }
}

// A port whose commands fail after its new speed was written into the getty
// lines, its logins were disabled, its Devices line was dropped or its lp
// printer was due to go: the message says it was not changed, and it was
// not, in the module file, in both getty files, in the uucp Devices file and
// in the spooler.
TEST(HuxRestore, FailedPortKeepsItsGettyLines)
{
    struct Case {
        const char *what;
        const char *setting, *value; // a setting of the platform, or none
        const char *port;            // a hardware line for the port, or none
        bool login;                  // Login also turned to Enable
        std::vector<std::string> shown;
        const char *setup = nullptr;          // run before hux
        std::vector<std::string> first = {};  // a first run, applied with cadel working
        std::vector<std::string> steps = {};  // instead of Login and Speed
        std::vector<std::string> block = {"Term,0", "Disable,0", "m,0"}; // port 2's Type, Login, Speed after
    };
    const std::vector<std::string> cadelFailed = {"cadel failed four times:",
                                                  "ttya02 configuration has not been changed."};
    const Case cases[] = {
        {"cadel fails", "cadel.status", "1", nullptr, false, cadelFailed},
        {"the port does not open", nullptr, nullptr, "port ttya02 fail=open\n", false, cadelFailed},
        {"enable fails", "enable.status", "1", nullptr, true,
         {"enable: cannot change the port (status 1)",
          "ttya02 configuration has not been changed."}},
        {"logins disabled, then cadel fails", "cadel.status", "1", nullptr, false, cadelFailed, "enable ttya02", {},
         {"Right", "type: ", "Right", "type: ", "wait:ttya02   Term Disable  sc_m"},
         {"Term,0", "Enable,1", "m,0"}},
        {"lp printer to Term, then cadel fails", "cadel.status", "1", nullptr, false, cadelFailed,
         "/usr/lib/lpadmin -p lpx -v/dev/ttya02 -m standard", {}, {"type:    ", "wait:ttya02   Term"},
         {"Prn,1", "N/A,2", "9600,8"}},
        {"dial-out to Term, then cadel fails", "cadel.status", "1", nullptr, false, cadelFailed, nullptr,
         {"type:   ", "wait:ttya02   Mout"}, {"wait:ttya02   Mout", "type:  ", "wait:ttya02   Term"}, {"Mout,3", "Disable,0", "9600,8"}},
        // The transparent printer stays while the port keeps its settings.
        {"transparent printer off, then cadel fails", "cadel.status", "1", nullptr, false, cadelFailed,
         "/usr/lib/lpadmin -p xp1 -v/dev/pra02 -m standard", {},
         {"wait:ttya02   Term Disable  m             8-1-N  xon/-xoff  none    Yes", "Right", "Right", "Right",
          "Right", "Right", "Right", "type: ", "wait:ttya02   Term Disable  m             8-1-N  xon/-xoff  none    No "}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        Sim sim;
        ASSERT_NO_FATAL_FAILURE(Installed(sim));
        if (k.setup) {
            ASSERT_EQ(sim.sh(k.setup), 0);
        }
        if (!k.first.empty()) {
            Term t(sim, {"/usr/bin/hux"});
            ASSERT_NO_FATAL_FAILURE(OpenConc(t, 'a'));
            t.key("Down");
            ASSERT_NO_FATAL_FAILURE(Steps(t, k.first));
            ASSERT_NO_FATAL_FAILURE(Confirm(t, 'y'));
            ASSERT_NO_FATAL_FAILURE(LeaveWhenListed(t));
        }
        if (k.setting)
            sim.setting(k.setting, k.value);
        if (k.port)
            sim.write("/etc/simsys/hardware", sim.read("/etc/simsys/hardware.derived") + k.port);
        const std::string inittab = sim.read("/etc/inittab"), initd = sim.read(INITD);
        const std::string devices = sim.read("/usr/lib/uucp/Devices");
        std::string printers;
        sim.sh("lpstat -v", &printers);
        Term t(sim, {"/usr/bin/hux"});
        ASSERT_NO_FATAL_FAILURE(OpenConc(t, 'a'));
        t.key("Down");
        if (k.steps.empty()) {
            t.key("Right");
            if (k.login)
                t.type(" ");
            t.key("Right");
            t.type(" ");
            ASSERT_TRUE(t.waitFor(std::string("ttya02   Term ") + (k.login ? "Enable   sc_m" : "Disable  sc_m")))
                << t.screen();
        } else {
            ASSERT_NO_FATAL_FAILURE(Steps(t, k.steps));
        }
        ASSERT_NO_FATAL_FAILURE(Confirm(t, 'y'));
        for (const std::string &s : k.shown)
            ASSERT_TRUE(t.waitFor(s, 60000)) << t.screen();
        t.type(" ");
        ASSERT_NO_FATAL_FAILURE(LeaveWhenListed(t));
        EXPECT_EQ(sim.read("/etc/inittab"), inittab);
        EXPECT_EQ(sim.read(INITD), initd);
        EXPECT_EQ(Block(sim, CONF_A, 9, 9), Block(sim, "/etc/vorn/conf_sav", 9, 9));
        EXPECT_EQ(Block(sim, CONF_A, 9, 3), k.block);
        EXPECT_EQ(sim.read("/usr/lib/uucp/Devices"), devices);
        std::string after;
        sim.sh("lpstat -v", &after);
        EXPECT_EQ(after, printers);
    }
}

// A transparent printer under a name that may not go into the spooler's
// commands: the port is refused before anything is done to it, with both of
// its blocks back, and its start-up script line does not come.
TEST(HuxRestore, InvalidPrinterNameRefusesThePortWhole)
{
    Sim sim;
    ASSERT_NO_FATAL_FAILURE(Installed(sim));
    sim.clearCommandLog();
    Term t(sim, {"/usr/bin/hux"});
    ASSERT_NO_FATAL_FAILURE(OpenConc(t, 'a'));
    t.key("Down");
    ASSERT_NO_FATAL_FAILURE(TransparentPrintForm(t, "ttya02   Term Disable  m             8-1-N  xon/-xoff  none    Yes"));
    ASSERT_TRUE(t.waitFor("pra02")) << t.screen();
    t.key("Right");
    t.type("x$(id)");
    ASSERT_TRUE(t.waitFor("x$(id)")) << t.screen();
    ASSERT_NO_FATAL_FAILURE(Confirm(t, 'y'));
    ASSERT_TRUE(t.waitFor("Printer name x$(id) is not valid.", 30000)) << t.screen();
    ASSERT_TRUE(t.waitFor("Reconfigure port ttya02 with a different print name.")) << t.screen();
    t.type(" ");
    ASSERT_NO_FATAL_FAILURE(LeaveWhenListed(t));
    EXPECT_EQ(sim.calls(std::vector<std::string>{"/usr/bin/cadel", "/usr/lib/lpadmin", "/bin/enable",
                                                 "/bin/disable"}),
              std::vector<std::string>{});
    EXPECT_EQ(Block(sim, CONF_A, 9, 9), Block(sim, "/etc/vorn/conf_sav", 9, 9));
    EXPECT_EQ(Block(sim, CONF_A, 9 + 6, 1), std::vector<std::string>{"No,0"});
    EXPECT_EQ(Block(sim, PRNT_A, 7, 7), Block(sim, "/etc/vorn/prnt_sav", 7, 7));
    EXPECT_EQ(Block(sim, PRNT_A, 7 + 3, 1), std::vector<std::string>{"        ,0"});
    EXPECT_EQ(sim.read("/etc/vorn/trva/TRV11A.rc").find("term"), std::string::npos)
        << sim.read("/etc/vorn/trva/TRV11A.rc");
}

// A refused port of one group takes its printer name back from its own
// group's saved copy, not the name the printer form last read in another
// group.
TEST(HuxRestore, RefusalKeepsThePrinterNameOfItsOwnGroup)
{
    Sim sim;
    ASSERT_NO_FATAL_FAILURE(Installed(sim));
    {
        Term t(sim, {"/usr/bin/hux"});
        ASSERT_NO_FATAL_FAILURE(OpenConc(t, 'a'));
        t.key("Down");
        t.type(" ");
        ASSERT_TRUE(t.waitFor("ttya02   Prn  N/A")) << t.screen();
        t.key("F5");
        ASSERT_TRUE(t.waitFor("Printer Configuration")) << t.screen();
        ASSERT_TRUE(t.waitFor("standard")) << t.screen();
        t.type("lpx");
        ASSERT_NO_FATAL_FAILURE(Confirm(t, 'y'));
        ASSERT_NO_FATAL_FAILURE(LeaveWhenListed(t));
    }
    std::string lp;
    ASSERT_EQ(sim.sh("lpstat -v lpx", &lp), 0);
    ASSERT_EQ(lp, "device for lpx: /dev/ttya02\n");
    sim.setting("who.users", "bob ttyb02\n");
    Term t(sim, {"/usr/bin/hux"});
    ASSERT_NO_FATAL_FAILURE(OpenConc(t, 'a'));
    ASSERT_TRUE(t.waitFor("ttya02   Prn  N/A")) << t.screen();
    t.key("F5");
    ASSERT_TRUE(t.waitFor("Printer Configuration")) << t.screen();
    ASSERT_TRUE(t.waitFor("lpx")) << t.screen();
    t.key("Esc");
    ASSERT_TRUE(t.waitFor("F6=gettydefs")) << t.screen();
    t.key("Esc");
    ASSERT_TRUE(t.waitFor("TRV/Y Module Select")) << t.screen();
    t.key("Down");
    t.key("Enter");
    ASSERT_TRUE(t.waitFor("ttyb16", 60000)) << t.screen();
    t.key("Down");
    t.key("Right");
    t.type(" ");
    ASSERT_TRUE(t.waitFor("ttyb02   Term Enable")) << t.screen();
    ASSERT_NO_FATAL_FAILURE(Confirm(t, 'y'));
    ASSERT_TRUE(t.waitFor("bob is logged onto port ttyb02.", 30000)) << t.screen();
    t.type(" ");
    ASSERT_NO_FATAL_FAILURE(LeaveWhenListed(t));
    EXPECT_EQ(Block(sim, PRNT_B, 7, 7), Block(sim, "/etc/vorn/prnt_sav", 7, 7));
    EXPECT_EQ(Block(sim, PRNT_B, 7 + 3, 1), std::vector<std::string>{"        ,0"});
    EXPECT_EQ(Block(sim, CONF_B, 9, 2), (std::vector<std::string>{"Term,0", "Disable,0"}));
}

// A port's printer follows its Type, Xprint and name: the printer it had is
// disabled and taken out of the spooler when the port stops being that
// printer, a port with logins that becomes a printer loses its logins first,
// and a printer that becomes a modem port leaves printer mode on its twin.
TEST(HuxRestore, PrintersFollowThePort)
{
    struct Case {
        const char *what;
        const char *setup; // run before hux
        const char *row;   // port 2 as the form opens
        std::vector<std::string> steps;
        std::vector<std::string> calls;
        const char *printers; // lpstat -v afterwards
    };
    const char *const lpx = "/usr/lib/lpadmin -p lpx -v/dev/ttya02 -m standard";
    const Case cases[] = {
        {"Prn to Term", lpx, "ttya02   Prn  N/A", {"type:    ", "wait:ttya02   Term"},
         {"/bin/disable lpx (/)", "/usr/lib/lpadmin -x lpx (/)"}, ""},
        // The port that was the printer (the modem port's twin) leaves printer mode.
        {"Prn to Min", lpx, "ttya02   Prn  N/A", {"type: ", "wait:ttyA02   Min"},
         {"/usr/bin/cadel -printer ttya02 (/)", "/bin/disable lpx (/)", "/usr/lib/lpadmin -x lpx (/)",
          "/bin/disable ttyA02 (/)", "/bin/disable ttya02 (/)"},
         ""},
        {"a new name", lpx, "ttya02   Prn  N/A",
         {"F5", "wait:Printer Configuration", "wait:lpx", "type:lpy", "wait:lpy"},
         {"/bin/disable lpx (/)", "/usr/lib/lpadmin -x lpx (/)",
          "/usr/lib/lpadmin -p lpy -v/dev/ttya02 -m standard (/)", "/bin/enable lpy (/)",
          "/usr/lib/accept lpy (/)"},
         "device for lpy: /dev/ttya02\n"},
        // The lp printer goes; the transparent printer comes under its own name.
        {"Prn to Min with a transparent printer", lpx, "ttya02   Prn  N/A",
         {"type: ", "wait:ttyA02   Min", "Right", "Right", "Right", "Right", "Right", "Right", "type: ",
          "wait:ttyA02   Min  Disable  m             8-1-N  xon/-xoff  none    Yes", "F5",
          "wait:Printer Configuration", "Right", "type:xp2", "wait:xp2"},
         {"/usr/bin/cadel -printer ttya02 (/)", "/bin/disable lpx (/)", "/usr/lib/lpadmin -x lpx (/)",
          "/usr/lib/lpadmin -p xp2 -v/dev/prA02 -m standard (/)", "/bin/enable xp2 (/)", "/usr/lib/accept xp2 (/)",
          "/bin/disable ttyA02 (/)", "/bin/disable ttya02 (/)"},
         "device for xp2: /dev/prA02\n"},
        {"Xprint Yes to No", "/usr/lib/lpadmin -p xp1 -v/dev/pra02 -m standard",
         "ttya02   Term Disable  m             8-1-N  xon/-xoff  none    Yes",
         {"Right", "Right", "Right", "Right", "Right", "Right", "type: ",
          "wait:ttya02   Term Disable  m             8-1-N  xon/-xoff  none    No "},
         {"/bin/disable xp1 (/)", "/usr/lib/lpadmin -x xp1 (/)"}, ""},
        {"Term with logins to Prn", "enable ttya02", "ttya02   Term Enable",
         {"type: ", "wait:ttya02   Prn  N/A", "F5", "wait:Printer Configuration", "wait:standard",
          "type:lpz"},
         {"/bin/disable ttya02 (/)", "/usr/lib/lpadmin -p lpz -v/dev/ttya02 -m standard (/)",
          "/bin/enable lpz (/)", "/usr/lib/accept lpz (/)"},
         "device for lpz: /dev/ttya02\n"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        Sim sim;
        ASSERT_NO_FATAL_FAILURE(Installed(sim));
        ASSERT_EQ(sim.sh(k.setup), 0);
        sim.clearCommandLog();
        Term t(sim, {"/usr/bin/hux"});
        ASSERT_NO_FATAL_FAILURE(OpenConc(t, 'a'));
        ASSERT_TRUE(t.waitFor(k.row)) << t.screen();
        t.key("Down");
        ASSERT_NO_FATAL_FAILURE(Steps(t, k.steps));
        ASSERT_NO_FATAL_FAILURE(Confirm(t, 'y'));
        ASSERT_NO_FATAL_FAILURE(LeaveWhenListed(t));
        EXPECT_EQ(sim.calls(std::vector<std::string>{"/bin/disable", "/bin/enable", "/usr/lib/lpadmin",
                                                     "/usr/lib/accept", "/usr/bin/cadel -printer tty"}),
                  k.calls);
        std::string printers;
        sim.sh("lpstat -v", &printers);
        EXPECT_EQ(printers, k.printers);
    }
}

// Logins on a port whose twin runs a getty: enable refuses ("is on"), the
// administrator sees why, and the port's .conf block is back.
TEST(HuxRestore, EnableRefusedWhileTheTwinIsOn)
{
    Sim sim;
    ASSERT_NO_FATAL_FAILURE(Installed(sim));
    const std::string inittab = sim.read("/etc/inittab");
    Term t(sim, {"/bin/sh", "-c", "/etc/getty ttyA02 2 & exec /usr/bin/hux"});
    ASSERT_NO_FATAL_FAILURE(OpenConc(t, 'a'));
    t.key("Down");
    t.key("Right");
    t.type(" ");
    ASSERT_TRUE(t.waitFor("ttya02   Term Enable")) << t.screen();
    ASSERT_NO_FATAL_FAILURE(Confirm(t, 'y'));
    ASSERT_TRUE(t.waitFor("enable: ttyA02 is on", 30000)) << t.screen();
    ASSERT_TRUE(t.waitFor("ttya02 configuration has not been changed.")) << t.screen();
    t.type(" ");
    ASSERT_NO_FATAL_FAILURE(LeaveWhenListed(t));
    EXPECT_EQ(Block(sim, CONF_A, 9, 9), Block(sim, "/etc/vorn/conf_sav", 9, 9));
    EXPECT_EQ(Block(sim, CONF_A, 9, 2), (std::vector<std::string>{"Term,0", "Disable,0"}));
    EXPECT_EQ(sim.read("/etc/inittab"), inittab);
}

} // namespace
