// The extraction's decision per port, over fixture answers of the lp
// spooler, /etc/inittab, the uucp Devices file and the port devices.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "extract.h"

namespace {

// Splits at runs of spaces and tabs, so repeated, leading or trailing blanks give no empty fields.
// "Direct ttya01 - 2400 direct" gives five fields, with "2400" at index 3.
std::vector<std::string> Fields(const std::string &line)
{
    std::vector<std::string> f;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t')
            ++j;
        // Trailing blanks leave i and j both at the end of the line; without this test they would
        // add an empty field.
        if (j > i)
            f.push_back(line.substr(i, j - i));
        i = j;
    }
    return f;
}

// The system as the commands would show it.
struct Fixture {
    std::vector<std::string> inittab;
    std::vector<std::pair<std::string, std::string>> printers; // name, device path
    std::string defaultPrinter;
    std::vector<std::string> devices;                          // uucp Devices lines
    std::map<std::string, PortAnswer> ports;                   // by device name
    std::map<std::string, std::vector<std::string>> lpconf;    // by printer name
};

// Answers the extraction's questions from a Fixture instead of running commands. It also records
// which ports were asked for and what was logged, so a test can check what the extraction did as
// well as its result.
class FakeSys : public ExtractSys {
public:
    explicit FakeSys(const Fixture &f) : f_(f) {}
    std::vector<std::string> Inittab() override { return f_.inittab; }
    std::optional<std::string> LpstatStatus() override { return std::string("0"); }
    std::vector<std::string> LpDevices() override
    {
        std::vector<std::string> v;
        for (auto &p : f_.printers)
            v.push_back(p.second);
        return v;
    }
    // Answers "0" for a match and "1" for none, like grep's exit status. The match is a
    // case-sensitive substring search, so ttya01 does not find a printer on /dev/ttyA01.
    std::optional<std::string> GrepLpstat(const std::string &dev) override
    {
        for (auto &p : f_.printers) {
            if (Line(p).find("/dev/" + dev) != std::string::npos)
                return std::string("0");
        }
        return std::string("1");
    }
    std::vector<std::string> PrinterCandidates(const std::string &dev) override
    {
        std::vector<std::string> v;
        for (auto &p : f_.printers) {
            // The name keeps its colon: "device for laser1: /dev/ttya01" splits into "device",
            // "for", "laser1:" and the path, so index 2 is "laser1:". PrinterDevice compares whole
            // names, so it finds the printer only once the colon is off.
            if (Line(p).find("/dev/" + dev) != std::string::npos)
                v.push_back(Fields(Line(p))[2]);
        }
        return v;
    }
    std::optional<std::string> PrinterDevice(const std::string &name) override
    {
        for (auto &p : f_.printers) {
            if (p.first == name)
                return p.second;
        }
        return std::nullopt;
    }
    std::optional<std::string> DefaultPrinter() override
    {
        // With no default set the answer is still a word, not nullopt. No fixture printer has that
        // name, so none of them is taken for the default.
        if (f_.defaultPrinter.empty())
            return std::string("destination");
        return f_.defaultPrinter;
    }
    // The first line containing dev decides, and its third part is the label:
    // "a01:2:respawn:/etc/getty ttya01 m" gives "m". No such line gives nullopt, while a line with
    // fewer than three parts gives an empty string.
    std::optional<std::string> InittabLabel(const std::string &dev) override
    {
        for (const std::string &l : f_.inittab) {
            if (l.find(dev) != std::string::npos) {
                std::vector<std::string> parts;
                size_t s = 0, e;
                // Cuts at each single space, unlike Fields, so two spaces in a row would yield an
                // empty part and shift the label's index.
                while ((e = l.find(' ', s)) != std::string::npos) {
                    parts.push_back(l.substr(s, e - s));
                    s = e + 1;
                }
                parts.push_back(l.substr(s));
                return parts.size() > 2 ? parts[2] : std::string();
            }
        }
        return std::nullopt;
    }
    // Takes the fourth field of the first Devices line that contains dev, as in "Direct ttya01 -
    // 2400 direct", which gives "2400". nullopt means that no line names the device.
    std::optional<std::string> DevicesSpeed(const std::string &dev) override
    {
        for (const std::string &l : f_.devices) {
            if (l.find(dev) != std::string::npos) {
                std::vector<std::string> f = Fields(l);
                return f.size() > 3 ? f[3] : std::string();
            }
        }
        return std::nullopt;
    }
    PortAnswer PortAttrs(const std::string &dev) override
    {
        // Recorded before the lookup, so a question about a device the fixture lacks is noted too.
        asked.push_back(dev);
        auto it = f_.ports.find(dev);
        // A device missing from the map gets a default PortAnswer, which the cases use for a port
        // that does not answer.
        return it == f_.ports.end() ? PortAnswer{} : it->second;
    }
    std::optional<std::vector<std::string>> LpConfiguration(const std::string &name) override
    {
        auto it = f_.lpconf.find(name);
        if (it == f_.lpconf.end())
            return std::nullopt;
        return it->second;
    }
    // Both lists are handed over, but the result depends on oldConf alone: a test that sets only
    // oldPrnt still reports that there are no old copies.
    bool OldCopies(std::vector<ConfBlock> &conf, std::vector<PrntBlock> &prnt) override
    {
        conf = oldConf;
        prnt = oldPrnt;
        return !conf.empty();
    }
    void Log(const std::string &text) override { log += text; }

