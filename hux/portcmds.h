// The commands that change a port on the system: the cadel settings and
// term commands, the getty lines of the driver's init.d file and of
// /etc/inittab, the uucp Devices entries and the module start-up script.
// Everything here builds text from the port's settings; the callers run it.
#pragma once

#include "portfile.h"
#include "shellquote.h"

#include <optional>
#include <string>
#include <vector>

// Hardware flow choices of the port form.
enum class Hwflow { RtsCts = 0, DcdDtr = 1, None = 2 };

// The thirteen cadel tokens of one port, in command order.
struct CadelTokens {
    std::string printer, speed, fastbaud, cs, cstopb, parenb, parodd, ixon, ixoff, rtspace,
        ctspace, dcdpace, dtrpace;
    std::vector<std::string> List() const
    {
        return {printer, speed,   fastbaud, cs,      cstopb,  parenb, parodd,
                ixon,    ixoff,   rtspace,  ctspace, dcdpace, dtrpace};
    }
};

// cs, cstopb, parenb and parodd of a data format such as "8-1-N".
void DataTokens(const std::string &data, std::string &cs, std::string &cstopb,
                std::string &parenb, std::string &parodd);

// rtspace, ctspace, dcdpace and dtrpace for a hardware flow choice.
void FlowTokens(Hwflow hw, std::string &rtspace, std::string &ctspace, std::string &dcdpace,
                std::string &dtrpace);

// The tokens of a port: speed is the baud rate text (a gettydefs label
// already turned into its speed), fbaudOn the Fbaud choice, xonXoff the
// Swflow choice "xon/-xoff", printer an lp printer port. 57600, 76800 and
// 115200 become 50, 75 and 110 with fastbaud.
CadelTokens MakeCadelTokens(const std::string &speed, bool fbaudOn, const std::string &data,
                            bool xonXoff, Hwflow hw, bool printer);

// "/usr/bin/cadel" with the arguments (the tokens' List() for the settings
// command), "/dev/DEVICE" (one shell word) and "2>&1 >/dev/null".
std::string CadelCommand(const std::vector<std::string> &args, const std::string &device);

// The arguments of the transparent-print term command, each quoted for the
// shell: term TYPE, and for a type not beginning with "custom" also onstr ON
// offstr OFF.
std::vector<std::string> TermArgs(const std::string &termType, const std::string &onstr,
                                  const std::string &offstr);

// An lp printer name that may go into the spooler's commands.
bool ValidPrinterName(const std::string &name);

// A device name of the port utility (letters, digits, '_' and '-', at most
// 14 characters) that may go into a path or a command.
bool ValidDeviceName(const std::string &name);

// The name with its last character in upper case, or all in lower case:
// the twin names of a port's devices.
std::string LastUpper(const std::string &name);
std::string LowerName(const std::string &name);

// The getty line of a device rewritten for a new gettydefs label: the first
// line holding the device and "getty" keeps its text up to the end of the
// device name, then one blank and the label. nullopt when no line holds it.
std::optional<std::string> GettyLineEdit(const std::string &content, const std::string &device,
                                         const std::string &label);
// The same line with everything after the device name replaced by tail, and
// the text that follows the device name on it now (" m" for "... ttya01 m").
std::optional<std::string> GettyLineWithTail(const std::string &content, const std::string &device,
                                             const std::string &tail);
std::optional<std::string> GettyLineTail(const std::string &content, const std::string &device);

// The process id of the first `ps -ef` line holding "getty DEVICE".
std::optional<long> GettyPid(const std::string &psOutput, const std::string &device);

// /usr/lib/uucp/Devices with the "Direct DEVICE" lines replaced by
// "Direct DEVICE - SPEED direct", or that line appended when none held it.
std::string DevicesWithEntry(const std::string &content, const std::string &device,
                             const std::string &speed);

// /usr/lib/uucp/Devices without the lines that hold the name.
std::string DevicesWithout(const std::string &content, const std::string &name);

// One port's lines of the module start-up script, from the texts of its
// .conf and .prnt lines (trailing blanks ignored); xpDevice is the port's own
// device for the term command.
struct RcPort {
    std::string type, speed, swflow, hwflow, xprint, fbaud;
    std::string termType, onstr, offstr;
    std::string device, xpDevice;
};
std::string RcPortLines(const RcPort &port);
// The texts of a port's .conf and .prnt blocks that its script lines take
// (its device names left to the caller).
RcPort RcPortTexts(const ConfBlock &conf, const PrntBlock &prnt);

// The family's start-up hook in /etc/rc2.d for a board type.
std::string RcHookPath(int boardType);
// The hook's line that runs a module script.
std::string RcHookLine(const std::string &rcPath);
