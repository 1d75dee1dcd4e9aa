/*
 * Compares speeds and labels with fixed rules, and SpeedRefusal combines both checks into either
 * an empty string or a two-line message.
 */
#include "portcheck.h"

#include <cctype>

bool ValidCadelSpeed(const std::string &speed)
{
    // The match is exact: "9600 " with a trailing blank is refused, so RcPortLines trims before
    // asking.
    static const char *const rates[] = {"50",   "75",   "110",   "134",   "150",   "200",  "300",
                                        "600",  "1200", "1800",  "2400",  "4800",  "9600", "19200",
                                        "38400", "57600", "76800", "115200", "Any"};
    for (const char *r : rates)
        if (speed == r)
            return true;
    return false;
}

bool ValidGettyLabel(const std::string &label)
{
    // The loop below would accept an empty label, so it is refused here.
    if (label.empty())
        return false;
    for (unsigned char c : label)
        if (!std::isalnum(c) && c != '_' && c != '.' && c != '+' && c != '-')
            return false;
    return true;
}

std::string SpeedRefusal(const std::string &device, bool baudRate, const std::string &text,
                         const GettySpeeds &getty)
{
    if (baudRate) {
        if (ValidCadelSpeed(text))
            return "";
        return "Port " + device + ": speed " + text + "\nis not a baud rate.\n";
    }
    for (const auto &g : getty) {
        if (g.first != text)
            continue;
        // Leaving the loop gives the same message as a label missing from the table. The first
        // entry with this label decides; later duplicates are not looked at.
        if (!ValidGettyLabel(text))
            break;
        if (ValidCadelSpeed(g.second))
            return "";
        return "Port " + device + ": gettydefs entry " + text + "\nhas no valid speed.\n";
    }
    return "Port " + device + ": speed " + text + "\nis not a valid gettydefs label.\n";
}
