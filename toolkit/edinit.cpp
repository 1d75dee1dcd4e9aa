// Init-table merge: a driver's new init entries against its installed ones,
// keeping the installed line of every port that stays.
#include "files.h"
#include "initmerge.h"
#include "runner.h"
#include "sysfile.h"
#include "tkinternal.h"

#include <cstdlib>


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

// Sorts a file bytewise into a new file beside it, renamed over it.
Outcome SortFile(const std::string &path)
{
    CCollation c;
    Outcome r = RunCmd({"sort", path}, {"", CmdOut::Capture});
    if (!r)
        return r;
    return ReplaceFile(path, r.output);
}

} // namespace

int ReadLines(const std::string &path, std::vector<std::string> &lines)
{
    lines.clear();
    std::string text;
    if (!ReadFile(path, text, SYSTEM_TABLE_MAX))
        return 0;
    File f = TextFile(text);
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

int edit_init(const std::string &drv, const std::string &folder, const std::string &kept)
{
    const std::string installed = kept.empty() ? "/etc/conf/init.d/" + drv : kept;
    const std::string fresh = folder + "/Init";
    const std::string merged = folder + "/Init.vorn";
    // Copies kept for the administrator; on a first installation there is
    // no installed file nor a folder for them, and the merge goes on.
    (void)CopyFile(installed, "/etc/vorn/" + drv + "/init." + drv);
    (void)CopyFile(fresh, "/etc/vorn/" + drv + "/init.new");
    // A file that cannot be sorted stays as it was and is not merged.
    bool sorted = SortFile(installed).ok;
    sorted = SortFile(fresh).ok && sorted;
    std::vector<std::string> I, N;
    if (ReadLines(installed, I) == 0 || ReadLines(fresh, N) == 0)
        return 0;
    if (!sorted)
        return 1;
    std::string text;
    for (const std::string &l : MergeInit(I, N))
        text += l;
    if (!WriteTmpFile(merged, text))
        return 1;
    Outcome moved = MoveFile(merged, fresh);
    return moved ? 0 : (moved.status > 0 ? moved.status : 1);
}
