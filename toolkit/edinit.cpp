// Init-table merge: a driver's new init entries against its installed ones,
// keeping the installed line of every port that stays.
#include "config.h"
#include "tkinternal.h"

#include <cstdlib>

#include <unistd.h>

namespace {

const size_t INIT_WIDTH = 100;
const size_t INIT_MAX = 3136;
const size_t ID_LEN = 4;

// The merge compares bytes, so the files are sorted bytewise whatever the
// caller's locale.
class CCollation {
public:
    CCollation()
    {
        if (const char *v = std::getenv("LC_ALL")) {
            had_ = true;
            old_ = v;
        }
        setenv("LC_ALL", "C", 1);
    }
    ~CCollation()
    {
        if (had_)
            setenv("LC_ALL", old_.c_str(), 1);
        else
            unsetenv("LC_ALL");
    }
    CCollation(const CCollation &) = delete;
    CCollation &operator=(const CCollation &) = delete;

private:
    bool had_ = false;
    std::string old_;
};

bool WriteAll(int fd, const std::string &text)
{
    size_t off = 0;
    while (off < text.size()) {
        ssize_t n = write(fd, text.data() + off, text.size() - off);
        if (n < 0)
            return false;
        off += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

int ReadLines(const std::string &path, std::vector<std::string> &lines)
{
    lines.clear();
    File f(std::fopen(path.c_str(), "r"));
    if (!f)
        return 0;
    lines = ReadPieces(f.get(), INIT_WIDTH, INIT_MAX);
    return static_cast<int>(lines.size());
}

std::vector<std::string> MergeInit(const std::vector<std::string> &installed,
                                   const std::vector<std::string> &fresh)
{
    std::vector<std::string> out;
    size_t i = 0, j = 0;
    while (j < fresh.size()) {
        int cmp = i == installed.size() ? 1 : installed[i].compare(0, ID_LEN, fresh[j], 0, ID_LEN);
        if (cmp == 0) {
            out.push_back(installed[i++]);
            j++;
        } else if (cmp < 0) {
            i++; // no longer a port: dropped
        } else {
            out.push_back(fresh[j++]);
        }
    }
    return out;
}

int edit_init(const std::string &drv)
{
    const std::string installed = "/etc/conf/init.d/" + drv;
    const std::string fresh = "/tmp/Init";
    const std::string merged = "/tmp/Init.vorn";
    Run("cp " + installed + " /etc/vorn/" + drv + "/init." + drv);
    Run("cp " + fresh + " /etc/vorn/" + drv + "/init.new");
    {
        CCollation c;
        Run("sort -o " + installed + " " + installed);
        Run("sort -o " + fresh + " " + fresh);
    }
    std::vector<std::string> I, N;
    if (ReadLines(installed, I) == 0 || ReadLines(fresh, N) == 0)
        return 0;
    int fd = CreateTmpFile(merged);
    if (fd < 0)
        return 1;
    std::string text;
    for (const std::string &l : MergeInit(I, N))
        text += l;
    bool ok = WriteAll(fd, text);
    if (close(fd) != 0 || !ok)
        return 1;
    return Run("mv " + merged + " " + fresh);
}
