/* The simulated machine's multiport hardware, as /etc/simsys/hardware (or
 * the description that the last relink derived from the installed family
 * files) describes it. See the README's platform section for the format. */
#ifndef VORNSIM_HARDWARE_H
#define VORNSIM_HARDWARE_H

#include <stddef.h>
#include <stdint.h>
#include <termio.h>

#define HW_FILE "/etc/simsys/hardware"
#define HW_DERIVED "/etc/simsys/hardware.derived"
#define HW_PORTSTATE "/etc/simsys/ports"
#define HW_MAXBOARDS 32
#define HW_MAXMEM 128
#define HW_MEMLINE 64
#define HW_TERMLEN 10

enum hw_driver { HW_TRVA, HW_PCYY, HW_KOL, HW_NDRIVERS };

/* Failure switches. */
enum { HW_FAIL_OPEN = 1, HW_FAIL_GETNBD = 2, HW_FAIL_GETBD = 4, HW_FAIL_RWMEM = 8,
       HW_FAIL_TCGETA = 16, HW_FAIL_GETA = 32 };

struct hw_board {
    unsigned word, ports, state;
    uint32_t w4, w16;
    unsigned fail;
};

struct hw_mem {
    int board;
    uint32_t addr;
    int len;
    uint8_t bytes[HW_MEMLINE];
};

/* What one driver's download device answers. */
struct hw_driverstate {
    int nboards;
    struct hw_board board[HW_MAXBOARDS];
    int nmem;
    struct hw_mem mem[HW_MAXMEM];
    unsigned fail;
};

/* What one port node answers. */
struct hw_port {
    struct termio tio;
    uint16_t attr;
    char term[HW_TERMLEN];
    unsigned fail;
};

/* Reads the description for driver drv (and, when port is not null, the
 * settings of that port node followed by its live state). Returns 0, or -1
 * with a message in err when there is no description or it is malformed;
 * then the driver holds no boards. */
__attribute__((visibility("hidden"))) int hw_read(enum hw_driver drv, const char *port, struct hw_driverstate *ds, struct hw_port *ps,
            char *err, size_t errlen);

/* Byte at addr of board b's memory: what the description sets, else 0. */
__attribute__((visibility("hidden"))) uint8_t hw_membyte(const struct hw_driverstate *ds, int b, uint32_t addr);

#endif
