// hux: the readers of the installers' configuration files in the program:
// a file refused ends it with the numbered fatal error.
#include "hux.h"
#include "config.h"

namespace {

const char *const INVALID = "Invalid zel configuration file.";

// The file whole (ReadFile with CONF_FILE_MAX) as a stream; a file refused
// ends the program with the fatal error `number`, saying why.
File OpenFamilyFile(const std::string &path, int number)
{
    std::string text;
    Outcome r = ReadFile(path, text, CONF_FILE_MAX);
    File f = r ? TextFile(text) : nullptr;
    if (!f)
        FatalError("Unable to open zel configuration file.", number, r.Message());
    return f;
}

} // namespace

void ReadTrvaConf(const std::string &path)
{
    File f = OpenFamilyFile(path, 39);
    const std::optional<ConfError> err = ReadTrvaRows(f.get(), BoardTab, adapters);
    f.reset();
    if (err)
        FatalError(INVALID, err->number);
}

void ReadYyConf(const std::string &path, int boardType)
{
    File f = OpenFamilyFile(path, 43);
    const std::optional<ConfError> err = ReadYyRows(f.get(), boardType, BoardTab, adapters);
    f.reset();
    if (err)
        FatalError(INVALID, err->number);
}
