// Device names and numbers of the driver builds and removals: the major
// number that configure answers, and the letters and hexadecimal figures
// that make up the device names.
#pragma once

#include <string>

// configure's answers go into later command lines: only a whole decimal
// number (of at most five figures) is a major number.
bool IsMajor(const std::string &text);
// Port number to its letters, which follow the board number in the device
// names: 1-26 a to z, then two letters from 27 on (27 aa, 28 ab, ... 52 az,
// 53 ba, ...), so no two ports of a board share a name; "x" below 1.
// PortLetterUpper gives the upper-case form of the dial-up devices.
std::string PortLetter(int n);
std::string PortLetterUpper(int n);
// 0 to 15 to a hexadecimal character (lower case), else 'x'.
char HexChar(int n);
