// hux: the printer models of the lp model tree and the getty definitions.
#include "hux.h"
#include "files.h"
#include "sysfile.h"

#include <cstring>

#include <ftw.h>

std::vector<std::string> PrnModels;
std::vector<GETTYDEF> GettyTab;
std::vector<std::string> GettyRaw;

// ---------------------------------------------------------------- models

int AddModel(const char *path, const struct stat *, int kind)
{
    // Directories and entries ftw could not stat are passed over; ftw still descends into readable
    // directories.
    if (kind != FTW_F)
        return 0;
    const char *slash = std::strrchr(path, '/');
    std::string name = slash ? slash + 1 : path;
    if (name != "dumb.vn")
        PrnModels.push_back(name);
    // Zero keeps ftw going; any other value would end the walk and make WalkModels return false.
    return 0;
}

// The 5 limits the directories ftw holds open at once, not the depth reached.
bool WalkModels(const std::string &dir) { return ftw(dir.c_str(), AddModel, 5) == 0; }

void StandardFirst(std::vector<std::string> &models)
{
    for (size_t i = 0; i < models.size(); i++)
        if (models[i] == "standard") {
            models[i] = models[0];
            models[0] = "standard";
            return;
        }
}

// ---------------------------------------------------------------- gettydefs

void ReadGettydefs()
{
    std::string text;
    Outcome read = ReadFile("/etc/gettydefs", text, SYSTEM_TABLE_MAX);
    File f = read ? TextFile(text) : nullptr;
    if (!f)
        FatalError("Unable to open /etc/gettydefs.", 1, read.Message());
    GettyTab.clear();
    GettyRaw.clear();
    GettyParse r = ParseGettydefs(f.get(), GettyTab, GettyRaw);
    f.reset();
    if (r == GettyParse::Invalid)
        FatalError("Invalid gettydefs entry.", 3);
    if (r == GettyParse::Dropped)
        FatalError("/etc/gettydefs is empty or has no valid entries.", 2);
}
