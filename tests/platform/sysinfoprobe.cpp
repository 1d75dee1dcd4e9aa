// Prints what the system-information call reports, as uname -X words it.
#include "scoinfo.h"

#include <cstdio>

int main()
{
    struct scoutsname u;
    if (scoinfo(&u, sizeof u) != 0)
        return 1;
    std::printf("Release = %s\nMachine = %s\n", u.release, u.machine);
    return 0;
}
