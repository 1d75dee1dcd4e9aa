// /tmp's mode and owner kept across an extraction that may reach it (an
// archive entry for /tmp itself would take its sticky bit away).
#pragma once

#include <sys/stat.h>
#include <unistd.h>

class TmpGuard {
public:
    TmpGuard() { ok_ = stat("/tmp", &before_) == 0; }
    // True when /tmp is as it was; otherwise it is set back and false.
    bool Kept() const
    {
        struct stat now;
        if (!ok_ || stat("/tmp", &now) != 0)
            return false;
        if (now.st_mode == before_.st_mode && now.st_uid == before_.st_uid && now.st_gid == before_.st_gid)
            return true;
        if (chown("/tmp", before_.st_uid, before_.st_gid) == 0)
            chmod("/tmp", before_.st_mode & 07777);
        return false;
    }

private:
    struct stat before_ {};
    bool ok_ = false;
};
