// hux: the printer models of the lp model tree and the getty definitions.
#include "hux.h"
#include "tkinternal.h"

#include <cstring>
#include <sstream>

#include <ftw.h>

std::vector<std::string> PrnModels;
std::vector<GETTYDEF> GettyTab;
std::vector<std::string> GettyRaw;

// ---------------------------------------------------------------- models

int AddModel(const char *path, const struct stat *, int kind)
{
    if (kind != FTW_F)
        return 0;
    const char *slash = std::strrchr(path, '/');
    std::string name = slash ? slash + 1 : path;
    if (name != "dumb.vn")
        PrnModels.push_back(name);
    return 0;
}

bool WalkModels(const std::string &dir) { return ftw(dir.c_str(), AddModel, 5) == 0; }

// ---------------------------------------------------------------- gettydefs

namespace {

bool Has(const std::string &text, std::initializer_list<const char *> words)
{
    for (const char *w : words)
        if (text.find(w) != std::string::npos)
            return true;
    return false;
}

} // namespace

GettyParse ParseGettyEntry(const std::string &entry, GETTYDEF &def)
{
    if (entry.find("console") != std::string::npos)
        return GettyParse::Dropped;
    const size_t first = entry.find('#');
    if (first == std::string::npos)
        return GettyParse::Dropped;
    def = GETTYDEF{};
    def.label = Squeeze(entry.substr(0, first));
    const size_t second = entry.find('#', first + 1);
    if (second == std::string::npos)
        return GettyParse::Invalid;

    std::istringstream words(entry.substr(first));
    std::string w1, w2;
    if (words >> w1 >> w2) {
        size_t d = w2.find_first_of("123456789");
        if (d != std::string::npos)
            def.speed = w2.substr(d);
    }

    const std::string flags = entry.substr(second + 1);
    char bits = '8';
    if (Has(flags, {"cs5", "CS5"}))
        bits = '5';
    else if (Has(flags, {"cs6", "CS6"}))
        bits = '6';
    else if (Has(flags, {"cs7", "7E", "7O", "CS7"}))
        bits = '7';
    const char stop = Has(flags, {"cstopb", "CSTOPB"}) ? '2' : '1';
    char parity = 'N';
    if (Has(flags, {"-parenb"}))
        parity = 'N';
    else if (Has(flags, {"parenb", "PARENB"}))
        parity = Has(flags, {"parodd", "PARODD"}) ? 'O' : 'E';
    def.swflow = Has(flags, {"-ixon", "-IXON"}) ? "none" : "xon/-xoff";
    def.datafmt = {bits, '-', stop, '-', parity};
    return GettyParse::Kept;
}

GettyParse ParseGettydefs(std::FILE *f, std::vector<GETTYDEF> &tab, std::vector<std::string> &raw)
{
    std::string entry;
    auto take = [&]() {
        GETTYDEF def;
        GettyParse r = entry.empty() ? GettyParse::Dropped : ParseGettyEntry(entry, def);
        if (r != GettyParse::Dropped) {
            tab.push_back(def);
            raw.push_back(entry);
        }
        entry.clear();
        return r;
    };
    std::string line;
    int c;
    bool more = true;
    while (more) {
        line.clear();
        while ((c = std::fgetc(f)) != EOF) {
            line += static_cast<char>(c);
            if (c == '\n')
                break;
        }
        more = c != EOF;
        if (line.empty() || line[0] == '#')
            continue;
        if (line == "\n") {
            if (take() == GettyParse::Invalid)
                return GettyParse::Invalid;
            continue;
        }
        entry += line;
    }
    if (take() == GettyParse::Invalid)
        return GettyParse::Invalid;
    return tab.empty() ? GettyParse::Dropped : GettyParse::Kept;
}

void ReadGettydefs()
{
    File f(std::fopen("/etc/gettydefs", "r"));
    if (!f)
        FatalError("Unable to open /etc/gettydefs.", 1);
    GettyTab.clear();
    GettyRaw.clear();
    GettyParse r = ParseGettydefs(f.get(), GettyTab, GettyRaw);
    f.reset();
    if (r == GettyParse::Invalid)
        FatalError("Invalid gettydefs entry.", 3);
    if (r == GettyParse::Dropped)
        FatalError("/etc/gettydefs is empty or has no valid entries.", 2);
}
