/* Reader of the simulated hardware description. */
#define _GNU_SOURCE
#include "hardware.h"

#include <errno.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Parses the text description of the simulated multiport boards and ports into the structures the
   driver library answers from. hw_read fills defaults, picks the description file and hands it to
   read_file, which passes each line to a handler chosen by its first word. Each handler checks its
   line in full even when it concerns another driver or port, and stores only what the caller asked
   for. Board counts kept per driver during the pass tie mem and fail lines to boards already
   described, so line order matters. The first bad line ends the read with a message naming file
   and line. */
static const char *const driver_names[HW_NDRIVERS] = {"trva", "pcyy", "kol"};

/* Position and message buffer shared by the line handlers. The buffer belongs to the caller of
   hw_read; line is raised before a line is parsed, so messages count from 1. */
struct parse {
    const char *file;
    int line;
    char *err;
    size_t errlen;
};

/* Builds the message in two steps, so the detail is cut at 159 characters and the whole at errlen.
   The constant -1 lets callers report and fail in one return statement. */
static int fail_at(struct parse *p, const char *fmt, ...)
{
    char msg[160];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(msg, sizeof msg, fmt, ap);
    va_end(ap);
    snprintf(p->err, p->errlen, "%s line %d: %s", p->file, p->line, msg);
    return -1;
}

/* Base 0 accepts decimal, 0x hex and leading-zero octal: "16", "0x10" and "020" all give 16. *out
   is written only on success. */
static int number(const char *s, unsigned long max, unsigned long *out)
{
    char *end;
    /* strtoul would accept a minus sign and return a wrapped positive value, so it is refused
       first. */
    if (!s || !*s || *s == '-')
        return -1;
    /* strtoul sets errno on overflow but does not clear it on success, so an old value would look
       like a failure. */
    errno = 0;
    unsigned long v = strtoul(s, &end, 0);
    if (errno || *end || v > max)
        return -1;
    *out = v;
    return 0;
}

/* The position in driver_names is the enum hw_driver value, so both must keep the same order. */
static int driver_of(const char *s)
{
    for (int d = 0; d < HW_NDRIVERS; d++)
        if (strcmp(s, driver_names[d]) == 0)
            return d;
    return -1;
}

struct bitname {
    const char *name;
    unsigned bit;
};

/* The bits of the names in a comma list into *out; -1 on a name the table
 * does not hold. */
static int list_bits(const char *list, const struct bitname *names, size_t count, unsigned long *out)
{
    /* strtok_r writes into its input, so the list is split in a local copy. */
    char buf[128];
    snprintf(buf, sizeof buf, "%s", list);
    char *save = NULL;
    *out = 0;
    for (char *w = strtok_r(buf, ",", &save); w; w = strtok_r(NULL, ",", &save)) {
        unsigned bit = 0;
        for (size_t i = 0; i < count; i++)
            if (strcmp(w, names[i].name) == 0)
                bit = names[i].bit;
        /* Zero marks a name that was not found, so table entries need nonzero bits. An empty list
           never gets here and succeeds with *out at 0. */
        if (!bit)
            return -1;
        *out |= bit;
    }
    return 0;
}

/* Failure switches named in a comma list; 0 on an unknown name. */
static unsigned fail_bits(const char *list, unsigned allowed)
{
    static const struct bitname names[] = {
        {"open", HW_FAIL_OPEN},   {"getnbd", HW_FAIL_GETNBD}, {"getbd", HW_FAIL_GETBD},
        {"rwmem", HW_FAIL_RWMEM}, {"tcgeta", HW_FAIL_TCGETA}, {"geta", HW_FAIL_GETA},
    };
    unsigned long bits = 0;
    /* One name outside allowed rejects the whole list: "open,geta" gives 1 | 32 = 33 for a port,
       while "open,getbd" gives 0. An empty list also gives 0, so callers treat it as an error. */
    if (list_bits(list, names, sizeof names / sizeof names[0], &bits) != 0 || (bits & ~(unsigned long)allowed))
        return 0;
    return (unsigned)bits;
}

/* The index in the table is the value stored in the CBAUD bits, so the order is fixed: 9600 is
   entry 13, which is B9600. Speeds outside the table give -1. */
static int speed_code(unsigned long speed)
{
    static const unsigned long speeds[] = {0,    50,   75,   110,  134,  150,  200,   300,
                                           600,  1200, 1800, 2400, 4800, 9600, 19200, 38400};
    for (int i = 0; i < 16; i++)
        if (speeds[i] == speed)
            return i;
    return -1;
}

