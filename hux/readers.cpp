// hux: the readers of the installers' configuration files in the program:
// a file refused ends it with the numbered fatal error.
#include "hux.h"
#include "config.h"

namespace {

const char *const INVALID = "Invalid zel configuration file.";

} // namespace

void ReadTrvaConf(const std::string &path)
{
    File f(std::fopen(path.c_str(), "r"));
    if (!f)
        FatalError("Unable to open zel configuration file.", 39);
    const std::optional<ConfError> err = ReadTrvaRows(f.get(), BoardTab, adapters);
    f.reset();
    if (err)
        FatalError(INVALID, err->number);
}

void ReadYyConf(const std::string &path, int boardType)
{
    File f(std::fopen(path.c_str(), "r"));
    if (!f)
        FatalError("Unable to open zel configuration file.", 43);
    const std::optional<ConfError> err = ReadYyRows(f.get(), boardType, BoardTab, adapters);
    f.reset();
    if (err)
        FatalError(INVALID, err->number);
}
