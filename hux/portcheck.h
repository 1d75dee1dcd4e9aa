// The values read from the system or the module files that reach a port's
// commands, its getty lines and the start-up script: each is checked
// against what it may be before it goes anywhere.
#pragma once

#include <string>
#include <utility>
#include <vector>

// A baud rate that cadel and the uucp Devices file take: one of the
// termio rates, the three fast rates, or "Any" of the baud list.
bool ValidCadelSpeed(const std::string &speed);

// A gettydefs label that may stand in a getty line: letters, digits and
// "_.+-" only.
bool ValidGettyLabel(const std::string &label);

// The gettydefs table as label and speed, in file order.
using GettySpeeds = std::vector<std::pair<std::string, std::string>>;

// Why a port's Speed text may not reach its commands; "" when it may. A
// baud-rate port (Prn, Mout) holds a rate; the others hold a label of the
// table whose speed is a rate. The message names the port's device.
std::string SpeedRefusal(const std::string &device, bool baudRate, const std::string &text,
                         const GettySpeeds &getty);
