/* /etc/getty of the simulated system: the login process of a port, as the
 * simulated init starts it ("/etc/getty PORT LABEL"). It asks for no login;
 * it holds its place in the process table until it is ended. */
#include <stdio.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: %s PORT [LABEL]\n", argv[0]);
        return 2;
    }
    for (;;)
        pause();
}
