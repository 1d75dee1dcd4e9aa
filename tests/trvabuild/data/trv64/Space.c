/* Provides storage and board settings for 64 channels on a single ISA board, as plain global
   definitions. The per-board arrays hold one entry each, in step with trva_cncrd. Storage follows
   the channel count: 3328 is 52 longs for each of the 64 channels. */
#define SUBTYPE         0007
#define T_PCYD          0000
#define T_PCYF          0001
#define T_PCYB          0002
#define T_PCYT          0003
#define T_VH            0004
#define T_VH_PLUS       0005
#define FAMILY          0070
#define T_COMYD         0000
#define T_PCYY          0010
#define T_KY            0020
#define T_TRV           0030
#define T_PCLUME        0040
#define T_VHYY          0050
#define T_CRYY          0060
#define T_S6K_4_8       0070
#define BUSTYPE         0700
#define T_ISABUS        0000
#define T_MCBUS         0100
#define T_EISABUS       0200
#define T_PCIBUS        0400

long	trva_tty[3328] = {0};
long	trva_chan[3264];
long	trvasched[128];
long	trva_brd[32];
long	trva_tot_chan = 64;
long	trva_cncrd = 1;
unsigned	int	trva_nports[] = { 64 };
unsigned	int	trva_fep_port[] = { 0x200, };
unsigned	long	trva_fep_mem[] = { 0xd0000L, }; 
unsigned	int	trva_altpin[] = { 0,  }; 
unsigned	char	trva1_config[] = { 
	00, 74,
		16, 72,
		16, 74,
	00, 70,
		16, 68,
		16, 70,
	0xff
};
unsigned char *trva_config[] = { 
	trva1_config, 
};
long	trva_vpix[448];
/* T_ISABUS is 0, so the combined value is just 0030. */
unsigned	short	trva_bd_type[] = {
	T_TRV|T_ISABUS, 
}; 
unsigned short trv_event_flag = 0;
unsigned int trv_exerciser = 0;
