/*
 * Turns port settings into cadel command lines and edits the text of getty lines, the Devices list
 * and the start-up script. The functions take strings and return new ones; running commands and
 * writing files is left to the callers. FlowTokens and DataTokens translate settings into tokens,
 * and CadelCommand joins words into a line for one device. RcPortTexts gathers a port's stored
 * fields, from which RcPortLines builds the script lines. The getty line functions share
 * GettyLineAt, so reading and replacing a tail agree on where it begins.
 */
#include "portcmds.h"
#include "textfmt.h"
#include "portcheck.h"
#include "portfile.h"

#include <cctype>
#include <cstdlib>
#include <sstream>
#include <utility>

namespace {

// The order matters: standard error is first pointed at the current standard output, then standard
// output alone is discarded, so whoever reads the output sees only errors. The other way round,
// both would be lost.
const char *const kRedirect = "2>&1 >/dev/null";

bool NameChars(const std::string &name, size_t max)
{
    if (name.empty() || name.size() > max)
        return false;
    for (unsigned char c : name)
        if (!std::isalnum(c) && c != '_' && c != '-')
            return false;
    return true;
}

Hwflow HwflowOfText(const std::string &text)
{
    std::string t = Trim(text);
    if (t == "rts/cts")
        return Hwflow::RtsCts;
    if (t == "dcd/dtr")
        return Hwflow::DcdDtr;
    return Hwflow::None;
}

} // namespace

void DataTokens(const std::string &data, std::string &cs, std::string &cstopb,
                std::string &parenb, std::string &parodd)
{
    // Only characters 0, 2 and 4 count, whatever stands between them: "7-1-E" gives cs7, -cstopb,
    // parenb, -parodd. A position past the end reads as '\0', so empty text gives cs8, cstopb,
    // parenb, -parodd.
    auto at = [&](size_t i) { return i < data.size() ? data[i] : '\0'; };
    cs = at(0) == '7' ? "cs7" : "cs8";
    cstopb = at(2) == '1' ? "-cstopb" : "cstopb";
    parenb = at(4) == 'N' ? "-parenb" : "parenb";
    parodd = at(4) == 'O' ? "parodd" : "-parodd";
}

void FlowTokens(Hwflow hw, std::string &rtspace, std::string &ctspace, std::string &dcdpace,
                std::string &dtrpace)
{
    rtspace = hw == Hwflow::RtsCts ? "rtspace" : "-rtspace";
    ctspace = hw == Hwflow::RtsCts ? "ctspace" : "-ctspace";
    dcdpace = hw == Hwflow::DcdDtr ? "dcdpace" : "-dcdpace";
    dtrpace = hw == Hwflow::DcdDtr ? "dtrpace" : "-dtrpace";
}

CadelTokens MakeCadelTokens(const std::string &speed, bool fbaudOn, const std::string &data,
                            bool xonXoff, Hwflow hw, bool printer)
{
    CadelTokens t;
    t.printer = printer ? "printer" : "-printer";
    t.speed = Trim(speed);
    t.fastbaud = fbaudOn ? "fastbaud" : "-fastbaud";
    static const struct {
        const char *rate, *code;
    } high[] = {{"57600", "50"}, {"76800", "75"}, {"115200", "110"}};
    // The fast rates travel as a low rate plus fastbaud: "57600" becomes speed "50" with fastbaud,
    // even when fbaudOn is false. Other speeds keep their trimmed text and the caller's fastbaud
    // choice.
    for (const auto &h : high)
        if (t.speed == h.rate) {
            t.speed = h.code;
            t.fastbaud = "fastbaud";
        }
    DataTokens(data, t.cs, t.cstopb, t.parenb, t.parodd);
    t.ixoff = "-ixoff";
    t.ixon = xonXoff ? "ixon" : "-ixon";
    FlowTokens(hw, t.rtspace, t.ctspace, t.dcdpace, t.dtrpace);
    return t;
}