    std::vector<std::string> asked;
    std::string log;
    std::vector<ConfBlock> oldConf; // the module files before the extraction
    std::vector<PrntBlock> oldPrnt;

private:
    static std::string Line(const std::pair<std::string, std::string> &p)
    {
        return "device for " + p.first + ": " + p.second;
    }
    // A reference, not a copy: the fixture must outlive this object, and changes made to it
    // between runs are seen.
    const Fixture &f_;
};

// Names of port p of a board with prefixes tty/pr and ID letter a: modem
// ports (Min, Mio) take the upper-case letter, the twin the other case.
std::string Names(int p, int role, int type, std::string *twin)
{
    // p counts from 0 and names from 1, with two digits: p 0 gives "01".
    char num[8];
    std::snprintf(num, sizeof num, "%02d", p + 1);
    bool modem = type == T_MIN || type == T_MIO;
    *twin = std::string("tty") + (modem ? "a" : "A") + num;
    // For p 0 a T_MIN port is "ttyA01" with twin "ttya01", and its role 1 name is "prA01". The
    // twin keeps the tty prefix whatever the role.
    return std::string(role == 1 ? "pr" : "tty") + (modem ? "A" : "a") + num;
}

// Builds the input the tests share. List order matters, because the expected lines carry indexes
// into it: label "2400E" is 2 and model "epson" is 2. The first label, "m", is what a port without
// a usable label falls back to.
ExtractInput Input(int ports, bool old = false)
{
    ExtractInput in;
    in.ports = ports;
    in.oldCopies = old;
    in.getty = {{"m", "8-1-N"}, {"9600", "8-1-N"}, {"2400E", "7-1-E"}};
    for (auto &g : in.getty)
        in.lists.labels.push_back(g.label);
    in.lists.models = {"standard", "hplaser", "epson"};
    in.names = Names;
    return in;
}

// An answer from a working device. oflag and lflag are nonzero so that it does not look like one
// whose flags are all 0, which has a rule of its own. The default iflag yields "xon/-xoff";
// passing 0 yields "none".
PortAnswer Answer(unsigned cflag, unsigned flags, const std::string &term, unsigned iflag = TIO_IXON)
{
    PortAnswer a;
    a.status = PortAnswer::Ok;
    a.iflag = iflag;
    a.oflag = 1;
    a.lflag = 1;
    a.cflag = cflag;
    a.flags = flags;
    a.termtype = term;
    return a;
}

// p counts from 0 and must be below the number of ports given to Input, since the index is not
// checked.
std::string Conf(const ExtractResult &r, int p) { return ConfBlockText(r.conf[static_cast<size_t>(p)]); }
std::string Prnt(const ExtractResult &r, int p) { return PrntBlockText(r.prnt[static_cast<size_t>(p)]); }

// 9600 baud (code 13), 8 bits.
constexpr unsigned B9600CS8 = 13 | 0x30;

