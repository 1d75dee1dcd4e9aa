// The driver size files: text lines, each beginning with a key and carrying
// the size as a number.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>

// The two sizes of the Lumivistra driver's size file; 0 where the file has
// no usable value.
struct LVISSIZES {
    int tty = 0;   // SLVISTTY: bytes of the per-device tty structure
    int inf = 0;   // SLVISINF: bytes of the per-device information structure
};

// Every line is read whole; a line that begins with SLVISTTY or SLVISINF
// sets that size to the number that starts at its first numeral (0x
// hexadecimal, a leading 0 octal), the last such line winning. A number
// that does not end its word, or one no int holds, is refused: the size
// stays 0 as for a line without a number.
LVISSIZES LvisSizesIn(std::istream &in);
// The same from a file; nothing when it cannot be read.
std::optional<LVISSIZES> LvisSizes(const std::string &path);
