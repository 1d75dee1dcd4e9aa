// The members of the package's diskette image (its cpio archive) that a
// restore takes: decided from the archive's listing before anything is
// extracted.
#pragma once

#include "archlist.h"

#include <string>

#include <fnmatch.h>

// The device nodes an image holds: those of the package's drivers and ports.
inline bool PortNode(const std::string &name)
{
    static const char *const Nodes[] = {"trvadl", "pcyydl", "pcytdl", "mcyydl", "tty[3-6][a-zA-Z]",
                                        "tty[3-6][a-zA-Z][a-fA-F]", "tty[a-zA-Z][0-9][0-9]", "prt[3-6][a-zA-Z]",
                                        "prt[3-6][a-zA-Z][a-fA-F]", "pr[a-zA-Z][0-9][0-9]", "lty[0-9][0-9][0-9]"};
    if (name.compare(0, 5, "/dev/") != 0)
        return false;
    const std::string base = name.substr(name.rfind('/') + 1);
    for (const char *pattern : Nodes)
        if (fnmatch(pattern, base.c_str(), 0) == 0)
            return true;
    return false;
}

// An absolute path without empty, "." or ".." parts.
inline bool PlainPath(const std::string &name)
{
    if (name.size() < 2 || name[0] != '/' || name.back() == '/')
        return false;
    for (size_t at = 1; at <= name.size();) {
        size_t end = name.find('/', at);
        if (end == std::string::npos)
            end = name.size();
        const std::string part = name.substr(at, end - at);
        if (part.empty() || part == "." || part == "..")
            return false;
        at = end + 1;
    }
    return true;
}

// Why a member of the image is not restored, "" when it is: the package's
// files and folders at plain absolute paths, without set-user or set-group
// bits (the package ships none), and the device nodes of its ports.
inline std::string Unshipped(const ArchiveMember &m)
{
    if (!PlainPath(m.name))
        return m.name + " is not a plain absolute path";
    if (m.setId())
        return m.name + " has a set-user or set-group bit (" + m.mode + ")";
    switch (m.type()) {
    case '-':
    case 'd':
        return "";
    case 'c':
        return PortNode(m.name) ? "" : m.name + " is a device node that the package does not make";
    case 'b':
        return m.name + " is a device node that the package does not make";
    case 'l':
        return m.name + " is a symbolic link";
    default:
        return m.name + " is neither a file, a folder nor a port's device node";
    }
}