// One port's system and the exact text expected for its two blocks. The name appears in failure
// messages.
struct KindCase {
    const char *name;
    Fixture fx;
    // Eight "text,index" lines and a blank one. The index of a speed depends on the kind of port:
    // with logins it counts the getty labels, so 9600 is 1, while for printers and outgoing modems
    // it counts a list of baud rates, so 9600 is 8.
    const char *conf;
    // Six lines and a blank one: terminal type, its two print sequences, printer, model and
    // whether it is the default. An index above 9 is still one character, counted on from '0':
    // vt100 has index 13 and shows as '=', wyse60 shows as 'D' for 20.
    const char *prnt;
};

TEST(Extract, EachKindOfPort)
{
    // The cases pin down which source wins. A printer takes speed and format from the device's
    // cflag, even when a getty line names the port. A port with logins takes both from its getty
    // label: "2400E" gives 7-1-E although the device reports 9600 and 8 bits. An outgoing modem
    // takes its speed from the Devices line and its format from cflag: 19200 with 8-2-N. A Devices
    // line on either name of the pair counts, and together with a getty on the modem name it turns
    // Min into Mio.
    const KindCase cases[] = {
        {"lp printer with its model and the default",
         {{"a01:2:respawn:/etc/getty ttya01 m"},
          {{"laser1", "/dev/ttya01"}},
          "laser1",
          {},
          {{"ttya01", Answer(12 | 0x20 | 0x100, 0x0c, "vt100")}},
          {{"laser1", {"Banner: on", "Interface: /usr/spool/lp/model/hplaser", "Modules:"}}}},
         "Prn,1\nN/A,2\n4800,7\n7-1-E,8\nxon/-xoff,0\nrts/cts,0\nN/A,2\nOff,0\n\n",
         "vt100,=\n\\033[5i,=\n\\033[4i,=\nlaser1,0\nhplaser,1\nYes,1\n\n"},
        {"terminal with logins",
         {{"a01:2:respawn:/etc/getty ttya01 2400E"}, {}, "", {},
          {{"ttya01", Answer(B9600CS8, 0x62, "wyse60")}}, {}},
         "Term,0\nEnable,1\n2400E,2\n7-1-E,8\nxon/-xoff,0\ndcd/dtr,1\nNo,0\nOn,1\n\n",
         "wyse60,D\n\\033d#,D\n\\024,D\n        ,0\nstandard,0\nNo,0\n\n"},
        {"terminal with transparent print",
         {{"a01:2:respawn:/etc/getty ttya01 9600"}, {{"slip", "/dev/pra01"}}, "", {},
          {{"ttya01", Answer(B9600CS8, 0, "vt220")}}, {{"slip", {"Interface: /x/epson"}}}},
         "Term,0\nEnable,1\n9600,1\n8-1-N,0\nxon/-xoff,0\nnone,2\nYes,1\nOff,0\n\n",
         "vt220,>\n\\033[5i,>\n\\033[4i,>\nslip,0\nepson,2\nNo,0\n\n"},
        {"modem in",
         {{"A01:2:respawn:/etc/getty ttyA01 9600", "a01:2:off:/etc/getty ttya01 m"}, {}, "", {},
          {{"ttyA01", Answer(B9600CS8, 0, "ansi")}}, {}},
         "Min,2\nEnable,1\n9600,1\n8-1-N,0\nxon/-xoff,0\nnone,2\nNo,0\nOff,0\n\n",
         "ansi,0\n\\033[5i,0\n\\033[4i,0\n        ,0\nstandard,0\nNo,0\n\n"},
        {"modem in and out",
         {{"a01:2:off:/etc/getty ttya01 m", "A01:2:respawn:/etc/getty ttyA01 9600"}, {}, "",
          {"Direct ttya01 - 2400 direct"}, {{"ttyA01", Answer(B9600CS8, 0, "ansi")}}, {}},
         "Mio,4\nEnable,1\n9600,1\n8-1-N,0\nxon/-xoff,0\nnone,2\nNo,0\nOff,0\n\n",
         "ansi,0\n\\033[5i,0\n\\033[4i,0\n        ,0\nstandard,0\nNo,0\n\n"},
        {"modem out",
         {{}, {}, "", {"Direct ttya01 - 19200 direct"},
          {{"ttya01", Answer(B9600CS8 | 0x40, 0x02, "ansi", 0)}}, {}},
         "Mout,3\nDisable,0\n19200,9\n8-2-N,1\nnone,1\nnone,2\nN/A,2\nOn,1\n\n",
         "ansi,0\n\\033[5i,0\n\\033[4i,0\n        ,0\nstandard,0\nNo,0\n\n"},
        // The getty lines of an installed board: both names, "off".
        {"modem out with its Devices line on the twin name",
         {{"a01:2:off:/etc/getty ttya01 m", "A01:2:off:/etc/getty ttyA01 m"}, {}, "",
          {"Direct ttyA01 - 2400 direct"}, {{"ttya01", Answer(B9600CS8, 0, "")}}, {}},
         "Mout,3\nDisable,0\n2400,6\n8-1-N,0\nxon/-xoff,0\nnone,2\nN/A,2\nOff,0\n\n",
         "ansi,0\n\\033[5i,0\n\\033[4i,0\n        ,0\nstandard,0\nNo,0\n\n"},
        {"disabled modem in and out: its Devices line on the device name",
         {{"a01:2:off:/etc/getty ttya01 m", "A01:2:off:/etc/getty ttyA01 2400E"}, {}, "",
          {"Direct ttya01 - 2400 direct"}, {{"ttyA01", Answer(B9600CS8, 0, "ansi")}}, {}},
         "Mio,4\nDisable,0\n2400E,2\n7-1-E,8\nxon/-xoff,0\nnone,2\nNo,0\nOff,0\n\n",
         "ansi,0\n\\033[5i,0\n\\033[4i,0\n        ,0\nstandard,0\nNo,0\n\n"},
        {"modem in with transparent print on the modem printer device",
         {{"A01:2:respawn:/etc/getty ttyA01 9600", "a01:2:off:/etc/getty ttya01 m"},
          {{"slip", "/dev/prA01"}}, "slip", {}, {{"ttyA01", Answer(B9600CS8, 0, "vt100")}}, {}},
         "Min,2\nEnable,1\n9600,1\n8-1-N,0\nxon/-xoff,0\nnone,2\nYes,1\nOff,0\n\n",
         "vt100,=\n\\033[5i,=\n\\033[4i,=\nslip,0\nstandard,0\nYes,1\n\n"},
        {"modem in and out with transparent print",
         {{"a01:2:off:/etc/getty ttya01 m", "A01:2:respawn:/etc/getty ttyA01 9600"},
          {{"slip", "/dev/prA01"}}, "", {"Direct ttya01 - 2400 direct"},
          {{"ttyA01", Answer(B9600CS8, 0, "ansi")}}, {}},
         "Mio,4\nEnable,1\n9600,1\n8-1-N,0\nxon/-xoff,0\nnone,2\nYes,1\nOff,0\n\n",
         "ansi,0\n\\033[5i,0\n\\033[4i,0\nslip,0\nstandard,0\nNo,0\n\n"},
        {"modem out at a speed off the list",
         {{}, {}, "", {"Direct ttya01 - 57600 direct"}, {{"ttya01", Answer(B9600CS8, 0, "")}}, {}},
         "Mout,3\nDisable,0\n57600,;\n8-1-N,0\nxon/-xoff,0\nnone,2\nN/A,2\nOff,0\n\n",
         "ansi,0\n\\033[5i,0\n\\033[4i,0\n        ,0\nstandard,0\nNo,0\n\n"},
        {"disabled terminal",
         {{"a01:2:off:/etc/getty ttya01 9600"}, {}, "", {},
          {{"ttya01", Answer(B9600CS8, 0x04, "vt52")}}, {}},
         "Term,0\nDisable,0\n9600,1\n8-1-N,0\nxon/-xoff,0\nnone,2\nNo,0\nOff,0\n\n",
         "vt52,<\n\\033W,<\n\\033X,<\n        ,0\nstandard,0\nNo,0\n\n"},
        {"lp printer on a device that does not open keeps its type",
         {{}, {{"dead", "/dev/ttya01"}}, "", {}, {}, {}},
         "Prn,1\nN/A,2\n9600,8\n8-1-N,0\nnone,1\nnone,2\nN/A,2\nOff,0\n\n",
         "ansi,0\n\\033[5i,0\n\\033[4i,0\ndead,0\nstandard,0\nNo,0\n\n"},
        {"modem out whose device fails TCGETA keeps its type and speed",
         {{}, {}, "", {"Direct ttya01 - 2400 direct"}, {{"ttya01", [] {
              // Built by hand because Answer would set the status to Ok.
              PortAnswer a;
              a.status = PortAnswer::TcgetaFailed;
              return a;
          }()}}, {}},
         "Mout,3\nDisable,0\n2400,6\n8-1-N,0\nnone,1\nnone,2\nN/A,2\nOff,0\n\n",
         "ansi,0\n\\033[5i,0\n\\033[4i,0\n        ,0\nstandard,0\nNo,0\n\n"},
        {"a disabled terminal that does not answer",
         {{"a01:2:off:/etc/getty ttya01 9600"}, {}, "", {}, {}, {}},
         "Term,0\nDisable,0\n9600,1\n8-1-N,0\nnone,1\nnone,2\nNo,0\nOff,0\n\n",
         "ansi,0\n\\033[5i,0\n\\033[4i,0\n        ,0\nstandard,0\nNo,0\n\n"},
        {"a port neither in inittab nor answering",
         {{}, {}, "", {}, {}, {}},
         "Term,0\nDisable,0\nm,0\n8-1-N,0\nnone,1\nnone,2\nNo,0\nOff,0\n\n",
         "ansi,0\n\\033[5i,0\n\\033[4i,0\n        ,0\nstandard,0\nNo,0\n\n"},
        {"a port that answers but has no getty line: the default block",
         {{}, {}, "", {}, {{"ttya01", Answer(B9600CS8, 0x02, "vt100")}}, {}},
         "Term,0\nDisable,0\nm,0\n8-1-N,0\nxon/-xoff,0\nnone,2\nNo,0\nOff,0\n\n",
         "ansi,0\n\\033[5i,0\n\\033[4i,0\n        ,0\nstandard,0\nNo,0\n\n"},
    };
    // FakeSys keeps a reference to c.fx, so c has to stay a reference into cases or at least
    // outlive sys. A new FakeSys per case keeps the log and asked names apart.
    for (const KindCase &c : cases) {
        FakeSys sys(c.fx);
        ExtractResult r = ExtractPorts(Input(1), sys, nullptr);
        EXPECT_EQ(Conf(r, 0), c.conf) << c.name;
        EXPECT_EQ(Prnt(r, 0), c.prnt) << c.name;
    }
}

