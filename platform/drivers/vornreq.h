/* The maker's driver requests as the simulated drivers answer them: codes
 * and the byte offsets of their records (the argument is the record's
 * address). */
#ifndef VORNSIM_VORNREQ_H
#define VORNSIM_VORNREQ_H

#define VORN_GETNBD 0x64f8 /* int: boards of the driver */
#define VORN_GETBD 0x64f9  /* board description */
#define VORN_RWMEM 0x6562  /* board memory read */
#define VORN_GETA 0x655e   /* port attributes */

/* Board description. */
#define BDDESC_INDEX 0  /* int, in: board index within the driver */
#define BDDESC_W4 4     /* u32 */
#define BDDESC_W16 16   /* u32 */
#define BDDESC_WORD 20  /* u16: model bits 0-2, family 0x38, bus 0x1c0 */
#define BDDESC_PORTS 22 /* u16 */
#define BDDESC_STATE 24 /* u8: 0 running */
#define BDDESC_SIZE 28

/* Board memory read. */
#define RW_REQ 0   /* u8: 1 read */
#define RW_BOARD 1 /* u8 */
#define RW_ADDR 4  /* u32 */
#define RW_SIZE 8  /* u16 */
#define RW_DATA 10 /* bytes */
#define RW_MAXDATA 16
#define RW_SIZEOF (RW_DATA + RW_MAXDATA)

/* Port attributes. */
#define PORTATTR_FLAGS 0 /* u16: 0x2 fastbaud, 0x4 rts, 0x8 cts, 0x20 dcd, 0x40 dtr */
#define PORTATTR_TERM 66 /* char[10]: terminal type */
#define PORTATTR_SIZE 76

#endif
