// System-information call of the target platform, answered on Linux from the
// simulated system's settings (/etc/simsys/release and machine, the same
// files that the uname -X stand-in reads).
#pragma once

struct scoutsname {
    char sysname[9];
    char nodename[9];
    char release[16];
    char kernelid[20];
    char machine[9];
    char bustype[9];
    char sysserial[10];
    unsigned short sysorigin;
    unsigned short sysoem;
    char numuser[9];
    unsigned short numcpu;
};

// Fills `buf` (of `len` bytes, normally sizeof(struct scoutsname)); 0 on
// success, -1 when len is too small.
int scoinfo(struct scoutsname *buf, int len);
