/* The maker's kernel drivers of the simulated system, as a library that
 * /etc/ld.so.preload loads into every program there. It answers open(),
 * ioctl() and close() on the character nodes whose major the last relink
 * gave to one of the maker's drivers (trv*, pcy*, mcy*, kol); every other
 * call goes on to the C library untouched.
 *
 * A node named *dl is its driver's download device (board count, board
 * descriptions, board memory); any other node is a port (line settings and
 * port attributes), known by its name. The answers come from the hardware
 * description, read on every open. An open descriptor is a /dev/null
 * descriptor that this library remembers. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termio.h>
#include <unistd.h>

#include "hardware.h"
#include "vornreq.h"

#define LINKED_DRIVERS "/etc/conf/cf.d/unix.drivers"
#define MAXFD 4096

struct node {
    int dl;                      /* download device, else a port */
    struct hw_driverstate *hw;   /* download device: its driver's boards */
    struct hw_port port;         /* port: its settings */
};

static struct node *nodes[MAXFD];
static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
static char last_error[512];

/* The reason the last open of a driver node found no boards or failed;
 * "" when it found a description. For the probe. */
__attribute__((visibility("default"))) const char *vornsim_error(void) { return last_error; }

static void *next(const char *name)
{
    return dlsym(RTLD_NEXT, name);
}

/* The maker's driver that the last relink linked with character major maj,
 * or -1 when none. */
static int linked_driver(unsigned maj)
{
    FILE *f = fopen(LINKED_DRIVERS, "re");
    if (!f)
        return -1;
    char line[256], name[64];
    unsigned m;
    int drv = -1;
    while (drv < 0 && fgets(line, sizeof line, f)) {
        if (sscanf(line, "%63s %u", name, &m) != 2 || m != maj)
            continue;
        if (strncmp(name, "trv", 3) == 0)
            drv = HW_TRVA;
        else if (strncmp(name, "pcy", 3) == 0 || strncmp(name, "mcy", 3) == 0)
            drv = HW_PCYY;
        else if (strncmp(name, "kol", 3) == 0)
            drv = HW_KOL;
    }
    fclose(f);
    return drv;
}

static int is_download(const char *name)
{
    size_t n = strlen(name);
    return n >= 2 && strcmp(name + n - 2, "dl") == 0;
}

static void forget(int fd)
{
    if (fd < 0 || fd >= MAXFD)
        return;
    pthread_mutex_lock(&lock);
    struct node *n = nodes[fd];
    nodes[fd] = NULL;
    pthread_mutex_unlock(&lock);
    if (n) {
        free(n->hw);
        free(n);
    }
}

/* After the real open failed with errno e: opens the node at path as a
 * driver node when it is one; -1 with errno e when it is not. */
static int driver_open(int dirfd, const char *path, int flags, int e)
{
    struct stat st;
    if (!path || fstatat(dirfd, path, &st, 0) != 0 || !S_ISCHR(st.st_mode)) {
        errno = e;
        return -1;
    }
    int drv = linked_driver(major(st.st_rdev));
    if (drv < 0) {
        errno = e;
        return -1;
    }
    const char *base = strrchr(path, '/');
    base = base ? base + 1 : path;

    struct node *n = calloc(1, sizeof *n);
    if (!n) {
        errno = ENOMEM;
        return -1;
    }
    n->dl = is_download(base);
    if (n->dl && !(n->hw = malloc(sizeof *n->hw))) {
        free(n);
        errno = ENOMEM;
        return -1;
    }
    char err[sizeof last_error];
    err[0] = '\0';
    int described = hw_read((enum hw_driver)drv, n->dl ? NULL : base, n->hw, &n->port, err, sizeof err) == 0;
    snprintf(last_error, sizeof last_error, "%s", err);
    /* A download device without a description holds no boards; a port
     * without one is not there. */
    int refuse = n->dl ? (n->hw->fail & HW_FAIL_OPEN) : (!described || (n->port.fail & HW_FAIL_OPEN));
    if (refuse) {
        free(n->hw);
        free(n);
        errno = ENXIO;
        return -1;
    }
    int (*real_open)(const char *, int, ...) = next("open");
    int fd = real_open("/dev/null", (flags & (O_ACCMODE | O_NONBLOCK | O_CLOEXEC)));
    if (fd < 0 || fd >= MAXFD) {
        int oe = fd < 0 ? errno : EMFILE;
        if (fd >= 0)
            close(fd);
        free(n->hw);
        free(n);
        errno = oe;
        return -1;
    }
    pthread_mutex_lock(&lock);
    struct node *old = nodes[fd];
    nodes[fd] = n;
    pthread_mutex_unlock(&lock);
    if (old) {
        free(old->hw);
        free(old);
    }
    return fd;
}

static int after_open(int fd, int dirfd, const char *path, int flags)
{
    if (fd >= 0) {
        forget(fd);
        return fd;
    }
    if (errno != ENXIO && errno != ENODEV)
        return fd;
    return driver_open(dirfd, path, flags, errno);
}

static mode_t mode_arg(int flags, va_list ap)
{
    return (flags & (O_CREAT | O_TMPFILE)) ? (mode_t)va_arg(ap, int) : 0;
}

