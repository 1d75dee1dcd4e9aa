// Applying a group's port settings to the system: the confirmation, the
// refusals, the lp printers, logins, getty lines and uucp entries of each
// changed port, the cadel commands, and the group's start-up script.
#pragma once

#include "hux.h"
#include "initpipe.h"

#include <string>

// Runs a port command through the timed runner: up to four runs one second
// apart while it prints errors, all within 45 seconds; when the time runs out
// the program ends through PortsUnreachable. Quiet or Failed otherwise.
PipeEnd initpipe(const std::string &cmd);
[[noreturn]] void PortsUnreachable();

// The steps of one port.
void AbleProc(std::array<PortEntry, MAXPORTS> &table, int port);
// Logins enabled or disabled on a device; false (after showing why) when
// the command failed.
enum class Logins { Disable, Enable };
bool EnableDisable(const std::string &device, Logins logins);
// The device's "Direct" line in /usr/lib/uucp/Devices; false when the file
// could not be rewritten (it then stays as it was).
bool SetDevicesEntry(const std::string &device, const std::string &speed);
void ChmodDev(const std::string &device);

// false when a cadel command kept failing.
bool PortCadel(int port, std::array<PortEntry, MAXPORTS> &table, bool printer);
void UpdateGetty(std::array<PortEntry, MAXPORTS> &table, int port);
// The port's getty line rewritten for its speed; with Kill the getty that
// runs on the port is ended so that init starts it anew. False when the
// file could not be replaced (it stays as it was).
enum class Getty { Keep, Kill };
bool UpdateInitd(const std::string &path, Getty getty, int port);
void KillGetty(const std::string &device);
void pradmin(int port, std::array<PortEntry, MAXPORTS> &table);
