/*
 * Fills the caller's record from the host name, two optional settings files and fixed values. The
 * record is cleared first, then each text goes through Put, which cuts it to its field.
 */
#include "scoinfo.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

// The first line of the setting /etc/simsys/NAME (the one uname -X reads),
// or the default.
std::string ReadSetting(const std::string &name, const std::string &fallback)
{
    std::ifstream in("/etc/simsys/" + name);
    std::string line;
    if (!in || !std::getline(in, line) || line.empty())
        return fallback;
    return line;
}

// Keeps at most N - 1 bytes and zeroes the rest, so the text always ends in a zero: a 12-letter
// host name leaves 8 letters in nodename[9].
template <size_t N> void Put(char (&dst)[N], const std::string &s)
{
    std::memset(dst, 0, N);
    std::memcpy(dst, s.data(), std::min(s.size(), N - 1));
}

} // namespace

int scoinfo(struct scoutsname *buf, int len)
{
    if (buf == nullptr || len < static_cast<int>(sizeof(struct scoutsname)))
        return -1;
    std::memset(buf, 0, sizeof *buf);
    char host[64] = {};
    gethostname(host, sizeof host - 1);
    Put(buf->sysname, "SCO_SV");
    Put(buf->nodename, host);
    Put(buf->release, ReadSetting("release", "3.2v5.0.6"));
    Put(buf->kernelid, "2026-01-01");
    Put(buf->machine, ReadSetting("machine", "i80486"));
    Put(buf->bustype, "ISA");
    Put(buf->sysserial, "SIM000001");
    buf->sysorigin = 1;
    buf->sysoem = 0;
    Put(buf->numuser, "2-user");
    buf->numcpu = 1;
    return 0;
}
