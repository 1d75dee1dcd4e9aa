// The driver size files: text lines, each beginning with a key and carrying
// the size as a number.
#pragma once

#include <climits>
#include <iosfwd>
#include <optional>
#include <string>

// The most Lumivistra devices a driver is built for, and the largest size a
// size file may give: size × devices + 3, the Space.c arithmetic, fits an int.
constexpr int LVIS_MAX_DEVICES = 256;
constexpr int LVIS_MAX_SIZE = (INT_MAX - 3) / LVIS_MAX_DEVICES;

// The two sizes of the Lumivistra driver's size file; 0 where the file has
// no usable value.
struct LVISSIZES {
    int tty = 0;   // SLVISTTY: bytes of the per-device tty structure
    int inf = 0;   // SLVISINF: bytes of the per-device information structure
};

// Every line is read whole; a line that begins with SLVISTTY or SLVISINF
// sets that size to the number that starts at its first numeral (0x
// hexadecimal, a leading 0 octal), the last such line winning. A number
// that does not end its word, or one above LVIS_MAX_SIZE, is refused: the
// size stays 0 as for a line without a number.
LVISSIZES LvisSizesIn(std::istream &in);
// The same from a file (read by ReadFile with SIZE_FILE_MAX); nothing when it
// cannot be read.
std::optional<LVISSIZES> LvisSizes(const std::string &path);
