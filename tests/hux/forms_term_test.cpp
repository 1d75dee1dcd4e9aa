// The port utility's group forms in a simulated system with an installed
// eight-port Yb board: the extraction from the system into the module port
// files, the Port Configuration and Printer Configuration forms, Esc, F4
// and F5, the confirmation's answers.
#include "boards.h"
#include "sysfile.h"
#include "termtest.h"
#include "unreadable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using termtest::Family;
using termtest::Sim;
using termtest::Term;
using termtest::UnreadableFile;
using termtest::UnreadableFiles;

namespace {

const char *const PCYYCONF = "config_begin\n"
                             "board\tVorn_Sorrelband_8b_ISA(EIA-232/RS-422)\n"
                             "\tio 0x200\n\tmem 0xD0000\n\tnports 8\n"
                             "ttyname ttyi\nprname pri\naltpin 0\nconfig_end\n";
const char *const CONF = "/etc/vorn/pcyy/PCYY11A.conf";
const char *const PRNT = "/etc/vorn/pcyy/PCYY11A.prnt";

// Port by port: a (ttyi1a) an lp printer, the default, with its model; b a
// terminal with logins; c modem in; d modem in and out; e modem out; f a
// disabled terminal; g a port whose device does not open; h a terminal with
// transparent print (pri1h).
const char *const INITTAB = "i1b:234:respawn:/etc/getty ttyi1b 9600\n"
                            "i1c:234:off:/etc/getty ttyi1c m\n"
                            "i1C:234:respawn:/etc/getty ttyi1C 2400\n"
                            "i1D:234:respawn:/etc/getty ttyi1D 19200\n"
                            "i1f:234:off:/etc/getty ttyi1f 1200\n"
                            "i1g:234:off:/etc/getty ttyi1g 9600\n"
                            "i1h:234:respawn:/etc/getty ttyi1h 2400E\n";
const char *const PORTS = "port ttyi1a speed=4800 bits=7 parity=e attr=rts,cts term=vt100\n"
                          "port ttyi1b attr=dcd,dtr,fastbaud term=wyse60\n"
                          "port ttyi1e stop=2 ixon=0\n"
                          "port ttyi1f term=vt52\n"
                          "port ttyi1g fail=open\n";
// An entry with 7 data bits, even parity and no software flow (index 7).
const char *const GETTY_2400E = "\n2400E # B2400 HUPCL # B2400 CS7 PARENB -IXON SANE TAB3 #login: # 2400E\n\n";

const std::string Blank8(8, ' ');
const std::string DefaultPrnt = "ansi,0\n\\033[5i,0\n\\033[4i,0\n" + Blank8 + ",0\nstandard,0\nNo,0\n\n";

// The module files as the extraction builds them from that system.
const std::string ExtractedConf = "Prn,1\nN/A,2\n4800,7\n7-1-E,8\nxon/-xoff,0\nrts/cts,0\nN/A,2\nOff,0\n\n"
                                  "Term,0\nEnable,1\n9600,4\n8-1-N,0\nxon/-xoff,0\ndcd/dtr,1\nNo,0\nOn,1\n\n"
                                  "Min,2\nEnable,1\n2400,2\n8-1-N,0\nxon/-xoff,0\nnone,2\nNo,0\nOff,0\n\n"
                                  "Mio,4\nEnable,1\n19200,5\n8-1-N,0\nxon/-xoff,0\nnone,2\nNo,0\nOff,0\n\n"
                                  "Mout,3\nDisable,0\n2400,6\n8-2-N,1\nnone,1\nnone,2\nN/A,2\nOff,0\n\n"
                                  "Term,0\nDisable,0\n1200,3\n8-1-N,0\nxon/-xoff,0\nnone,2\nNo,0\nOff,0\n\n"
                                  "Term,0\nDisable,0\n9600,4\n8-1-N,0\nnone,1\nnone,2\nNo,0\nOff,0\n\n"
                                  "Term,0\nEnable,1\n2400E,7\n7-1-E,8\nxon/-xoff,0\nnone,2\nYes,1\nOff,0\n\n";
const std::string ExtractedPrnt = "vt100,=\n\\033[5i,=\n\\033[4i,=\nlaser,0\nhplaser,1\nYes,1\n\n" +
                                  std::string("wyse60,D\n\\033d#,D\n\\024,D\n") + Blank8 + ",0\nstandard,0\nNo,0\n\n" +
                                  DefaultPrnt + DefaultPrnt + DefaultPrnt +
                                  "vt52,<\n\\033W,<\n\\033X,<\n" + Blank8 + ",0\nstandard,0\nNo,0\n\n" +
                                  DefaultPrnt +
                                  "ansi,0\n\\033[5i,0\n\\033[4i,0\nslip,0\nstandard,0\nNo,0\n\n";

bool Has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

size_t Count(const std::string &text, const std::string &part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// Lays down the board and the system the extraction reads.
void LayDown(const Sim &sim, bool models = true)
{
    ASSERT_TRUE(termtest::InstallBoards(sim, {{Family::Pcyy, PCYYCONF}}));
    std::string inittab = sim.read("/etc/inittab") + INITTAB;
    sim.write("/etc/inittab", inittab);
    sim.write("/etc/vorn/inittab.built", inittab);
    sim.write("/etc/gettydefs", sim.read("/etc/gettydefs") + GETTY_2400E);
    sim.write("/usr/lib/uucp/Devices", sim.read("/usr/lib/uucp/Devices") +
                                           "Direct ttyi1D - 19200 direct\nDirect ttyi1e - 2400 direct\n");
    sim.write("/etc/simsys/hardware", sim.read("/etc/simsys/hardware.derived") + PORTS);
    // Two models, so that their order is known: standard always first.
    ASSERT_EQ(0, sim.sh("rm -rf /usr/spool/lp/model"));
    sim.write("/usr/spool/lp/model/standard", "#!/bin/sh\n");
    sim.write("/usr/spool/lp/model/hplaser", "#!/bin/sh\n");
    ASSERT_EQ(0, sim.sh("/usr/lib/lpadmin -p laser -v /dev/ttyi1a -m hplaser && "
                        "/usr/lib/lpadmin -p slip -v /dev/pri1h -m standard && /usr/lib/lpadmin -d laser"));
    if (!models) {
        ASSERT_EQ(0, sim.sh("rm -rf /usr/spool/lp/model"));
    }
    sim.clearCommandLog();
}

// Screen places: the forms' window stands at row 3, column 1.
int Row(int port) { return port + 6; }
const int ColDevice = 3, ColType = 12, ColLogin = 17, ColSpeed = 26, ColData = 40, ColSwflow = 47,
          ColHwflow = 58, ColXprint = 66, ColFbaud = 73;

struct Hux {
    Sim sim;
    std::unique_ptr<Term> t;
    explicit Hux(bool models = true) { LayDown(sim, models); }
    void Start(const std::vector<std::string> &args = {})
    {
        std::vector<std::string> argv{"/usr/bin/hux"};
        argv.insert(argv.end(), args.begin(), args.end());
        t = std::make_unique<Term>(sim, argv);
    }
    // From the adapter list into the group's Port Configuration form.
    void OpenGroup()
    {
        ASSERT_TRUE(t->waitFor("Adapter Select")) << t->screen();
        t->key("Enter");
        ASSERT_TRUE(WaitRow(7, "ttyi1h")) << t->screen();
        ASSERT_TRUE(t->waitIdle()); // the whole form drawn, its key help too
    }
    void Keys(const std::string &name, int times = 1) { t->press(name, times); }
    std::string At(int row, int col, size_t n) const { return t->cells(row, col, static_cast<int>(n)); }
    ::testing::AssertionResult WaitAt(int row, int col, const std::string &text) { return t->waitAt(row, col, text); }
    bool WaitRow(int port, const std::string &text) { return WaitAt(Row(port), ColDevice, text); }
    bool WaitCursor(int port, int col) { return t->waitCursor(Row(port), col); }
    size_t Beeps() const { return t->bells(); }
    // One more bell than `before`, once the program waits for the next key.
    ::testing::AssertionResult OneBellMore(size_t before)
    {
        if (auto r = t->waitUntil("a bell", [&] { return Beeps() > before; }); !r)
            return r;
        if (auto r = t->waitIdle(); !r)
            return r;
        if (Beeps() != before + 1)
            return ::testing::AssertionFailure() << Beeps() - before << " bells";
        return ::testing::AssertionSuccess();
    }
    std::string Log() const { return sim.read("/etc/vorn/huxlog"); }
    // A fatal error shown (its message, number and detail at rows 11 to 13);
    // a key ends the run with status 1, the terminal sane.
    void EndsWithFatal(const std::string &message, int number, const std::string &detail)
    {
        ASSERT_TRUE(t->waitFor("Press Any Key to Continue...")) << t->screen();
        EXPECT_TRUE(WaitAt(11, 4, message)) << t->screen();
        EXPECT_TRUE(WaitAt(12, 4, "Error Number: " + std::to_string(number) + " ")) << t->screen();
        EXPECT_TRUE(WaitAt(13, 4, detail + " ")) << t->screen();
        t->type("x");
        EXPECT_EQ(1, t->wait(20000));
        EXPECT_TRUE(t->lineModeSane());
    }
    // Esc from the adapter list ends the run.
    void Leave()
    {
        ASSERT_TRUE(t->waitFor("Adapter Select")) << t->screen();
        t->key("Esc");
        ASSERT_EQ(0, t->wait());
        EXPECT_EQ("", sim.sanitizerReports());
    }
};

// The rows as the form shows the extracted files.
const char *const Rows[8] = {
    "ttyi1a   Prn  N/A      4800          7-1-E  xon/-xoff  rts/cts N/A    Off",
    "ttyi1b   Term Enable   9600          8-1-N  xon/-xoff  dcd/dtr No     On ",
    "ttyi1C   Min  Enable   2400          8-1-N  xon/-xoff  none    No     Off",
    "ttyi1D   Mio  Enable   19200         8-1-N  xon/-xoff  none    No     Off",
    "ttyi1e   Mout Disable  2400          8-2-N  none       none    N/A    Off",
    "ttyi1f   Term Disable  1200          8-1-N  xon/-xoff  none    No     Off",
    "ttyi1g   Term Disable  9600          8-1-N  none       none    No     Off",
    "ttyi1h   Term Enable   2400E         7-1-E  xon/-xoff  none    Yes    Off",
};

TEST(HuxForms, ExtractionReadsEachKindOfPortIntoTheModuleFiles)
{
    Hux h;
    // A slower spooler query, so that each port's progress line stays up.
    h.sim.setting("lpstat.delay", "0.2");
    h.Start();
    ASSERT_TRUE(h.t->waitFor("Adapter Select")) << h.t->screen();
    h.t->key("Enter");
    for (int p = 1; p <= 8; ++p) {
        ASSERT_TRUE(h.WaitAt(11, 19, "Extracting port  " + std::to_string(p) + " configuration, please wait..."))
            << p << "\n" << h.t->screen();
    }
    ASSERT_TRUE(h.WaitRow(7, "ttyi1h")) << h.t->screen();
    EXPECT_EQ(ExtractedConf, h.sim.read(CONF));
    EXPECT_EQ(ExtractedPrnt, h.sim.read(PRNT));
    EXPECT_EQ(ExtractedConf, h.sim.read("/etc/vorn/conf_sav"));
    EXPECT_EQ(ExtractedPrnt, h.sim.read("/etc/vorn/prnt_sav"));
    for (int p = 0; p < 8; ++p)
        EXPECT_EQ(Rows[p], h.At(Row(p), ColDevice, 73)) << p;
    // Only the spooler was asked; nothing was changed; the device that
    // does not open is logged as the defaults it got.
    std::vector<std::string> asked;
    for (const std::string &l : h.sim.commandLog()) {
        std::string cmd = l.substr(0, l.rfind(" ("));
        if (std::find(asked.begin(), asked.end(), cmd) == asked.end())
            asked.push_back(cmd);
    }
    std::sort(asked.begin(), asked.end());
    EXPECT_EQ((std::vector<std::string>{"/bin/lpstat -d", "/bin/lpstat -v", "/bin/lpstat -v laser",
                                        "/bin/lpstat -v slip", "/bin/mapchan -n", "/bin/uname -X", "/bin/who -r"}),
              asked);
    EXPECT_TRUE(Has(h.Log(), "print name for device pri1h is slip.\n")) << h.Log();
    h.t->key("Esc");
    h.Leave();
    // The work files of the shell commands lived in the run's own folder,
    // gone with the run; nothing is left at fixed names in /tmp.
    std::string left;
    h.sim.sh("ls /tmp | grep -E '^(hux|HUX_ERR$|PNAME$|devices$|prnfile$)'", &left);
    EXPECT_EQ("", left);
}

// Lines whose device cannot be used, and the hardware flow of a port that
// the driver gives RTS or CTS pacing alone, as the form shows them: an lp
// printer whose device does not open runs at 9600 and a modem-out line whose
// device answers no line settings at its Devices speed; rts/cts only with
// both pacings.
TEST(HuxForms, UnusableLinesAndHardwareFlowAsShown)
{
    Hux h;
    h.sim.write("/etc/simsys/hardware", h.sim.read("/etc/simsys/hardware.derived") +
                                            "port ttyi1a fail=open\nport ttyi1b attr=rts\nport ttyi1C attr=cts\n"
                                            "port ttyi1D attr=rts,cts\nport ttyi1e fail=tcgeta\n");
    h.Start();
    ASSERT_NO_FATAL_FAILURE(h.OpenGroup());
    const char *const rows[] = {
        "ttyi1a   Prn  N/A      9600          8-1-N  none       none    N/A    Off",
        "ttyi1b   Term Enable   9600          8-1-N  xon/-xoff  none    No     Off",
        "ttyi1C   Min  Enable   2400          8-1-N  xon/-xoff  none    No     Off",
        "ttyi1D   Mio  Enable   19200         8-1-N  xon/-xoff  rts/cts No     Off",
        "ttyi1e   Mout Disable  2400          8-1-N  none       none    N/A    Off",
    };
    for (int p = 0; p < 5; ++p)
        EXPECT_EQ(rows[p], h.At(Row(p), ColDevice, 73)) << p << "\n" << h.t->screen();
    h.t->key("Esc");
    h.Leave();
}

TEST(HuxForms, PortFormLayoutColoursAndFieldRules)
{
    Hux h;
    h.Start();
    ASSERT_NO_FATAL_FAILURE(h.OpenGroup());
    Term &t = *h.t;
    const std::pair<int, const char *> headings[] = {{ColDevice, "Device"}, {ColType, "Type"},   {ColLogin, "Login"},
                                                     {ColSpeed, "Speed"},   {ColData, "Data"},   {ColSwflow, "Swflow"},
                                                     {ColHwflow, "Hwflow"}, {ColXprint, "Xprint"}, {ColFbaud, "Fbaud"}};
    for (auto &hd : headings) {
        EXPECT_EQ(hd.second, h.At(4, hd.first, std::string(hd.second).size()));
        termtest::Cell c = t.cell(4, hd.first);
        EXPECT_TRUE(c.bold && c.fg == 7 && c.bg == 1) << hd.second;   // white on red
    }
    EXPECT_TRUE(h.WaitAt(3, 30, " Port Configuration ")) << t.row(3);
    EXPECT_EQ(4, t.cell(3, 31).bg);   // on blue
    EXPECT_EQ("F1=Help       F2=Choices         F5=SaveConf       F4=PrevPage      F6=gettydefs", t.row(22));
    const std::string keys2 = "ArrowKey=Move                      Enter=Accept                        Esc=Abort";
    EXPECT_EQ(keys2, t.row(23).substr(0, keys2.size()));
    EXPECT_EQ(3, t.cell(Row(1), ColSpeed).fg);   // fields brown
    // The cursor starts on the first field it may enter, shown reversed; on
    // the printer row it skips Login.
    ASSERT_TRUE(h.WaitCursor(0, ColType));
    EXPECT_TRUE(t.cell(Row(0), ColType).reverse);
    h.Keys("Right");
    ASSERT_TRUE(h.WaitCursor(0, ColSpeed));
    EXPECT_FALSE(t.cell(Row(0), ColType).reverse);

    // Port f: Type steps to Prn with Space: no login, the baud list's 9600,
    // and the row is a printer row.
    h.Keys("Left");
    h.Keys("Down", 5);
    ASSERT_TRUE(h.WaitCursor(5, ColType));
    h.Keys("Space");
    ASSERT_TRUE(h.WaitRow(5, "ttyi1f   Prn  N/A      9600          8-1-N  xon/-xoff  none    N/A    Off"))
        << t.row(Row(5));
    h.Keys("Right");
    ASSERT_TRUE(h.WaitCursor(5, ColSpeed)) << "Login of a printer row is skipped";
    // F2 lists the baud rates on a printer row; 19200 is next.
    h.Keys("F2");
    ASSERT_TRUE(t.waitFor(">9600")) << t.screen();
    EXPECT_TRUE(t.waitFor("F1=Help           Arrows=Select              Enter=Accept              Esc=Abort"));
    h.Keys("Down");
    h.Keys("Enter");
    ASSERT_TRUE(h.WaitAt(Row(5), ColSpeed, "19200 ")) << t.screen();

    // Back to a terminal from the Type list: Login Disable, Xprint No, the
    // speed of the device's init.d label (none: the first entry).
    h.Keys("Left");
    ASSERT_TRUE(h.WaitCursor(5, ColType));
    h.Keys("F2");
    ASSERT_TRUE(t.waitFor("Modem-In/Out(Mio)")) << t.screen();
    int r = 0, c = 0;
    ASSERT_TRUE(t.find("Terminal(Term)", &r, &c));
    EXPECT_EQ(20, c);   // the list at column 18, inside its border
    h.Keys("Up", 1);    // cyclic: from Prn up to Term
    h.Keys("Enter");
    ASSERT_TRUE(h.WaitRow(5, "ttyi1f   Term Disable  m             8-1-N  xon/-xoff  none    No     Off"))
        << t.row(Row(5));
    // Login Enable with the 2400E entry: Data and Swflow follow it, and Data
    // can no longer be entered.
    h.Keys("Right", 2);
    ASSERT_TRUE(h.WaitCursor(5, ColSpeed));
    h.Keys("F2");
    ASSERT_TRUE(t.waitFor(">m")) << t.screen();
    h.Keys("Up");   // cyclic: the last entry, 2400E
    h.Keys("Enter");
    ASSERT_TRUE(h.WaitAt(Row(5), ColSpeed, "2400E")) << t.row(Row(5));
    h.Keys("Left");
    h.Keys("Space");
    ASSERT_TRUE(h.WaitRow(5, "ttyi1f   Term Enable   2400E         7-1-E  none       none    No     Off"))
        << t.row(Row(5));
    h.Keys("Right", 2);
    ASSERT_TRUE(h.WaitCursor(5, ColSwflow)) << "Data is skipped";
    // Typed characters only beep.
    size_t beeps = h.Beeps();
    t.type("x");
    EXPECT_TRUE(h.OneBellMore(beeps));
    EXPECT_EQ("none     ", h.At(Row(5), ColSwflow, 9));

    // F1 shows the column's help; F6 the raw gettydefs entry of the row.
    h.Keys("Left", 3);
    ASSERT_TRUE(h.WaitCursor(5, ColType));
    h.Keys("F1");
    ASSERT_TRUE(t.waitFor(" PORT TYPE")) << t.screen();
    h.Keys("Enter");
    ASSERT_TRUE(t.waitGone(" PORT TYPE"));
    h.Keys("F6");
    ASSERT_TRUE(t.waitFor("2400E # B2400 HUPCL # B2400 CS7 PARENB -IXON SANE TAB3 #login: # 2400")) << t.screen();
    h.Keys("Enter");
    ASSERT_TRUE(t.waitGone("PARENB -IXON"));

    // F5 writes the rows padded to their columns and goes on to the printer
    // form (port a is an lp printer).
    h.Keys("F5");
    ASSERT_TRUE(t.waitFor(" Printer Configuration ")) << t.screen();
    std::string conf = h.sim.read(CONF);
    const std::string portF = "Term,0\nEnable ,1\n2400E         ,7\n7-1-E,8\nnone     ,1\nnone    ,2\nNo ,0\nOff,0\n\n";
    EXPECT_EQ(portF, conf.substr(5 * 78, portF.size())) << conf;
    EXPECT_EQ("Prn ,1\nN/A    ,2\n4800          ,7\n7-1-E,8\nxon/-xoff,0\nrts/cts ,0\nN/A,2\nOff,0\n\n",
              conf.substr(0, 78));
    EXPECT_EQ(ExtractedConf, h.sim.read("/etc/vorn/conf_sav"));
    // Esc from the printer form, Esc from the port form: the .conf is the
    // saved copy again, byte for byte.
    h.Keys("Esc");
    ASSERT_TRUE(h.WaitRow(7, "ttyi1h")) << t.screen();
    EXPECT_TRUE(h.WaitRow(5, "ttyi1f   Term Enable   2400E")) << "the edits stay until Esc";
    h.Keys("Esc");
    ASSERT_TRUE(t.waitFor("Adapter Select")) << t.screen();
    EXPECT_EQ(ExtractedConf, h.sim.read(CONF));

    // The group again: no second extraction; the form is rebuilt from the file.
    t.key("Enter");
    ASSERT_TRUE(h.WaitRow(5, "ttyi1f   Term Disable  1200")) << t.screen();
    EXPECT_EQ(1u, Count(h.Log(), "Extracting configuration for port 0\n"));
    EXPECT_TRUE(Has(h.Log(), "1:maketable[0][1][1] = 1\n")) << h.Log();
    h.Keys("Esc");
    h.Leave();
}

TEST(HuxForms, PrinterFormCustomTypesOneDefaultAndEsc)
{
    Hux h;
    h.Start();
    ASSERT_NO_FATAL_FAILURE(h.OpenGroup());
    Term &t = *h.t;
    h.Keys("F5");
    ASSERT_TRUE(t.waitFor(" Printer Configuration ")) << t.screen();
    // The lp printer's row shows its tty and N/A; the transparent-print row
    // its printer device.
    ASSERT_TRUE(h.WaitAt(6, 2, "ttyi1a       Prn   N/A        N/A      N/A      laser     hplaser    Yes")) << t.screen();
    ASSERT_TRUE(h.WaitAt(7, 2, "pri1h        Term  ansi       \\033[5i  \\033[4i  slip      standard   No ")) << t.screen();
    const std::string keys = "F1=Help  Arrows=Move  F2=Choices  Enter=Accept F5=SaveConf F4=PrevPage Esc=Abort";
    EXPECT_EQ(keys, t.row(23).substr(0, keys.size()));
    // The cursor starts on the first Prn Name; the N/A cells are skipped.
    ASSERT_TRUE(t.waitCursor(6, 50)) << t.screen();

    // A comma is never taken into a name.
    h.Keys("Down");
    ASSERT_TRUE(t.waitCursor(7, 50));
    size_t beeps = h.Beeps();
    t.type("lp,2");
    ASSERT_TRUE(h.WaitAt(7, 50, "lp2     ")) << t.row(7);
    EXPECT_EQ(beeps + 1, h.Beeps());

    // vt220 fills the strings; custom blanks them and moves on to Onstr.
    h.Keys("Left", 1);
    ASSERT_TRUE(t.waitCursor(7, 21)) << t.screen();
    h.Keys("F2");
    ASSERT_TRUE(t.waitFor(">ansi")) << t.screen();
    h.Keys("Down", 14);
    h.Keys("Enter");
    ASSERT_TRUE(h.WaitAt(7, 21, "vt220      \\033[5i  \\033[4i")) << t.row(7);
    h.Keys("F2");
    ASSERT_TRUE(t.waitFor(">vt220")) << t.screen();
    h.Keys("Up", 15);   // cyclic: past ansi to custom
    h.Keys("Enter");
    ASSERT_TRUE(t.waitCursor(7, 32)) << t.screen();
    EXPECT_TRUE(h.WaitAt(7, 21, "custom                      ")) << t.row(7);
    t.type("\\033x");
    h.Keys("Right");
    t.type("\\033y");
    ASSERT_TRUE(h.WaitAt(7, 21, "custom     \\033x    \\033y   ")) << t.row(7);

    // Default Yes on the second row: the first becomes No.
    h.Keys("Right", 3);
    ASSERT_TRUE(t.waitCursor(7, 71)) << t.screen();
    h.Keys("Space");
    ASSERT_TRUE(h.WaitAt(7, 71, "Yes")) << t.row(7);
    EXPECT_TRUE(h.WaitAt(6, 71, "No ")) << t.row(6);

    // F5 writes the rows; the confirmation asks; n goes back to the form.
    h.Keys("F5");
    ASSERT_TRUE(t.waitFor("Do you want to make the changes now (y/n) ?")) << t.screen();
    std::string prnt = h.sim.read(PRNT);
    const std::string portH = "custom   ,F\n\\033x   ,>\n\\033y   ,>\nlp2     ,0\nstandard  ,0\nYes,1\n\n";
    EXPECT_EQ(portH, prnt.substr(prnt.size() - portH.size())) << prnt;
    const std::string portA = "N/A      ,0\nN/A     ,0\nN/A     ,0\nlaser   ,0\nhplaser   ,1\nNo ,0\n\n";
    EXPECT_EQ(portA, prnt.substr(0, portA.size()));
    EXPECT_EQ(DefaultPrnt, prnt.substr(portA.size(), DefaultPrnt.size())) << "ports without a printer row";
    beeps = h.Beeps();
    t.type("Y");
    EXPECT_TRUE(h.OneBellMore(beeps));
    t.type("n");
    ASSERT_TRUE(t.waitFor(" Printer Configuration ")) << t.screen();
    ASSERT_TRUE(h.WaitAt(7, 21, "custom     \\033x    \\033y    lp2       standard   Yes")) << t.row(7);
    // Esc: the .prnt is the saved copy again.
    h.Keys("Esc");
    ASSERT_TRUE(h.WaitRow(7, "ttyi1h")) << t.screen();
    EXPECT_EQ(ExtractedPrnt, h.sim.read(PRNT));
    h.Keys("Esc");
    h.Leave();
}

TEST(HuxForms, NothingChangedAndOptionNReusesTheFiles)
{
    Hux h;
    h.Start();
    ASSERT_NO_FATAL_FAILURE(h.OpenGroup());
    Term &t = *h.t;
    h.Keys("F5");
    ASSERT_TRUE(t.waitFor(" Printer Configuration ")) << t.screen();
    h.Keys("F5");
    ASSERT_TRUE(t.waitFor("No Changes to this screen have been made.")) << t.screen();
    h.Keys("Enter");
    ASSERT_TRUE(t.waitFor(" Printer Configuration ")) << t.screen();
    // F4 goes back to the port form with the files as written.
    h.Keys("F4");
    ASSERT_TRUE(h.WaitRow(0, "ttyi1a")) << t.screen();
    h.Keys("Esc");
    h.Leave();
    const std::string conf = h.sim.read(CONF), prnt = h.sim.read(PRNT);

    // -n: the files are read as they are, nothing is extracted.
    h.sim.write("/etc/inittab", h.sim.read("/etc/inittab") + "i1e:234:respawn:/etc/getty ttyi1e 9600\n");
    h.sim.write("/etc/vorn/inittab.built", h.sim.read("/etc/inittab"));
    h.Start({"-n"});
    ASSERT_NO_FATAL_FAILURE(h.OpenGroup());
    for (int p = 0; p < 8; ++p)
        EXPECT_TRUE(h.WaitRow(p, Rows[p])) << p << "\n" << h.t->screen();
    EXPECT_FALSE(Has(h.Log(), "Extracting configuration")) << h.Log();
    EXPECT_TRUE(Has(h.Log(), "2:maketable[0][1][1] = 0\n")) << h.Log();
    h.Keys("Esc");
    h.Leave();
    EXPECT_EQ(conf, h.sim.read(CONF));
    EXPECT_EQ(prnt, h.sim.read(PRNT));
}

// A group file that no read may take (a FIFO, a link to /dev/zero, a file
// larger than any real one) ends the run with its reader's fatal error and
// why: the module port files read as they stand with -n, the Devices file
// at the extraction. The file is left as it was.
TEST(HuxForms, GroupFilesNoReadMayTakeEndTheRun)
{
    struct File {
        std::string path;
        bool reuse;
        int number;
        std::string message;
        size_t limit;
    } files[] = {
        {CONF, true, 4, "Unable to open screen configuration file for this module.", PORT_FILE_MAX},
        {PRNT, true, 6, "Unable to open print configuration file for this module.", PORT_FILE_MAX},
        {"/usr/lib/uucp/Devices", false, 25, "Unable to read configuration file for this adapter.", SYSTEM_TABLE_MAX},
    };
    for (const File &f : files) {
        for (const UnreadableFile &k : UnreadableFiles(f.path, f.limit)) {
            SCOPED_TRACE(k.make);
            Hux h;
            h.sim.write(CONF, ExtractedConf);
            h.sim.write(PRNT, ExtractedPrnt);
            ASSERT_EQ(0, h.sim.sh(k.make));
            h.Start(f.reuse ? std::vector<std::string>{"-n"} : std::vector<std::string>{});
            Term &t = *h.t;
            ASSERT_TRUE(t.waitFor("Adapter Select")) << t.screen();
            t.key("Enter");
            ASSERT_NO_FATAL_FAILURE(h.EndsWithFatal(f.message, f.number, k.detail));
            EXPECT_EQ(0, h.sim.sh(k.kept)) << k.kept;
        }
    }
}

// A module port file read as it stands (-n) that ends early ends the run
// with its reader's fatal error, saying where the file ends.
TEST(HuxForms, ShortPortFilesEndTheRunSayingWhere)
{
    // The first `n` lines of a file's text.
    auto head = [](const std::string &text, int n) {
        size_t at = 0;
        for (int i = 0; i < n; ++i)
            at = text.find('\n', at) + 1;
        return text.substr(0, at);
    };
    const std::string conf = CONF, prnt = PRNT;
    const struct {
        std::string conf, prnt;
        int number;
        std::string message, detail;
    } cases[] = {
        {head(ExtractedConf, 20), ExtractedPrnt, 24, "Unable to read screen configuration file for this module.",
         "read " + conf + ": the file ends in block 3 of 8"},
        {head(ExtractedConf, 17), ExtractedPrnt, 5, "Unable to read screen configuration file for this module.",
         "read " + conf + ": the file ends in block 2 of 8"},
        {ExtractedConf, head(ExtractedPrnt, 10), 7, "Unable to read print configuration file for this module.",
         "read " + prnt + ": the file ends in block 2 of 8"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.number);
        Hux h;
        h.sim.write(CONF, c.conf);
        h.sim.write(PRNT, c.prnt);
        h.Start({"-n"});
        Term &t = *h.t;
        ASSERT_TRUE(t.waitFor("Adapter Select")) << t.screen();
        t.key("Enter");
        ASSERT_TRUE(t.waitFor("Press Any Key to Continue...")) << t.screen();
        EXPECT_TRUE(h.WaitAt(11, 4, c.message)) << t.screen();
        EXPECT_TRUE(h.WaitAt(12, 4, "Error Number: " + std::to_string(c.number) + " ")) << t.screen();
        EXPECT_TRUE(h.WaitAt(13, 4, c.detail + " ")) << t.screen();
        t.type("x");
        EXPECT_EQ(1, t.wait(20000));
        EXPECT_EQ(c.conf, h.sim.read(CONF));
        EXPECT_EQ(c.prnt, h.sim.read(PRNT));
    }
}

// A module port file that F5 cannot write (a full disk) ends the run with
// its fatal error, the failed step and why; the file stays as it was.
TEST(HuxForms, PortFileThatCannotBeWrittenEndsTheRun)
{
    Hux h;
    h.sim.write(CONF, ExtractedConf);
    h.sim.write(PRNT, ExtractedPrnt);
    h.sim.fullDisk({"/etc/vorn/pcyy"});
    h.Start({"-n"});
    ASSERT_NO_FATAL_FAILURE(h.OpenGroup());
    Term &t = *h.t;
    h.Keys("F5");
    ASSERT_TRUE(t.waitFor("Press Any Key to Continue...")) << t.screen();
    EXPECT_TRUE(h.WaitAt(11, 4, "Unable to open screen configuration file for this module.")) << t.screen();
    EXPECT_TRUE(h.WaitAt(12, 4, "Error Number: 22 ")) << t.screen();
    EXPECT_TRUE(h.WaitAt(13, 4, std::string("write ") + CONF + ": No space left on device ")) << t.screen();
    t.type("x");
    EXPECT_EQ(1, t.wait(20000));
    EXPECT_TRUE(t.lineModeSane());
    EXPECT_EQ(ExtractedConf, h.sim.read(CONF));
}

// The driver's init.d file, read for the label of a port that becomes a
// terminal or modem port again: one that no read may take ends the run with
// fatal error 14 and why, the file left as it was.
TEST(HuxForms, InitdFileNoReadMayTakeEndsTheRun)
{
    for (const UnreadableFile &k : UnreadableFiles("/etc/conf/init.d/pcyy", SYSTEM_TABLE_MAX)) {
        SCOPED_TRACE(k.make);
        Hux h;
        ASSERT_EQ(0, h.sim.sh(k.make));
        h.Start();
        ASSERT_NO_FATAL_FAILURE(h.OpenGroup());
        Term &t = *h.t;
        // Port f: Type to Prn, then to Min, which takes the init.d label.
        h.Keys("Down", 5);
        ASSERT_TRUE(h.WaitCursor(5, ColType));
        h.Keys("Space");
        ASSERT_TRUE(h.WaitRow(5, "ttyi1f   Prn  ")) << t.row(Row(5));
        h.Keys("Space");
        ASSERT_NO_FATAL_FAILURE(h.EndsWithFatal("Unable to open /etc/conf/init.d/? for this adapter.", 14, k.detail));
        EXPECT_EQ(0, h.sim.sh(k.kept)) << k.kept;
    }
}

TEST(HuxForms, WithoutPrinterModelsTheFormsSaySo)
{
    Hux h(false);
    h.Start();
    ASSERT_TRUE(h.t->waitFor("NO PRINTER MODELS")) << h.t->screen();
    h.Keys("Enter");
    ASSERT_NO_FATAL_FAILURE(h.OpenGroup());
    Term &t = *h.t;
    h.Keys("F5");
    ASSERT_TRUE(t.waitFor(" Printer Configuration ")) << t.screen();
    ASSERT_TRUE(h.WaitAt(6, 60, "No models ")) << t.screen();
    ASSERT_TRUE(h.WaitAt(7, 60, "No models ")) << t.screen();
    // The cursor never stops on the model column.
    ASSERT_TRUE(t.waitCursor(6, 50));
    h.Keys("Right");
    ASSERT_TRUE(t.waitCursor(6, 71)) << t.screen();
    // Nothing changed: the forms' files are written, the question is not asked.
    h.Keys("F5");
    ASSERT_TRUE(t.waitFor("No Changes to this screen have been made.")) << t.screen();
    std::string prnt = h.sim.read(PRNT);
    const std::string portA = "N/A      ,0\nN/A     ,0\nN/A     ,0\nlaser   ,0\n          ,0\nYes,1\n\n";
    EXPECT_EQ(portA, prnt.substr(0, portA.size())) << prnt;
    h.Keys("Enter");
    ASSERT_TRUE(t.waitFor(" Printer Configuration ")) << t.screen();
    h.Keys("Esc");
    ASSERT_TRUE(h.WaitRow(7, "ttyi1h")) << t.screen();
    h.Keys("Esc");
    h.Leave();
}

} // namespace

namespace {

// The module files, the copies and the work places the forms touch.
std::string Listing(const Sim &sim)
{
    std::string out;
    sim.sh("ls -a /tmp /etc/vorn /etc/vorn/pcyy", &out);
    return out;
}

// A hang-up, a termination or the end of the input inside the forms ends the
// run as Esc from them does: status 1, the terminal as it was, the module
// files as extracted and no work file left behind.
TEST(HuxForms, AbandonedFormsEndTheRunAsEsc)
{
    Hux h;
    // The listing after the group's forms were left with Esc.
    h.Start();
    ASSERT_NO_FATAL_FAILURE(h.OpenGroup());
    h.Keys("F5");
    ASSERT_TRUE(h.t->waitFor(" Printer Configuration ")) << h.t->screen();
    h.Keys("Esc");
    ASSERT_TRUE(h.WaitRow(7, "ttyi1h")) << h.t->screen();
    h.Keys("Esc");
    h.Leave();
    ASSERT_EQ(ExtractedConf, h.sim.read(CONF));
    const std::string listing = Listing(h.sim);

    struct Case {
        int sig;          // 0: the keys come from a file whose end is reached
        const char *keys; // after Enter on the board: the keys to where it stops
        const char *shown;
    };
    const Case cases[] = {
        {SIGHUP, "F5", " Printer Configuration "},
        {SIGTERM, "Down Right Space F5 F5", "Do you want to make the changes now (y/n) ?"},
        {SIGQUIT, "F5 Esc", "ttyi1h"},
        {0, "F5", ""},
        {0, "Down Right Space F5 F5", ""},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(std::to_string(k.sig) + " " + k.keys);
        std::vector<std::string> keys;
        for (std::istringstream in(k.keys); in;) {
            std::string key;
            if (in >> key)
                keys.push_back(key);
        }
        if (k.sig) {
            h.Start({"-n"});
            ASSERT_NO_FATAL_FAILURE(h.OpenGroup());
            for (const std::string &key : keys)
                h.Keys(key);
            ASSERT_TRUE(h.t->waitFor(k.shown)) << h.t->screen();
            ASSERT_TRUE(h.t->signal(k.sig));
            EXPECT_EQ(1, h.t->wait()) << h.t->screen();
            EXPECT_TRUE(h.t->lineModeSane());
        } else {
            // The same keys as the terminal sends them, from a file.
            std::string typed = "printf '\\r'";
            for (const std::string &key : keys)
                typed += key == "Space" ? "; printf ' '"
                         : key == "Esc" ? "; printf '\\033'"
                                        : "; tput " + std::string(key[0] == 'F' ? "kf" + key.substr(1)
                                                                   : key == "Down"  ? "kcud1"
                                                                                    : "kcuf1");
            h.t = std::make_unique<Term>(
                h.sim, std::vector<std::string>{"/bin/sh", "-c",
                                                "{ " + typed + "; } >/root/keys && exec </root/keys && "
                                                "rm /root/keys && exec /usr/bin/hux -n"});
            EXPECT_EQ(1, h.t->wait()) << h.t->screen();
        }
        EXPECT_EQ("", h.sim.sanitizerReports());
        EXPECT_EQ(ExtractedConf, h.sim.read(CONF));
        EXPECT_EQ(ExtractedPrnt, h.sim.read(PRNT));
        EXPECT_EQ(listing, Listing(h.sim));
    }
}

} // namespace

namespace {

// A hang-up or a termination while hux waits to write to its terminal (output
// stopped with ^S, or a terminal that no longer reads what it is sent) ends
// the run as Esc does all the same: status 1, the terminal back in line mode,
// the module files as extracted and no work file left behind.
TEST(HuxForms, SignalEndsTheRunWhileTheTerminalTakesNoOutput)
{
    Hux h;
    h.Start();
    ASSERT_NO_FATAL_FAILURE(h.OpenGroup());
    h.Keys("Esc");
    h.Leave();
    const std::string listing = Listing(h.sim);

    struct Case {
        int sig;
        bool xoff;   // else the terminal stops reading
        int redraws; // ^R typed (some 7 KB of output each); 0: hux waits for a key
    };
    // Once against the stopped output; against the unread one, more times
    // than the terminal's queue holds; none: the screen's end meets the
    // stopped output.
    const Case cases[] = {{SIGTERM, true, 1}, {SIGTERM, false, 16}, {SIGHUP, true, 1},
                          {SIGHUP, false, 16}, {SIGTERM, true, 0}};
    for (const Case &k : cases) {
        SCOPED_TRACE(std::to_string(k.sig) + (k.xoff ? " ^S " : " unread ") + std::to_string(k.redraws));
        h.Start({"-n"});
        ASSERT_NO_FATAL_FAILURE(h.OpenGroup());
        h.Keys("Down");
        h.Keys("Right");
        h.Keys("Space"); // a change in the form
        if (k.xoff)
            h.t->type("\x13");
        else
            h.t->readOutput(false);
        if (k.redraws) {
            h.t->type(std::string(static_cast<size_t>(k.redraws), '\x12'));
            ASSERT_TRUE(h.t->waitUntil("hux waits to write to the terminal", [&] { return h.t->writeBlocked(); }));
        } else {
            ASSERT_TRUE(h.t->waitIdle());
        }
        ASSERT_TRUE(h.t->signal(k.sig));
        ASSERT_EQ(1, h.t->wait(20000)); // else it still holds the state: no more runs
        h.t->readOutput(true);
        EXPECT_TRUE(h.t->lineModeSane());
        EXPECT_EQ("", h.sim.sanitizerReports());
        EXPECT_EQ(ExtractedConf, h.sim.read(CONF));
        EXPECT_EQ(ExtractedPrnt, h.sim.read(PRNT));
        EXPECT_EQ(listing, Listing(h.sim));
    }
}

} // namespace