/* Tries a plain number up to 0xffff first, then a list of names: "rts,cts" gives 0x4 | 0x8 = 0xc.
   An empty value is accepted as no bits. */
static int attr_bits(const char *v, unsigned long *out)
{
    static const struct bitname names[] = {
        {"fastbaud", 0x2}, {"rts", 0x4}, {"cts", 0x8}, {"dcd", 0x20}, {"dtr", 0x40},
    };
    if (number(v, 0xffff, out) == 0)
        return 0;
    return list_bits(v, names, sizeof names / sizeof names[0], out);
}

/* One KEY=VALUE setting of a port; -1 (message set) when it is not one. */
static int port_setting(struct parse *p, struct hw_port *ps, const char *word)
{
    const char *eq = strchr(word, '=');
    if (!eq)
        return fail_at(p, "'%s' is not KEY=VALUE", word);
    char key[16];
    /* A key longer than 15 characters is cut, but it stays longer than the known names and is
       still refused as unknown. */
    snprintf(key, sizeof key, "%.*s", (int)(eq - word), word);
    const char *v = eq + 1;
    unsigned long n;
    if (strcmp(key, "iflag") == 0 || strcmp(key, "cflag") == 0 || strcmp(key, "oflag") == 0 ||
        strcmp(key, "lflag") == 0) {
        if (number(v, 0xffff, &n))
            return fail_at(p, "bad %s '%s'", key, v);
        /* The first letter tells the four flag words apart. The whole word is replaced, so
           settings apply in order: "speed=1200 cflag=0" loses the speed, the reverse order keeps
           it. */
        unsigned short *f = key[0] == 'i' ? &ps->tio.c_iflag
                            : key[0] == 'c' ? &ps->tio.c_cflag
                            : key[0] == 'o' ? &ps->tio.c_oflag
                                            : &ps->tio.c_lflag;
        *f = (unsigned short)n;
    } else if (strcmp(key, "speed") == 0) {
        int c;
        if (number(v, 1000000, &n) || (c = speed_code(n)) < 0)
            return fail_at(p, "bad speed '%s'", v);
        /* Only the speed bits are replaced; size, parity and stop bits in the same word survive.
           The settings below mask their own bits in the same way. */
        ps->tio.c_cflag = (unsigned short)((ps->tio.c_cflag & ~CBAUD) | (unsigned)c);
    } else if (strcmp(key, "bits") == 0) {
        static const unsigned short sizes[] = {CS5, CS6, CS7, CS8};
        if (number(v, 8, &n) || n < 5)
            return fail_at(p, "bad bits '%s'", v);
        /* n is 5 to 8 here, so bits=7 picks sizes[2], CS7. */
        ps->tio.c_cflag = (unsigned short)((ps->tio.c_cflag & ~CSIZE) | sizes[n - 5]);
    } else if (strcmp(key, "stop") == 0) {
        if (strcmp(v, "1") && strcmp(v, "2"))
            return fail_at(p, "bad stop '%s'", v);
        ps->tio.c_cflag = (unsigned short)((ps->tio.c_cflag & ~CSTOPB) | (v[0] == '2' ? CSTOPB : 0));
    } else if (strcmp(key, "parity") == 0) {
        unsigned short bits;
        if (strcmp(v, "n") == 0)
            bits = 0;
        else if (strcmp(v, "e") == 0)
            bits = PARENB;
        else if (strcmp(v, "o") == 0)
            bits = PARENB | PARODD;
        else
            return fail_at(p, "bad parity '%s' (n, e or o)", v);
        /* Both parity bits are cleared first, so going from odd to even does not leave PARODD
           behind. */
        ps->tio.c_cflag = (unsigned short)((ps->tio.c_cflag & ~(PARENB | PARODD)) | bits);
    } else if (strcmp(key, "ixon") == 0) {
        if (strcmp(v, "0") && strcmp(v, "1"))
            return fail_at(p, "bad ixon '%s' (0 or 1)", v);
        ps->tio.c_iflag = (unsigned short)((ps->tio.c_iflag & ~IXON) | (v[0] == '1' ? IXON : 0));
    } else if (strcmp(key, "attr") == 0) {
        if (attr_bits(v, &n))
            return fail_at(p, "bad attr '%s'", v);
        ps->attr = (uint16_t)n;
    } else if (strcmp(key, "term") == 0) {
        if (strlen(v) >= HW_TERMLEN)
            return fail_at(p, "terminal type '%s' longer than %d characters", v, HW_TERMLEN - 1);
        /* Clearing the whole field removes the tail of a longer earlier name, and the
           nine-character limit leaves a terminating zero. The driver library copies the full field
           to its caller. */
        memset(ps->term, 0, sizeof ps->term);
        memcpy(ps->term, v, strlen(v));
    } else if (strcmp(key, "dsr") == 0 || strcmp(key, "printer") == 0 || strcmp(key, "ixoff") == 0) {
        /* Kept for the port-attribute tool; no request answers them. */
        if (strcmp(v, "0") && strcmp(v, "1"))
            return fail_at(p, "bad %s '%s' (0 or 1)", key, v);
    } else if (strcmp(key, "fail") == 0) {
        unsigned bits = fail_bits(v, HW_FAIL_OPEN | HW_FAIL_TCGETA | HW_FAIL_GETA);
        if (!bits)
            return fail_at(p, "bad port failure '%s' (open, tcgeta, geta)", v);
        /* Failures add up over words and lines; a later setting, including one from the live
           state, cannot clear them. */
        ps->fail |= bits;
    } else {
        return fail_at(p, "unknown port setting '%s'", key);
    }
    return 0;
}

