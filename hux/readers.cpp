// hux: the readers of the installers' configuration files in the program:
// a file refused ends it with the numbered fatal error.
#include "hux.h"
#include "files.h"
#include "sysfile.h"

namespace {

const char *const INVALID = "Invalid zel configuration file.";

// The file whole (ReadFile with CONF_FILE_MAX); a file refused ends the
// program with the fatal error `number`, saying why.
std::string FamilyText(const std::string &path, int number)
{
    std::string text;
    if (Outcome r = ReadFile(path, text, CONF_FILE_MAX); !r)
        FatalError("Unable to open zel configuration file.", number, r.Message());
    return text;
}

} // namespace

void ReadTrvaConf(const std::string &path)
{
    const std::string text = FamilyText(path, 39);
    File f = TextFile(text);
    if (!f)
        FatalError("Unable to open zel configuration file.", 39);
    const std::optional<ConfError> err = ReadTrvaRows(f.get(), BoardTab, adapters);
    f.reset();
    if (err)
        FatalError(INVALID, err->number);
}

void ReadYyConf(const std::string &path, int boardType)
{
    const std::string text = FamilyText(path, 43);
    File f = TextFile(text);
    if (!f)
        FatalError("Unable to open zel configuration file.", 43);
    const std::optional<ConfError> err = ReadYyRows(f.get(), boardType, BoardTab, adapters);
    f.reset();
    if (err)
        FatalError(INVALID, err->number);
}
