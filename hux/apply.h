// Applying a group's port settings to the system: the confirmation, the
// refusals, the lp printers, logins, getty lines and uucp entries of each
// changed port, the cadel commands, and the group's start-up script.
#pragma once

#include "hux.h"
#include "initpipe.h"

#include <string>
#include <vector>

// Runs a port command through the timed runner: up to four runs one second
// apart while it prints errors, all within 45 seconds; when the time runs out
// the program ends through PortsUnreachable. Quiet or Failed otherwise.
PipeEnd initpipe(const std::string &cmd);
[[noreturn]] void PortsUnreachable();

// Logins and the uucp Devices line of one port by its new settings; then
// its choices are committed (true), or, when a command failed, its module
// blocks restored (false).
bool AbleProc(const ChosenGroup &group, PortTable &table, int port);
// Logins enabled or disabled on a device; false (after showing why) when
// the command failed.
enum class Logins { Disable, Enable };
bool EnableDisable(const std::string &device, Logins logins);
// The device's "Direct" line in /usr/lib/uucp/Devices; false when the file
// could not be rewritten (it then stays as it was).
bool SetDevicesEntry(const std::string &device, const std::string &speed);
void ChmodDev(const std::string &device);

// false when a cadel command kept failing.
bool PortCadel(const PortRec &port, bool printer);
// A getty line that UpdateGetty rewrote: the file, the device, and the text
// that followed the device name before.
struct GettyEdit {
    std::string path, device, tail;
};
std::vector<GettyEdit> UpdateGetty(const ChosenGroup &group, const PortRec &port);
// The rewritten getty lines as they read before (the running getty of the
// /etc/inittab line ended again); what failed, with the file left as it is.
Outcome PutBackGetty(const std::vector<GettyEdit> &edits);
// The port's getty line rewritten for its speed; with Kill the getty that
// runs on the port is ended so that init starts it anew. False when the
// file could not be replaced (it stays as it was).
enum class Getty { Keep, Kill };
// The old text after the device name goes to *tail when the line was rewritten.
bool UpdateInitd(const std::string &path, Getty getty, const PortRec &port, std::string *tail = nullptr);
void KillGetty(const std::string &device);
// false (the reason in the failure shown) when the name may not be used.
bool pradmin(const PortRec &port);
