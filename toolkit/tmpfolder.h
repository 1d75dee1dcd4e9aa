// A folder of a run's own under /tmp: made with a fresh name from a template
// ("/tmp/vornupd.XXXXXX"), mode 0700, and removed with all it holds, folders
// too, when the object goes (the link kit's WorkFolder holds flat files).
#pragma once

#include "sysfile.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <utility>

struct TmpFolder {
    std::string path; // "" when it could not be made
    Outcome made;     // "create TEMPLATE: reason" when it could not be made
    // onRemoveFailure, when given, is told "remove PATH: reason" when the
    // folder cannot be removed at the end.
    explicit TmpFolder(std::string templ, std::function<void(const std::string &)> onRemoveFailure = {})
        : removeFailed(std::move(onRemoveFailure))
    {
        if (mkdtemp(&templ[0]))
            path = templ;
        else
            made = Outcome::Errno("create " + templ, errno);
    }
    ~TmpFolder()
    {
        std::error_code ec;
        if (!path.empty() && std::filesystem::remove_all(path, ec) == static_cast<std::uintmax_t>(-1) && removeFailed)
            removeFailed("remove " + path + ": " + ec.message());
    }
    TmpFolder(const TmpFolder &) = delete;
    TmpFolder &operator=(const TmpFolder &) = delete;

private:
    std::function<void(const std::string &)> removeFailed;
};
