// hux: the per-port decision of the extraction: lp printer, terminal with
// logins, modem in, modem out, disabled modem-in with a printer, disabled
// terminal; then the port's attributes from its device.
#include "extract.h"

#include <cstdio>

#include "conflex.h"

namespace {

// The 14 pending lines of one port: the .conf lines Type..Fbaud, then the
// .prnt lines. A line no step set is unset; every port starts unset.
enum PendLine { L_TYPE, L_LOGIN, L_SPEED, L_DATA, L_SWFLOW, L_HWFLOW, L_XPRINT, L_FBAUD,
                // The order matters: Conf() and Reload() find a .conf line at col - C_TYPE, and
                // Prnt() and Reload() find a .prnt line at L_TERM + i, so these names must keep
                // the order of the block formats.
                L_TERM, L_ON, L_OFF, L_NAME, L_MODEL, L_DEFAULT, L_COUNT };

// Index of a speed among the eleven rates of the baud list; "Any" (11)
// when it is not one of them.
int BaudIndex(const std::string &speed)
{
    for (int i = 0; i < BaudMax; ++i) {
        if (BaudList[static_cast<size_t>(i)] == speed)
            return i;
    }
    return BaudMax;
}

bool Holds(const std::string &line, const std::string &part)
{
    return line.find(part) != std::string::npos;
}

// One object serves all ports of a run. Port(p) clears the pending lines and walks the steps until
// one claims the port; Conf() and Prnt() then read the result out. Steps share data through pend_,
// printer_ and devSpeed_, so a step that fills one of them has to run before the step that reads
// it.
class Ladder {
public:
    Ladder(const ExtractInput &in, ExtractSys &sys) : in_(in), sys_(sys) {}

    void Port(int p);
    ConfBlock Conf() const;
    PrntBlock Prnt() const;
    bool SpeedSet() const { return static_cast<bool>(pend_[L_SPEED]); }
    std::string speed; // the speed found for the port

private:
    using Line = std::optional<ChoiceLine>;
    // A later Set replaces an earlier one, so the order of calls in Port() decides the outcome.
    void Set(int l, const std::string &text, int index) { pend_[static_cast<size_t>(l)] = ChoiceLine{text, index}; }
    bool IsSet(int l) const { return static_cast<bool>(pend_[static_cast<size_t>(l)]); }
    // Dereferences the optional unchecked; call it after IsSet(l) has said true.
    const std::string &Text(int l) const { return pend_[static_cast<size_t>(l)]->text; }

    std::string Name(int p, int role, int type, std::string *twin = nullptr)
    {
        std::string t;
        std::string d = Squeeze(in_.names(p, role, type, &t));
        if (twin)
            *twin = Squeeze(t);
        return d;
    }
    int GettyIndex(const std::string &label) const;
    void LabelLines(const std::string &line, const std::string &dev);
    void InittabSpeed(const std::string &dev);
    std::optional<std::string> FirstLine(const std::string &a, const std::string &b = "") const;
    bool InDevices(const std::string &dev);
    void NoPrinter() { Set(L_XPRINT, "No", 0); Set(L_NAME, NoPrnName, 0); }
    bool CheckForPrint(int p, int type);
    void GetPrinterName(const std::string &dev);
    void GetPortAttrs(const std::string &dev, int p, int type);
    void DeviceDefaults(const std::string &dev, int type);
    bool Reload(int p, int which);
    std::string FirstModel() const { return in_.lists.models.empty() ? std::string() : in_.lists.models[0]; }

