/* The simulated system's init: keeps one login process for each respawn
 * line of /etc/inittab that runs /etc/getty on a port whose node exists,
 * as the platform's init does. /etc/inittab is read again every quarter of
 * a second: a getty that ended is started again, the getty of a line that
 * is no longer respawn (disable, a removed line) is ended, and a line whose
 * command changed takes effect when its old getty ends.
 *
 * Runs inside the simulated system's own process namespace, started by
 * simsys before the command; it ends with the namespace. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#define INITTAB "/etc/inittab"
#define GETTY "/etc/getty"
#define MAXLINES 512
#define RESTART_GAP_MS 1000

struct entry {
    char id[16];
    char port[64];
    char label[64];
    pid_t pid;          /* running getty, 0 when none */
    long long started;  /* when, in ms */
    int wanted;
};

static struct entry entries[MAXLINES];
static int nentries;

static long long now_ms(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000LL + ts.tv_nsec / 1000000;
}

static struct entry *find(const char *id)
{
    for (int i = 0; i < nentries; i++)
        if (strcmp(entries[i].id, id) == 0)
            return &entries[i];
    if (nentries == MAXLINES)
        return NULL;
    struct entry *e = &entries[nentries++];
    memset(e, 0, sizeof *e);
    snprintf(e->id, sizeof e->id, "%s", id);
    return e;
}

/* A port name as the link kit makes nodes: letters, digits, _ . */
static int port_name(const char *s)
{
    if (!*s || strlen(s) > 32)
        return 0;
    for (; *s; s++)
        if (!(('a' <= *s && *s <= 'z') || ('A' <= *s && *s <= 'Z') || ('0' <= *s && *s <= '9') || *s == '_'))
            return 0;
    return 1;
}

/* Marks the entries that want a getty now; fills their port and label. */
static void read_inittab(void)
{
    for (int i = 0; i < nentries; i++)
        entries[i].wanted = 0;
    /* Only a regular file is read: a FIFO or a device at the name would
     * hang the loop. */
    int fd = open(INITTAB, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat tab;
    if (fd < 0)
        return;
    if (fstat(fd, &tab) != 0 || !S_ISREG(tab.st_mode)) {
        close(fd);
        return;
    }
    FILE *f = fdopen(fd, "r");
    if (!f) {
        close(fd);
        return;
    }
    char line[1024];
    while (fgets(line, sizeof line, f)) {
        char *save = NULL;
        char *id = strtok_r(line, ":", &save);
        char *levels = strtok_r(NULL, ":", &save);
        char *action = strtok_r(NULL, ":", &save);
        char *process = strtok_r(NULL, "\n", &save);
        if (!id || !levels || !action || !process || strcmp(action, "respawn") != 0)
            continue;
        char prog[128], port[64], label[64] = "";
        if (sscanf(process, "%127s %63s %63s", prog, port, label) < 2 || strcmp(prog, GETTY) != 0 ||
            !port_name(port))
            continue;
        char node[96];
        struct stat st;
        snprintf(node, sizeof node, "/dev/%s", port);
        if (stat(node, &st) != 0)
            continue;
        struct entry *e = find(id);
        if (!e)
            continue;
        e->wanted = 1;
        snprintf(e->port, sizeof e->port, "%s", port);
        snprintf(e->label, sizeof e->label, "%s", label);
    }
    fclose(f);
}

static void reap(void)
{
    pid_t pid;
    int status;
    while ((pid = waitpid(-1, &status, WNOHANG)) > 0)
        for (int i = 0; i < nentries; i++)
            if (entries[i].pid == pid)
                entries[i].pid = 0;
}

static void start(struct entry *e)
{
    long long t = now_ms();
    if (e->started && t - e->started < RESTART_GAP_MS)
        return;
    pid_t pid = fork();
    if (pid < 0)
        return;
    if (pid == 0) {
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, NULL);
        setsid();
        if (e->label[0])
            execl(GETTY, GETTY, e->port, e->label, (char *)NULL);
        else
            execl(GETTY, GETTY, e->port, (char *)NULL);
        _exit(127);
    }
    e->pid = pid;
    e->started = t;
}

static void handle(int sig) { (void)sig; }

int main(void)
{
    int null = open("/dev/null", O_RDWR);
    if (null >= 0) {
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        if (null > 2)
            close(null);
    }
    setsid();
    struct sigaction sa;
    memset(&sa, 0, sizeof sa);
    sa.sa_handler = handle;
    sigaction(SIGCHLD, &sa, NULL);
    for (;;) {
        reap();
        read_inittab();
        for (int i = 0; i < nentries; i++) {
            struct entry *e = &entries[i];
            if (e->pid && !e->wanted) {
                kill(e->pid, SIGKILL);
            } else if (!e->pid && e->wanted) {
                start(e);
            }
        }
        /* A wait, not a sleep: the terminal harness counts a process in
         * nanosleep as busy and would never see the system wait for a key. */
        poll(NULL, 0, 250);
    }
}
