// The members of an archive as tar or cpio list them: the verbose listing
// (an ls-style mode first, the name last) paired line by line with the plain
// one (one name a line), so that each name has its type and mode.
#pragma once

#include <sstream>
#include <string>
#include <vector>

struct ArchiveMember {
    std::string mode; // "drwxr-xr-x", "-rwsr-xr-x", "lrwxrwxrwx", "crw-rw-rw-", ...
    std::string name;
    char type() const { return mode[0]; }
    bool setId() const { return mode[3] == 's' || mode[3] == 'S' || mode[6] == 's' || mode[6] == 'S'; }
};

// False when the two listings do not pair up: another number of lines, a
// verbose line without a mode, or one that does not end in its member's name
// (a link's line goes on with " -> " or " link to " and the target).
inline bool PairListings(const std::string &verbose, const std::string &names, std::vector<ArchiveMember> &members)
{
    std::istringstream v(verbose), n(names);
    std::string line, name;
    members.clear();
    while (std::getline(n, name)) {
        if (!std::getline(v, line) || line.size() < 11 + name.size() || line[10] != ' ')
            return false;
        const std::string tail = " " + name;
        const bool ends = line.compare(line.size() - tail.size(), tail.size(), tail) == 0;
        const bool link = line.find(tail + " -> ") != std::string::npos || line.find(tail + " link to ") != std::string::npos;
        if (!ends && !((line[0] == 'l' || line[0] == 'h') && link))
            return false;
        members.push_back({line.substr(0, 10), name});
    }
    return !std::getline(v, line);
}
