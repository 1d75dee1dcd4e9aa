// Small helpers that every program uses: blank-filled texts, file tests and
// the first line of a command's output.
#include "files.h"
#include "textfmt.h"

#include <sys/stat.h>
#include <unistd.h>

std::string Trim(const std::string &text)
{
    size_t end = text.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

bool Exists(const std::string &path) { return access(path.c_str(), F_OK) == 0; }

bool IsDir(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

File TextFile(const std::string &text)
{
    // A stream over nothing reads as an empty file.
    static char none[1];
    return File(text.empty() ? fmemopen(none, 0, "r")
                             : fmemopen(const_cast<char *>(text.data()), text.size(), "r"));
}
