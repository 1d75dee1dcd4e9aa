/* vornprobe: opens a node of the maker's drivers and asks it requests, for
 * the platform's tests and for a look by hand inside the simulated system.
 *
 *   vornprobe NODE [REQUEST...]
 *
 * REQUEST: getnbd | getbd INDEX | rwmem BOARD ADDR SIZE | tcgeta | geta |
 * ioctl CODE. One line per request on standard output; a refused request
 * prints its error and makes the status 2; a node that does not open, 1.
 * Why a driver holds no boards goes to standard error. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <termio.h>
#include <unistd.h>

#include "vornreq.h"

/* A request buffer is filled with this byte before the call, so kept() can tell which bytes a
   driver wrote. A driver that writes this same value goes unnoticed. */
#define FILL 0xa5

/* Exit status of a run that gets through its requests: 0 until refused() or kept() makes it 2.
   Nothing sets it back, so one bad answer marks the whole run while the later requests are still
   asked. */
static int status;

/* Base 0 lets the prefix choose the base: 0x6562 gives 25954 and 010 gives 8. Callers pass
   argv[++i] unchecked; when the request was the last word that is the null ending argv, which ends
   the program here with 64. */
static unsigned long arg_number(const char *s)
{
    char *end;
    unsigned long v = s ? strtoul(s, &end, 0) : 0;
    if (!s || *end) {
        fprintf(stderr, "vornprobe: bad number '%s'\n", s ? s : "");
        exit(64);
    }
    return v;
}

/* Reads errno, so it must be the first call after the one that failed. */
static int refused(const char *what)
{
    printf("%s: %s\n", what, strerror(errno));
    status = 2;
    return 0;
}

/* Bytes from..to of buf must still hold the fill. */
static void kept(const unsigned char *buf, size_t from, size_t to, const char *what)
{
    /* Stops at the first changed byte, so a long overrun still prints a single line. */
    for (size_t i = from; i < to; i++)
        if (buf[i] != FILL) {
            printf("%s: byte %zu written outside the record's fields\n", what, i);
            status = 2;
            return;
        }
}

/* The record's fields sit at byte offsets in a char buffer; memcpy reads them without asking for
   alignment. */
static uint32_t get32(const unsigned char *p) { uint32_t v; memcpy(&v, p, 4); return v; }
static unsigned get16(const unsigned char *p) { uint16_t v; memcpy(&v, p, 2); return v; }