// A port whose steps set fewer lines does not inherit the previous port's.
TEST(Extract, EachPortStartsFromItsOwnDefaults)
{
    // The first port moves its terminal, printer, model and default lines off their defaults. The
    // second has no getty line, no printer and a failing device, so anything left over from the
    // first would show in its blocks.
    Fixture fx{{"a01:2:respawn:/etc/getty ttya01 2400E"},
               {{"slip", "/dev/pra01"}},
               "slip",
               {},
               {{"ttya01", Answer(B9600CS8, 0x02, "wyse60")},
                {"ttya02", [] {
                     PortAnswer a;
                     a.status = PortAnswer::TcgetaFailed;
                     return a;
                 }()}},
               {{"slip", {"Interface: hplaser"}}}};
    FakeSys sys(fx);
    ExtractResult r = ExtractPorts(Input(2), sys, nullptr);
    EXPECT_EQ(Prnt(r, 0), "wyse60,D\n\\033d#,D\n\\024,D\nslip,0\nhplaser,1\nYes,1\n\n");
    EXPECT_EQ(Conf(r, 1), "Term,0\nDisable,0\nm,0\n8-1-N,0\nnone,1\nnone,2\nNo,0\nOff,0\n\n");
    EXPECT_EQ(Prnt(r, 1), "ansi,0\n\\033[5i,0\n\\033[4i,0\n        ,0\nstandard,0\nNo,0\n\n");
}