std::string CadelCommand(const std::vector<std::string> &args, const std::string &device)
{
    std::string cmd = "/usr/bin/cadel";
    // Arguments are joined as they are, so one that may hold blanks or shell characters must
    // arrive quoted, as TermArgs does; only the device is handled here.
    for (const std::string &a : args)
        cmd += " " + a;
    return cmd + " " + ShellWord("/dev/" + device) + " " + kRedirect;
}

std::vector<std::string> TermArgs(const std::string &termType, const std::string &onstr,
                                  const std::string &offstr)
{
    std::string type = Trim(termType);
    std::vector<std::string> args = {"term", ShellQuote(type)};
    // Any type beginning with "custom" gets no onstr and offstr words; every other type gets both,
    // even when their texts are empty.
    if (type.compare(0, 6, "custom") != 0) {
        args.insert(args.end(), {"onstr", ShellQuote(Trim(onstr)), "offstr",
                                 ShellQuote(Trim(offstr))});
    }
    return args;
}

bool ValidPrinterName(const std::string &name) { return NameChars(name, 14); }

bool ValidDeviceName(const std::string &name) { return NameChars(name, 14); }

std::string LastUpper(const std::string &name)
{
    std::string s = name;
    if (!s.empty())
        s.back() = static_cast<char>(std::toupper(static_cast<unsigned char>(s.back())));
    return s;
}

