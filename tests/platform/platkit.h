// Helpers of the platform tests.
#pragma once

#include "termtest.h"

#include <string>

// What a shell command inside prints (standard output and error when the
// command line sends both); its status into *status when given.
inline std::string Out(const termtest::Sim &sim, const std::string &cmd, int *status = nullptr)
{
    std::string out;
    int st = sim.sh(cmd, &out);
    if (status)
        *status = st;
    return out;
}