int main(int argc, char **argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: vornprobe NODE [getnbd | getbd INDEX | rwmem BOARD ADDR SIZE | tcgeta | geta | "
                        "ioctl CODE]...\n");
        return 64;
    }
    const char *node = argv[1];
    size_t len = strlen(node);
    /* The last two letters of the node's name choose the open mode: names ending in dl are opened
       for reading and writing, others for writing only, and neither open waits. */
    int dl = len >= 2 && strcmp(node + len - 2, "dl") == 0;
    int fd = open(node, dl ? O_RDWR | O_NONBLOCK : O_WRONLY | O_NDELAY);
    /* Saved at once, because the lookup and the calls below may change errno before the message is
       printed. */
    int open_errno = errno;
    /* Looked up at run time, so the program also links and runs where no loaded library has this
       function; the pointer is then null and the step is skipped. */
    const char *(*why)(void) = (const char *(*)(void))dlsym(RTLD_DEFAULT, "vornsim_error");
    if (why && why()[0])
        fprintf(stderr, "vornprobe: %s\n", why());
    if (fd < 0) {
        printf("open %s: %s\n", node, strerror(open_errno));
        return 1;
    }
    for (int i = 2; i < argc; i++) {
        const char *req = argv[i];
        char what[64];
        unsigned char buf[256];
        /* Refilled for each request, so bytes of an earlier answer can't pass for this one's. The
           buffer is larger than the records (28, 26 and 76 bytes), which leaves room to notice
           writes past their end. */
        memset(buf, FILL, sizeof buf);
        if (strcmp(req, "getnbd") == 0) {
            int n = -1;
            if (ioctl(fd, VORN_GETNBD, &n) < 0)
                refused("getnbd");
            else
                printf("getnbd %d\n", n);
        } else if (strcmp(req, "getbd") == 0) {
            int index = (int)arg_number(argv[++i]);
            snprintf(what, sizeof what, "getbd %d", index);
            /* The index is the record's one input; the rest goes to the driver as fill. */
            memcpy(buf + BDDESC_INDEX, &index, sizeof index);
            if (ioctl(fd, VORN_GETBD, buf) < 0) {
                refused(what);
                continue;
            }
            printf("%s word=%#o ports=%u state=%u w4=%#x w16=%#x\n", what, get16(buf + BDDESC_WORD),
                   get16(buf + BDDESC_PORTS), buf[BDDESC_STATE], get32(buf + BDDESC_W4), get32(buf + BDDESC_W16));
            /* Bytes 8 to 15 and those from 25 on belong to no printed field, so both ranges must
               come back unchanged. */
            kept(buf, BDDESC_W4 + 4, BDDESC_W16, what);
            kept(buf, BDDESC_STATE + 1, sizeof buf, what);
        } else if (strcmp(req, "rwmem") == 0) {
            if (i + 3 >= argc) {
                fprintf(stderr, "vornprobe: rwmem needs BOARD ADDR SIZE\n");
                return 64;
            }
            unsigned board = (unsigned)arg_number(argv[++i]);
            uint32_t addr = (uint32_t)arg_number(argv[++i]);
            uint16_t size = (uint16_t)arg_number(argv[++i]);
            snprintf(what, sizeof what, "rwmem %u %#x", board, addr);
            buf[RW_REQ] = 1;
            buf[RW_BOARD] = (unsigned char)board;
            memcpy(buf + RW_ADDR, &addr, 4);
            memcpy(buf + RW_SIZE, &size, 2);
            if (ioctl(fd, VORN_RWMEM, buf) < 0) {
                refused(what);
                continue;
            }
            printf("%s", what);
            for (unsigned k = 0; k < size; k++)
                printf(" %02x", buf[RW_DATA + k]);
            printf("\n");
            /* The data starts at byte 10, so a read of 16 bytes must leave everything from byte 26
               on alone. */
            kept(buf, RW_DATA + size, sizeof buf, what);
        } else if (strcmp(req, "tcgeta") == 0) {
            struct termio t;
            if (ioctl(fd, TCGETA, &t) < 0)
                refused("tcgeta");
            else
                printf("tcgeta iflag=%#o oflag=%#o cflag=%#o lflag=%#o\n", t.c_iflag, t.c_oflag, t.c_cflag,
                       t.c_lflag);
        } else if (strcmp(req, "geta") == 0) {
            if (ioctl(fd, VORN_GETA, buf) < 0) {
                refused("geta");
                continue;
            }
            /* The precision stops the print after ten bytes, as a full terminal type has no
               closing zero. */
            printf("geta flags=%#x term=%.10s\n", get16(buf + PORTATTR_FLAGS), (const char *)buf + PORTATTR_TERM);
            kept(buf, PORTATTR_FLAGS + 2, PORTATTR_TERM, "geta");
            kept(buf, PORTATTR_SIZE, sizeof buf, "geta");
        } else if (strcmp(req, "ioctl") == 0) {
            unsigned long code = arg_number(argv[++i]);
            snprintf(what, sizeof what, "ioctl %#lx", code);
            if (ioctl(fd, code, buf) < 0)
                refused(what);
            else
                printf("%s: answered\n", what);
        } else {
            fprintf(stderr, "vornprobe: unknown request '%s'\n", req);
            return 64;
        }
    }
    if (close(fd) != 0)
        refused("close");
    return status;
}
