/* SIMSYS-STANDIN: terminal control definitions of the simulated platform. */
#ifndef _SYS_TERMIO_H
#define _SYS_TERMIO_H
#define FASTBAUD 0x40000000
#endif
