// Files that no whole-file read takes: a FIFO, a link to /dev/zero and one a
// byte over the read's limit, each with the test that it is still so.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace termtest {

struct UnreadableFile {
    const char *tag;    // "Fifo", "Zero", "Oversized"
    std::string make;   // shell line that makes the file so
    std::string kept;   // shell test that the file is still so
    std::string detail; // the read's step and reason
};

// The three ways for `path`, read with `limit`.
inline std::vector<UnreadableFile> UnreadableFiles(const std::string &path, size_t limit)
{
    const std::string over = std::to_string(limit + 1), notRegular = "open " + path + ": not a regular file";
    return {
        {"Fifo", "rm -f " + path + " && mkfifo " + path, "test -p " + path, notRegular},
        {"Zero", "ln -sf /dev/zero " + path, "test -L " + path, notRegular},
        {"Oversized", "truncate -s " + over + " " + path, "test $(stat -c %s " + path + ") -eq " + over,
         "read " + path + ": larger than " + std::to_string(limit) + " bytes"},
    };
}

} // namespace termtest