    const ExtractInput &in_;
    ExtractSys &sys_;
    std::array<Line, L_COUNT> pend_;
    std::vector<std::string> inittab_;
    std::string printer_;     // the printer name found last
    std::string devSpeed_;    // the speed found last in the Devices file
    // Set at the first Reload, so the copies are read at most once per run, however many ports
    // need them.
    bool oldRead_ = false;
    bool oldOk_ = false;
    std::vector<ConfBlock> oldConf_;
    std::vector<PrntBlock> oldPrnt_;
};

// First entry with that label, or 0 when none has it. An empty table gives 0 too, so callers test
// in_.getty.empty() before they index with the result.
int Ladder::GettyIndex(const std::string &label) const
{
    for (size_t i = 0; i < in_.getty.size() && i <= static_cast<size_t>(MAX_INDEX); ++i) {
        if (in_.getty[i].label == label)
            return static_cast<int>(i);
    }
    return 0;
}

// Speed and Data lines from an inittab line: the label behind the device.
void Ladder::LabelLines(const std::string &line, const std::string &dev)
{
    // The caller passes a line that holds dev, else the start for substr would be wrong.
    // Everything behind the device is the label: "/etc/getty tty01 m" gives "m" for tty01.
    size_t at = line.find(dev);
    std::string label = Squeeze(line.substr(at + dev.size()));
    int g = GettyIndex(label);
    // The text is the label as inittab has it, even if the table lacks it. With labels {"m",
    // "9600"}, "9600" gives index 1, while "xx" stays as the text with index 0 and the data format
    // of entry 0.
    Set(L_SPEED, label, g);
    std::string fmt = in_.getty.empty() ? std::string("8-1-N") : in_.getty[static_cast<size_t>(g)].datafmt;
    Set(L_DATA, fmt, DataFmtIndex(fmt));
}

// Speed line from the label field of the device's inittab line ("m" when
// there is none), as its gettydefs label.
void Ladder::InittabSpeed(const std::string &dev)
{
    // A name that fails the check takes the path of a missing line, label "m", and is not put into
    // a command.
    std::optional<std::string> label = ValidDevName(dev) ? sys_.InittabLabel(dev) : std::nullopt;
    int g = GettyIndex(label ? Squeeze(*label) : "m");
    Set(L_SPEED, in_.getty.empty() ? std::string() : in_.getty[static_cast<size_t>(g)].label, g);
}

std::optional<std::string> Ladder::FirstLine(const std::string &a, const std::string &b) const
{
    for (const std::string &line : inittab_) {
        if (Holds(line, a) && (b.empty() || Holds(line, b)))
            return line;
    }
    return std::nullopt;
}

// The answer is whether a line exists, not whether it has a speed. devSpeed_ changes only on a
// hit, so in "InDevices(a) || InDevices(b)" it holds the speed of the first name found.
bool Ladder::InDevices(const std::string &dev)
{
    std::optional<std::string> s = ValidDevName(dev) ? sys_.DevicesSpeed(dev) : std::nullopt;
    if (!s)
        return false;
    devSpeed_ = Squeeze(*s);
    return true;
}

void Ladder::GetPrinterName(const std::string &dev)
{
    sys_.Log("Get print name for device " + dev + ".\n");
    std::string name;
    for (const std::string &line : sys_.PrinterCandidates(dev)) {
        // lpstat -v prints "device for laser1: /dev/tty01"; its third field "laser1:" becomes
        // "laser1" here.
        name = line.substr(0, line.find(':'));
        std::optional<std::string> d = ValidLpName(name) ? sys_.PrinterDevice(name) : std::nullopt;
        // The candidates were found by substring, so a hit for tty1 may belong to tty11; this
        // exact comparison picks among them. If none compares equal, the last candidate stays as
        // the name.
        if (d && Squeeze(*d) == "/dev/" + dev)
            break;
    }
    sys_.Log("print name for device " + dev + " is " + name + ".\n");
    Set(L_NAME, name, 0);
    printer_ = name;
    if (std::optional<std::string> def = sys_.DefaultPrinter()) {
        if (Squeeze(*def) == name)
            Set(L_DEFAULT, "Yes", 1);
        else
            Set(L_DEFAULT, "No", 0);
    }
}

// True when an lp printer uses the port's device for transparent print
// (role 1) with the Type index given; sets the Xprint and Prn Name lines.
bool Ladder::CheckForPrint(int p, int type)
{
    std::string n = Name(p, ROLE_XPRINT, type);
    sys_.Log("Check_for_print for device " + n + "\n");
    // Three outcomes to keep apart: no status at all sets "No" and NoPrnName; a status other than
    // 0 returns false but leaves the printer lines untouched; status 0 goes on to the search.
    std::optional<std::string> st = sys_.LpstatStatus();
    if (!st) {
        NoPrinter();
        return false;
    }
    if (st->empty() || (*st)[0] != '0')
        return false;
    std::optional<std::string> g = ValidDevName(n) ? sys_.GrepLpstat(n) : std::string("1");
    if (!g)
        return false;
    if (!g->empty() && (*g)[0] == '1') {
        NoPrinter();
        return false;
    }
    Set(L_XPRINT, "Yes", 1);
    GetPrinterName(n);
    return true;
}

// Lines a port gets when its device does not answer: the device's own
// settings take their defaults; what the earlier steps decided stays.
void Ladder::DeviceDefaults(const std::string &dev, int type)
{
    // Printers and modem-out ports carry a baud rate in the Speed line, the other types a
    // gettydefs label.
    bool baud = type == T_PRN || type == T_MOUT;
    Set(L_SWFLOW, "none", 1);
    Set(L_HWFLOW, "none", 2);
    Set(L_FBAUD, "Off", 0);
    Set(L_TERM, TermTypes[0], 0);
    Set(L_ON, OnStrs[0], 0);
    Set(L_OFF, OffStrs[0], 0);
    Set(L_MODEL, FirstModel(), 0);
    // The IsSet tests keep what is known already: when only VORN_GETA failed, for example, a
    // printer's Speed and Data from TCGETA stay.
    if (!IsSet(L_TYPE))
        Set(L_TYPE, TypeChoices[0], 0);
    if (!IsSet(L_XPRINT))
        Set(L_XPRINT, baud ? "N/A" : "No", baud ? NA_INDEX : 0);
    if (!IsSet(L_NAME))
        Set(L_NAME, NoPrnName, 0);
    if (!IsSet(L_DEFAULT))
        Set(L_DEFAULT, "No", 0);
    if (!IsSet(L_SPEED)) {
        if (type == T_MOUT && !devSpeed_.empty())
            Set(L_SPEED, devSpeed_, BaudIndex(devSpeed_));
        else if (baud)
            Set(L_SPEED, BaudList[8], 8);
        else
            InittabSpeed(dev);
    }
    if (!IsSet(L_DATA))
        Set(L_DATA, DataChoices[0], 0);
}

// The port's lines from the module files as they were before: which 255
// all of them, 5 to 8 only that .conf line; the .prnt lines always.
bool Ladder::Reload(int p, int which)
{
    if (!oldRead_) {
        oldRead_ = true;
        oldOk_ = sys_.OldCopies(oldConf_, oldPrnt_) && static_cast<int>(oldConf_.size()) > p &&
                 static_cast<int>(oldPrnt_.size()) > p;
    }
    // oldOk_ was settled with the port of the first call, so the sizes are tested again for this
    // one.
    if (!oldOk_ || static_cast<int>(oldConf_.size()) <= p || static_cast<int>(oldPrnt_.size()) <= p)
        return false;
    const ConfBlock &c = oldConf_[static_cast<size_t>(p)];
    for (int col = C_TYPE; col <= C_FBAUD; ++col) {
        int line = col; // 1 .. 8
        if (which == 255 || (line >= 5 && which == line))
            pend_[static_cast<size_t>(col - C_TYPE)] = c.at(col);
    }
    const PrntBlock &b = oldPrnt_[static_cast<size_t>(p)];
    // Replaces the terminal, on/off and printer lines already pending, so a caller that wants its
    // own value must set it after Reload.
    for (int i = 0; i < PRNT_SETTINGS; ++i)
        pend_[static_cast<size_t>(L_TERM + i)] = b.line[static_cast<size_t>(i)];
    return true;
}

// Turns the device's answer into lines. For a printer or terminal the printer search must be done
// beforehand, since Xprint and printer_ choose the Model and Default lines.
void Ladder::GetPortAttrs(const std::string &dev, int p, int type)
{
    PortAnswer a = ValidDevName(dev) ? sys_.PortAttrs(dev) : PortAnswer{};
    if (a.status == PortAnswer::OpenFailed) {
        // A full reload also replaces the Type and Login decided by Port(); DeviceDefaults keeps
        // them.
        if (!in_.oldCopies || !Reload(p, 255))
            DeviceDefaults(dev, type);
        return;
    }
    if (a.status == PortAnswer::TcgetaFailed) {
        sys_.Log("TCGETA for device /dev/" + dev + " failed.\n");
        if (!in_.oldCopies || !Reload(p, 255))
            DeviceDefaults(dev, type);
        return;
    }
    // Done before the GetaFailed test because the termio fields are filled even when VORN_GETA
    // fails.
    if (type == T_PRN || type == T_MOUT) {
        if (type == T_MOUT)
            Set(L_NAME, NoPrnName, 0);
        Set(L_XPRINT, "N/A", NA_INDEX);
        speed = type == T_PRN ? TermioSpeed(a.cflag) : devSpeed_;
        Set(L_SPEED, speed, BaudIndex(speed));
        std::string fmt = TermioDataFmt(a.cflag);
        Set(L_DATA, fmt, DataFmtIndex(fmt));
    }
    if (a.status == PortAnswer::GetaFailed) {
        sys_.Log("VORN_GETA for device /dev/" + dev + " failed.\n");
        if (!in_.oldCopies || !Reload(p, 255))
            DeviceDefaults(dev, type);
        return;
    }
    Set(L_FBAUD, (a.flags & 0x0002) ? "On" : "Off", (a.flags & 0x0002) ? 1 : 0);
    // Both bits of a pair are needed, and rts/cts is tested first. Flags 0x000e give Fbaud "On"
    // with rts/cts; 0x0064 has one bit of the first pair and both of the second, so it gives
    // dcd/dtr.
    if ((a.flags & 0x0004) && (a.flags & 0x0008))
        Set(L_HWFLOW, "rts/cts", 0);
    else if ((a.flags & 0x0040) && (a.flags & 0x0020))
        Set(L_HWFLOW, "dcd/dtr", 1);
    else
        Set(L_HWFLOW, "none", 2);
    // An unknown terminal type stays at entry 0. The same index picks the on and off strings, so
    // the three lines agree.
    int t = 0;
    for (int i = 0; i < CUSTOM_TERM; ++i) {
        if (TermTypes[static_cast<size_t>(i)] == a.termtype)
            t = i;
    }
    Set(L_TERM, TermTypes[static_cast<size_t>(t)], t);
    Set(L_ON, OnStrs[static_cast<size_t>(t)], t);
    Set(L_OFF, OffStrs[static_cast<size_t>(t)], t);
    // The Reload in the second condition does work: when input, output and local flags are all
    // zero, it takes the Swflow line from the old copy, and "none" is set only if that fails. It
    // brings the old .prnt lines too, so Model is set after it.
    if (a.iflag & TIO_IXON)
        Set(L_SWFLOW, "xon/-xoff", 0);
    else if (!(a.iflag == 0 && a.oflag == 0 && a.lflag == 0 && in_.oldCopies && Reload(p, 5)))
        Set(L_SWFLOW, "none", 1);
    Set(L_MODEL, FirstModel(), 0);
    bool xprint = IsSet(L_XPRINT) && !Text(L_XPRINT).empty() && Text(L_XPRINT)[0] == 'Y';
    // A modem port with transparent print does not get here and keeps the first model.
    if (type == T_PRN || (type == T_TERM && xprint)) {
        std::optional<std::vector<std::string>> conf =
            ValidLpName(printer_) ? sys_.LpConfiguration(printer_) : std::nullopt;
        if (conf && !conf->empty()) {
            // Starts from the last line in case no line holds "Interface".
            std::string line = conf->back();
            for (const std::string &l : *conf) {
                if (Holds(l, "Interface")) {
                    line = l;
                    break;
                }
            }
            const std::vector<std::string> &models = in_.lists.models;
            for (size_t i = 0; i < models.size() && i <= static_cast<size_t>(MAX_INDEX); ++i) {
                // The first model contained in the line wins, so list order matters where one
                // model's name is part of another's.
                if (Holds(line, models[i])) {
                    Set(L_MODEL, models[i], static_cast<int>(i));
                    break;
                }
            }
        }
    }
    if (type != T_PRN && !xprint)
        Set(L_DEFAULT, "No", 0);
}

// The first step that claims the port returns, so the order is the priority: a port that is an lp
// printer and also has a getty line becomes Prn.
void Ladder::Port(int p)
{
    pend_ = {};
    speed.clear();
    inittab_ = sys_.Inittab();
    sys_.Log("Extracting configuration for port " + std::to_string(p) + "\n");
    std::string twin;
    std::string d = Name(p, ROLE_NONE, T_TERM, &twin);

    // lp printer on the device
    std::optional<std::string> st = sys_.LpstatStatus();
    if (st && !st->empty() && (*st)[0] == '0') {
        for (const std::string &dev : sys_.LpDevices()) {
            if (Squeeze(dev) == "/dev/" + d) {
                Set(L_TYPE, "Prn", T_PRN);
                Set(L_LOGIN, "N/A", NA_INDEX);
                // Must precede GetPortAttrs, which reads printer_ to find the model.
                GetPrinterName(d);
                GetPortAttrs(d, p, T_PRN);
                return;
            }
        }
    }
    // terminal with logins
    if (std::optional<std::string> line = FirstLine(d, "getty")) {
        // A getty line without "respawn" does not claim the port here; if no later step does
        // either, the last one reads its label.
        if (Holds(*line, "respawn")) {
            Set(L_TYPE, "Term", T_TERM);
            Set(L_LOGIN, "Enable", 1);
            LabelLines(*line, d);
            CheckForPrint(p, T_TERM);
            GetPortAttrs(d, p, T_TERM);
            return;
        }
    }
    // modem in on the twin name
    sys_.Log("Check for modem.\n");
    if (std::optional<std::string> line = FirstLine(twin, "getty")) {
        if (Holds(*line, "respawn")) {
            LabelLines(*line, twin);
            sys_.Log("mio:min Check for device " + twin + "," + d + " in Devices file.\n");
            bool mio = InDevices(twin) || InDevices(d);
            Set(L_TYPE, mio ? "Mio" : "Min", mio ? T_MIO : T_MIN);
            Set(L_LOGIN, "Enable", 1);
            GetPortAttrs(twin, p, mio ? T_MIO : T_MIN);
            sys_.Log("check_for_print in MIN/MIO routine.\n");
            // Runs after GetPortAttrs, unlike in the terminal step, so a printer found now
            // replaces the "No" default and any printer lines a reload brought back.
            CheckForPrint(p, T_MIN);
            return;
        }
        // Disabled: the application writes the Devices line of a modem
        // in/out port on the device name, that of a modem-out port on the
        // twin name (left to the modem-out step).
        if (InDevices(d)) {
            LabelLines(*line, twin);
            Set(L_TYPE, "Mio", T_MIO);
            Set(L_LOGIN, "Disable", 0);
            GetPortAttrs(twin, p, T_MIO);
            sys_.Log("check_for_print in disabled MIO routine.\n");
            CheckForPrint(p, T_MIN);
            return;
        }
    }
    // modem out: the Devices line on the device name, or on the twin name
    // that the application writes for a modem-out port
    sys_.Log("Mout:Check for device " + d + " in Devices file.\n");
    if (InDevices(d) || InDevices(twin)) {
        Set(L_TYPE, "Mout", T_MOUT);
        Set(L_LOGIN, "Disable", 0);
        sys_.Log("found MOUT, speed=" + devSpeed_ + ".\n");
        speed = devSpeed_;
        GetPortAttrs(d, p, T_MOUT);
        return;
    }
    // disabled modem-in port with a printer
    if (CheckForPrint(p, T_MIN)) {
        std::string d2 = Name(p, ROLE_NONE, T_MIN);
        if (std::optional<std::string> line = FirstLine(d2)) {
            LabelLines(*line, d2);
            Set(L_TYPE, "Min", T_MIN);
            Set(L_LOGIN, "Disable", 0);
            GetPortAttrs(d, p, T_MIN);
            return;
        }
    }
    // disabled terminal
    const bool found = CheckForPrint(p, T_TERM);
    sys_.Log(std::string("Check for XPRINT with disabled terminal = ") + (found ? "1" : "0") + ".\n");
    // A port with no getty line has no Speed at this point, and GetPortAttrs adds none for a
    // terminal whose device answers. SpeedSet() is then false and ExtractPorts writes the default
    // blocks.
    if (std::optional<std::string> line = FirstLine(d, "getty")) {
        sys_.Log("Disabled Terminal with xprint device.\n");
        LabelLines(*line, d);
    }
    Set(L_TYPE, "Term", T_TERM);
    Set(L_LOGIN, "Disable", 0);
    GetPortAttrs(d, p, T_TERM);
}

// A line no step set gets the default of its column, so the block is complete.
ConfBlock Ladder::Conf() const
{
    ConfBlock b;
    for (int col = C_TYPE; col <= C_FBAUD; ++col) {
        const Line &l = pend_[static_cast<size_t>(col - C_TYPE)];
        b.at(col) = l ? *l : DefaultConfLine(col);
    }
    return b;
}

PrntBlock Ladder::Prnt() const
{
    PrntBlock b;
    for (int i = 0; i < PRNT_SETTINGS; ++i) {
        const Line &l = pend_[static_cast<size_t>(L_TERM + i)];
        b.line[static_cast<size_t>(i)] = l ? *l : DefaultPrntLine(i, in_.lists);
    }
    return b;
}

// The default block's Speed line: the label of the port's inittab line.
ChoiceLine DefaultSpeed(const ExtractInput &in, ExtractSys &sys, int p)
{
    // Follows the rule of GettyIndex but needs no pending lines, so it also serves reuse. With
    // labels {"m", "9600"}, "9600" gives {"9600", 1}; an unknown label gives entry 0, {"m", 0}.
    std::string twin;
    std::string d = Squeeze(in.names(p, 0, T_TERM, &twin));
    std::optional<std::string> label = ValidDevName(d) ? sys.InittabLabel(d) : std::nullopt;
    std::string l = label ? Squeeze(*label) : "m";
    for (size_t i = 0; i < in.getty.size() && i <= static_cast<size_t>(MAX_INDEX); ++i) {
        if (in.getty[i].label == l)
            return {in.getty[i].label, static_cast<int>(i)};
    }
    return {in.getty.empty() ? std::string() : in.getty[0].label, 0};
}

} // namespace

