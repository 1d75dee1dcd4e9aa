#include "workfiles.h"
#include "files.h"
#include "viewers.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <unistd.h>

namespace {

std::string Dir;

std::string Failure(const std::string &path, int err)
{
    return "Unable to make work file " + path + ":\n" + std::strerror(err) + ".\n";
}

} // namespace

bool MakeWorkDir()
{
    char name[] = "/tmp/huxXXXXXX";
    if (!mkdtemp(name))
        return false;
    Dir = name;
    return true;
}

const std::string &WorkDir() { return Dir; }

std::string WorkPath(const std::string &name) { return Dir + "/" + name; }

void RemoveWorkDir()
{
    if (Dir.empty())
        return;
    if (DIR *d = opendir(Dir.c_str())) {
        while (dirent *e = readdir(d)) {
            std::string n = e->d_name;
            if (n != "." && n != "..")
                unlink((Dir + "/" + n).c_str());
        }
        closedir(d);
    }
    rmdir(Dir.c_str());
    Dir.clear();
}

bool WorkFileReady(const std::string &path, const std::string &then)
{
    if (PrepareTmpFile(path))
        return true;
    ShowText(Failure(path, errno) + then);
    return false;
}

void ShowText(const std::string &text)
{
    const std::string msg = WorkPath("MSG");
    if (WriteTmpFile(msg, text)) {
        scr2win(msg);
        return;
    }
    const int err = errno;
    scr2text(text + (text.empty() || text.back() == '\n' ? "" : "\n") + Failure(msg, err));
}