#define OPEN_LIKE(fn)                                                              \
    int fn(const char *path, int flags, ...)                                       \
    {                                                                              \
        va_list ap;                                                                \
        va_start(ap, flags);                                                       \
        mode_t mode = mode_arg(flags, ap);                                         \
        va_end(ap);                                                                \
        int (*real)(const char *, int, ...) = next(#fn);                           \
        return after_open(real(path, flags, mode), AT_FDCWD, path, flags);         \
    }

#define OPENAT_LIKE(fn)                                                            \
    int fn(int dirfd, const char *path, int flags, ...)                            \
    {                                                                              \
        va_list ap;                                                                \
        va_start(ap, flags);                                                       \
        mode_t mode = mode_arg(flags, ap);                                         \
        va_end(ap);                                                                \
        int (*real)(int, const char *, int, ...) = next(#fn);                      \
        return after_open(real(dirfd, path, flags, mode), dirfd, path, flags);     \
    }

OPEN_LIKE(open)
OPEN_LIKE(open64)
OPENAT_LIKE(openat)
OPENAT_LIKE(openat64)

int __open_2(const char *path, int flags)
{
    int (*real)(const char *, int) = next("__open_2");
    return after_open(real(path, flags), AT_FDCWD, path, flags);
}

int __open64_2(const char *path, int flags)
{
    int (*real)(const char *, int) = next("__open64_2");
    return after_open(real(path, flags), AT_FDCWD, path, flags);
}

int __openat_2(int dirfd, const char *path, int flags)
{
    int (*real)(int, const char *, int) = next("__openat_2");
    return after_open(real(dirfd, path, flags), dirfd, path, flags);
}

int __openat64_2(int dirfd, const char *path, int flags)
{
    int (*real)(int, const char *, int) = next("__openat64_2");
    return after_open(real(dirfd, path, flags), dirfd, path, flags);
}

int close(int fd)
{
    forget(fd);
    int (*real)(int) = next("close");
    return real(fd);
}

static void put16(unsigned char *p, unsigned v) { memcpy(p, &(uint16_t){(uint16_t)v}, 2); }
static void put32(unsigned char *p, uint32_t v) { memcpy(p, &v, 4); }

static int fail(int e)
{
    errno = e;
    return -1;
}

static int download_request(const struct hw_driverstate *hw, unsigned long req, unsigned char *arg)
{
    switch (req) {
    case VORN_GETNBD: {
        if (hw->fail & HW_FAIL_GETNBD)
            return fail(EIO);
        int count = hw->nboards;
        memcpy(arg, &count, sizeof count);
        return 0;
    }
    case VORN_GETBD: {
        int index;
        memcpy(&index, arg + BDDESC_INDEX, sizeof index);
        if (index < 0 || index >= hw->nboards)
            return fail(ENXIO);
        const struct hw_board *b = &hw->board[index];
        if ((hw->fail | b->fail) & HW_FAIL_GETBD)
            return fail(EIO);
        put32(arg + BDDESC_W4, b->w4);
        put32(arg + BDDESC_W16, b->w16);
        put16(arg + BDDESC_WORD, b->word);
        put16(arg + BDDESC_PORTS, b->ports);
        arg[BDDESC_STATE] = (unsigned char)b->state;
        return 0;
    }
    case VORN_RWMEM: {
        uint32_t addr;
        uint16_t size;
        memcpy(&addr, arg + RW_ADDR, 4);
        memcpy(&size, arg + RW_SIZE, 2);
        int board = arg[RW_BOARD];
        if (arg[RW_REQ] != 1 || size > RW_MAXDATA)
            return fail(EINVAL);
        if (board >= hw->nboards)
            return fail(ENXIO);
        if ((hw->fail | hw->board[board].fail) & HW_FAIL_RWMEM)
            return fail(EIO);
        for (uint16_t i = 0; i < size; i++)
            arg[RW_DATA + i] = hw_membyte(hw, board, addr + i);
        return 0;
    }
    }
    return fail(EINVAL);
}

static int port_request(const struct hw_port *port, unsigned long req, unsigned char *arg)
{
    switch (req) {
    case TCGETA:
        if (port->fail & HW_FAIL_TCGETA)
            return fail(EIO);
        memcpy(arg, &port->tio, sizeof port->tio);
        return 0;
    case VORN_GETA:
        if (port->fail & HW_FAIL_GETA)
            return fail(EIO);
        put16(arg + PORTATTR_FLAGS, port->attr);
        memcpy(arg + PORTATTR_TERM, port->term, sizeof port->term);
        return 0;
    }
    return fail(EINVAL);
}

/* Whether fd is still the descriptor this library opened for a node. */
static int still_ours(int fd)
{
    struct stat st;
    return fstat(fd, &st) == 0 && S_ISCHR(st.st_mode) && st.st_rdev == makedev(1, 3);
}

int ioctl(int fd, unsigned long req, ...)
{
    va_list ap;
    va_start(ap, req);
    void *arg = va_arg(ap, void *);
    va_end(ap);
    if (fd >= 0 && fd < MAXFD) {
        pthread_mutex_lock(&lock);
        struct node *n = nodes[fd];
        pthread_mutex_unlock(&lock);
        if (n && still_ours(fd)) {
            if (!arg)
                return fail(EFAULT);
            return n->dl ? download_request(n->hw, req, arg) : port_request(&n->port, req, arg);
        }
    }
    int (*real)(int, unsigned long, ...) = next("ioctl");
    return real(fd, req, arg);
}