// Pushes one .conf and one .prnt block per port, so the index in the result is the port number;
// ExtractConfig depends on that.
ExtractResult ExtractPorts(const ExtractInput &in, ExtractSys &sys,
                           const std::function<void(int port)> &progress)
{
    ExtractResult r;
    Ladder ladder(in, sys);
    for (int p = 0; p < in.ports; ++p) {
        bool ran = false;
        if (!in.reuse) {
            if (progress)
                progress(p);
            ladder.Port(p);
            ran = true;
        }
        // Speed stands for the whole decision: when it is unset, all lines of the port are dropped
        // for the default blocks.
        if (ran && ladder.SpeedSet()) {
            r.conf.push_back(ladder.Conf());
            r.prnt.push_back(ladder.Prnt());
        } else {
            r.conf.push_back(DefaultConfBlock(DefaultSpeed(in, sys, p)));
            r.prnt.push_back(DefaultPrntBlock(in.lists));
        }
    }
    return r;
}

std::string TermioSpeed(unsigned cflag)
{
    // The mask leaves 0 to 15, so the index fits the 16 entries; a cflag of 0x12d has code 13,
    // "9600".
    static const long speeds[16] = {0,    50,   75,   110,  134,  150,   200,   300,
                                    600,  1200, 1800, 2400, 4800, 9600, 19200, 38400};
    return std::to_string(speeds[cflag & TIO_CBAUD]);
}

std::string TermioDataFmt(unsigned cflag)
{
    static const char bits[4] = {'5', '6', '7', '8'};
    std::string s;
    // For 0x12d the size bits 0x20 shift to 2, '7'; no stop bit flag gives "-1-"; parity on
    // without the odd flag gives 'E': "7-1-E". The odd flag counts only with parity enabled.
    s += bits[(cflag & TIO_CSIZE) >> 4];
    s += (cflag & TIO_CSTOPB) ? "-2-" : "-1-";
    s += !(cflag & TIO_PARENB) ? 'N' : (cflag & TIO_PARODD) ? 'O' : 'E';
    return s;
}

bool ValidLpName(const std::string &name)
{
    // The name goes into an lpstat command line and a path in the lp spooler's folder, so slashes,
    // dots and blanks must not pass. An empty name fails too.
    if (name.empty() || name.size() > 14)
        return false;
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '_' || c == '-';
        if (!ok)
            return false;
    }
    return true;
}