/* The longest valid mem line has 4 + 64 = 68 words. The spare slots let mem_line report a slight
   excess with its own message. */
#define MAXWORDS (HW_MEMLINE + 8)

/* One line split into words; returns the count, -1 when too many. */
static int split(char *line, char **w)
{
    int n = 0;
    char *save = NULL;
    for (char *t = strtok_r(line, " \t\r\n", &save); t; t = strtok_r(NULL, " \t\r\n", &save)) {
        /* Tested before the store, so 72 words fit and the 73rd fails. The words point into line
           and last only until that buffer is read again. */
        if (n == MAXWORDS)
            return -1;
        w[n++] = t;
    }
    return n;
}

/* Boards of each driver must be listed as 0, 1, 2 and so on. Since the index has to equal the
   count so far, counts[d] stays within HW_MAXBOARDS, which the index checks in mem_line and
   fail_line rely on. */
static int board_line(struct parse *p, char **w, int n, int counts[HW_NDRIVERS], enum hw_driver drv,
                      struct hw_driverstate *ds)
{
    /* board DRIVER INDEX WORD PORTS [STATE] [w4=N] [w16=N] */
    int d;
    unsigned long index, word, ports, state = 0, v;
    if (n < 5)
        return fail_at(p, "board needs DRIVER INDEX WORD PORTS");
    if ((d = driver_of(w[1])) < 0)
        return fail_at(p, "unknown driver '%s' (trva, pcyy or kol)", w[1]);
    if (number(w[2], 1000, &index) || (int)index != counts[d])
        return fail_at(p, "board index '%s' is not the next of %s (%d)", w[2], w[1], counts[d]);
    if (index >= HW_MAXBOARDS)
        return fail_at(p, "more than %d boards on %s", HW_MAXBOARDS, w[1]);
    if (number(w[3], 0xffff, &word))
        return fail_at(p, "bad board word '%s'", w[3]);
    if (number(w[4], 0xffff, &ports))
        return fail_at(p, "bad port count '%s'", w[4]);
    int i = 5;
    /* The optional state is told from the settings by having no '='. */
    if (i < n && !strchr(w[i], '=')) {
        if (number(w[i], 255, &state))
            return fail_at(p, "bad board state '%s'", w[i]);
        i++;
    }
    uint32_t w4 = 0, w16 = 0;
    for (; i < n; i++) {
        if (strncmp(w[i], "w4=", 3) == 0 && number(w[i] + 3, 0xffffffffUL, &v) == 0)
            w4 = (uint32_t)v;
        else if (strncmp(w[i], "w16=", 4) == 0 && number(w[i] + 4, 0xffffffffUL, &v) == 0)
            w16 = (uint32_t)v;
        else
            return fail_at(p, "bad board setting '%s'", w[i]);
    }
    /* Counted for every driver, not just drv, so later mem and fail lines of the others can be
       checked too. */
    counts[d]++;
    if (d == (int)drv && ds) {
        struct hw_board *b = &ds->board[index];
        b->word = (unsigned)word;
        b->ports = (unsigned)ports;
        b->state = (unsigned)state;
        b->w4 = w4;
        b->w16 = w16;
        ds->nboards = counts[d];
    }
    return 0;
}

