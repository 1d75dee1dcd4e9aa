// A process that should have ended with the command that started it.
#pragma once

#include <fstream>
#include <string>

#include <unistd.h>

// True once process `pid` is gone, or a zombie waiting for init to reap it;
// waits up to two seconds for that.
inline bool ProcessEnds(long pid)
{
    auto gone = [pid] {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string pidText, name, state;
        return !(stat >> pidText >> name >> state) || state == "Z";
    };
    for (int i = 0; i < 200 && !gone(); ++i)
        usleep(10000);
    return gone();
}
