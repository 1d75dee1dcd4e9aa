// The port utility on values read from the system: dial-out ports read back
// as they were applied, and text of the system files that would run as a
// command is refused with the port named.
#include "applykit.h"

#include <algorithm>

using namespace applykit;

namespace {

const char *const DEVICES = "/usr/lib/uucp/Devices";

// A dial-out port applied at 19200 is read back by a new run as a dial-out
// port with its speed; made a terminal again, its Devices line goes.
TEST(HuxValues, DialOutRoundTrip)
{
    Sim sim;
    ASSERT_NO_FATAL_FAILURE(Board(sim));
    const std::string devices = sim.read(DEVICES);
    const std::string conf = "Mout,3\nDisable,0\n19200,9\n8-1-N,0\nxon/-xoff,0\nnone,2\nN/A,2\nOff,0\n";
    {
        Term t(sim, {"/usr/bin/hux"});
        ASSERT_NO_FATAL_FAILURE(OpenGroup(t));
        t.type("   ");
        ASSERT_TRUE(t.waitFor("ttyi1a   Mout Disable  9600 ")) << t.screen();
        t.key("Right"); // Login is not a choice of a dial-out port
        t.type(" ");
        ASSERT_TRUE(t.waitFor("ttyi1a   Mout Disable  19200 ")) << t.screen();
        ASSERT_NO_FATAL_FAILURE(ApplyAndLeave(t));
    }
    ASSERT_EQ(sim.read(DEVICES), devices + "Direct ttyi1A - 19200 direct\n");
    sim.clearCommandLog();
    {
        Term t(sim, {"/usr/bin/hux"});
        ASSERT_NO_FATAL_FAILURE(OpenGroup(t));
        ASSERT_TRUE(t.waitFor("ttyi1a   Mout Disable  19200 ")) << t.screen();
        EXPECT_EQ(sim.read(CONF).substr(0, conf.size()), conf);
        t.type("  ");
        ASSERT_TRUE(t.waitFor("ttyi1a   Term")) << t.screen();
        ASSERT_NO_FATAL_FAILURE(ApplyAndLeave(t));
    }
    EXPECT_EQ(sim.read(DEVICES), devices);
    EXPECT_EQ(sim.read("/usr/lib/uucp/Devices.vorn"), devices + "Direct ttyi1A - 19200 direct\n");
    Term t(sim, {"/usr/bin/hux"});
    ASSERT_NO_FATAL_FAILURE(OpenGroup(t));
    EXPECT_TRUE(t.waitFor("ttyi1a   Term Disable  19200 ")) << t.screen();
    t.key("Esc");
    ASSERT_TRUE(t.waitFor("Adapter Select")) << t.screen();
    Leave(t);
}

// Text of the system files in a changed port's Speed that is not what it
// may be: the port is refused with its name, nothing of it runs, its getty
// lines and the module file block stay.
TEST(HuxValues, SpeedTextOfTheSystemIsRefused)
{
    struct Case {
        const char *name;
        std::string file, add; // appended to the file
        int downs;
        const char *keys;      // after the downs, from the Type column
        const char *row;       // the row before F5
        const char *shown, *why;
        const char *planted;   // what the text would make
    };
    const Case cases[] = {
        {"a Devices speed", DEVICES, "Direct ttyi1F - 9;:>/root/PWN direct\n", 5,
         "\033[C\033[C\033[C\033[C ", "ttyi1f   Mout Disable  9;:>/root/PWN",
         "Port ttyi1f: speed 9;:>/root/PWN", "is not a baud rate.", "/root/PWN"},
        {"a gettydefs label", "/etc/gettydefs",
         "\nx;id>/tmp/J;:X # B9600 HUPCL # B9600 SANE IXANY #login: # m\n", 0,
         "\033[C\033[C       ", "ttyi1a   Term Disable  x;id>/tmp/J;:X",
         "Port ttyi1a: speed x;id>/tmp/J;:X", "is not a valid gettydefs label.", "/tmp/J"},
    };
    // Each case in its own call, so that a failed step ends only that case.
    const auto run = [](const Case &k) {
        Sim sim;
        ASSERT_NO_FATAL_FAILURE(Board(sim));
        sim.write(k.file, sim.read(k.file) + k.add);
        const std::string inittab = sim.read("/etc/inittab"), initd = sim.read("/etc/conf/init.d/pcyy");
        sim.clearCommandLog();
        Term t(sim, {"/usr/bin/hux"});
        ASSERT_NO_FATAL_FAILURE(OpenGroup(t));
        for (int i = 0; i < k.downs; ++i)
            t.key("Down");
        t.type(k.keys);
        ASSERT_TRUE(t.waitFor(k.row)) << t.screen();
        ASSERT_NO_FATAL_FAILURE(Confirm(t, 'y'));
        ASSERT_TRUE(t.waitFor(k.shown, 60000)) << t.screen();
        EXPECT_TRUE(t.waitFor(k.why)) << t.screen();
        const std::string port = std::string("ttyi1") + static_cast<char>('a' + k.downs);
        EXPECT_TRUE(t.waitFor(port + " configuration has not been changed.")) << t.screen();
        ASSERT_NO_FATAL_FAILURE(Dismiss(t, "configuration has not been changed."));
        Leave(t);
        EXPECT_EQ(sim.calls(std::vector<std::string>{"/usr/bin/cadel", "/bin/enable", "/bin/disable"}),
                  std::vector<std::string>{});
        EXPECT_EQ(sim.read("/etc/inittab"), inittab);
        EXPECT_EQ(sim.read("/etc/conf/init.d/pcyy"), initd);
        // The port's block is the one saved when the group was opened.
        const std::vector<std::string> conf = Lines(sim.read(CONF)), saved = Lines(sim.read("/etc/vorn/conf_sav"));
        ASSERT_EQ(conf.size(), 72u);
        ASSERT_EQ(saved.size(), 72u);
        const auto block = [&](const std::vector<std::string> &l) {
            return std::vector<std::string>(l.begin() + 9 * k.downs, l.begin() + 9 * k.downs + 9);
        };
        EXPECT_EQ(block(conf), block(saved));
        EXPECT_FALSE(sim.exists(k.planted));
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        run(k);
    }
}

// A printer speed in the module file that is not a baud rate stays out of
// the start-up script, and the administrator is told which port it is.
TEST(HuxValues, ModuleFileSpeedStaysOutOfTheStartUpScript)
{
    Sim sim;
    ASSERT_NO_FATAL_FAILURE(Board(sim));
    ASSERT_NO_FATAL_FAILURE(ExtractGroup(sim));
    std::vector<std::string> conf = Lines(sim.read(CONF));
    ASSERT_EQ(conf.size(), 72u);
    conf[9] = "Prn,1";
    conf[10] = "N/A,2";
    conf[11] = "9600;touch /tmp/INJECTED,8";
    std::string text;
    for (const std::string &l : conf)
        text += l + "\n";
    sim.write(CONF, text);
    Term t(sim, {"/usr/bin/hux", "-n"});
    ASSERT_NO_FATAL_FAILURE(OpenGroup(t));
    ASSERT_TRUE(t.waitFor("ttyi1b   Prn  N/A      9600;touch")) << t.screen();
    t.key("Right");
    t.type(" ");
    ASSERT_TRUE(t.waitFor("ttyi1a   Term Enable")) << t.screen();
    t.key("F5");
    ASSERT_TRUE(t.waitFor("Printer Configuration")) << t.screen();
    ASSERT_NO_FATAL_FAILURE(Confirm(t, 'y'));
    // The form keeps the Speed field's 14 characters.
    ASSERT_TRUE(t.waitFor("Port ttyi1b: printer speed 9600;touch /tm   ", 60000)) << t.screen();
    EXPECT_TRUE(t.waitFor("is not a baud rate: the start-up script does not set it.")) << t.screen();
    t.type(" ");
    ASSERT_TRUE(t.waitFor("Adapter Select", 60000)) << t.screen();
    Leave(t);
    const std::string rc = sim.read(RC);
    EXPECT_EQ(rc.find("printer"), std::string::npos) << rc;
    EXPECT_NE(rc.find("/dev/ttyi1a"), std::string::npos) << rc;
    EXPECT_EQ(sim.sh("sh " + std::string(RC)), 0);
    for (const char *planted : {"/tmp/INJECTED", "/tm"})
        EXPECT_FALSE(sim.exists(planted)) << planted;
}

// Folders planted at the fixed work-file names of /tmp change nothing: the
// run keeps its work files in a folder of its own, gone with the run.
TEST(HuxValues, PlantedWorkFileNamesChangeNothing)
{
    Sim sim;
    ASSERT_NO_FATAL_FAILURE(Board(sim));
    const char *const names[] = {"HUX_ERR", "HUX_TMP", "MSG", "prnfile", "PNAME", "devices", "init_level"};
    std::string plant;
    for (const char *n : names)
        plant += std::string("mkdir /tmp/") + n + "; ";
    sim.clearCommandLog();
    Term t(sim, {"/bin/sh", "-c", plant + "exec /usr/bin/hux"});
    ASSERT_NO_FATAL_FAILURE(OpenGroup(t));
    t.key("Right");
    t.type(" ");
    ASSERT_TRUE(t.waitFor("ttyi1a   Term Enable")) << t.screen();
    ASSERT_NO_FATAL_FAILURE(ApplyAndLeave(t));
    EXPECT_EQ(sim.calls("/bin/enable"), std::vector<std::string>{"/bin/enable ttyi1a (/)"});
    EXPECT_NE(sim.read("/etc/inittab").find("D1a:23:respawn:/etc/getty ttyi1a m\n"), std::string::npos);
    std::string left;
    for (const char *n : names)
        EXPECT_EQ(sim.sh(std::string("test -d /tmp/") + n + " && rmdir /tmp/" + n), 0) << n;
    EXPECT_EQ(sim.sh("ls /tmp | grep '^hux'", &left), 1) << left;
}

// A message that cannot go through its work file (a full disk under /tmp)
// is shown from memory, with the file and the reason.
TEST(HuxValues, MessageShownWhenItsWorkFileCannotBeMade)
{
    Sim sim;
    ASSERT_NO_FATAL_FAILURE(Board(sim));
    sim.fullDisk({"/tmp"});
    Term t(sim, {"/usr/bin/hux"});
    ASSERT_NO_FATAL_FAILURE(OpenGroup(t));
    t.key("F5"); // nothing changed
    ASSERT_TRUE(t.waitFor("No Changes to this screen have been made.", 60000)) << t.screen();
    int r, c;
    ASSERT_TRUE(t.find("Unable to make work file /tmp/hux", &r, &c)) << t.screen();
    EXPECT_EQ(t.cells(r, c + 39, 8), "/MSG:   ") << t.screen(); // /tmp/hux and six characters
    EXPECT_EQ(t.cells(r + 1, c, 24), "No space left on device.") << t.screen();
    t.type(" ");
    ASSERT_TRUE(t.waitFor("F6=gettydefs")) << t.screen();
    t.key("Esc");
    ASSERT_TRUE(t.waitFor("Adapter Select")) << t.screen();
    Leave(t);
}

const std::vector<std::string> PortCommands = {"/bin/enable", "/bin/disable", "/usr/bin/cadel",
                                               "/usr/lib/lpadmin", "/usr/lib/accept"};

// Transparent print on a terminal port: the printer is added on the port's
// printer device, its flow set by cadel, enabled and accepting; then the
// port's settings and its term command.
TEST(HuxValues, TransparentPrinterAdded)
{
    Sim sim;
    ASSERT_NO_FATAL_FAILURE(Board(sim));
    sim.clearCommandLog();
    Term t(sim, {"/usr/bin/hux"});
    ASSERT_NO_FATAL_FAILURE(OpenGroup(t));
    ASSERT_NO_FATAL_FAILURE(TransparentPrintForm(t, "ttyi1a   Term Disable  m             8-1-N  xon/-xoff  none    Yes"));
    ASSERT_TRUE(t.waitFor("pri1a        Term  ansi")) << t.screen();
    t.key("Right");
    t.type("xp1");
    ASSERT_TRUE(t.waitFor("\\033[4i  xp1       standard   No")) << t.screen();
    ASSERT_NO_FATAL_FAILURE(ApplyAndLeave(t));
    EXPECT_EQ(sim.calls(PortCommands),
              (std::vector<std::string>{
                  "/usr/lib/lpadmin -p xp1 -v/dev/pri1a -m standard (/)",
                  "/usr/bin/cadel -rtspace -ctspace pri1a (/)", "/bin/enable xp1 (/)",
                  "/usr/lib/accept xp1 (/)",
                  "/usr/bin/cadel -printer 9600 -fastbaud cs8 -cstopb -parenb -parodd ixon -ixoff "
                  "-rtspace -ctspace -dcdpace -dtrpace /dev/ttyi1a (/)",
                  "/usr/bin/cadel term ansi onstr \\033[5i offstr \\033[4i /dev/ttyi1a (/)"}));
    std::string lp;
    EXPECT_EQ(sim.sh("lpstat -v xp1", &lp), 0);
    EXPECT_EQ(lp, "device for xp1: /dev/pri1a\n");
}

// Logins of a port with hardware flow turned off: the logins are disabled,
// then cadel -a tells whether DSR is up; without DSR the logins are disabled
// once more and hux waits until no getty holds the port.
TEST(HuxValues, LoginDisabledWithHardwareFlow)
{
    struct Case {
        const char *name;
        bool dsr;
        std::vector<std::string> calls; // up to the port's cadel settings
    };
    const Case cases[] = {
        {"DSR up", true, {"/bin/disable ttyi1a (/)", "/usr/bin/cadel -a ttyi1a (/)"}},
        {"DSR down", false,
         {"/bin/disable ttyi1a (/)", "/usr/bin/cadel -a ttyi1a (/)", "/bin/disable ttyi1a (/)"}},
    };
    const auto run = [](const Case &k) {
        Sim sim;
        ASSERT_NO_FATAL_FAILURE(Board(sim));
        {
            Term t(sim, {"/usr/bin/hux"});
            ASSERT_NO_FATAL_FAILURE(OpenGroup(t));
            t.key("Right");
            t.type(" ");
            // The step leaves the cursor on Speed.
            for (int i = 0; i < 3; ++i)
                t.key("Right");
            t.type(" "); // none to rts/cts
            ASSERT_TRUE(t.waitFor("ttyi1a   Term Enable   m             8-1-N  xon/-xoff  rts/cts")) << t.screen();
            ASSERT_NO_FATAL_FAILURE(ApplyAndLeave(t));
        }
        if (k.dsr)
            sim.write("/etc/simsys/ports/ttyi1a", sim.read("/etc/simsys/ports/ttyi1a") + " dsr=1\n");
        sim.clearCommandLog();
        Term t(sim, {"/usr/bin/hux"});
        ASSERT_NO_FATAL_FAILURE(OpenGroup(t));
        ASSERT_TRUE(t.waitFor("ttyi1a   Term Enable   m             8-1-N  xon/-xoff  rts/cts")) << t.screen();
        t.key("Right");
        t.type(" ");
        ASSERT_TRUE(t.waitFor("ttyi1a   Term Disable")) << t.screen();
        ASSERT_NO_FATAL_FAILURE(ApplyAndLeave(t));
        std::vector<std::string> want = k.calls;
        want.push_back("/usr/bin/cadel -printer 9600 -fastbaud cs8 -cstopb -parenb -parodd ixon -ixoff "
                       "rtspace ctspace -dcdpace -dtrpace /dev/ttyi1a (/)");
        // What follows the settings (a last disable while a getty still
        // shows in ps) depends on how soon init ends the getty.
        std::vector<std::string> calls = sim.calls(PortCommands);
        auto settings = std::find(calls.begin(), calls.end(), want.back());
        EXPECT_EQ(std::vector<std::string>(calls.begin(), settings == calls.end() ? settings : settings + 1), want);
        // The getty wait asks ps (through the work file HUX_ERR, as its log
        // line shows) until no getty holds the port.
        const std::string log = sim.read("/etc/vorn/huxlog");
        bool waited = false;
        for (const std::string &l : Lines(log)) {
            const std::string head = "ps -ef >/tmp/hux", tail = "/HUX_ERR 2>&1;echo $?";
            waited |= l.compare(0, head.size(), head) == 0 && l.size() > tail.size() &&
                      l.compare(l.size() - tail.size(), tail.size(), tail) == 0;
        }
        EXPECT_EQ(waited, !k.dsr) << log;
        EXPECT_NE(sim.read("/etc/inittab").find("D1a:23:off:/etc/getty ttyi1a m\n"), std::string::npos);
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        run(k);
    }
}

// A printer name the spooler gives to the port's own printer under its
// other device name (the port changed from a modem type to a terminal, or
// from an lp printer to a modem) is no name in use: the port is applied.
TEST(HuxValues, PrinterNameOfThePortsOwnDeviceIsNotInUse)
{
    struct Case {
        const char *name;
        const char *held;   // the device the spooler has xp1 on
        const char *before; // the row a new run reads
        const char *types;  // Space presses on the Type column
        const char *row;
        bool xprint;        // Xprint to be chosen again
        const char *prnRow; // the printer form's row
        std::vector<std::string> lpadmin;
    };
    const Case cases[] = {
        {"modem in made a terminal, the name on its modem printer device", "/dev/pri1A",
         "ttyi1A   Min  Disable", "   ", "ttyi1a   Term", true, "pri1a        Term  ansi       \\033[5i  \\033[4i  xp1",
         {"/usr/lib/lpadmin -p xp1 -v/dev/pri1a -m standard (/)"}},
        {"lp printer made a modem in, the name on its twin", "/dev/ttyi1a", "ttyi1a   Prn",
         " ", "ttyi1A   Min", true, "pri1A        Term  ansi       \\033[5i  \\033[4i  xp1",
         {"/usr/lib/lpadmin -p xp1 -v/dev/pri1A -m standard (/)"}},
    };
    const auto run = [](const Case &k) {
        Sim sim;
        ASSERT_NO_FATAL_FAILURE(Board(sim));
        ASSERT_EQ(sim.sh(std::string("/usr/lib/lpadmin -p xp1 -v") + k.held + " -m standard"), 0);
        sim.clearCommandLog();
        Term t(sim, {"/usr/bin/hux"});
        ASSERT_NO_FATAL_FAILURE(OpenGroup(t));
        ASSERT_TRUE(t.waitFor(k.before)) << t.screen();
        t.type(k.types);
        ASSERT_TRUE(t.waitFor(k.row)) << t.screen();
        if (k.xprint) {
            for (int i = 0; i < 6; ++i)
                t.key("Right");
            t.type(" ");
        }
        ASSERT_TRUE(t.waitFor(std::string(k.row))) << t.screen();
        t.key("F5");
        ASSERT_TRUE(t.waitFor(k.prnRow)) << t.screen();
        ASSERT_NO_FATAL_FAILURE(ApplyAndLeave(t));
        EXPECT_EQ(sim.calls("/usr/lib/lpadmin"), k.lpadmin);
        std::string lp;
        EXPECT_EQ(sim.sh("lpstat -v xp1", &lp), 0);
        EXPECT_EQ(lp, "device for xp1: " + k.lpadmin.back().substr(26, 10) + "\n");
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        run(k);
    }
}

// The family's start-up hook gets its one line after what it holds, also
// when it is there but empty or its last line has no newline.
TEST(HuxValues, StartUpHookAppended)
{
    const std::pair<const char *, const char *> cases[] = {
        {"", "sh /etc/vorn/pcyy/PCYY11A.rc 2>/dev/null\n"},
        {"sh /etc/other.rc", "sh /etc/other.rc\nsh /etc/vorn/pcyy/PCYY11A.rc 2>/dev/null\n"},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.first);
        Sim sim;
        ASSERT_NO_FATAL_FAILURE(Board(sim));
        sim.write("/etc/rc2.d/S99huxpcyy", k.first, 0755);
        Term t(sim, {"/usr/bin/hux"});
        ASSERT_NO_FATAL_FAILURE(OpenGroup(t));
        t.key("Right");
        t.type(" ");
        ASSERT_TRUE(t.waitFor("ttyi1a   Term Enable")) << t.screen();
        ASSERT_NO_FATAL_FAILURE(ApplyAndLeave(t));
        EXPECT_EQ(sim.read("/etc/rc2.d/S99huxpcyy"), k.second);
    }
}

} // namespace