static int mem_line(struct parse *p, char **w, int n, const int counts[HW_NDRIVERS], enum hw_driver drv,
                    struct hw_driverstate *ds)
{
    /* mem DRIVER INDEX ADDR BYTE... */
    int d;
    unsigned long index, addr, b;
    if (n < 5)
        return fail_at(p, "mem needs DRIVER INDEX ADDR BYTE...");
    if ((d = driver_of(w[1])) < 0)
        return fail_at(p, "unknown driver '%s' (trva, pcyy or kol)", w[1]);
    if (number(w[2], 1000, &index) || (int)index >= counts[d])
        return fail_at(p, "mem for board '%s' of %s, which no board line describes", w[2], w[1]);
    if (number(w[3], 0xffffffffUL, &addr))
        return fail_at(p, "bad address '%s'", w[3]);
    /* Must precede the byte loop, which would otherwise write past m.bytes. */
    if (n - 4 > HW_MEMLINE)
        return fail_at(p, "more than %d bytes on one mem line", HW_MEMLINE);
    /* Filled locally and stored once every byte has parsed. "mem trva 0 0x100 1 2 3" gives address
       0x100 and length 3. */
    struct hw_mem m = {(int)index, (uint32_t)addr, n - 4, {0}};
    for (int i = 4; i < n; i++) {
        if (number(w[i], 255, &b))
            return fail_at(p, "bad byte '%s'", w[i]);
        m.bytes[i - 4] = (uint8_t)b;
    }
    if (d == (int)drv && ds) {
        if (ds->nmem == HW_MAXMEM)
            return fail_at(p, "more than %d mem lines for %s", HW_MAXMEM, w[1]);
        ds->mem[ds->nmem++] = m;
    }
    return 0;
}

/* Three words set a failure for the whole driver, four for one board. Open and getnbd concern no
   single board, so the four-word form refuses them. */
static int fail_line(struct parse *p, char **w, int n, const int counts[HW_NDRIVERS], enum hw_driver drv,
                     struct hw_driverstate *ds)
{
    /* fail DRIVER REQUEST  or  fail DRIVER INDEX REQUEST */
    int d;
    unsigned long index;
    if (n != 3 && n != 4)
        return fail_at(p, "fail needs DRIVER [INDEX] REQUEST");
    if ((d = driver_of(w[1])) < 0)
        return fail_at(p, "unknown driver '%s' (trva, pcyy or kol)", w[1]);
    if (n == 3) {
        unsigned bits = fail_bits(w[2], HW_FAIL_OPEN | HW_FAIL_GETNBD | HW_FAIL_GETBD | HW_FAIL_RWMEM);
        if (!bits)
            return fail_at(p, "bad driver failure '%s' (open, getnbd, getbd, rwmem)", w[2]);
        if (d == (int)drv && ds)
            ds->fail |= bits;
        return 0;
    }
    if (number(w[2], 1000, &index) || (int)index >= counts[d])
        return fail_at(p, "fail for board '%s' of %s, which no board line describes", w[2], w[1]);
    unsigned bits = fail_bits(w[3], HW_FAIL_GETBD | HW_FAIL_RWMEM);
    if (!bits)
        return fail_at(p, "bad board failure '%s' (getbd, rwmem)", w[3]);
    if (d == (int)drv && ds)
        ds->board[index].fail |= bits;
    return 0;
}

/* Gives 9600 baud, 8 data bits, one stop bit, no parity, and empty attributes and terminal type. A
   port no line mentions keeps these values. */
static void port_defaults(struct hw_port *ps)
{
    memset(ps, 0, sizeof *ps);
    ps->tio.c_iflag = ICRNL | IXON;
    ps->tio.c_oflag = OPOST | ONLCR;
    ps->tio.c_cflag = B9600 | CS8 | CREAD | HUPCL;
}

