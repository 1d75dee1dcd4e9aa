// hux: reading a port group's settings from the system into its module
// port files. The decision per port works over ExtractSys, the questions it
// asks the system, so that it can be checked on fixtures; the program's own
// ExtractSys runs the commands.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "portfile.h"

// termio fields read from a port (the platform's values).
constexpr unsigned TIO_IXON = 0x400;
constexpr unsigned TIO_CBAUD = 0x0f, TIO_CSIZE = 0x30, TIO_CSTOPB = 0x40, TIO_PARENB = 0x100,
                   TIO_PARODD = 0x200;

// What a port device answered.
struct PortAnswer {
    enum Status { OpenFailed, TcgetaFailed, GetaFailed, Ok } status = OpenFailed;
    unsigned iflag = 0, oflag = 0, cflag = 0, lflag = 0; // termio
    unsigned flags = 0;                                  // PORTATTR flags
    std::string termtype;                                // PORTATTR terminal type
};

// The questions of the extraction, one per command or file it reads.
class ExtractSys {
public:
    virtual ~ExtractSys() = default;
    // The lines of /etc/inittab (the program ends when it cannot be read).
    virtual std::vector<std::string> Inittab() = 0;
    // The status line of "lpstat -v >HUX_ERR 2>&1;echo $?" (a work file of the run).
    virtual std::optional<std::string> LpstatStatus() = 0;
    // The device field of every lpstat -v line.
    virtual std::vector<std::string> LpDevices() = 0;
    // The status line of grep for "/dev/DEV" in the lpstat -v output.
    virtual std::optional<std::string> GrepLpstat(const std::string &dev) = 0;
    // The third fields of the lpstat -v lines holding "/dev/DEV".
    virtual std::vector<std::string> PrinterCandidates(const std::string &dev) = 0;
    // The device field of "lpstat -v NAME".
    virtual std::optional<std::string> PrinterDevice(const std::string &name) = 0;
    // The name field of "lpstat -d".
    virtual std::optional<std::string> DefaultPrinter() = 0;
    // Field 3 of the first inittab line holding DEV.
    virtual std::optional<std::string> InittabLabel(const std::string &dev) = 0;
    // The speed field of the first uucp Devices line holding DEV; nullopt
    // when no line holds it.
    virtual std::optional<std::string> DevicesSpeed(const std::string &dev) = 0;
    virtual PortAnswer PortAttrs(const std::string &dev) = 0;
    // The lines of the printer's lp configuration file; nullopt when absent.
    virtual std::optional<std::vector<std::string>> LpConfiguration(const std::string &name) = 0;
    // The module files as they were before this extraction (false when they
    // do not hold the group's blocks).
    virtual bool OldCopies(std::vector<ConfBlock> &conf, std::vector<PrntBlock> &prnt) = 0;
    virtual void Log(const std::string &text) = 0;
};

// A gettydefs entry as the extraction uses it.
struct GettyEntry {
    std::string label;
    std::string datafmt;
};

// Device name of a port for a role (0 none, 1 transparent print) and a Type
// index; the twin name into *twin.
using DevNamer = std::function<std::string(int port, int role, int type, std::string *twin)>;

struct ExtractInput {
    int ports = 0;
    bool reuse = false;    // -n: nothing is asked of the system but the labels
    bool oldCopies = false; // the module files existed and were copied
    std::vector<GettyEntry> getty;
    SysLists lists;        // labels and printer models
    DevNamer names;
};

struct ExtractResult {
    std::vector<ConfBlock> conf;
    std::vector<PrntBlock> prnt;
};

// Decides every port of the group; `progress` is called before each port
// (not with reuse).
ExtractResult ExtractPorts(const ExtractInput &in, ExtractSys &sys,
                           const std::function<void(int port)> &progress);

// The speed text of a termio speed code; the data format of a c_cflag.
std::string TermioSpeed(unsigned cflag);
std::string TermioDataFmt(unsigned cflag);
// lp printer names that may go into a command line.
bool ValidLpName(const std::string &name);