std::string LowerName(const std::string &name)
{
    std::string s = name;
    for (char &c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

namespace {

// Where the device name of a getty line ends: the first line holding the
// device and "getty"; its index among the lines and the offset.
std::optional<std::pair<size_t, size_t>> GettyLineAt(const std::vector<std::string> &lines,
                                                     const std::string &device)
{
    for (size_t n = 0; n < lines.size(); ++n) {
        const std::string &line = lines[n];
        size_t getty = line.find("getty");
        if (getty == std::string::npos || line.find(device) == std::string::npos)
            continue;
        // The device is looked for after "getty" first, because its name may also occur earlier in
        // the line. The earlier place is used only when nothing follows "getty".
        size_t at = line.find(device, getty);
        if (at == std::string::npos)
            at = line.find(device);
        return std::make_pair(n, at + device.size());
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> GettyLineWithTail(const std::string &content, const std::string &device,
                                             const std::string &tail)
{
    std::vector<std::string> lines = SplitLines(content);
    std::optional<std::pair<size_t, size_t>> at = GettyLineAt(lines, device);
    if (!at)
        return std::nullopt;
    std::string &line = lines[at->first];
    // Everything after the device is replaced, not just the label: "getty tty01 9600 x" with tail
    // " 19200" becomes "getty tty01 19200".
    line = line.substr(0, at->second) + tail;
    std::string out;
    for (const std::string &l : lines)
        out += l + "\n";
    return out;
}

std::optional<std::string> GettyLineEdit(const std::string &content, const std::string &device,
                                         const std::string &label)
{
    return GettyLineWithTail(content, device, " " + label);
}

std::optional<std::string> GettyLineTail(const std::string &content, const std::string &device)
{
    std::vector<std::string> lines = SplitLines(content);
    std::optional<std::pair<size_t, size_t>> at = GettyLineAt(lines, device);
    if (!at)
        return std::nullopt;
    // The tail keeps its leading blank, so passing it back to GettyLineWithTail rebuilds the same
    // line. An empty tail differs from nullopt, which means that no line matched.
    return lines[at->first].substr(at->second);
}

std::optional<long> GettyPid(const std::string &psOutput, const std::string &device)
{
    for (const std::string &line : SplitLines(psOutput)) {
        if (line.find("getty " + device) == std::string::npos)
            continue;
        std::istringstream fields(line);
        std::string user, pid;
        fields >> user >> pid;
        // The first matching line decides, so a bad second field ends the search. Nine digits at
        // most keep the number within a 32-bit long.
        if (pid.empty() || pid.size() > 9 ||
            pid.find_first_not_of("0123456789") != std::string::npos)
            return std::nullopt;
        long n = std::strtol(pid.c_str(), nullptr, 10);
        // Pid 1 is init, and 0 given to kill means the caller's own process group, so neither is
        // returned.
        if (n <= 1)
            return std::nullopt;
        return n;
    }
    return std::nullopt;
}

std::string DevicesWithEntry(const std::string &content, const std::string &device,
                             const std::string &speed)
{
    std::string entry = "Direct " + device + " - " + speed + " direct\n";
    std::string out;
    bool replaced = false;
    for (const std::string &line : SplitLines(content)) {
        if (line.find("Direct " + device) != std::string::npos) {
            out += entry;
            replaced = true;
        } else {
            out += line + "\n";
        }
    }
    // Appending only when nothing matched keeps a repeated call from adding a second entry for the
    // device.
    if (!replaced)
        out += entry;
    return out;
}

std::string DevicesWithout(const std::string &content, const std::string &name)
{
    std::string out;
    // The name must not be empty: an empty string is found in every line, and the whole content
    // would go.
    for (const std::string &line : SplitLines(content))
        if (line.find(name) == std::string::npos)
            out += line + "\n";
    return out;
}

std::string RcPortLines(const RcPort &p)
{
    std::string swflow = Trim(p.swflow);
    Hwflow hw = HwflowOfText(p.hwflow);
    bool flow = hw != Hwflow::None || swflow == "xon/-xoff" || Trim(p.fbaud) != "Off";
    std::string out;
    if (flow) {
        std::string rts, cts, dcd, dtr;
        FlowTokens(hw, rts, cts, dcd, dtr);
        // Any text but "none" gives ixon here. With "rts/cts" and "none" the words are rtspace
        // ctspace -dcdpace -dtrpace -ixoff -ixon.
        std::string ixon = swflow == "none" ? "-ixon" : "ixon";
        out += CadelCommand(std::vector<std::string>{rts, cts, dcd, dtr, "-ixoff", ixon}, p.device) + "\n";
    }
    // A printer speed that is not a baud rate stays out of the script.
    if (Trim(p.type) == "Prn" && ValidCadelSpeed(Trim(p.speed))) {
        out += "sleep 1\n";
        out += CadelCommand(std::vector<std::string>{"printer", Trim(p.speed)}, p.device) + "\n";
    }
    // The term settings go to xpDevice, not to the device that the lines above address.
    if (Trim(p.xprint) == "Yes")
        out += CadelCommand(TermArgs(p.termType, p.onstr, p.offstr), p.xpDevice) + "\n";
    return out;
}

RcPort RcPortTexts(const ConfBlock &conf, const PrntBlock &prnt)
{
    // Neither device nor xpDevice is filled here; the caller must set them before RcPortLines,
    // which builds its /dev paths from them.
    RcPort p;
    p.type = conf.at(C_TYPE).text;
    p.speed = conf.at(C_SPEED).text;
    p.swflow = conf.at(C_SWFLOW).text;
    p.hwflow = conf.at(C_HWFLOW).text;
    p.xprint = conf.at(C_XPRINT).text;
    p.fbaud = conf.at(C_FBAUD).text;
    p.termType = prnt.line[P_TERMTYPE].text;
    p.onstr = prnt.line[P_ONSTR].text;
    p.offstr = prnt.line[P_OFFSTR].text;
    return p;
}

std::string RcHookPath(int boardType)
{
    switch (boardType) {
    case 11:
        return "/etc/rc2.d/S99huxcryy";
    case 12:
        return "/etc/rc2.d/S99huxsb6400";
    case 4:
        return "/etc/rc2.d/S99huxpcyy";
    case 5:
        return "/etc/rc2.d/S99huxpcyt";
    case 6:
        return "/etc/rc2.d/S99huxmcyy";
    // Every board type not listed above shares this path.
    default:
        return "/etc/rc2.d/S99huxtrva";
    }
}

std::string RcHookLine(const std::string &rcPath) { return "sh " + rcPath + " 2>/dev/null\n"; }
