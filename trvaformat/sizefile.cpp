// The Lumivistra driver's size file.
#include "sizefile.h"

#include <cerrno>
#include <cstdlib>
#include <istream>
#include <sstream>

#include "sysfile.h"

namespace {

// The number that starts at the line's first numeral and ends its word; 0
// when there is none, it is not whole or it is above LVIS_MAX_SIZE.
int LineValue(const std::string &line)
{
    const std::string::size_type at = line.find_first_of("0123456789");
    if (at == std::string::npos)
        return 0;
    const std::string::size_type end = line.find_first_of(" \t\r\f\v", at);
    const std::string word = line.substr(at, end == std::string::npos ? std::string::npos : end - at);
    char *stop = nullptr;
    errno = 0;
    const long long value = std::strtoll(word.c_str(), &stop, 0);
    if (*stop != '\0' || errno == ERANGE || value > LVIS_MAX_SIZE)
        return 0;
    return static_cast<int>(value);
}

}  // namespace

LVISSIZES LvisSizesIn(std::istream &in)
{
    LVISSIZES sizes;
    std::string line;
    while (std::getline(in, line)) {
        if (line.compare(0, 8, "SLVISTTY") == 0)
            sizes.tty = LineValue(line);
        else if (line.compare(0, 8, "SLVISINF") == 0)
            sizes.inf = LineValue(line);
    }
    return sizes;
}

std::optional<LVISSIZES> LvisSizes(const std::string &path)
{
    std::string text;
    if (!ReadFile(path, text, SIZE_FILE_MAX))
        return std::nullopt;
    std::istringstream in(text);
    return LvisSizesIn(in);
}
