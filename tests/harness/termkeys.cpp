// Key strings of terminal types, from terminfo (through tput, so that the
// simulated system's own entries are searched before the host's).
#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

namespace termtest {

std::string TermKey(const std::string &terminfo, const std::string &term, const std::string &cap)
{
    static std::map<std::string, std::string> cache;
    std::string key = terminfo + "\n" + term + "\n" + cap;
    auto it = cache.find(key);
    if (it != cache.end())
        return it->second;
    for (const std::string &s : {terminfo, term, cap})
        if (s.find('\'') != std::string::npos)
            throw std::runtime_error("bad terminal name");
    std::string cmd = "TERMINFO='" + terminfo + "' tput -T '" + term + "' '" + cap + "' 2>/dev/null";
    std::unique_ptr<FILE, int (*)(FILE *)> p(popen(cmd.c_str(), "r"), pclose);
    if (!p)
        throw std::runtime_error("cannot run tput");
    std::string r;
    int ch;
    while ((ch = fgetc(p.get())) != EOF)
        r += static_cast<char>(ch);
    cache.emplace(key, r);
    return r;
}

} // namespace termtest