// With the module files of an earlier extraction, a device that does not
// answer takes its lines from them.
TEST(Extract, UnansweringDeviceTakesTheEarlierLines)
{
    Fixture fx{{"a01:2:respawn:/etc/getty ttya01 9600"}, {}, "", {}, {}, {}};
    // The old block differs from what the inittab line would give, 2400E against 9600, so equality
    // with it proves that the earlier lines win when the device is silent. The padded "rts/cts "
    // and "vt100    " also show that text is carried over as it stands, blanks included.
    ConfBlock old = DefaultConfBlock({"2400E", 2});
    old.at(C_HWFLOW) = {"rts/cts ", 0};
    PrntBlock oldp = DefaultPrntBlock(Input(1).lists);
    oldp.line[P_TERMTYPE] = {"vt100    ", 13};
    FakeSys sys(fx);
    sys.oldConf = {old};
    sys.oldPrnt = {oldp};
    ExtractResult r = ExtractPorts(Input(1, true), sys, nullptr);
    EXPECT_EQ(r.conf[0], old);
    EXPECT_EQ(r.prnt[0], oldp);

    // All flags 0: only the Swflow line comes from the earlier file.
    fx.ports["ttya01"] = Answer(B9600CS8, 0, "ansi", 0);
    // Answer has set these two to 1 and iflag is already 0, so clearing them completes the
    // all-zero case.
    fx.ports["ttya01"].oflag = fx.ports["ttya01"].lflag = 0;
    // The padding tells the copied line from a freshly made "none,1".
    old.at(C_SWFLOW) = {"none     ", 1};
    // sys still holds its own copy of the block from before the change, so the second run gets a
    // new FakeSys with the changed one.
    FakeSys sys2(fx);
    sys2.oldConf = {old};
    sys2.oldPrnt = {oldp};
    r = ExtractPorts(Input(1, true), sys2, nullptr);
    // Speed and hardware flow come from this run, 9600 and none, although the old block says 2400E
    // and rts/cts.
    EXPECT_EQ(Conf(r, 0), "Term,0\nEnable,1\n9600,1\n8-1-N,0\nnone     ,1\nnone,2\nNo,0\nOff,0\n\n");
}