static int read_file(FILE *f, struct parse *p, enum hw_driver drv, const char *port,
                     struct hw_driverstate *ds, struct hw_port *ps)
{
    char line[1024];
    int counts[HW_NDRIVERS] = {0};
    char *w[MAXWORDS];
    while (fgets(line, sizeof line, f)) {
        p->line++;
        /* A missing newline is accepted only at the end of the file; elsewhere it means the line
           did not fit the buffer. */
        if (!strchr(line, '\n') && !feof(f))
            return fail_at(p, "line too long");
        char *hash = strchr(line, '#');
        if (hash)
            *hash = '\0';
        int n = split(line, w);
        if (n < 0)
            return fail_at(p, "too many words");
        if (n == 0)
            continue;
        int r;
        if (strcmp(w[0], "board") == 0)
            r = board_line(p, w, n, counts, drv, ds);
        else if (strcmp(w[0], "mem") == 0)
            r = mem_line(p, w, n, counts, drv, ds);
        else if (strcmp(w[0], "fail") == 0)
            r = fail_line(p, w, n, counts, drv, ds);
        else if (strcmp(w[0], "port") == 0) {
            if (n < 2)
                return fail_at(p, "port needs NAME");
            struct hw_port scratch;
            /* Settings of other ports go into a throwaway port, so a mistake in them still fails
               the read. */
            port_defaults(&scratch);
            int mine = port && ps && strcmp(w[1], port) == 0;
            r = 0;
            /* The wanted port is not reset here, so several lines for it build on one another. */
            for (int i = 2; i < n && r == 0; i++)
                r = port_setting(p, mine ? ps : &scratch, w[i]);
        } else
            r = fail_at(p, "unknown line '%s' (board, mem, fail or port)", w[0]);
        if (r)
            return r;
    }
    /* fgets returns null both at the end and on an error; without this test a partial read would
       pass as complete. */
    if (ferror(f))
        return fail_at(p, "read error");
    return 0;
}

/* The live state of a port (what the port-attribute tool set last): its
 * KEY=VALUE words over what the description holds. */
static int read_portstate(const char *port, struct hw_port *ps, char *err, size_t errlen)
{
    /* Such a name could lead outside the state directory, so the port simply keeps what the
       description gave it. */
    if (strchr(port, '/') || port[0] == '.')
        return 0;
    char path[256];
    snprintf(path, sizeof path, "%s/%s", HW_PORTSTATE, port);
    FILE *f = fopen(path, "re");
    /* Having no live state is normal and leaves the description's settings in force. */
    if (!f)
        return 0;
    struct parse p = {path, 0, err, errlen};
    char line[1024];
    char *w[MAXWORDS];
    int r = 0;
    while (r == 0 && fgets(line, sizeof line, f)) {
        p.line++;
        int n = split(line, w);
        if (n < 0)
            r = fail_at(&p, "too many words");
        for (int i = 0; i < n && r == 0; i++)
            r = port_setting(&p, ps, w[i]);
    }
    fclose(f);
    return r;
}

/* The outputs are set before any file is opened, so they are defined even on failure: the driver
   library reads the failure switches of a download device whatever this returns. */
int hw_read(enum hw_driver drv, const char *port, struct hw_driverstate *ds, struct hw_port *ps, char *err,
            size_t errlen)
{
    if (ds)
        memset(ds, 0, sizeof *ds);
    if (ps)
        port_defaults(ps);
    const char *path = HW_FILE;
    FILE *f = fopen(path, "re");
    /* The derived file is used only when the first does not exist. One that exists but cannot be
       opened is reported instead of being passed over. */
    if (!f && errno == ENOENT) {
        path = HW_DERIVED;
        f = fopen(path, "re");
    }
    if (!f) {
        if (errno == ENOENT)
            snprintf(err, errlen, "no hardware description (%s, or %s from the last relink): no boards",
                     HW_FILE, HW_DERIVED);
        else
            snprintf(err, errlen, "%s: %s: no boards", path, strerror(errno));
        return -1;
    }
    struct parse p = {path, 0, err, errlen};
    int r = read_file(f, &p, drv, port, ds, ps);
    fclose(f);
    /* Runs after the whole description, so the live words override it. */
    if (r == 0 && port && ps)
        r = read_portstate(port, ps, err, errlen);
    if (r) {
        size_t len = strlen(err);
        snprintf(err + len, errlen - len, ": no boards");
        /* Lines before the bad one were already stored, so the boards are wiped again. Settings
           already applied to ps stay. */
        if (ds)
            memset(ds, 0, sizeof *ds);
        return -1;
    }
    return 0;
}

/* The scan does not stop at a match, so where mem lines overlap the later one wins. */
uint8_t hw_membyte(const struct hw_driverstate *ds, int b, uint32_t addr)
{
    uint8_t v = 0;
    for (int i = 0; i < ds->nmem; i++) {
        const struct hw_mem *m = &ds->mem[i];
        /* Comparing the offset avoids the overflow of addr plus len near the top of the 32-bit
           range, and the test before it keeps the subtraction from wrapping. With 3 bytes at
           0x100, 0x102 gives offset 2 and 0x103 is outside. */
        if (m->board == b && addr >= m->addr && addr - m->addr < (uint32_t)m->len)
            v = m->bytes[addr - m->addr];
    }
    return v;
}