// With reuse set the devices are not asked, nothing is logged and the progress callback stays
// silent. Only speed labels are looked up, so port 1 remains Term although a printer sits on its
// device.
TEST(Extract, ReuseAsksOnlyForTheLabels)
{
    Fixture fx{{"a01:2:respawn:/etc/getty ttya01 9600", "a02:2:respawn:/etc/getty ttya02 odd"},
               {{"laser1", "/dev/ttya01"}}, "", {}, {}, {}};
    FakeSys sys(fx);
    ExtractInput in = Input(3);
    in.reuse = true;
    int shown = 0;
    ExtractResult r = ExtractPorts(in, sys, [&](int) { ++shown; });
    EXPECT_EQ(shown, 0);
    EXPECT_TRUE(sys.asked.empty());
    EXPECT_EQ(sys.log, "");
    EXPECT_EQ(r.conf[0].at(C_SPEED), (ChoiceLine{"9600", 1}));
    // Label "odd" is not in the getty list, so the port falls back to the first label, just as
    // port 3 does with no getty line at all.
    EXPECT_EQ(r.conf[1].at(C_SPEED), (ChoiceLine{"m", 0}));
    EXPECT_EQ(r.conf[2].at(C_SPEED), (ChoiceLine{"m", 0}));
    EXPECT_EQ(r.conf[0].at(C_TYPE), (ChoiceLine{"Term", 0}));
}

TEST(Extract, TermioFormats)
{
    // Bits 0x30 choose 5 to 8 data bits, 0x40 adds a second stop bit, 0x100 turns parity on and
    // 0x200 makes it odd. So 0x30 | 0x40 | 0x100 | 0x200 reads 8-2-O, and 0 reads 5-1-N.
    const std::pair<unsigned, const char *> fmts[] = {
        {0x20 | 0x100, "7-1-E"}, {0x30 | 0x40 | 0x100 | 0x200, "8-2-O"}, {0x00, "5-1-N"}, {0x10, "6-1-N"}};
    for (auto &f : fmts)
        EXPECT_EQ(TermioDataFmt(f.first), f.second);
    EXPECT_EQ(TermioSpeed(13), "9600");
    EXPECT_EQ(TermioSpeed(15), "38400");
    EXPECT_TRUE(ValidLpName("lp_2-a"));
    // Refused are the empty name, blanks, shell characters, a quote and a name of 15 letters; the
    // underscore, digit and hyphen in "lp_2-a" are accepted.
    for (const char *bad : {"", "a b", "x;rm", "$(id)", "name'", "abcdefghijklmno"})
        EXPECT_FALSE(ValidLpName(bad)) << bad;
}

} // namespace
